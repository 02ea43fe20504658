// The demo's story agrees with itself: the scripts of the generated game
// (disassembled, in the order a player meets them), the notebook's pages
// they record, the epilogue's lines, the captions of the case in pictures
// and the logbook's page, read against the story's facts
// (demo/gen/layout/StoryFacts.h): nobody is named before the story says
// the name, every date is one of the story's days, the key's account
// follows from the case as the player solves it, and the town map and the
// notebook's map name the same places.

#include "demo/gen/layout/CalendarLayout.h"
#include "demo/gen/layout/PictureLayout.h"
#include "demo/gen/layout/StoryFacts.h"
#include "demo/gen/layout/StoryTexts.h"
#include "investigation/InvestigationTables.h"
#include "platform/HostPath.h"
#include "platform/TextCodec.h"
#include "resource/MemoryFile.h"
#include "resource/ResourceFolders.h"
#include "script/InstructionTables.h"
#include "script/ScriptFile.h"
#include "script/message/MessageSound.h"
#include "sequences/EpilogueScene.h"
#include "tests/support/DemoGame.h"
#include "tests/support/ScriptOperands.h"
#include "tools/lib/ScriptAssembler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace story = demo::story;

// A member of the game's script folder (loose or in its archive), as stored.
std::optional<std::string> ScriptMember(const std::string& name) {
    SetBaseDirectory(ResourceFolders::GetPath(ResourceKind::Script));
    MemoryFile file;
    if (file.Open(name.c_str()) != kMemoryFileOk || !file.Data()) return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(file.Data()), file.Size());
    file.Close();
    return bytes;
}

// A notebook page of the game in UTF-8; empty when it is missing.
std::string Page(const char* format, int subject, int version) {
    char name[32];
    std::snprintf(name, sizeof name, format, subject, version);
    return platform::Cp932ToUtf8(ScriptMember(name).value_or(""));
}

struct Instruction {
    std::string script, op;
    std::vector<std::string> args;  // strings without their quotes (the disassembly writes UTF-8)
};

// A compiled script of the game, disassembled, one instruction per line.
std::vector<Instruction> Disassembled(const std::string& name) {
    std::vector<Instruction> out;
    const auto stored = ScriptMember(name);
    if (!stored) return out;
    const std::vector<uint8_t> bytes(stored->begin(), stored->end());
    std::istringstream in(tooling::DisassembleScript(ScriptFile::Complemented(bytes)));
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        Instruction s{name, {}, {}};
        if (!(f >> s.op) || s.op.back() == ':' || s.op[0] == ';') continue;
        std::string rest;
        std::getline(f, rest);
        s.args = testsupport::ScriptOperands(rest);
        out.push_back(s);
    }
    return out;
}

int Arg(const Instruction& s, size_t n) { return n < s.args.size() ? std::stoi(s.args[n]) : -1; }

// The scripts the evening map and the harbour shed's search open (they are
// reached by the map and by hot spots, not by a change of script): a player
// takes them in some order, all between the inquiry and the cards.
const char* const kMapAndSearchScripts[] = {"12a_0406_0210.s", "12a_0406_0220.s", "12a_0406_0230.s",
                                            "12a_0406_0240.s", "00a_0229_0200a.s", "00a_0229_0200b.s",
                                            "00a_0229_0200c.s", "00a_0229_0200d.s"};

// Every instruction of the story in the order a player meets it: from the
// first script along its changes of script, with the map's and the
// search's scripts where the map opens.
std::vector<Instruction> Story() {
    std::vector<Instruction> all;
    std::set<std::string> seen;
    std::vector<std::string> pending = {"start.s"};
    while (!pending.empty()) {
        const std::string name = pending.front();
        pending.erase(pending.begin());
        if (!seen.insert(name).second) continue;
        const std::vector<Instruction> script = Disassembled(name);
        EXPECT_FALSE(script.empty()) << name;
        bool changes = false;
        for (const Instruction& s : script) {
            all.push_back(s);
            if (s.op == "ChangeScript" && !s.args.empty()) {
                pending.push_back(s.args[0]);
                changes = true;
            }
        }
        if (!changes && name == "inquiry.s")
            for (const char* next : kMapAndSearchScripts) pending.push_back(next);
    }
    return all;
}

bool Has(const std::string& text, const char* word) { return word && text.find(word) != std::string::npos; }
const std::string kSpeakerMark = "＃";
bool IsSpeaker(const Instruction& s) {
    return s.op == "ShowMessage" && !s.args.empty() && s.args[0].rfind(kSpeakerMark, 0) == 0;
}

