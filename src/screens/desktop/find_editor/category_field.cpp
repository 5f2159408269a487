/*
 * Makes a QComboBox whose row 0 is always the empty choice and whose later rows carry a category
 * id and a child flag in their item data. setCategories refills the rows with signals blocked, so
 * picked is emitted only when activated fires, either from the toolkit or from a row button in the
 * custom menu. showPopup builds that menu anew on each opening. paintEvent draws the current value
 * itself, and an accessibility factory, installed once, gives the field a value, a description and
 * a press action.
 */
#include "screens/desktop/find_editor/category_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "utils/icon_font.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_menu.h"

namespace {
constexpr int kIdRole = Qt::UserRole;
constexpr int kChildRole = Qt::UserRole + 1;
constexpr int kChildIndent = 20;
constexpr int kMenuMaxHeight = 400;
const QString kFolderIcon = QStringLiteral("folder");
const QString kChildIcon = QStringLiteral("subdirectory_arrow_right");
// A combo box is named by its value on Linux; this one says what it is ("Category") and gives
// the chosen category as its value and its description (which the desktop's bus carries), and
// its press opens the list.
class CategoryFieldAccessible : public QAccessibleWidget {
public:
    explicit CategoryFieldAccessible(CategoryField *field) : QAccessibleWidget(field, QAccessible::ComboBox) {}

    // The value, and the description when none has been set, are the shown category's text. They
    // are empty when nothing is current (index -1).
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || (t == QAccessible::Description && field()->accessibleDescription().isEmpty()))
            return field()->currentIndex() >= 0 ? field()->currentText() : QString();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled field offers no show-menu or press action, and doAction ignores both while it
        // is disabled.
        if (field()->isEnabled())
            names = QStringList{showMenuAction(), pressAction()} + names;
        return names;
    }

    void doAction(const QString &action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (field()->isEnabled())
                field()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    CategoryField *field() const { return static_cast<CategoryField *>(widget()); }
};

QAccessibleInterface *categoryFieldAccessible(const QString &className, QObject *object) {
    // The factory is asked for every accessible object and only answers for a widget whose class
    // name is CategoryField. Returning null lets the toolkit use its default for the rest.
    if (className == QLatin1String("CategoryField") && object && object->isWidgetType())
        return new CategoryFieldAccessible(static_cast<CategoryField *>(object));
    return nullptr;
}

}  // namespace

CategoryField::CategoryField(QWidget *parent) : QComboBox(parent) {
    // The static initialiser runs once per process, so the factory is installed only once however
    // many fields are made.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(categoryFieldAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setPlaceholderText(QStringLiteral("?"));
    setFocusPolicy(Qt::StrongFocus);
    // Row 0 is the empty choice. setNoneText renames it later, and setCategories never removes it.
    addItem(QString());
    setCurrentIndex(0);
    connect(this, &QComboBox::activated, this, [this](int index) { emit picked(idAt(index)); });
    // A value change is announced as both a value and a description change, matching the
    // accessible text above.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        QAccessibleValueChangeEvent value(this, currentText());
        QAccessible::updateAccessibility(&value);
        QAccessibleEvent description(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&description);
    });
    setColors(ShellColors{});
}

void CategoryField::setNoneText(const QString &text) {
    setItemText(0, text);
    update();
}

void CategoryField::setColors(const ShellColors &colors) {
    primary_ = colors.primary;
    ink_ = colors.onSurface;
    grey_ = colors.greyText();
    update();
}

void CategoryField::setCategories(const QList<Category> &categories, std::optional<qint64> selected) {
    // Blocking signals keeps the refill and the setCurrentIndex below from sending
    // currentIndexChanged and its accessibility events.
    const QSignalBlocker quiet(this);
    while (count() > 1)
        removeItem(count() - 1);
    // With no selected id the empty choice (0) is shown. An id that matches no category leaves -1,
    // which paintEvent draws as "?". With several categories of the same id, the last one wins.
    int shown = selected ? -1 : 0;
    for (const Category &c : categories) {
        addItem(c.name);
        const int at = count() - 1;
        setItemData(at, QVariant::fromValue(c.id), kIdRole);
        setItemData(at, c.parentId.has_value(), kChildRole);
        if (selected && *selected == c.id)
            shown = at;
    }
    setCurrentIndex(shown);
    update();
}

std::optional<qint64> CategoryField::idAt(int index) const {
    // Row 0 and indexes outside the list carry no id, so they give nullopt.
    const QVariant v = index > 0 && index < count() ? itemData(index, kIdRole) : QVariant();
    if (!v.isValid())
        return std::nullopt;
    return v.toLongLong();
}

