#pragma once
// The discovery date's calendar dialog: any day from 1 January 1900 to today. A stored date
// outside that range opens at the nearest bound, and nothing changes unless a day is picked
// (a click on OK, a double click or Enter on a day); Escape and Cancel change nothing.
// Months and weekdays are named in the given locale; the neighbouring months' days are grey.
// Keys: the arrows move the day, Page Up and Page Down the month.
#include <QColor>
#include <QDate>
#include <QLocale>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace DiscoveryDateDialog {
inline QDate firstDay() { return QDate(1900, 1, 1); }
// The day the calendar starts at for a stored day (invalid: today).
QDate initialDay(const QDate &stored, const QDate &today);

struct Texts {
    QString title;
    QString cancel;
    QString confirm;
    QString previousMonth;
    QString nextMonth;
    std::function<QString(const QString &month)> daysOf;  // the table's name, "Days of September 2024"
    QLocale locale;
};

struct Colors {
    QColor ink;         // the shown month's days and the weekday heads
    QColor neighbours;  // the days of the months before and after
};

// Opens the dialog (objectName "discoveryDateDialog") over parent; picked runs with the chosen day.
QDialog *open(QWidget *parent, const QDate &stored, const Texts &texts, const Colors &colors,
              std::function<void(const QDate &day)> picked);
}  // namespace DiscoveryDateDialog
