/*
 * Shows a date picker dialog built from makeDialog. Its QCalendarWidget is limited to firstDay()
 * through today and opens on the stored date after initialDay has clamped it. The calendar's
 * toolkit-named child buttons and day table are found by object name and then labelled, recoloured
 * and given DayTableAccessible when they exist. Confirming, or activating a day, accepts the
 * dialog, and acceptance calls picked with the selected date. open returns at once, before any
 * choice, because QDialog::open does not block.
 */
#include "screens/desktop/find_editor/discovery_date_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/desktop/find_editor/day_table_accessible.h"
#include "utils/contrast.h"
#include "widgets/desktop/dialogs.h"

namespace DiscoveryDateDialog {

QDate initialDay(const QDate &stored, const QDate &today) {
    // An invalid stored date opens on today.
    if (!stored.isValid())
        return today;
    // A stored date later than today opens on today, and one earlier than firstDay opens on
    // firstDay. std::clamp needs firstDay() to be no later than today.
    return std::clamp(stored, firstDay(), today);
}

namespace {

// Every weekday in the ink (the toolkit paints the weekend red, too faint on white). The toolkit
// paints the days of the months before and after in the table's disabled text colour, which the
// style sheet makes the ink when the table is shown: grey, kept readable on the table's ground.
void applyColors(QCalendarWidget *calendar, QTableView *days, const Colors &colors) {
    QTextCharFormat weekday;
    weekday.setForeground(colors.ink);
    // Qt::Monday through Qt::Sunday are the values 1 to 7, so every weekday gets the same format.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), weekday);
    // The table is polished first, so the palette read below already holds what the style sheet
    // sets, and only the disabled Text colour is then replaced.
    days->ensurePolished();
    QPalette pal = days->palette();
    // The neighbours colour is passed through Contrast::readable against the table's Base colour.
    pal.setColor(QPalette::Disabled, QPalette::Text, Contrast::readable(colors.neighbours, pal.color(QPalette::Base)));
    days->setPalette(pal);
}

void nameButton(QWidget *button, const QString &name) {
    // A button the calendar lacks, for which findChild returns null, is skipped.
    if (!button)
        return;
    button->setToolTip(name);
    button->setAccessibleName(name);
}

}  // namespace

QDialog *open(QWidget *parent, const QDate &stored, const Texts &texts, const Colors &colors,
              std::function<void(const QDate &day)> picked) {
    const QDate today = QDate::currentDate();
    DialogParts parts = makeDialog(parent, QStringLiteral("discoveryDateDialog"), texts.title,
                                   QStringLiteral("calendar_today"), parent->palette().color(QPalette::Highlight));
    QDialog *dialog = parts.dialog;
    dialog->setAccessibleName(texts.title);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("discoveryDateCalendar"));
    calendar->setAccessibleName(texts.title);
    calendar->setLocale(texts.locale);
    calendar->setFirstDayOfWeek(texts.locale.firstDayOfWeek());
    calendar->setMinimumDate(firstDay());
    calendar->setMaximumDate(today);
    calendar->setSelectedDate(initialDay(stored, today));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setMinimumSize(340, 260);
    parts.content->addWidget(calendar);

    // The previous and next month buttons are found by object names the toolkit gives them.
    nameButton(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")), texts.previousMonth);
    nameButton(calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")), texts.nextMonth);
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    // Without the day table, the dialog still works, only without the day names, colours and
    // accessible table.
    if (days) {
        DayTableAccessible::install(days);
        applyColors(calendar, days, colors);
        const auto nameDays = [calendar, days, daysOf = texts.daysOf](int year, int month) {
            const QString shown = calendar->locale().standaloneMonthName(month, QLocale::LongFormat) +
                                  QLatin1Char(' ') + QString::number(year);
            // Without a daysOf formatter, the table's name is just the month and year.
            days->setAccessibleName(daysOf ? daysOf(shown) : shown);
        };
        nameDays(calendar->yearShown(), calendar->monthShown());
        // Each page change renames the table after the newly shown month. The connection goes
        // through days as the context, so it ends when the table does.
        QObject::connect(calendar, &QCalendarWidget::currentPageChanged, days, nameDays);
    }

    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), texts.cancel, "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), texts.confirm, "text");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // A double click or Enter on a day picks it at once.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    // The date is read when the dialog is accepted, so picked gets the date selected at that
    // moment. A rejected dialog never calls it.
    QObject::connect(dialog, &QDialog::accepted, dialog, [calendar, picked = std::move(picked)] {
        if (picked)
            picked(calendar->selectedDate());
    });
    dialog->open();
    // Focus is set after open, so the keyboard starts on the calendar rather than on a button.
    calendar->setFocus(Qt::OtherFocusReason);
    return dialog;
}

}  // namespace DiscoveryDateDialog
