#include "app/MainWindow.h"

#include "app/DisplayDevice.h"
#include "frame/InputState.h"
#include "frame/SceneManager.h"
#include "graphics/Surface.h"
#include "platform/BackgroundWrite.h"
#include "platform/MessageBox.h"
#include "platform/SingleInstance.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"
#include "script/message/BacklogScreen.h"
#include "script/SceneEngine.h"
#include "screens/SettingsScreen.h"

#include <bitset>
#include <new>

void* gAppInstance = nullptr;
uint32_t gWheelMessage = 0;

namespace {

void CopyBlock(platform::Window* hwnd, const BackSurfaceView& back, int dstX, int dstY, int srcX, int srcY,
               int width, int height) {
    platform::CopyToWindow(hwnd, back.pixels, back.pitch, back.width, back.height, dstX, dstY, srcX, srcY, width,
                           height);
}

// The rows of the window's contents that are known to hold the back
// surface's row (all 800 columns, unshifted) as the last plain paint left
// them. Such a row whose back-surface row was not written since (the
// surface's write record) and whose contents nothing else changed since (the
// window's change count) needs no comparing: it cannot differ.
struct PaintRecord {
    platform::Window* window = nullptr;
    const Surface* surface = nullptr;
    uint64_t copiedAt = 0;
    uint64_t contentsChanges = 0;
    std::bitset<platform::kClientHeight> same;
};
PaintRecord gPaintRecord;

// The plain paint: the rectangle (left, top) of the given width and height
// (as ComposePaint passes them), row by row, leaving out the rows that
// cannot differ.
void CopyUnshifted(platform::Window* hwnd, const BackSurfaceView& back, const Rect32& update) {
    PaintRecord& r = gPaintRecord;
    const Surface* surface = back.surface;
    const bool known = surface && r.window == hwnd && r.surface == surface &&
                       r.contentsChanges == platform::ContentsChangeCount(hwnd);
    const int rows = surface ? std::min(surface->Height(), platform::kClientHeight) : 0;
    std::bitset<platform::kClientHeight> same;
    // Rows known to hold the back surface's row but written since: only the
    // columns of the surface's damage since can differ (when its record
    // reaches back that far), and only those are compared and copied.
    std::bitset<platform::kClientHeight> narrow;
    Rect32 damage{};
    if (known && surface->WrittenSince(r.copiedAt, damage)) {
        // Only the rows of the damage can have been written.
        same = r.same;
        for (int y = std::max(damage.top, 0); y < std::min(damage.bottom, rows); ++y) {
            if (same[size_t(y)] && surface->RowStamp(y) > r.copiedAt) {
                same[size_t(y)] = false;
                narrow[size_t(y)] = true;
            }
        }
        for (int y = rows; y < platform::kClientHeight; ++y) same[size_t(y)] = false;
    } else if (known) {
        for (int y = 0; y < rows; ++y) same[size_t(y)] = r.same[size_t(y)] && surface->RowStamp(y) <= r.copiedAt;
    }
    const int left = update.left, top = update.top, right = update.right, bottom = update.bottom;
    const int64_t first = std::max(top, 0);
    const int64_t last = std::min<int64_t>(int64_t(top) + bottom, platform::kClientHeight);
    // The columns a narrow row's copy covers: the paint's columns (from left,
    // right wide) cut to the damage.
    const int64_t narrowLeft = std::max<int64_t>(left, damage.left);
    const int64_t narrowRight = std::min<int64_t>(int64_t(left) + right, damage.right);
    for (int64_t y = first; y < last;) {
        if (same[size_t(y)]) {
            // Past a run of known rows at once.
            y = int64_t((~same)._Find_next(size_t(y)));
            continue;
        }
        const bool isNarrow = narrow[size_t(y)];
        int64_t end = y + 1;
        while (end < last && !same[size_t(end)] && narrow[size_t(end)] == isNarrow) ++end;
        if (!isNarrow) {
            CopyBlock(hwnd, back, left, int(y), left, int(y), right, int(end - y));
        } else if (narrowRight > narrowLeft) {
            CopyBlock(hwnd, back, int(narrowLeft), int(y), int(narrowLeft), int(y), int(narrowRight - narrowLeft),
                      int(end - y));
        }
        y = end;
    }
    // A row of the update rectangle now holds the back surface's row across
    // the whole width when the rectangle spans it.
    if (surface && left <= 0 && right >= platform::kClientWidth && back.width >= platform::kClientWidth) {
        const int64_t end = std::min<int64_t>({bottom, last, rows});
        for (int64_t y = first; y < end; ++y) same[size_t(y)] = true;
    }
    r.window = hwnd;
    r.surface = surface;
    r.same = same;
    r.copiedAt = Surface::WriteClock();
    r.contentsChanges = platform::ContentsChangeCount(hwnd);
}

void OnCreate(platform::Window* hwnd) {
    gDisplayDevice = new (std::nothrow) DisplayDevice();
    gToggleFullScreen = [](platform::Window* w) { return gDisplayDevice ? gDisplayDevice->ToggleFullScreen(w) : 0; };
    CreateImageSlots(hwnd);
    CreateResourceFolders();
    gInputState = new (std::nothrow) InputState();
    gKeyState = new (std::nothrow) KeyState();
    CreateGlyphRenderer(hwnd);
    InitSoundDevice(hwnd);
    ClearSoundPlayerSlots();
    gSceneManager = new (std::nothrow) SceneManager(hwnd, gAppInstance);
    gSceneEngine = new (std::nothrow) SceneEngine(hwnd);
    if (gSceneManager) gSceneManager->mode = GameMode::TitleIntro;
    LoadSystemData();
    if (SystemDataFullScreen() && gDisplayDevice) gDisplayDevice->ToggleFullScreen(hwnd);
}

void OnDestroy(platform::Window* hwnd) {
    // Desktop full screen leaves the display mode alone, so there is no mode
    // to restore; the window simply leaves full screen with itself.
    SaveSystemData();
    // Every background write (this Config.dat and any before it) is on the
    // disk before the program ends, whatever ended it.
    platform::WaitForBackgroundWrites();
    if (gSceneManager) {
        delete gSceneManager;
        gSceneManager = nullptr;
    }
    DeleteMusicPlayer();
    DeleteVoicePlayers();
    DeleteSoundEffectPlayers();
    DeleteGlyphRenderer();
    delete gInputState;
    gInputState = nullptr;
    delete gKeyState;
    gKeyState = nullptr;
    DeleteResourceFolders();
    gToggleFullScreen = nullptr;
    delete gDisplayDevice;
    gDisplayDevice = nullptr;
    DeleteImageSlots();
    platform::ReleaseSingleInstance();
    platform::PostQuitMessage(0);
}

void OnPaint(platform::Window* hwnd) {
    Rect32 update = platform::BeginPaint(hwnd);
    QuakeView quake;
    if (SceneEngine* e = gSceneEngine) {
        quake.active = e->quakeActive != 0;
        quake.mode = e->quakeMode;
        quake.phase = &e->quakePhase;
        quake.offset = [](int line) { return gSceneEngine ? gSceneEngine->QuakeOffset(line) : int16_t{0}; };
    }
    ComposePaint(hwnd, update, GetBackSurfaceView(), quake);
    platform::EndPaint(hwnd);
}

void OnClose(platform::Window* hwnd) {
    static const std::string question = platform::Utf8ToCp932("ゲームを終了しますか？");
    int answer = platform::ShowMessageBox(question, kWindowTitle, platform::kMbOkCancel | platform::kMbIconQuestion);
    if (answer == platform::kIdOk) platform::DestroyWindow(hwnd);
}

void ToggleFullScreenKey(platform::Window* hwnd) {
    if (gSceneManager && gSceneManager->mode == GameMode::OpeningMovie) return;
    if (gDisplayDevice) gDisplayDevice->ToggleFullScreen(hwnd);
    SetSystemDataFullScreen(!SystemDataFullScreen());
}

void OpenBacklogFromWheel(platform::Window* hwnd) {
    TakeScreenSnapshot(hwnd);
    gSceneManager->returnMode = gSceneManager->mode;
    gSceneManager->mode = GameMode::Backlog;
}

bool BacklogMayOpen() {
    return gSceneEngine && !gSceneEngine->windowHidden && gSceneManager->backlogCount > 1;
}

void OnWheel(platform::Window* hwnd, uintptr_t wParam) {
    if (!gSceneManager) return;
    int16_t delta = static_cast<int16_t>((static_cast<uint32_t>(wParam) >> 16) & 0xFFFF);
    bool up = delta >= 0;
    SceneEngine* e = gSceneEngine;
    switch (gSceneManager->mode) {
        case GameMode::Backlog: {
            BacklogScreen* b = gBacklogScreen;
            if (!b || b->state != 2 || b->lastEntry <= 4) return;
            if (up) {
                if (b->firstEntry > 0) b->firstEntry -= 1;
            } else if (b->firstEntry < b->lastFirstEntry) {
                b->firstEntry += 1;
            }
            Image* target = BackSurfaceImage();
            b->DrawBackground(target, 0);
            b->DrawPage(target, b->firstEntry);
            b->FinishRedraw(hwnd, target, b->firstEntry);
            b->hover = 1;
            b->prevHover = 0;
            return;
        }
        case GameMode::Message:
            if (!e || e->modeStep < 2) return;
            if (!up) {
                if (gInputState && e->windowButtonHover == 0) gInputState->click = 1;
            } else if (BacklogMayOpen()) {
                OpenBacklogFromWheel(hwnd);
            }
            return;
        case GameMode::PageWait:
            if (!up && gInputState) gInputState->click = 1;
            return;
        case GameMode::InferenceChoice:
            if (up && BacklogMayOpen()) OpenBacklogFromWheel(hwnd);
            return;
        default: return;
    }
}

bool IsPolledKey(uintptr_t key) {
    switch (key) {
        case platform::kKeyReturn:
        case platform::kKeyEscape:
        case platform::kKeySpace:
        case platform::kKeyPageUp:
        case platform::kKeyPageDown:
        case platform::kKeyLeft:
        case platform::kKeyUp:
        case platform::kKeyRight:
        case platform::kKeyDown:
        case platform::kKeyNumpad0: return true;
        default: return false;
    }
}

}  // namespace

