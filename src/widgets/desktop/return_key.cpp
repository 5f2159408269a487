#include "widgets/desktop/return_key.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QRadioButton>

namespace {

bool isReturn(const QKeyEvent *key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Sees Return after the focused button has let it pass (Qt hands an ignored key to the parent)
// and gives the button Space instead, press and release alike, so it goes down, pops its menu or
// toggles exactly as for Space.
class ReturnFilter : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (!isReturn(key))
            return false;
        auto *button = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
        if (!button || !ReturnKey::presses(button))
            return false;
        if (watched == button) {
            passing_ = key;  // the button's turn: see whether it lets the key pass
            return false;
        }
        if (key != passing_ || watched != button->parentWidget())
            return false;
        passing_ = nullptr;
        if (type == QEvent::KeyPress) {
            if (!key->isAutoRepeat()) {
                down_ = button;
                sendSpace_(button, QEvent::KeyPress);
            }
            return true;
        }
        if (key->isAutoRepeat())
            return true;
        if (down_ == button)
            sendSpace_(button, QEvent::KeyRelease);
        down_ = nullptr;
        return true;
    }

private:
    static void sendSpace_(QAbstractButton *button, QEvent::Type type) {
        QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &space);
    }

    const QKeyEvent *passing_ = nullptr;
    QPointer<QAbstractButton> down_;
};

}  // namespace

namespace ReturnKey {

void install() {
    static QPointer<ReturnFilter> filter;
    if (filter || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    filter = new ReturnFilter(qApp);
    qApp->installEventFilter(filter);
}

bool presses(const QAbstractButton *b) {
    return b && b->isEnabled() && !qobject_cast<const QCheckBox *>(b) && !qobject_cast<const QRadioButton *>(b);
}

}  // namespace ReturnKey
