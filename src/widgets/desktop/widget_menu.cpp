#include "widgets/desktop/widget_menu.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidgetAction>

#include "widgets/desktop/menu_item_button.h"

namespace {

// Arrow keys inside a widget menu move between its item buttons; Enter and Space pick.
class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QList<MenuItemButton *> items = menu->findChildren<MenuItemButton *>();
        if (items.isEmpty())
            return false;
        int at = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->hasFocus())
                at = i;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            const int next = at < 0 ? (step > 0 ? 0 : int(items.size()) - 1)
                                    : int((at + step + items.size()) % items.size());
            items[next]->setFocus(Qt::TabFocusReason);
            if (auto *scroll = menu->findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(items[next]);
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) && at >= 0) {
            items[at]->click();
            return true;
        }
        return false;
    }
};

}  // namespace

namespace WidgetMenu {

QMenu *make(QWidget *parent, const QString &objectName) {
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    menu->installEventFilter(new MenuKeys(menu));
    return menu;
}

void setContent(QMenu *menu, QWidget *column, int maxHeight) {
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    auto *scroll = new QScrollArea();
    scroll->setObjectName(menu->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    column->adjustSize();
    const QSize hint = column->sizeHint().expandedTo(column->minimumSize());
    const int height = std::min(hint.height(), maxHeight);
    const bool scrolls = hint.height() > maxHeight;
    scroll->setFixedSize(hint.width() + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0), height);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(scroll);
    menu->addAction(action);
}

}  // namespace WidgetMenu
