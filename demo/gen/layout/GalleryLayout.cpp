// The words of the three galleries: the headings and the back button of
// their pages (the back button where the shared tab bar puts it, so the
// player sees it before hovering it), the event-picture gallery's page
// numbers, and the parts: tab names in their cells, the back cell, the page
// digits, the music room's player buttons in words.

#include "demo/gen/layout/PictureLayout.h"

#include "screens/GalleryTabBar.h"

#include <string>

namespace demo {

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kDim = 0xFF8090A8;
constexpr uint32_t kInk = 0xFF0C1220;
const char* const kTabNames[3] = {"イベントＣＧ", "シーン回想", "音楽鑑賞"};

Box TabBar(int entry) {
    Rect32 rects[gallery::kTabBarEntries];
    gallery::SetTabBarRects(rects);
    return BoxOf(rects[entry]);
}
}  // namespace

const char* const MusicTrackTitleTable[26] = {
    "朝の事務所",   "雨の日の依頼", "商店街",       "駅のホーム", "聞き込み",     "手がかり",   "夕暮れの港",
    "霧の中",       "汽笛",         "推理",         "沈黙",       "夜の事務所",   "追跡",       "静かな午後",
    "古い写真",     "ロッカー",     "疑念",         "告白",       "真相",         "別れ",       "タイトル",
    "タイトル（夜）", "記録",       "雨上がり",     "エンディング", "オープニング",
};

std::string MusicTrackLine(int i) {
    const int n = (i + 1) % 100;
    return std::string{char('0' + n / 10), char('0' + n % 10), ' ', ' '} + MusicTrackTitleTable[i];
}

PictureLayout GalleryPageLayout(int gallery) {
    static const char* const kPictures[3] = {"system\\cg_base.bmp", "system\\scene_base.bmp", "system\\music_base.bmp"};
    PictureLayout l;
    l.picture = kPictures[gallery];
    // The tab bar draws its tabs over the page; the back button's face is
    // the page's own.
    for (int k = 0; k < 3; ++k) l.clear.push_back(TabBar(k));
    l.faces.push_back(TabBar(3));
    l.cells = l.faces;
    l.labels.push_back(TextAt(24, gallery == 2 ? 12 : 18, kTabNames[gallery], 28, kWhite));
    l.labels.push_back(TextCentredIn(TabBar(3), "戻る", 14, kWhite));
    if (gallery == 2) {
        // The track titles in the track rectangles, clear of the player buttons.
        for (int k = 0; k < 3; ++k) l.clear.push_back({224 + 110 * k, 498, 95, 35});
        for (int i = 0; i < 26; ++i) {
            const int c = i / 13, r = i % 13;
            const Box track{26 + 397 * c, 67 + 31 * r, 350, 25};
            l.cells.push_back(track);
            l.labels.push_back(TextStartingAt(track.x + 8, track.y, track.h, MusicTrackLine(i).c_str(), 18, kDim));
        }
    }
    if (gallery == 0)
        for (int k = 0; k < 9; ++k) {
            const Box page{508 + 24 * k, 25, 20, 20};
            l.cells.push_back(page);
            const std::string digit(1, char('1' + k));
            l.labels.push_back(TextCentredIn(page, digit.c_str(), 14, kDim));
        }
    return l;
}

PictureLayout GalleryPartsLayout(bool replay) {
    PictureLayout l;
    l.picture = replay ? "system\\scene_p.bmp" : "system\\cg_p.bmp";
    l.width = 384;
    l.height = 233;
    for (int k = 0; k < 9; ++k) {
        const Box digit{34 * k + 7, 7, 20, 20};
        l.cells.push_back(digit);
        l.labels.push_back(TextCentredIn(digit, std::string(1, char('1' + k)).c_str(), 14, kInk));
    }
    const Box back{306, 0, 60, 26};
    l.cells.push_back(back);
    l.labels.push_back(TextCentredIn(back, "戻る", 14, kWhite));
    for (int row : {34, 54})
        for (int k = 0; k < 3; ++k) {
            const Box tab{128 * k, row, 128, 20};
            l.cells.push_back(tab);
            l.labels.push_back(TextCentredIn(tab, kTabNames[k], 14, row == 34 ? kDim : kWhite));
        }
    return l;
}

// The player buttons' words: previous, stop (shown while playing), next,
// play (shown while stopped).
const char* const MusicButtonWordTable[4] = {"前の曲", "停止", "次の曲", "再生"};

PictureLayout MusicTitlesLayout() {
    PictureLayout l;
    l.picture = "system\\music_p2.bmp";
    l.width = 700;
    l.height = 403;
    for (int i = 0; i < 26; ++i) {
        const int c = i / 13, r = i % 13;
        const Box track{350 * c, 31 * r, 350, 25};
        l.cells.push_back(track);
        l.labels.push_back(TextStartingAt(track.x + 8, track.y, track.h, MusicTrackLine(i).c_str(), 18, kWhite));
    }
    return l;
}

PictureLayout MusicPartsLayout() {
    PictureLayout l;
    l.picture = "system\\music_p.bmp";
    l.width = 384;
    l.height = 163;
    for (int row : {0, 20})
        for (int k = 0; k < 3; ++k) {
            const Box tab{128 * k, row, 128, 20};
            l.cells.push_back(tab);
            l.labels.push_back(TextCentredIn(tab, kTabNames[k], 14, row == 0 ? kDim : kWhite));
        }
    const Box back{132, 40, 60, 24};
    l.cells.push_back(back);
    l.labels.push_back(TextCentredIn(back, "戻る", 14, kWhite));
    for (int look = 0; look < 2; ++look)
        for (int k = 0; k < 4; ++k) {
            const Box button{95 * k, 64 + 35 * look, 95, 35};
            l.cells.push_back(button);
            l.labels.push_back(TextCentredIn(button, MusicButtonWordTable[k], 16, look ? kWhite : kDim));
        }
    return l;
}

}  // namespace demo
