#include "screens/desktop/categories/popup_dialog.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

// While the dialog is open the window under it takes no input; a press on it closes the dialog
// (rejected) and goes no further.
class OutsideDismiss : public QObject {
public:
    OutsideDismiss(QDialog *dialog, QWidget *host) : QObject(dialog), dialog_(dialog), host_(host) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (!host_ || !dialog_->isVisible() || !onHost_(watched))
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            dialog_->reject();
            return true;
        case QEvent::MouseButtonRelease:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
            return true;
        default:
            return false;
        }
    }

private:
    bool onHost_(QObject *watched) const {
        if (auto *w = qobject_cast<QWidget *>(watched))
            return w->window() == host_;
        if (auto *window = qobject_cast<QWindow *>(watched))
            return window == host_->windowHandle();
        return false;
    }

    QDialog *dialog_;
    QPointer<QWidget> host_;
};

}  // namespace

namespace PopupDialog {

void makeDismissible(QDialog *dialog) {
    // A window of its own (listed and activated as a dialog), frameless as a popup is.
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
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
    // Not modal to the window system, which would swallow the press outside it: the filter
    // keeps the window under it from input instead.
    if (host) {
        new OutsideDismiss(dialog, host);
        // The page's window takes the keys back once the dialog has gone, window manager or none.
        QObject::connect(dialog, &QDialog::finished, host, [host] { host->activateWindow(); });
    }
    dialog->setWindowModality(Qt::NonModal);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace PopupDialog
