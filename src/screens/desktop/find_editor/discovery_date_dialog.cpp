#include "screens/desktop/find_editor/discovery_date_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/desktop/dialogs.h"

namespace DiscoveryDateDialog {

QDate initialDay(const QDate &stored, const QDate &today) {
    if (!stored.isValid())
        return today;
    return std::clamp(stored, firstDay(), today);
}

QDialog *open(QWidget *parent, const QDate &stored, const Texts &texts,
              std::function<void(const QDate &day)> picked) {
    const QDate today = QDate::currentDate();
    DialogParts parts = makeDialog(parent, QStringLiteral("discoveryDateDialog"), texts.title,
                                   QStringLiteral("calendar_today"), parent->palette().color(QPalette::Highlight));
    QDialog *dialog = parts.dialog;
    dialog->setAccessibleName(texts.title);
    auto *calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("discoveryDateCalendar"));
    calendar->setAccessibleName(texts.title);
    calendar->setMinimumDate(firstDay());
    calendar->setMaximumDate(today);
    calendar->setSelectedDate(initialDay(stored, today));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setMinimumSize(340, 260);
    parts.content->addWidget(calendar);

    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), texts.cancel, "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), texts.confirm, "text");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);
    // A double click or Enter on a day picks it at once.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    QObject::connect(dialog, &QDialog::accepted, dialog, [calendar, picked = std::move(picked)] {
        if (picked)
            picked(calendar->selectedDate());
    });
    dialog->open();
    calendar->setFocus(Qt::OtherFocusReason);
    return dialog;
}

}  // namespace DiscoveryDateDialog