bool CategoryField::isChildAt_(int index) const {
    return index > 0 && index < count() && itemData(index, kChildRole).toBool();
}

void CategoryField::showPopup() {
    if (!menu_) {
        menu_ = WidgetMenu::make(this, QStringLiteral("categoryMenu"));
        WidgetMenu::setOpener(menu_, this);
    }
    // A new column of buttons is built on each opening, so it always reflects the current rows,
    // colours and selection.
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("categoryMenuItems"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    MenuItemButton *current = nullptr;
    for (int i = 0; i < count(); ++i) {
        const bool marked = i == currentIndex();
        auto *b = new MenuItemButton(QString::number(i), column);
        if (i == 0) {
            b->setObjectName(QStringLiteral("categoryItemNone"));
            b->setItalic(true);
            b->setLook(QString(), QColor(), itemText(0), 14, QFont::Normal, grey_, marked, primary_);
        } else {
            const bool child = isChildAt_(i);
            // Every row past 0 was filled with an id by setCategories, so dereferencing idAt is
            // valid here.
            b->setObjectName(QStringLiteral("categoryItem_") + QString::number(*idAt(i)));
            b->setLook(child ? kChildIcon : kFolderIcon, child ? grey_ : primary_, itemText(i), child ? 13 : 14,
                       child ? QFont::Normal : QFont::DemiBold, ink_, marked, primary_, child ? kChildIndent : 0);
        }
        // A row click closes the menu, moves the selection, then emits activated by hand. Because
        // activated is connected to picked in the constructor, this is how a person's pick reaches
        // picked.
        connect(b, &MenuItemButton::clicked, this, [this, i] {
            if (menu_)
                menu_->close();
            setCurrentIndex(i);
            emit activated(i);
        });
        l->addWidget(b);
        if (marked)
            current = b;
    }
    // The list is as wide as the field it opens from (its scroll bar included).
    QWidget *anchor = parentWidget() ? parentWidget() : this;
    const bool scrolls = column->sizeHint().height() > kMenuMaxHeight;
    // The column plus a vertical scroll bar is kept as wide as the anchor. With a 500 px anchor
    // and a 15 px bar, the column gets 485 px, and it never gets less than 240.
    const int bar = scrolls ? QScrollBar(Qt::Vertical).sizeHint().width() : 0;
    column->setMinimumWidth(std::max(anchor->width() - bar, 240));
    // Like a combo box's list, it opens on the value shown (the first row when none is).
    WidgetMenu::setContent(menu_, column, kMenuMaxHeight, current);
    // The menu opens just below the anchor's bottom-left corner, in global coordinates.
    menu_->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
}

void CategoryField::hidePopup() {
    if (menu_)
        menu_->close();
    // The base hidePopup still runs, for any state it keeps of its own list.
    QComboBox::hidePopup();
}

void CategoryField::wheelEvent(QWheelEvent *event) {
    // The wheel scrolls the form; it never changes the category unnoticed.
    event->ignore();
}

void CategoryField::paintEvent(QPaintEvent *) {
    QStylePainter p(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    // The style draws only the frame and arrow. The text and icon are cleared here and drawn by
    // hand below.
    opt.currentText.clear();
    opt.currentIcon = QIcon();
    p.drawComplexControl(QStyle::CC_ComboBox, opt);
    QRect r = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    p.setRenderHint(QPainter::Antialiasing);
    const int index = currentIndex();
    QFont f = font();
    QColor color = ink_;
    QString text;
    if (index < 0) {
        text = QStringLiteral("?");
    } else if (index == 0) {
        text = itemText(0);
        f.setItalic(true);
        color = grey_;
    } else {
        const bool child = isChildAt_(index);
        const int side = 20;
        p.drawPixmap(QPoint(r.left(), r.center().y() - side / 2 + 1),
                     IconFont::pixmap(child ? kChildIcon : kFolderIcon, side, child ? grey_ : primary_,
                                      devicePixelRatioF()));
        // The text starts after the 20 px icon and a 10 px gap.
        r.setLeft(r.left() + side + 10);
        text = itemText(index);
        if (!child)
            f.setWeight(QFont::DemiBold);
    }
    if (!isEnabled())
        color.setAlphaF(0.38);
    p.setFont(f);
    p.setPen(color);
    // Text wider than the edit area is elided on the right.
    p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, QFontMetrics(f).elidedText(text, Qt::ElideRight, r.width()));
}
