// The diary's month picture is a real calendar: each month's dates run on
// from the weekday a real year gives its 1st, the story days fall on the
// squares the notebook's calendar table gives them, and the day card names
// the same dates with their weekdays.

#include "demo/gen/layout/CalendarLayout.h"
#include "graphics/Image.h"
#include "platform/HostPath.h"
#include "tests/support/DemoGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using demo::Box;
using demo::Label;
namespace chr = std::chrono;

// The notebook's calendar places of the story days (screen x, y of the
// square's top left; the month picture is drawn at (500, 110)).
struct Place {
    int first, last, y;
    std::vector<int> xs;
};
const Place kPlaces[] = {
    {8, 8, 149, {684}},
    {9, 15, 169, {504, 534, 564, 594, 624, 654, 684}},
    {16, 22, 189, {504, 534, 564, 594, 624, 654, 684}},
    {23, 27, 209, {504, 534, 564, 624, 684}},
    {28, 34, 229, {504, 534, 564, 594, 624, 654, 684}},
    {35, 41, 149, {504, 534, 564, 594, 624, 654, 684}},
    {42, 48, 169, {504, 534, 564, 594, 624, 654, 684}},
    {49, 52, 189, {504, 534, 564, 594}},
};

// A year whose 1 October is a Saturday, as the demo's first month has it.
chr::year CalendarYear() {
    for (int y = 2020; y < 2100; ++y)
        if (chr::weekday{chr::sys_days{chr::year{y} / chr::October / 1}} == chr::Saturday) return chr::year{y};
    return chr::year{0};
}

// The date labels of month m (1-based field) lying inside the box.
std::vector<int> DatesIn(const std::vector<Label>& labels, int month, const Box& box) {
    std::vector<int> dates;
    for (const Label& l : labels)
        if (l.field == month && l.names && demo::Inside(l.box, box)) dates.push_back(l.names);
    return dates;
}

TEST(DiaryCalendar, EachMonthIsARealMonthAndTheStoryDaysLieOnTheTablesSquares) {
    const chr::year year = CalendarYear();
    ASSERT_NE(int(year), 0);
    const demo::PictureLayout layout = demo::CalendarLayout();
    const chr::month months[2] = {chr::October, chr::November};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(demo::kCalendarMonths[m].name);
        const chr::year_month ym = year / months[m];
        const unsigned days = unsigned((ym / chr::last).day());
        ASSERT_EQ(demo::kCalendarMonths[m].days, int(days));
        int labels = 0;
        for (const Label& l : layout.labels) labels += l.field == m + 1 && l.names;
        EXPECT_EQ(labels, int(days)) << "one number per date";
        const unsigned first = chr::weekday{chr::sys_days{ym / 1}}.c_encoding();
        for (unsigned d = 1; d <= days; ++d) {
            const unsigned column = chr::weekday{chr::sys_days{ym / d}}.c_encoding();
            const unsigned row = std::min((first + d - 1) / 7, 4u);  // a sixth week shares the fifth row
            const Box square = demo::CalendarSquare(m, int(column), int(row));
            const std::vector<int> in = DatesIn(layout.labels, m + 1, square);
            EXPECT_NE(std::find(in.begin(), in.end(), int(d)), in.end())
                << "date " << d << " is not on square " << column << "," << row;
        }
    }
    // The story days: October's 1st is story day 8, and each day's square
    // shows the date of that day in a real October.
    const int expected[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                            16, 17, 18, 20, 22, 23, 24, 25, 26, 27, 28, 29};  // story days 8 to 34
    for (const Place& p : kPlaces)
        for (int day = p.first; day <= p.last; ++day) {
            const int m = day < 35 ? 0 : 1;
            const Box square{p.xs[size_t(day - p.first)] - 500 + 216 * (m + 1), p.y - 110, 30, 20};
            const std::vector<int> in = DatesIn(layout.labels, m + 1, square);
            if (m == 0) {
                ASSERT_FALSE(in.empty()) << "story day " << day << " has no date";
                EXPECT_EQ(in.front(), expected[day - 8]) << "story day " << day;
            } else if (!in.empty()) {
                // November begins on a Tuesday: its first two squares are empty.
                EXPECT_EQ(in.front(), day - 36) << "story day " << day;
            } else {
                EXPECT_LT(day, 37) << "story day " << day << " has no date";
            }
        }
}

TEST(DiaryCalendar, TheDayCardNamesTheCalendarsDates) {
    EXPECT_EQ(demo::DayCardDate(1), "十月一日　土曜日");
    EXPECT_EQ(demo::DayCardDate(3), "十月三日　月曜日");
    EXPECT_EQ(demo::DayCardDate(7), "十月七日　金曜日");
}

// The generated picture draws the layout: each date's square holds ink of
// its colour, and the squares before the 1st of each month hold none.
TEST(DiaryCalendar, TheGeneratedMonthPictureDrawsTheDatesOnTheirSquares) {
    if (!UseDemoGame()) GTEST_SKIP() << "demo game not generated";
    Image image;
    ASSERT_TRUE(image.LoadFile(nullptr, "system\\note_p02.bmp"));
    ASSERT_EQ(image.Width(), 648);
    auto inked = [&](const Box& b) {
        int n = 0;
        for (int y = b.y; y < b.Bottom(); ++y)
            for (int x = b.x; x < b.Right(); ++x) n += (image.GetPixel(x, y) >> 24) >= 128;
        return n;
    };
    for (const Label& l : demo::CalendarLayout().labels)
        if (l.names) {
            EXPECT_GT(inked(l.box), 0) << "date " << l.names << " of month " << l.field;
        }
    for (int m = 0; m < 2; ++m)
        for (int column = 0; column < demo::kCalendarMonths[m].firstWeekday; ++column)
            EXPECT_EQ(inked(demo::CalendarSquare(m, column, 0)), 0) << "month " << m + 1 << ", square " << column;
    platform::SetGameFolder({});
}

}  // namespace