void ComposePaint(platform::Window* hwnd, const Rect32& update, const BackSurfaceView& back,
                  const QuakeView& quake) {
    if (!back.pixels) return;
    const int left = update.left, top = update.top, right = update.right, bottom = update.bottom;
    if (!quake.active || !quake.offset) {
        CopyUnshifted(hwnd, back, update);
        return;
    }
    gPaintRecord = PaintRecord{};
    switch (quake.mode) {
        case 6:
            for (int y = 0; y < platform::kClientHeight; ++y) {
                int d = quake.offset(y);
                CopyBlock(hwnd, back, left + d, y, left, y, right, 1);
            }
            return;
        case 7:
            for (int y = 0; y < platform::kClientHeight; ++y) {
                int d = quake.offset(y);
                CopyBlock(hwnd, back, left, y, left, y + d, right, 1);
            }
            return;
        default: break;
    }
    const int d = quake.offset(0);
    // The direction is read after the offset, which flips it at the end of
    // a repeating period.
    const int32_t phase = quake.phase ? *quake.phase : 0;
    switch (quake.mode) {
        case 0: CopyBlock(hwnd, back, left + d, top, left, top, right, bottom); return;
        case 1: CopyBlock(hwnd, back, left, top + d, left, top, right, bottom); return;
        case 2:
        case 3:
            if (phase == 1) CopyBlock(hwnd, back, left + d, top + d, left, top, right, bottom);
            else if (phase == 2) CopyBlock(hwnd, back, left - d, top + d, left, top, right, bottom);
            return;
        case 4:
        case 5:
            if (phase == 1) CopyBlock(hwnd, back, left - d, top + d, left, top, right, bottom);
            else if (phase == 2) CopyBlock(hwnd, back, left + d, top + d, left, top, right, bottom);
            return;
        case 10: CopyBlock(hwnd, back, left, top, left, top, right, bottom); return;
        default: return;
    }
}

