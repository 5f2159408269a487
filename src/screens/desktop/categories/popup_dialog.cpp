#include "screens/desktop/categories/popup_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace PopupDialog {

void makeDismissible(QDialog *dialog) {
    // A popup closes on a press outside it (QDialog::closeEvent rejects); the press must not then
    // reach the page under it.
    dialog->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    dialog->setAttribute(Qt::WA_NoMouseReplay);
    dialog->setStyleSheet(QStringLiteral("QDialog#%1 { border: 1px solid palette(mid); }").arg(dialog->objectName()));
}

void open(QDialog *dialog) {
    dialog->adjustSize();
    QWidget *host = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    QRect area;
    if (host)
        area = host->geometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid())
        dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->open();
}

}  // namespace PopupDialog
