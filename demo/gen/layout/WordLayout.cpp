// The words of the notebook's parts and of the cards, as data: the notebook
// lays its parts on the paper page (the lists' cells, the details, the
// chart), so a part's clear pixels show the paper; the cards lay their
// words on dark grounds or on white. The generator draws these words from
// here and the tests measure each against what it is shown on.

#include "demo/gen/layout/NotebookPalette.h"
#include "demo/gen/layout/PictureLayout.h"

#include "demo/gen/layout/CalendarLayout.h"
#include "demo/gen/layout/StoryFacts.h"

#include <cstring>
#include <string>

namespace demo {

namespace {

using demo::palette::kPaper;
using demo::palette::kInk;
using demo::palette::kSoftInk;
using demo::palette::kRed;
constexpr uint32_t kListInk = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
using demo::palette::kGold;
constexpr uint32_t kCardInk = 0xFF303848u;

PictureLayout Sheet(const char* picture, int w, int h, uint32_t ground) {
    PictureLayout l;
    l.picture = picture;
    l.width = w;
    l.height = h;
    l.ground = ground;
    return l;
}

// The names list in one look: a row of 20 per person id, a column of 132
// per variant; row 0 is the person not met yet.
PictureLayout Names(const char* picture, uint32_t colour) {
    PictureLayout l = Sheet(picture, 264, 20 * 45, kPaper);
    l.labels.push_back(TextAt(4, 1, "？？？", 18, colour));
    for (const story::Person& p : story::kPersons)
        for (int v = 0; v < 2; ++v)
            if (p.cardNames[v]) l.labels.push_back(TextAt(132 * v + 4, 20 * p.id + 1, p.cardNames[v], 18, colour));
    return l;
}

struct ProofWords {
    int id;
    const char* name;
    const char* attrs[3];
};
constexpr ProofWords kProofs[] = {
    {11, "片方の手袋", {"入手：事務所の机", "状態：雨に濡れている", "持主：不明"}},
    {21, "宛名のない封筒", {"入手：事務所の机", "状態：封は切られている", "差出人：不明"}},
    {23, "古い写真", {"入手：事務所の机", "状態：裏に住所の書込み", "写っている人：姉弟"}},
    {29, "小さな鍵", {"入手：依頼人から", "状態：番号の刻印", "用途：駅のロッカー"}},
};


PictureLayout ProofNames(const char* picture, uint32_t colour) {
    PictureLayout l = Sheet(picture, 750, 400, kPaper);
    for (const ProofWords& p : kProofs)
        l.labels.push_back(TextAt(250 * (p.id / 20) + 4, 20 * (p.id % 20) + 1, p.name, 18, colour));
    for (const CinemaProof& p : kCinemaProofs)
        l.labels.push_back(TextAt(250 * (p.id / 20) + 4, 20 * (p.id % 20) + 1, p.name, 18, colour));
    return l;
}

PictureLayout ProofAttrs(const char* picture, int a) {
    PictureLayout l = Sheet(picture, 159, 100, kPaper);
    int row = 1;
    for (const ProofWords& p : kProofs) l.labels.push_back(TextAt(2, 20 * row++ + 3, p.attrs[a], 14, kInk));
    return l;
}

PictureLayout Diary(const char* picture, bool selected) {
    PictureLayout l = Sheet(picture, 270, 20 * 53, kPaper);
    for (const story::Day& d : story::kDays) {
        if (!d.diaryDay) continue;
        l.labels.push_back(TextAt(4, 20 * d.diaryDay + 1, d.date, 16, selected ? kRed : kSoftInk));
        l.labels.push_back(TextAt(74, 20 * d.diaryDay + 1, d.diaryTitle, 18, selected ? kRed : kInk));
    }
    return l;
}

// A pop-up's caption band of each variant, 256 x 48, on the page's frame.
PictureLayout Caption(const char* picture, std::initializer_list<const char*> titles) {
    PictureLayout l = Sheet(picture, 256 * int(titles.size()), 48, kPaper);
    int v = 0;
    for (const char* t : titles) l.labels.push_back(TextCentredIn({256 * v++, 0, 256, 48}, t, 20, kInk));
    return l;
}

}  // namespace

std::vector<PictureLayout> NotebookWordLayouts() {
    // The list names (the persons' and the proofs') in black: the inference
    // board shows the rows out of focus at 100 and 128 of 255, and black
    // keeps them as dark as a fade of them can be against the paper.
    std::vector<PictureLayout> out = {Names("system\\note_name01.bmp", kListInk), Names("system\\note_name03.bmp", kInk),
                                      Names("system\\note_name04.bmp", kRed)};
    static const char* const kJobs[] = {"私立探偵", "探偵助手", "中学生", "会社員"};
    static const char* const kRelations[] = {"調査担当", "依頼人", "依頼人の姉"};
    PictureLayout jobs = Sheet("system\\job.bmp", 165, 100, kPaper), relations = Sheet("system\\relation.bmp", 162, 80, kPaper);
    for (int j = 1; j < 5; ++j) jobs.labels.push_back(TextAt(7, 20 * j + 1, kJobs[j - 1], 16, kInk));
    for (int k = 1; k < 4; ++k) relations.labels.push_back(TextAt(4, 20 * k + 1, kRelations[k - 1], 16, kInk));
    out.push_back(jobs);
    out.push_back(relations);
    out.push_back(ProofNames("system\\proof_name01.bmp", kListInk));
    out.push_back(ProofNames("system\\proof_name02.bmp", kRed));
    out.push_back(ProofAttrs("system\\proof_name03.bmp", 0));
    out.push_back(ProofAttrs("system\\proof_name04.bmp", 1));
    out.push_back(ProofAttrs("system\\proof_name05.bmp", 2));
    out.push_back(Diary("system\\diary_p01.bmp", false));
    out.push_back(Diary("system\\diary_p02.bmp", true));
    out.push_back(Caption("system\\note_map_m01.bmp", {"商店街　花屋の並ぶ通り"}));
    out.push_back(Caption("system\\note_map_m03.bmp", {"駅前　無人駅と商店街"}));
    out.push_back(Caption("system\\note_map_m06.bmp", {"病院　姉を見た人はいない"}));
    out.push_back(Caption("system\\note_map_m10.bmp", {"古い港　倉庫と古い船"}));
    out.push_back(Caption("system\\note_pin_m01.bmp", {"ロッカー　十四番の扉"}));
    out.push_back(Caption("system\\note_pin_m04.bmp", {"花屋　姉を見た店"}));

    // The chart: each face card's name on its top rows, the persons' labels
    // the chart lays over the cards' feet, the links' labels on the page.
    // The boy's card calls him by the name he gave at the door, which the
    // story says before the chart has anyone on it.
    static const char* const kFaces[] = {"真柴", "湊", "？？？", "花屋"};
    PictureLayout faces = Sheet("system\\correl_p01.bmp", 290, 65, 0);
    for (int f = 0; f < 4; ++f) faces.labels.push_back(TextCentredIn({58 * f, 1, 58, 14}, kFaces[f], 11, kInk));
    out.push_back(faces);
    static const char* const kLabels[] = {"探偵", "依頼人", "依頼人の姉", "花屋の主人"};
    PictureLayout labels = Sheet("system\\correl_p02.bmp", 58, 56, kPaper);
    for (int b = 0; b < 4; ++b) labels.labels.push_back(TextCentredIn({0, 14 * b, 58, 14}, kLabels[b], 10, kInk));
    out.push_back(labels);
    // A link's label lies on its line, clear of the faces at its ends: link
    // 20 runs 29 pixels from the detective to the boy, link 24 down from the
    // boy to his sister (its label right of the line), link 37 from the
    // sister to the florist (its label left of the last drop). The red
    // links' mark is a darker red than their lines, to read on the paper.
    PictureLayout links = Sheet("system\\correl_p03.bmp", 156, 602, kPaper);
    links.labels.push_back(TextCentredIn({0, 280, 29, 14}, "依頼", 10, kInk));
    links.labels.push_back(TextCentredIn({0, 336, 36, 14}, "姉", 10, kInk));
    links.labels.push_back(TextCentredIn({0, 518, 29, 14}, "常連", 10, kInk));
    links.labels.push_back(TextCentredIn({0, 588, 26, 14}, "？", 10, 0xFFA00000u));
    out.push_back(links);
    return out;
}

std::vector<PictureLayout> CardWordLayouts() {
    // The day card's dark ground, the eyecatch's dark field.
    constexpr uint32_t kDayGround = 0xFF151C31u, kEyeGround = 0xFF101016u;
    std::vector<PictureLayout> out;
    PictureLayout parts = Sheet("system\\day_p.bmp", 760, 46, kDayGround);
    parts.labels.push_back(TextCentredIn({0, 6, 210, 40}, "調査記録", 28, kGold));
    out.push_back(parts);
    static const char* const kDayNames[] = {"一日目", "二日目", "三日目", "四日目", "五日目", "六日目", "七日目"};
    static const char* const kDayPictures[] = {"system\\daydisp_01.bmp", "system\\daydisp_02.bmp", "system\\daydisp_03.bmp",
                                               "system\\daydisp_04.bmp", "system\\daydisp_05.bmp", "system\\daydisp_06.bmp",
                                               "system\\daydisp_07.bmp"};
    for (int n = 1; n <= 7; ++n) {
        PictureLayout day = Sheet(kDayPictures[n - 1], 760, 124, kDayGround);
        day.labels.push_back(TextCentredIn({0, 4, 760, 72}, kDayNames[n - 1], 64, kWhite));
        day.labels.push_back(TextCentredIn({0, 88, 760, 30}, DayCardDate(n).c_str(), 24, 0xFFB8C8E8u));
        out.push_back(day);
    }
    for (int design = 0; design < 2; ++design) {
        const int subtitleW = design == 0 ? 200 : 198, subtitleH = design == 0 ? 24 : 22;
        PictureLayout eye = Sheet(design == 0 ? "system\\eye_t.bmp" : "system\\eye_t02.bmp", 360, 110 + subtitleH, kEyeGround);
        eye.labels.push_back(TextCentredIn({0, 10, 360, 90}, design == 0 ? "雨と探偵" : "霧の港", 84, kWhite));
        eye.labels.push_back(TextCentredIn({0, 110, subtitleW, subtitleH},
                                           design == 0 ? "ＣＡＳＥ　ＦＩＬＥ" : "ＩＮＴＥＲＬＵＤＥ", 18, kGold));
        out.push_back(eye);
    }
    PictureLayout closing = Sheet("system\\ann_base.bmp", 800, 600, 0);
    closing.labels.push_back(TextCentredIn({0, 190, 800, 40}, (std::string(story::kOffice) + "　事件簿").c_str(), 26, kCardInk));
    closing.labels.push_back(TextCentredIn({0, 250, 800, 72}, "第一章　十四番の鍵", 52, kCardInk));
    closing.labels.push_back(TextCentredIn({0, 350, 800, 40}, "了", 30, 0xFF604020u));
    out.push_back(closing);
    PictureLayout next = Sheet("system\\ann_base02.bmp", 800, 600, 0);
    next.labels.push_back(TextCentredIn({0, 400, 800, 40}, "次章予告", 26, kCardInk));
    next.labels.push_back(TextCentredIn({0, 444, 800, 72}, "第二章　港の灯", 52, kCardInk));
    out.push_back(next);
    // What follows the card, on white.
    PictureLayout text = Sheet("system\\ann_moji.bmp", 510, 484, kWhite);
    static const char* const kLines[] = {"第一章は、ここで幕を閉じます。", "", "このあとは、事件の振り返りと",
                                         "第二章の予告をふたつ。", "", "そして、霧の晴れた朝へ。"};
    int y = 110;
    for (const char* line : kLines) {
        if (*line) text.labels.push_back(TextCentredIn({0, y, 510, 40}, line, 24, kCardInk));
        y += 44;
    }
    out.push_back(text);
    return out;
}

PictureLayout WordLayoutOf(const char* picture) {
    for (const auto& set : {NotebookWordLayouts(), CardWordLayouts()})
        for (const PictureLayout& l : set)
            if (l.picture == picture) return l;
    return {};
}

}  // namespace demo