class StoryFacts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
        story_ = Story();
        for (const char* name : kMapAndSearchScripts) {
            bool met = false;
            for (const Instruction& s : story_) met |= s.script == name;
            ASSERT_TRUE(met) << name;
        }
        ASSERT_TRUE(std::any_of(story_.begin(), story_.end(), [](const Instruction& s) { return s.script == "ending.s"; }));
    }
    void TearDown() override { platform::SetGameFolder({}); }
    std::vector<Instruction> story_;

    // The lines the player reads, in order, with their message ids.
    std::vector<std::pair<int, std::string>> Lines() const {
        std::vector<std::pair<int, std::string>> lines;
        int id = 0;
        for (const Instruction& s : story_) {
            if (s.op == "SetMessageId") id = Arg(s, 0);
            if (s.op == "ShowMessage" && !IsSpeaker(s) && !s.args.empty()) lines.push_back({id, s.args[0]});
        }
        return lines;
    }
    // Every notebook page the story records, as the notebook shows it.
    std::vector<std::pair<std::string, std::string>> Pages() const {
        std::vector<std::pair<std::string, std::string>> pages;
        for (const Instruction& s : story_) {
            const char* format = s.op == "SetPersonProfile" ? "c%02d_%02d.tx"
                                 : s.op == "SetProofText"   ? "i%02d_%02d.tx"
                                 : s.op == "AddDiaryEntry"  ? "d%02d_%02d.tx"
                                                            : nullptr;
            if (format && Arg(s, 1) > 0) {
                pages.push_back({s.script + " " + s.op + " " + s.args[0], Page(format, Arg(s, 0), Arg(s, 1))});
                EXPECT_FALSE(pages.back().second.empty()) << pages.back().first;
            }
        }
        return pages;
    }
};

const story::Person* PersonOf(int id) {
    for (const story::Person& p : story::kPersons)
        if (p.id == id) return &p;
    return nullptr;
}

// The person whose name a text gives away, of those not named yet; null
// when it names none of them.
const story::Person* Unnamed(const std::string& text, const std::set<int>& named) {
    for (const story::Person& p : story::kPersons)
        if (p.namedBy != 0 && !named.count(p.id))
            for (const char* word : p.nameWords)
                if (Has(text, word)) return &p;
    return nullptr;
}

// Nobody is named before the line that says the name: not by an earlier
// line, nor by a card variant the notebook shows, nor by a page it records;
// a person the chapter never names stays unnamed everywhere, the epilogue
// and the case in pictures included.
TEST_F(StoryFacts, NoCardPageOrLineNamesAPersonBeforeTheStorySaysTheName) {
    for (const story::Person& p : story::kPersons) {
        if (p.namedBy <= 0) continue;
        bool said = false;
        for (const auto& [id, text] : Lines()) {
            if (said) break;
            for (const char* word : p.nameWords)
                if (Has(text, word)) {
                    EXPECT_EQ(id, p.namedBy) << p.cardNames[0] << ": \"" << text << "\" names first";
                    said = true;
                }
        }
        EXPECT_TRUE(said) << p.cardNames[0] << " is never named";
    }

    std::set<int> named;
    int id = 0;
    for (const Instruction& s : story_) {
        if (s.op == "SetMessageId") id = Arg(s, 0);
        if (s.op == "ShowMessage" && !IsSpeaker(s)) {
            for (const story::Person& p : story::kPersons)
                if (p.namedBy == id) named.insert(p.id);
            if (const story::Person* p = Unnamed(s.args[0], named))
                ADD_FAILURE() << s.script << " \"" << s.args[0] << "\" names " << p->cardNames[0] << " before it is said";
        }
        if (s.op == "SetPersonName" && Arg(s, 1) > 0) {
            const story::Person* card = PersonOf(Arg(s, 0));
            ASSERT_NE(card, nullptr) << s.script << " sets the name of person " << s.args[0];
            ASSERT_LE(Arg(s, 1), 2);
            const char* name = card->cardNames[Arg(s, 1) - 1];
            ASSERT_NE(name, nullptr) << s.script << " sets a variant person " << s.args[0] << " has not";
            if (const story::Person* p = Unnamed(name, named))
                ADD_FAILURE() << s.script << ": the card \"" << name << "\" names " << p->cardNames[0] << " before it is said";
        }
        const char* format = s.op == "SetPersonProfile" ? "c%02d_%02d.tx"
                             : s.op == "SetProofText"   ? "i%02d_%02d.tx"
                             : s.op == "AddDiaryEntry"  ? "d%02d_%02d.tx"
                                                        : nullptr;
        if (format && Arg(s, 1) > 0) {
            const std::string page = Page(format, Arg(s, 0), Arg(s, 1));
            if (const story::Person* p = Unnamed(page, named))
                ADD_FAILURE() << s.script << " " << s.op << " " << s.args[0] << ": the page \"" << page << "\" names "
                              << p->cardNames[0] << " before it is said";
        }
    }

    std::vector<std::string> afterwards;
    for (int i = 0; i < kEpilogueLineCount; ++i) afterwards.push_back(platform::Cp932ToUtf8(EpilogueTextTable[i]));
    for (const story::PictureCaption& c : story::kPictureCaptions) afterwards.push_back(c.line);
    for (const story::PanelCaption& c : story::kPanelCaptions) afterwards.push_back(c.word);
    for (const std::string& text : afterwards)
        if (const story::Person* p = Unnamed(text, named)) ADD_FAILURE() << "\"" << text << "\" names " << p->cardNames[0];
}

