#include "widgets/desktop/widget_menu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetAction>

#include "widgets/desktop/menu_item_button.h"

namespace {

const QString kKeysName = QStringLiteral("widgetMenuKeys");

// The rows' keys, the highlight on opening and the focus's way back to the opener. Installed on
// the menu, on each row (the focused row gets the keys in a real window) and on the opener.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QMenu *menu) : QObject(menu), menu_(menu) { setObjectName(kKeysName); }

    void setOpener(QWidget *opener) {
        if (opener_)
            opener_->removeEventFilter(this);
        opener_ = opener;
        if (opener_)
            opener_->installEventFilter(this);
    }
    void setStart(MenuItemButton *start) { start_ = start; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == opener_) {
            // A press of the mouse opens the menu at its press or its release; a key press or
            // the accessibility action opens it without one.
            if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
                mouseOpening_ = true;
            else if (event->type() == QEvent::KeyPress)
                mouseOpening_ = false;
            return false;
        }
        switch (event->type()) {
        case QEvent::Show:
            if (watched == menu_)
                opened_();
            return false;
        case QEvent::Hide:
            if (watched == menu_)
                closed_();
            return false;
        case QEvent::KeyPress:
            return key_(static_cast<QKeyEvent *>(event));
        default:
            return false;
        }
    }

private:
    void opened_() {
        const bool byMouse = mouseOpening_;
        mouseOpening_ = false;
        const QList<MenuItemButton *> rows = WidgetMenu::rows(menu_);
        if (!byMouse && !rows.isEmpty()) {
            highlight_(start_ && rows.contains(start_) ? start_.data() : rows.first());
            return;
        }
        // No row until a key or the pointer: the keys reach the menu itself.
        if (QWidget *f = menu_->focusWidget(); f && f != menu_)
            f->clearFocus();
        menu_->setFocus(Qt::PopupFocusReason);
    }

    void closed_() {
        if (!opener_ || !opener_->isVisible() || !opener_->isEnabled())
            return;
        // Unless the pick moved the focus to another window (a dialog it opened).
        QWidget *f = QApplication::focusWidget();
        if (!f || f == menu_ || menu_->isAncestorOf(f) || f->window() == opener_->window())
            opener_->setFocus(Qt::PopupFocusReason);
    }

    void highlight_(MenuItemButton *row) {
        row->setFocus(Qt::TabFocusReason);
        if (auto *scroll = menu_->findChild<QScrollArea *>())
            scroll->ensureWidgetVisible(row, 0, 0);
    }

    bool key_(QKeyEvent *key) {
        const QList<MenuItemButton *> rows = WidgetMenu::rows(menu_);
        if (rows.isEmpty())
            return false;
        const int n = int(rows.size());
        int at = -1;
        for (int i = 0; i < n; ++i)
            if (rows[i]->hasFocus())
                at = i;
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Tab:
            highlight_(rows[at < 0 ? 0 : (at + 1) % n]);
            return true;
        case Qt::Key_Up:
        case Qt::Key_Backtab:
            highlight_(rows[at < 0 ? n - 1 : (at - 1 + n) % n]);
            return true;
        case Qt::Key_Home:
        case Qt::Key_PageUp:
            highlight_(rows.first());
            return true;
        case Qt::Key_End:
        case Qt::Key_PageDown:
            highlight_(rows.last());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // A held key that opened the menu must not pick its first row as it repeats.
            if (at >= 0 && !key->isAutoRepeat())
                rows[at]->click();
            return true;
        case Qt::Key_Escape:
            menu_->close();
            return true;
        default:
            return false;
        }
    }

    QMenu *menu_;
    QPointer<QWidget> opener_;
    QPointer<MenuItemButton> start_;
    bool mouseOpening_ = false;
};

MenuKeys *keysOf(const QMenu *menu) {
    return static_cast<MenuKeys *>(menu->findChild<QObject *>(kKeysName, Qt::FindDirectChildrenOnly));
}

}  // namespace

namespace WidgetMenu {

QMenu *make(QWidget *parent, const QString &objectName) {
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->installEventFilter(new MenuKeys(menu));
    return menu;
}

void setOpener(QMenu *menu, QWidget *opener) {
    if (MenuKeys *keys = keysOf(menu))
        keys->setOpener(opener);
}

void setContent(QMenu *menu, QWidget *column, int maxHeight, MenuItemButton *start) {
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    auto *scroll = new QScrollArea();
    scroll->setObjectName(menu->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // Only rows take the focus: a focused scroll area would eat the arrow keys and show nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(column);
    column->adjustSize();
    const QSize hint = column->sizeHint().expandedTo(column->minimumSize());
    const int height = std::min(hint.height(), maxHeight);
    const bool scrolls = hint.height() > maxHeight;
    scroll->setFixedSize(hint.width() + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0), height);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(scroll);
    menu->addAction(action);
    if (MenuKeys *keys = keysOf(menu)) {
        keys->setStart(start);
        for (MenuItemButton *row : column->findChildren<MenuItemButton *>())
            row->installEventFilter(keys);
    }
}

QList<MenuItemButton *> rows(const QMenu *menu) {
    QList<MenuItemButton *> out;
    for (MenuItemButton *b : menu->findChildren<MenuItemButton *>())
        if (b->window() == menu && !b->isHidden() && b->isEnabled())  // not a replaced column's
            out << b;
    return out;
}

}  // namespace WidgetMenu
