#pragma once
// What a screen reader hears of the date dialog's table of days: the table by its own name
// ("Days of September 2024"), each day by its full date in the calendar's language ("Sunday,
// 29 September 2024", the neighbouring months' days too) and each column head by its weekday,
// instead of the bare day numbers of the toolkit's table. The cells are numbered as the
// toolkit's own table numbers them, so its focus events name the right day.
class QTableView;

namespace DayTableAccessible {
// Makes the calendar's table of days (the QTableView inside a QCalendarWidget) speak so.
void install(QTableView *days);
}  // namespace DayTableAccessible