// A text's characters (UTF-8 sequences).
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

bool IsNumeral(const std::string& c) {
    static const std::set<std::string> kNumerals = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    return kNumerals.count(c) > 0;
}

// What a text dates: each date ("十月一日", or a month alone), each day of
// the month without one ("三日"), each counted day of the story ("三日目")
// and each weekday ("月曜日"), as written. A number of days ("三日前",
// "三日ぶり", "数日後") dates nothing.
struct Dating {
    std::vector<std::string> dates, days, counts, weekdays;
};
Dating DatesOf(const std::string& text) {
    const std::vector<std::string> c = Characters(text);
    Dating d;
    auto numberFrom = [&](size_t i) {
        size_t j = i;
        while (j < c.size() && IsNumeral(c[j])) ++j;
        return j;
    };
    for (size_t i = 0; i < c.size();) {
        if (!IsNumeral(c[i])) {
            ++i;
            continue;
        }
        size_t end = numberFrom(i);
        std::string number;
        for (size_t k = i; k < end; ++k) number += c[k];
        if (end < c.size() && c[end] == "月") {
            const size_t dayEnd = numberFrom(end + 1);
            std::string date = number + "月";
            for (size_t k = end + 1; k < dayEnd; ++k) date += c[k];
            const bool day = dayEnd > end + 1 && dayEnd < c.size() && c[dayEnd] == "日";
            d.dates.push_back(day ? date + "日" : date);
            end = day ? dayEnd + 1 : end + 1;
        } else if (end < c.size() && c[end] == "日") {
            const std::string next = end + 1 < c.size() ? c[end + 1] : "";
            if (next == "目") d.counts.push_back(number + "日目");
            else if (next != "前" && next != "後" && next != "間" && next != "ぶ" && next != "中") d.days.push_back(number + "日");
        }
        i = end;
    }
    static const std::set<std::string> kDayNames = {"日", "月", "火", "水", "木", "金", "土"};
    for (size_t i = 0; i + 2 < c.size(); ++i)
        if (kDayNames.count(c[i]) && c[i + 1] == "曜" && c[i + 2] == "日") d.weekdays.push_back(c[i] + "曜日");
    return d;
}

