#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/TextCodec.h"

#include <gtest/gtest.h>

TEST(Random, FollowsTheLinearCongruentialFormula) {
    platform::SeedRandom(0);
    // state 0 -> 2531011 -> (2531011 >> 16) & 0x7FFF = 38
    EXPECT_EQ(platform::NextRandom(), 38);
    EXPECT_EQ(platform::RandomState(), 2531011u);
    // next state = 2531011 * 214013 + 2531011 mod 2^32 = 505908858
    EXPECT_EQ(platform::NextRandom(), (505908858u >> 16) & 0x7FFF);
}

TEST(Clock, HeadlessClockIsSettableAndWraps) {
    platform::SetClock(0xFFFFFFF0u);
    uint32_t start = platform::TimeGetTime();
    platform::AdvanceClock(0x20);
    EXPECT_EQ(platform::TimeGetTime(), 0x10u);
    EXPECT_EQ(platform::TimeGetTime() - start, 0x20u);
}

TEST(TextCodec, RoundTripsJapaneseThroughCp932) {
    const std::string utf8 = "\xE3\x81\x82\xEF\xBD\xB1" "A";  // あ, half-width ｱ, A
    std::string sjis = platform::Utf8ToCp932(utf8);
    EXPECT_EQ(sjis, std::string("\x82\xA0\xB1" "A"));
    EXPECT_EQ(platform::Cp932ToUtf8(sjis), utf8);
    // CP932 maps 0x815F to the backslash-like full-width reverse solidus.
    EXPECT_EQ(platform::Cp932ToUtf8("\x81\x5F"), "\xEF\xBC\xBC");
}

TEST(MessageBox, HeadlessBoxesAreRecordedAndAnswered) {
    platform::ClearRecordedMessageBoxes();
    platform::SetMessageBoxAnswer([](const platform::RecordedMessageBox&) { return platform::kIdCancel; });
    EXPECT_EQ(platform::ShowMessageBox("text", "caption", platform::kMbOkCancel), platform::kIdCancel);
    auto boxes = platform::RecordedMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    platform::SetMessageBoxAnswer(nullptr);
}
