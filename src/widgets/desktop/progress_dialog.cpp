/*
 * Builds a modal progress dialog that stays open until finish() is called. While finished_ is
 * false, reject(), closeEvent() and keyPressEvent() all refuse to close it; finish() sets the flag
 * first and then rejects. setProgress() shows "current / total" in a centred line and reports each
 * new line to assistive technology and through progressLineChanged.
 */
#include "widgets/desktop/progress_dialog.h"

#include <QAccessible>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/spinner.h"

ProgressDialog::ProgressDialog(const QString &objectName, const QString &title, QWidget *parent) : QDialog(parent) {
    setObjectName(objectName);
    // With only the title hint customised, the title bar shows no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setWindowTitle(title);
    setAccessibleName(title);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    title_ = plainLabel(this, 22);
    title_->setObjectName(QStringLiteral("progressTitle"));
    title_->setText(title);
    auto *spinnerRow = new QHBoxLayout();
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(new Spinner(this, 40));
    spinnerRow->addStretch(1);
    line_ = plainLabel(this, 14);
    line_->setObjectName(QStringLiteral("progressLine"));
    line_->setAlignment(Qt::AlignCenter);
    // The line stays hidden until the first setProgress() with a positive total, so progressLine()
    // returns empty before then.
    line_->hide();
    col->addWidget(title_);
    col->addLayout(spinnerRow);
    col->addWidget(line_);
    setMinimumWidth(320);
}

void ProgressDialog::setProgress(int current, int total) {
    // A zero or negative total leaves the line as it was.
    if (total <= 0)
        return;
    const QString text = QString::number(current) + QStringLiteral(" / ") + QString::number(total);
    // A line that is already shown with the same text sends no events or signal again.
    if (text == line_->text() && line_->isVisible())
        return;
    line_->setText(text);
    line_->show();
    // Assistive technology reads the progress as the line's name and the dialog's description.
    line_->setAccessibleName(text);
    setAccessibleDescription(text);
    QAccessibleEvent lineChanged(line_, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&lineChanged);
    QAccessibleEvent dialogChanged(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&dialogChanged);
    emit progressLineChanged(text);
}

QString ProgressDialog::progressLine() const { return line_->isHidden() ? QString() : line_->text(); }

void ProgressDialog::finish() {
    // This is set before rejecting so that reject() passes on to QDialog; deleteLater() frees the
    // dialog once control is back in the event loop.
    finished_ = true;
    QDialog::reject();
    deleteLater();
}

void ProgressDialog::reject() {
    // Escape and the window's close ask for this; the work decides when the dialog goes.
    if (finished_)
        QDialog::reject();
}

void ProgressDialog::closeEvent(QCloseEvent *event) {
    if (!finished_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void ProgressDialog::keyPressEvent(QKeyEvent *event) {
    // Escape is swallowed here so that QDialog's own key handling never sees it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