// The reader of dates finds what a caption or a line dates, and passes
// numbers of days by.
TEST(StoryDates, TheReaderFindsDatesDaysAndWeekdays) {
    struct Case {
        const char* text;
        std::vector<std::string> dates, days, counts, weekdays;
    };
    const Case cases[] = {
        {"雨の港　九月", {"九月"}, {}, {}, {}},
        {"十月三日　月曜日", {"十月三日"}, {}, {}, {"月曜日"}},
        {"霧の夜　六日", {}, {"六日"}, {}, {}},
        {"三日目の朝。", {}, {}, {"三日目"}, {}},
        {"姉が三日前から、三日ぶりに、数日後、十日間", {}, {}, {}, {}},
        {"十一月二十日", {"十一月二十日"}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        const Dating d = DatesOf(c.text);
        EXPECT_EQ(d.dates, c.dates) << c.text;
        EXPECT_EQ(d.days, c.days) << c.text;
        EXPECT_EQ(d.counts, c.counts) << c.text;
        EXPECT_EQ(d.weekdays, c.weekdays) << c.text;
    }
}

// The father's logbook is years old: its heading gives its own year, which
// is not the case's, and none of its dated entries falls on one of the
// case's days, so a player cannot read it as written that week.
TEST_F(StoryFacts, TheLogbookIsDatedInItsOwnYear) {
    EXPECT_NE(std::string(story::kLogbookYear), story::kStoryYear);
    EXPECT_TRUE(Has(story::kLogbookHeading, story::kLogbookYear)) << story::kLogbookHeading;
    std::set<std::string> caseDates;
    for (const story::Day& d : story::kDays) caseDates.insert(d.date);
    int dated = 0;
    for (const char* column : story::kLogbookColumns) {
        const Dating d = DatesOf(column);
        EXPECT_TRUE(d.counts.empty() && d.weekdays.empty()) << column;
        for (const std::string& date : d.dates) {
            ++dated;
            EXPECT_FALSE(caseDates.count(date)) << "the logbook's \"" << column << "\" is dated on a day of the case";
        }
    }
    EXPECT_GE(dated, 2) << "the logbook's entries carry no dates";
}

// The parts of a name: "佐伯 湊" -> {"佐伯", "湊"}.
std::vector<std::string> NameParts(const std::string& name, const std::string& gap = " ") {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = name.find(gap, from)) != std::string::npos; from = at + gap.size())
        parts.push_back(name.substr(from, at - from));
    parts.push_back(name.substr(from));
    return parts;
}

// The staff are not the story's persons: no credited name has a given name
// a person of the story has, and every row of the voice block gives a part
// the story has (a speaker, or the sister as the lines call her) and then
// its actor.
TEST(StoryCredits, NoStaffSharesAPersonsGivenNameAndEveryVoiceRowGivesItsPart) {
    std::set<std::string> given, parts(std::begin(story::kSpeakers), std::end(story::kSpeakers));
    for (const story::Person& p : story::kPersons) {
        for (const char* name : p.cardNames)
            if (name && NameParts(name).size() == 2) given.insert(NameParts(name)[1]);
        if (p.asSibling) parts.insert(p.asSibling);
    }
    int voiceRows = 0;
    for (const story::CreditBlock& block : story::kCredits) {
        const bool voices = std::string(block.role) == "声の出演";
        for (int n = 0; n < 4 && block.names[n]; ++n) {
            std::string name = block.names[n];
            if (voices) {
                const std::vector<std::string> row = NameParts(name, "　");
                ASSERT_EQ(row.size(), 2u) << "the voice row \"" << name << "\" is not one part and its actor";
                EXPECT_TRUE(parts.count(row[0])) << "the voice row \"" << name << "\" gives no part of the story";
                name = row[1];
                ++voiceRows;
            }
            const std::vector<std::string> words = NameParts(name);
            if (words.size() == 2) {
                EXPECT_FALSE(given.count(words[1])) << block.role << " " << name << " has a person's given name";
            }
        }
    }
    EXPECT_GE(voiceRows, 2);
}

// The title's phrases tell what happens: a phrase of something gone names
// the one who disappears, as the lines call her.
TEST(StoryTitle, APhraseOfSomethingGoneNamesTheMissingPerson) {
    const story::Person* missing = nullptr;
    for (const story::Person& p : story::kPersons)
        if (p.id == story::kMissing) missing = &p;
    ASSERT_NE(missing, nullptr);
    int gone = 0;
    for (const demo::Label& label : demo::TitleAccentLayout().labels) {
        if (!Has(label.text, "消えた")) continue;
        ++gone;
        EXPECT_TRUE(Has(label.text, missing->asSibling)) << "the title's \"" << label.text << "\" names what is not lost";
    }
    EXPECT_GE(gone, 1);
}

// The voice page's plates give a person of the story the full name of its
// card.
TEST(StoryPlates, ThePlatesGiveTheCardsNames) {
    int carded = 0;
    for (const demo::VoicePlateNames& plate : demo::VoicePlateNameTable) {
        for (const story::Person& p : story::kPersons) {
            if (p.namedBy != 0 || !p.cardNames[0]) continue;
            for (const std::string& part : NameParts(p.cardNames[0])) {
                if (part != plate.first) continue;
                ++carded;
                EXPECT_STREQ(plate.second, p.cardNames[0]) << "the plate " << plate.first;
            }
        }
    }
    EXPECT_EQ(carded, 2) << "the detective's and the assistant's plates";
}