intptr_t MainWindowProc(platform::Window* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    switch (message) {
        case platform::kMsgCreate: OnCreate(hwnd); return 0;
        case platform::kMsgDestroy: OnDestroy(hwnd); return 0;
        case platform::kMsgPaint: OnPaint(hwnd); return 0;
        case platform::kMsgClose: OnClose(hwnd); return 0;
        case platform::kMsgActivate: return 0;
        case platform::kMsgKeyDown:
        case platform::kMsgKeyUp:
            if (IsPolledKey(wParam)) {
                if (gKeyState) gKeyState->Poll();
            } else if (wParam == platform::kKeyControl) {
                if (gInputState) gInputState->PollButtons();
            }
            return 0;
        case platform::kMsgSysKeyDown:
            if (wParam == platform::kKeyReturn) ToggleFullScreenKey(hwnd);
            else if (wParam == platform::kKeyF4) platform::SendMessage(hwnd, platform::kMsgClose, wParam, lParam);
            return 0;
        case platform::kMsgMouseMove:
            if (gInputState) gInputState->SetPosition(hwnd, lParam);
            return 0;
        case platform::kMsgLButtonDown:
        case platform::kMsgLButtonUp:
        case platform::kMsgRButtonDown:
        case platform::kMsgRButtonUp:
        case platform::kMsgMButtonDown:
        case platform::kMsgMButtonUp:
            if (gInputState) gInputState->PollButtons();
            return 0;
        case platform::kMsgMouseWheel: OnWheel(hwnd, wParam); return 0;
        default: return platform::DefWindowProc(hwnd, message, wParam, lParam);
    }
}
