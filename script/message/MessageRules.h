#pragma once
// Small rules of the message window shared by the typers, the inline
// commands, the window pass and the buttons.

#include <cstdint>

// A message is being skipped when skip-all is on, or when Ctrl or the skip
// mode is on and the message was read before or skipping unread messages is
// allowed. The typers, the window buttons and the inline voice apply it.
constexpr bool IsMessageSkipped(bool ctrlHeld, bool skipMode, bool skipAll, bool read, bool skipUnread) {
    return skipAll || ((ctrlHeld || skipMode) && (read || skipUnread));
}

// The inline sound command is dropped while Ctrl is held, unless skipping
// unread messages is allowed and this one is unread.
constexpr bool IsInlineSoundSkipped(bool ctrlHeld, bool read, bool skipUnread) {
    return ctrlHeld && (!skipUnread || read);
}

// The opacity of the window base and plate bases: 255 - transparency x 255 / 100.
constexpr int WindowOpacity(int transparency) { return 255 - transparency * 255 / 100; }

struct CellOrigin {
    int x, y;
};

// Name-plate cell (128 x 26) of speaker index s (1-based).
constexpr CellOrigin NamePlateCell(int s) { return {((s - 1) / 10) * 128, ((s - 1) % 10) * 26}; }
// Area-name cell (190 x 16) of area a.
constexpr CellOrigin AreaCell(int a) { return {(a / 10) * 190, (a % 10) * 16}; }
// Day cell (144 x 28) of day d (1-based).
constexpr CellOrigin DayCell(int d) { return {((d - 1) / 10) * 144, ((d - 1) % 10) * 28}; }

// Progress of a timed step: elapsed x 255 / duration, computed wide and
// limited to 255 so that a late frame finishes the step; a duration of 0
// finishes at once.
constexpr int ProgressLevel(uint32_t elapsed, uint32_t duration) {
    if (duration == 0) return 255;
    uint64_t level = static_cast<uint64_t>(elapsed) * 255u / duration;
    return level > 255 ? 255 : static_cast<int>(level);
}