// The voice page has a row for every speaker the player hears: each voice
// the story plays (its scripts' and the epilogue's) is of a speaker of the
// page's own list, whose character the story marks met before the voice
// first plays, so that the row is on the page from then on. The plate that
// mark shows names the speaker as the lines do (no name the story has not
// said yet), and the credits give that part a voice row.
TEST_F(StoryFacts, TheVoicePageHasARowForEverySpeakerThePlayerHears) {
    auto entryOf = [](const std::string& voice) {
        for (int i = 0; i < kVoicePrefixCount1; ++i)
            if (voice.compare(0, 3, VoicePrefixTable[0][i]) == 0) return i;
        return -1;
    };
    std::set<std::string> creditedParts;
    for (const story::CreditBlock& block : story::kCredits)
        if (std::string(block.role) == "声の出演")
            for (int n = 0; n < 4 && block.names[n]; ++n)
                creditedParts.insert(NameParts(block.names[n], "　")[0]);

    std::vector<int> met(64, 0);
    std::set<int> named, heard;
    std::vector<const char*> plates;
    int id = 0;
    auto hear = [&](const Instruction& at, const std::string& voice) {
        const int entry = entryOf(voice);
        ASSERT_GE(entry, 0) << at.script << ": the voice " << voice << " is of no speaker with a row of the voice page";
        const int character = VoiceCharacterIdTable[entry];
        EXPECT_GT(met[size_t(character)], 0) << at.script << ": " << voice << " plays before its speaker (character "
                                             << character << ") is marked met";
        if (met[size_t(character)] <= 0 || !heard.insert(entry).second) return;
        const demo::VoicePlateNames& plate = demo::VoicePlateNameTable[entry];
        plates.push_back(met[size_t(character)] == 1 ? plate.first : plate.second);
        EXPECT_TRUE(creditedParts.count(plate.first)) << "the credits give the voice of " << plate.first << " no row";
    };
    // A voice plays with the line that follows it: its plate is read with that line.
    auto readPlates = [&] {
        for (const char* shown : plates)
            if (const story::Person* p = Unnamed(shown, named))
                ADD_FAILURE() << "the plate \"" << shown << "\" names " << p->cardNames[0] << " before it is said";
        plates.clear();
    };
    for (const Instruction& s : story_) {
        if (s.op == "SetMessageId") id = Arg(s, 0);
        if (s.op == "ShowMessage" && !IsSpeaker(s)) {
            for (const story::Person& p : story::kPersons)
                if (p.namedBy == id) named.insert(p.id);
            readPlates();
        }
        if (s.op == "SetCharacterMet" && Arg(s, 0) >= 0 && Arg(s, 0) < int(met.size())) met[size_t(Arg(s, 0))] = Arg(s, 1);
        if (s.op == "PlayVoice" && s.args.size() > 1) hear(s, s.args[1]);
        if (s.op == "SetMode" && Arg(s, 0) == 28)
            for (int i = 0; i < kEpilogueLineCount; ++i)
                if (EpilogueVoiceTable[i]) hear(s, EpilogueVoiceTable[i]);
    }
    readPlates();
    EXPECT_GE(heard.size(), 4u) << "the detective, the assistant, the boy and the sister";
    EXPECT_EQ(heard.size(), creditedParts.size()) << "the credits' voice rows and the voices the player hears";
}

