#pragma once
// The diary's calendar: the two months of the notebook's month picture, as
// real months, and the dates the story days fall on. The notebook puts each
// story day on a fixed square of a seven-column grid (Sunday first); the
// first month is an October whose 1st is a Saturday, the first story day of
// the diary (day 8) on the 1st, and the second the November after it. A
// month that runs into a sixth week shares the last row's first squares
// (23 over 30), as printed calendars do. The day card names the same dates.

#include <string>

#include "demo/gen/layout/PictureLayout.h"

namespace demo {

struct CalendarMonth {
    const char* name;  // UTF-8, "十月"
    int firstWeekday;  // of the 1st, 0 Sunday .. 6 Saturday
    int days;
};
inline constexpr CalendarMonth kCalendarMonths[2] = {{"十月", 6, 31}, {"十一月", 2, 30}};

// The square of date d of month m: column 0-6 and row 0-4 of the grid (a
// sixth week's dates share row 4).
inline int CalendarColumn(int m, int d) { return (kCalendarMonths[m].firstWeekday + d - 1) % 7; }
inline int CalendarRow(int m, int d) {
    const int row = (kCalendarMonths[m].firstWeekday + d - 1) / 7;
    return row > 4 ? 4 : row;
}

// The month picture "system\\note_p02.bmp" (648 x 160): the months side by
// side at x 216 and 432, each 216 x 140 with its name, the weekdays and the
// dates; a square is 30 x 20 at (4 + 30 column, 39 + 20 row) in its month.
// A date's label has `names` set to its date and `field` to its month (1 or 2).
PictureLayout CalendarLayout();
Box CalendarSquare(int m, int column, int row);

// The date the day card gives day n of the story's calendar (n from 1, the
// 1st of the first month): "十月三日　月曜日" for day 3.
std::string DayCardDate(int n);

}  // namespace demo
