// The diary's month picture as a real calendar, and the day card's dates.

#include "demo/gen/layout/NotebookPalette.h"
#include "demo/gen/layout/CalendarLayout.h"

#include <string>

namespace demo {

namespace {
using demo::palette::kInk;
using demo::palette::kSoftInk;
using demo::palette::kRed;
// Sunday comes first to match firstWeekday and CalendarColumn, which index this table for both the
// grid's headings and the day card.
const char* const kWeekdays[7] = {"日", "月", "火", "水", "木", "金", "土"};

// Builds tens, then units: 13 gives 十三 with no leading 一, and 23 gives 二十三. n must stay within 0
// to 99, or the digit lookup runs past the table.
std::string KanjiNumber(int n) {
    static const char* const kDigits[10] = {"", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    std::string s;
    if (n >= 20) s += kDigits[n / 10];
    if (n >= 10) s += "十";
    return s + kDigits[n % 10];
}
}  // namespace

// The 1st of the first month, column 6 and row 0, lands at (400, 39).
Box CalendarSquare(int m, int column, int row) { return {216 * (m + 1) + 4 + 30 * column, 39 + 20 * row, 30, 20}; }

PictureLayout CalendarLayout() {
    PictureLayout l;
    l.picture = "system\\note_p02.bmp";
    l.width = 648;
    l.height = 160;
    for (int m = 0; m < 2; ++m) {
        const int left = 216 * (m + 1);
        l.labels.push_back(TextAt(left + 6, 3, kCalendarMonths[m].name, 14, kSoftInk));
        for (int d = 0; d < 7; ++d)
            l.labels.push_back(TextCentredIn({left + 4 + 30 * d, 21, 30, 16}, kWeekdays[d], 12, d == 0 ? kRed : kSoftInk));
        for (int date = 1; date <= kCalendarMonths[m].days; ++date) {
            const int column = CalendarColumn(m, date), row = CalendarRow(m, date);
            const Box square = CalendarSquare(m, column, row);
            const std::string n = std::to_string(date);
            const uint32_t colour = column == 0 ? kRed : kInk;
            // A square two weeks share: the earlier date in its upper left,
            // the later one in its lower right, each in smaller type.
            const int week = (kCalendarMonths[m].firstWeekday + date - 1) / 7;
            // The week is counted afresh because CalendarRow caps it at 4. In the first month the
            // 30th gives (6 + 29) / 7 = 5, so it shares with the 23rd; the 25th keeps a whole
            // square, as 32 is past the month's end.
            const bool shared = week == 5, sharedEarlier = week == 4 && date + 7 <= kCalendarMonths[m].days;
            Label label = shared          ? TextCentredIn({square.x + 15, square.y + 10, 15, 10}, n.c_str(), 9, colour)
                          : sharedEarlier ? TextCentredIn({square.x, square.y + 1, 15, 10}, n.c_str(), 9, colour)
                                          : TextCentredIn(square, n.c_str(), 12, colour);
            label.names = date;
            label.field = m + 1;
            l.labels.push_back(label);
        }
        // Five rows of 20 from y 39 end at 139, just inside this height.
        l.cells.push_back({left, 0, 216, 140});
    }
    return l;
}

// The month stays the first one whatever n is, so n should not pass its 31 days. Day 3 gives (6 +
// 3 - 1) % 7 = 1, a Monday.
std::string DayCardDate(int n) {
    const CalendarMonth& month = kCalendarMonths[0];
    return std::string(month.name) + KanjiNumber(n) + "日　" + kWeekdays[(month.firstWeekday + n - 1) % 7] + "曜日";
}

}  // namespace demo