// Every date a line, a page, a caption or the diary gives is one of the
// story's days (the logbook's are of its own year, tested below), every counted day is one of them and every
// weekday is one of theirs; the day card's days are the story's, dated as
// the calendar dates them.
TEST_F(StoryFacts, EveryDateAndDayIsOneOfTheStorysDays) {
    std::set<std::string> dates, days, counts, weekdays;
    static const char* const kCounts[] = {"一日目", "二日目", "三日目", "四日目", "五日目", "六日目", "七日目"};
    for (const story::Day& d : story::kDays) {
        dates.insert(d.date);
        days.insert(std::string(d.date).substr(std::string(d.date).find("月") + std::string("月").size()));
        weekdays.insert(d.weekday);
        counts.insert(kCounts[d.n - 1]);
        EXPECT_EQ(demo::DayCardDate(d.n), std::string(d.date) + "　" + d.weekday) << "day " << d.n;
    }

    std::vector<std::pair<std::string, std::string>> texts;  // where, what
    for (const auto& [id, text] : Lines()) texts.push_back({"message " + std::to_string(id), text});
    for (const auto& page : Pages()) texts.push_back(page);
    for (int i = 0; i < kEpilogueLineCount; ++i)
        texts.push_back({"epilogue line " + std::to_string(i), platform::Cp932ToUtf8(EpilogueTextTable[i])});
    for (const story::PictureCaption& c : story::kPictureCaptions) texts.push_back({c.picture, c.line});
    for (const char* picture : {"system\\diary_p01.bmp", "system\\diary_p02.bmp"})
        for (const demo::Label& label : demo::WordLayoutOf(picture).labels) texts.push_back({picture, label.text});
    int found = 0;
    for (const auto& [where, text] : texts) {
        const Dating d = DatesOf(text);
        for (const std::string& date : d.dates) {
            ++found;
            EXPECT_TRUE(dates.count(date)) << where << " \"" << text << "\": " << date;
        }
        for (const std::string& day : d.days) {
            ++found;
            EXPECT_TRUE(days.count(day)) << where << " \"" << text << "\": " << day;
        }
        for (const std::string& count : d.counts) {
            ++found;
            EXPECT_TRUE(counts.count(count)) << where << " \"" << text << "\": " << count;
        }
        for (const std::string& weekday : d.weekdays)
            EXPECT_TRUE(weekdays.count(weekday)) << where << " \"" << text << "\": " << weekday;
    }
    EXPECT_GE(found, 5) << "the texts give hardly any dates";

    for (const story::PanelCaption& c : story::kPanelCaptions)
        EXPECT_TRUE(c.day >= 1 && c.day <= int(std::size(story::kDays))) << "panel " << c.id << ": day " << c.day;
    for (const Instruction& s : story_) {
        if (s.op == "SetDay") {
            EXPECT_TRUE(Arg(s, 0) >= 1 && Arg(s, 0) <= int(std::size(story::kDays))) << s.script;
        }
        if (s.op == "AddDiaryEntry") {
            bool known = false;
            for (const story::Day& d : story::kDays) known |= d.diaryDay == Arg(s, 0);
            EXPECT_TRUE(known) << s.script << ": diary day " << s.args[0] << " is none of the story's days";
        }
    }
}

// The inference's answer is who the facts say hid the key; the line that
// finds it finds it where the facts say; the epilogue tells that the same
// person hid it there and what it opened, and that box held the logbook;
// the logbook's own line on the key names that person as the father's
// child, who had the key from him.
TEST_F(StoryFacts, TheKeysAccountFollowsFromTheCase) {
    const story::Person* hider = PersonOf(story::kKey.hiddenBy);
    ASSERT_NE(hider, nullptr);
    int answers = 0, question = -1;
    bool found = false;
    for (const Instruction& s : story_) {
        if (s.op == "InferenceChoice") question = Arg(s, 0);
        if (s.op == "JumpIfAnswer" && investigation::InferenceKindOf(question) == investigation::InferenceKind::Person) {
            ++answers;
            EXPECT_EQ(Arg(s, 1), story::kKey.hiddenBy) << s.script << ": the answer";
        }
        if (s.op == "ShowMessage" && !IsSpeaker(s) && s.script.rfind("00a_", 0) == 0)
            found |= Has(s.args[0], "鍵") && Has(s.args[0], story::kKey.hiddenIn);
    }
    EXPECT_GT(answers, 0) << "no inference asks who hid the key";
    EXPECT_TRUE(found) << "no line of the search finds the key in the " << story::kKey.hiddenIn;

    int keyLines = 0;
    bool holds = false;
    for (int i = 0; i < kEpilogueLineCount; ++i) {
        const std::string line = platform::Cp932ToUtf8(EpilogueTextTable[i]);
        holds |= Has(line, story::kKey.boxHolds);
        if (!Has(line, "鍵")) continue;
        ++keyLines;
        EXPECT_TRUE(Has(line, hider->asSibling) && Has(line, story::kKey.hiddenIn) && Has(line, story::kKey.opens))
            << "epilogue line " << i << " \"" << line << "\" tells the key's account otherwise than the case";
    }
    EXPECT_GT(keyLines, 0) << "the epilogue never tells what the key opened";
    EXPECT_TRUE(holds) << "the epilogue never says what the box held";

    int logbookKeyLines = 0;
    for (const char* column : story::kLogbookColumns) {
        if (!Has(column, "鍵")) continue;
        ++logbookKeyLines;
        EXPECT_TRUE(Has(column, hider->asChild) && Has(column, "箱"))
            << "the logbook's \"" << column << "\" does not give the box's key to " << hider->asChild;
    }
    EXPECT_EQ(logbookKeyLines, 1);
}

