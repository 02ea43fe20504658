// The words of the settings page and of its voice volume page, placed from
// the settings screen's own rectangles: each field's name left of its first
// box or slider, each box's value right of it (clear of its selection mark)
// or, where two fields share a row, above its column, and the ends of the
// sliders whose direction is not plain.

#include "demo/gen/layout/PictureLayout.h"
#include "demo/gen/layout/StoryFacts.h"

#include "screens/SettingsScreen.h"

namespace demo {

namespace {

constexpr uint32_t kField = 0xFFFFFFFF;
constexpr uint32_t kValue = 0xFFB8C8E8;
constexpr uint32_t kEnd = 0xFF90A4C8;
constexpr uint32_t kGold = 0xFFE8C070;
constexpr int kFieldSize = 14;
constexpr int kValueSize = 14;
constexpr int kGap = 6;

Box Control(int control) { return BoxOf(SettingsControlRectTable[control - 1]); }
Box Mark(int control) { return BoxOf(SettingsMarkArea(SettingsControlRectTable[control - 1])); }
Box Moved(const Box& b, int dy) { return {b.x, b.y + dy, b.w, b.h}; }

struct SliderWords {
    int control;
    const char* name;
    const char* low;   // the value 0's end, or null
    const char* high;  // the value 100's end
    int lift = 0;      // rows the words sit above the slider's centre
};
// Volumes run from quiet to loud; the text and auto speeds from slow to
// fast (100 types a message at once; the auto wait shortens as it grows);
// the transparency from a solid window (0) to none at all. The auto speed's
// row lies close above the skip option's, so its words rise a little and
// the skip option's sink.
constexpr SliderWords kSliders[5] = {
    {1, "効果音", "小", "大"},       {2, "音楽", "小", "大"},         {3, "文字速度", "遅い", "速い"},
    {4, "自動送り", "遅い", "速い", 4}, {5, "透明度", "濃い", "薄い"},
};

enum class ValuePlace { Right, Above };
struct FieldWords {
    int firstControl;
    const char* name;
    int count;
    const char* values[3];
    ValuePlace place;
    int nameSize;
    int drop = 0;  // rows the words sit below the boxes' centre
};
// The values each box stands for: the skip option passes read messages
// only or unread ones too; the cursor option moves the pointer onto a
// dialog's button or not; the right click opens the system menu, hides the
// window or opens the notebook; the two skips are off or on; the display
// is a window or the full screen; a voice group plays or is muted (the
// first group the story's leading speakers, the second the others);
// advancing stops the voice or lets it finish.
constexpr FieldWords kFields[9] = {
    {6, "スキップ", 2, {"既読のみ", "未読も"}, ValuePlace::Right, kFieldSize, 3},
    {8, "カーソル移動", 2, {"しない", "する"}, ValuePlace::Right, kFieldSize},
    {10, "右クリック", 3, {"メニュー", "窓を隠す", "手帳"}, ValuePlace::Right, kFieldSize},
    {13, "動きを省く", 2, {"しない", "する"}, ValuePlace::Right, kFieldSize},
    {15, "効果を省く", 2, {"しない", "する"}, ValuePlace::Right, kFieldSize},
    {17, "表示", 2, {"ウィンドウ", "全画面"}, ValuePlace::Right, kFieldSize},
    {19, "主役", 2, {"声あり", "声なし"}, ValuePlace::Above, kFieldSize},
    {21, "脇役", 2, {"声あり", "声なし"}, ValuePlace::Above, kFieldSize},
    {23, "送りで声を止める", 2, {"しない", "する"}, ValuePlace::Right, kValueSize},
};

}  // namespace

Box SettingsPanel() { return {8, 76, 784, 416}; }

PictureLayout SettingsBaseLayout() {
    PictureLayout l;
    l.picture = "system\\config_base.bmp";
    for (int c = 1; c <= 5; ++c) l.clear.push_back(Control(c));
    for (int c = 6; c <= 24; ++c) l.clear.push_back(Mark(c));
    l.clear.push_back(BoxOf(SettingsHeadingArea));
    l.clear.push_back(BoxOf(SettingsSubHeadingArea));
    for (int b = 0; b < 3; ++b)
        l.faces.push_back(Common(BoxOf(SettingsButtonRectTable[b]), BoxOf(SettingsButtonAreaTable[b])));
    l.faces.push_back(Common(BoxOf(SettingsControlRectTable[24]), BoxOf(SettingsVoiceButtonArea)));
    l.cells = l.faces;

    for (const SliderWords& s : kSliders) {
        const Box b = Moved(Control(s.control), -s.lift);
        int nameRight = b.x - kGap;
        if (s.low) {
            Label low = TextEndingAt(b.x - 4, b.y, b.h, s.low, kValueSize, kEnd, s.control);
            nameRight = low.box.x - kGap;
            l.labels.push_back(low);
            l.labels.push_back(TextStartingAt(b.Right() + 4, b.y, b.h, s.high, kValueSize, kEnd, s.control));
        }
        Label name = TextEndingAt(nameRight, b.y, b.h, s.name, kFieldSize, kField);
        name.field = s.control;
        l.labels.push_back(name);
    }
    for (const FieldWords& f : kFields) {
        const Box first = Moved(Mark(f.firstControl), f.drop);
        Label name = TextEndingAt(first.x - kGap, first.y, first.h, f.name, f.nameSize, kField);
        name.field = f.firstControl;
        l.labels.push_back(name);
        for (int v = 0; v < f.count; ++v) {
            const int control = f.firstControl + v;
            const Box box = Control(control), mark = Moved(Mark(control), f.drop);
            if (f.place == ValuePlace::Right) {
                l.labels.push_back(TextStartingAt(mark.Right() + 3, mark.y, mark.h, f.values[v], kValueSize, kValue,
                                                  control));
            } else {
                Label above = TextCentredIn({box.x - 20, mark.y - kValueSize - 2, box.w + 40, kValueSize}, f.values[v],
                                            kValueSize, kValue, control);
                l.labels.push_back(above);
            }
        }
    }
    // The buttons' words, each in its button.
    const char* const buttons[3] = {"初期値に戻す", "決定", "取消"};
    const int sizes[3] = {14, 16, 16};
    for (int b = 0; b < 3; ++b) l.labels.push_back(TextCentredIn(l.faces[b], buttons[b], sizes[b], kField));
    l.labels.push_back(TextCentredIn(l.faces[3], "人物ごとの声量", 14, kField));
    return l;
}

PictureLayout SettingsPartsLayout() {
    PictureLayout l;
    l.picture = "system\\config_p.bmp";
    l.width = 366;
    l.height = 137;
    const Box heading{0, 0, 180, 50}, sub{180, 0, 186, 16};
    l.cells = {heading, sub};
    l.labels.push_back(TextCentredIn(heading, "設定", 30, kGold));
    l.labels.push_back(TextCentredIn(sub, "音・文字・画面", 14, kValue));
    return l;
}

const VoicePlateNames VoicePlateNameTable[27] = {
    {"真柴", story::kPersons[0].cardNames[0]}, {"千早", story::kPersons[1].cardNames[0]}, {"姉", "少年の姉"},   {"少年", story::kPersons[2].cardNames[1]},
    {"岸", "岸 大吾"},             {"羽村", "羽村 静"},         {"天海", "天海 律"},   {"朝霧", "朝霧 薫"},
    {"白瀬", "白瀬 透"},           {"黒木", "黒木 巌"},         {"桐谷", "桐谷 沙耶"}, {"藤堂", "藤堂 誠"},
    {"水城", "水城 遼"},           {"速水", "速水 颯"},         {"近藤", "近藤 守"},   {"篠宮", "篠宮 綾"},
    {"栗栖", "栗栖 玲"},           {"御影", "御影 直"},         {"篝", "篝 真琴"},     {"透子", "透子"},
    {"比良", "比良 悟"},           {"楓", "楓"},                {"影山", "影山 徹"},   {"月見", "月見 朔"},
    {"明石", "明石 航"},           {"澪", "澪"},                {"凪", "凪"},
};

namespace {
// The parts of a plate, relative to the plate's corner: the name's box, and
// where the slider and the sample button of its entry fall.
Box PlateSlider() {
    const Box plate = BoxOf(VoicePlateArea(1)), slider = BoxOf(VoiceSliderRect(1));
    return {slider.x - plate.x, slider.y - plate.y, slider.w, slider.h};
}
Box PlateButton() {
    const Box plate = BoxOf(VoicePlateArea(1)), button = BoxOf(VoiceSampleButtonArea(1));
    return {button.x - plate.x, button.y - plate.y, button.w, button.h};
}
}  // namespace

PictureLayout VoiceBaseLayout() {
    PictureLayout l;
    l.picture = "system\\chara_v_base.bmp";
    for (int e = 1; e <= 27; ++e) l.clear.push_back(BoxOf(VoicePlateArea(e)));
    l.clear.push_back(BoxOf(VoiceSliderRect(28)));
    l.clear.push_back(BoxOf(VoiceSampleButtonArea(28)));
    for (int h = 0; h < 3; ++h) l.faces.push_back(Common(BoxOf(VoiceHeaderRectTable[h]), BoxOf(VoiceHeaderAreaTable[h])));
    l.cells = l.faces;
    l.labels.push_back(TextAt(20, 10, "人物ごとの声の音量", 22, kGold));
    l.labels.push_back(TextAt(20, 38, "物語で出会った人物が、ここに一人ずつ加わります。", 14, kValue));
    // Entry 28 has no plate: its name lies where a plate's would.
    const Box other = BoxOf(VoicePlateArea(28));
    l.labels.push_back(TextAt(other.x + 8, other.y + 10, "ほかの人物", 16, kField));
    const char* const header[3] = {"決定", "取消", "すべて50に"};
    const int sizes[3] = {16, 16, 14};
    for (int h = 0; h < 3; ++h) l.labels.push_back(TextCentredIn(l.faces[h], header[h], sizes[h], kField));
    return l;
}

PictureLayout VoicePlatesLayout() {
    PictureLayout l;
    l.picture = "system\\voice_p.bmp";
    l.width = 2 * kVoicePlateWidth;
    l.height = 27 * kVoicePlateHeight;
    const Box slider = PlateSlider(), button = PlateButton();
    for (int e = 1; e <= 27; ++e)
        for (int m = 0; m < 2; ++m) {
            const int x = kVoicePlateWidth * m, y = kVoicePlateHeight * (e - 1);
            l.clear.push_back({x + slider.x, y + slider.y, slider.w, slider.h});
            l.clear.push_back({x + button.x, y + button.y, button.w, button.h});
            l.cells.push_back({x, y, kVoicePlateWidth, kVoicePlateHeight});
            const VoicePlateNames& n = VoicePlateNameTable[e - 1];
            l.labels.push_back(TextAt(x + 8, y + 10, m ? n.second : n.first, 16, m ? kGold : kField));
        }
    return l;
}

PictureLayout VoicePartsLayout() {
    PictureLayout l;
    l.picture = "system\\chara_v_parts.bmp";
    l.width = 331;
    l.height = 132;
    const Box sample{0, 112, 90, 20}, lit{0, 38, 90, 20};
    l.cells = {sample, lit};
    l.labels.push_back(TextCentredIn(sample, "試聴", 16, kField));
    l.labels.push_back(TextCentredIn(lit, "試聴", 16, kGold));
    return l;
}

}  // namespace demo