// The notebook records a thing of the cinema's way only as the player sees
// it: the line read last before it names it. And every question answers
// what it asks: the choice is followed at once by a test of the answer (a
// wrong one gets its own reaction), and the proof a proof question wants is
// one the notebook holds by then.
TEST_F(StoryFacts, TheCinemasProofsAreSeenBeforeTheyAreListedAndItsQuestionIsAnswered) {
    auto cinemaProof = [](int proof) -> const demo::CinemaProof* {
        for (const demo::CinemaProof& p : demo::kCinemaProofs)
            if (p.id == proof) return &p;
        return nullptr;
    };
    std::string lastLine;
    std::set<int> recorded;
    int listed = 0;
    for (size_t i = 0; i < story_.size(); ++i) {
        const Instruction& s = story_[i];
        if (s.op == "ShowMessage" && !IsSpeaker(s) && !s.args.empty()) lastLine = s.args[0];
        if (s.op == "SetProofText" && Arg(s, 1) > 0) {
            recorded.insert(Arg(s, 0));
            if (const demo::CinemaProof* p = cinemaProof(Arg(s, 0))) {
                ++listed;
                EXPECT_TRUE(Has(lastLine, p->name)) << s.script << ": " << p->name << " enters the notebook after \""
                                                    << lastLine << "\", which does not name it";
            }
        }
        if (s.op != "InferenceChoice") continue;
        ASSERT_LT(i + 1, story_.size());
        const Instruction& test = story_[i + 1];
        EXPECT_TRUE(test.op == "JumpIfAnswer" || test.op == "JumpIfAnswerProof")
            << s.script << ": the answer to question " << s.args[0] << " leads on whatever it is (" << test.op << ")";
        if (investigation::InferenceKindOf(Arg(s, 0)) == investigation::InferenceKind::Proof && test.op == "JumpIfAnswer") {
            EXPECT_TRUE(recorded.count(Arg(test, 1))) << s.script << ": question " << s.args[0] << " wants proof "
                                                      << test.args[1] << ", which the notebook does not hold";
        }
    }
    EXPECT_EQ(listed, int(std::size(demo::kCinemaProofs)));
}

// Each film begins over the cinema's hall alone: the hall was drawn last,
// by a transition (which shows the scene without the message window) just
// before the film's mode.
TEST_F(StoryFacts, TheFilmsBeginOverTheCinemasHallWithoutTheWindow) {
    std::string background;
    int films = 0;
    for (size_t i = 0; i < story_.size(); ++i) {
        const Instruction& s = story_[i];
        if ((s.op == "LoadBackground" || s.op == "LoadEventPicture") && s.args.size() > 1) background = s.args[1];
        if (s.op != "SetMode" || (Arg(s, 0) != 24 && Arg(s, 0) != 50)) continue;
        ++films;
        EXPECT_EQ(background, "bg_cinema_hall.bmp") << s.script << ": film mode " << s.args[0];
        ASSERT_GT(i, 0u);
        EXPECT_EQ(story_[i - 1].op, "Transition") << s.script << ": film mode " << s.args[0] << " over the window";
    }
    EXPECT_EQ(films, 2);
}

// The second preview plays before the epilogue, which finds the sister: the
// one its opening tells never came back is not her.
TEST(StoryPreviews, TheOneWhoNeverCameBackIsNotTheSisterTheEpilogueFinds) {
    const story::Person* missing = nullptr;
    for (const story::Person& p : story::kPersons)
        if (p.id == story::kMissing) missing = &p;
    ASSERT_NE(missing, nullptr);
    std::string opening;
    for (const char* line : story::kSecondPreviewOpening) opening += line;
    EXPECT_TRUE(Has(opening, "戻らなかった")) << opening;
    EXPECT_FALSE(Has(opening, missing->asSibling)) << opening;
    bool found = false;
    for (int i = 0; i < kEpilogueLineCount; ++i) found |= Has(platform::Cp932ToUtf8(EpilogueTextTable[i]), "見つけた");
    EXPECT_TRUE(found) << "the epilogue does not tell that she was found";
}

// The evening map's destinations are the story's places, each once; the
// notebook's map names the places it records by the facts' names, its
// captions start with those names and call the station what it is; no line
// is spoken by anyone the story does not have (nobody works at the
// station).
TEST_F(StoryFacts, BothMapsNameTheStorysPlaces) {
    std::multiset<std::string> onTownMap, inStory;
    for (const demo::TownMapPlace& p : demo::TownMapPlaces()) onTownMap.insert(demo::TownMapPlaceNameTable[p.id]);
    for (const story::Place& p : story::kPlaces) inStory.insert(p.townMap);
    EXPECT_EQ(onTownMap, inStory);

    // The notebook's map records a place when the story loads one of its
    // backgrounds (the place row of the background's name), so every place
    // the story goes to is on it, in its own area.
    std::set<int> visited;
    for (const Instruction& s : story_)
        if (s.op == "LoadBackground" && s.args.size() > 1) visited.insert(PlaceBackgroundRow(s.args[1].c_str()));
    std::set<int> areas;
    for (const story::Place& p : story::kPlaces) {
        ASSERT_GE(p.notebookArea, 0) << p.townMap << " is not on the notebook's map";
        EXPECT_TRUE(areas.insert(p.notebookArea).second) << p.townMap << " shares its area";
        EXPECT_TRUE(visited.count(p.notebookArea)) << "no background of " << p.townMap << " is loaded: the notebook never records it";
        char caption[40];
        std::snprintf(caption, sizeof caption, "system\\note_map_m%02d.bmp", p.notebookArea + 1);
        const demo::PictureLayout l = demo::WordLayoutOf(caption);
        ASSERT_FALSE(l.labels.empty()) << caption;
        EXPECT_EQ(l.labels[0].text.rfind(std::string(p.notebook) + "　", 0), 0u) << caption << " \"" << l.labels[0].text << "\"";
        if (std::string(p.townMap) == "駅前") {
            EXPECT_TRUE(Has(l.labels[0].text, story::kStationKind)) << caption << " \"" << l.labels[0].text << "\"";
        }
    }
    std::set<std::string> speakers(std::begin(story::kSpeakers), std::end(story::kSpeakers));
    for (const Instruction& s : story_) {
        if (IsSpeaker(s)) {
            EXPECT_TRUE(speakers.count(s.args[0].substr(kSpeakerMark.size())))
                << s.script << ": " << s.args[0] << " speaks, whom the story does not have";
        }
    }
}

// The notebook at the story's end: every day of the day cards has its
// diary entry, added once its card has shown the day (the first day's when
// the request is taken); the chart's faces call each person as the story
// does by the time the chart is set, so a named person's face has a word
// of the name and not the words for someone unnamed ("少年").
TEST_F(StoryFacts, TheNotebookAtTheEndHasEveryDayAndCallsTheBoyByHisName) {
    for (const story::Day& d : story::kDays) {
        ASSERT_GT(d.diaryDay, 0) << d.date << " has no diary entry";
        ASSERT_NE(d.diaryTitle, nullptr) << d.date;
        auto card = std::find_if(story_.begin(), story_.end(),
                                 [&](const Instruction& s) { return s.op == "SetDay" && Arg(s, 0) == d.n; });
        auto entry = std::find_if(story_.begin(), story_.end(),
                                  [&](const Instruction& s) { return s.op == "AddDiaryEntry" && Arg(s, 0) == d.diaryDay; });
        ASSERT_NE(entry, story_.end()) << d.date << ": the story never adds diary day " << d.diaryDay;
        if (card != story_.end()) {
            EXPECT_LT(card - story_.begin(), entry - story_.begin()) << d.date << ": the entry comes before its day card";
        }
        EXPECT_FALSE(Page("d%02d_%02d.tx", d.diaryDay, Arg(*entry, 1)).empty()) << d.date;
    }

    const demo::PictureLayout faces = demo::WordLayoutOf("system\\correl_p01.bmp");
    std::set<int> named;
    int id = 0, boyFaces = 0;
    for (const Instruction& s : story_) {
        if (s.op == "SetMessageId") id = Arg(s, 0);
        if (s.op == "ShowMessage" && !IsSpeaker(s))
            for (const story::Person& p : story::kPersons)
                if (p.namedBy == id) named.insert(p.id);
        if (s.op != "SetCorrelationFace") continue;
        const int face = Arg(s, 1);
        ASSERT_TRUE(face >= 0 && face < int(faces.labels.size())) << "face " << face;
        const std::string& word = faces.labels[size_t(face)].text;
        const story::Person& boy = *PersonOf(story::kBoy);
        if (named.count(boy.id)) {
            EXPECT_NE(word, boy.cardNames[0]) << "chart slot " << s.args[0] << " still calls the named boy \"" << word << "\"";
        }
        for (const char* nameWord : boy.nameWords) boyFaces += nameWord && word == nameWord;
    }
    EXPECT_GT(boyFaces, 0) << "no face of the chart names the boy";
}

}  // namespace
