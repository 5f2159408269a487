/*
 * Builds a menu row whose look comes wholly from setLook. Assistive technology sees it through
 * MenuItemAccessible as a checkable menu item, checked while the row is marked. The accessibility
 * factory is installed once, by the first row built. Hover and focus both repaint the highlight.
 * Inside a popup the pointer moves the focus, so only the focused row is lit and the arrow keys
 * carry on from the pointer's row.
 */
#include "widgets/desktop/menu_item_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "utils/icon_font.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/widget_helpers.h"

namespace {

// A menu row to assistive technology: its text, checkable, checked while it is the current
// choice, and a press action that picks it.
class MenuItemAccessible : public QAccessibleWidget {
public:
    explicit MenuItemAccessible(MenuItemButton *row) : QAccessibleWidget(row, QAccessible::MenuItem) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Checked follows the mark, even when setCheckMarkShown hides it.
        s.checked = row()->isMarked();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString &action) override {
        if (action == pressAction()) {
            // A disabled row ignores the press action but still treats it as handled.
            if (row()->isEnabled())
                row()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    MenuItemButton *row() const { return static_cast<MenuItemButton *>(widget()); }
};

QAccessibleInterface *menuItemFactory(const QString &className, QObject *object) {
    // Returns null for any other object, so other factories and the default handling still apply.
    if (className == QLatin1String("MenuItemButton"))
        if (auto *row = qobject_cast<MenuItemButton *>(object))
            return new MenuItemAccessible(row);
    return nullptr;
}

bool inPopup(const QWidget *w) { return w->window()->windowType() == Qt::Popup; }

}  // namespace

MenuItemButton::MenuItemButton(const QString &value, QWidget *parent) : QAbstractButton(parent), value_(value) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
    setMouseTracking(true);
    // A function-local static runs its initialiser only once, so the first row installs the
    // factory and no later row does.
    static const bool accessible = [] {
        QAccessible::installFactory(menuItemFactory);
        return true;
    }();
    Q_UNUSED(accessible);
}

void MenuItemButton::setLook(const QString &iconName, const QColor &iconColor, const QString &text, int pixelSize,
                             QFont::Weight weight, const QColor &textColor, bool checked, const QColor &checkColor,
                             int indent) {
    iconName_ = iconName;
    iconColor_ = iconColor;
    setText(text);
    // The font is rebuilt from the widget font on every call, then italic_ is applied again so
    // setItalic survives.
    font_ = TypeScale::font(font(), pixelSize, weight);
    font_.setItalic(italic_);
    textColor_ = textColor;
    const bool markChanged = marked_ != checked;
    marked_ = checked;
    checkColor_ = checkColor;
    indent_ = indent;
    setAccessibleName(text);
    // Only a change of the mark sends the state-change event, and only while an accessibility
    // client is active.
    if (markChanged && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Text, font and indent all change the size hint.
    updateGeometry();
    update();
}

void MenuItemButton::setCheckMarkShown(bool shown) {
    checkMarkShown_ = shown;
    update();
}

void MenuItemButton::setItalic(bool italic) {
    italic_ = italic;
    font_.setItalic(italic);
    updateGeometry();
    update();
}

QSize MenuItemButton::sizeHint() const {
    const QFontMetrics fm(font_);
    // Room for the icon and the check mark is kept even when a row shows neither: 16 + indent + 20
    // + 12 + text + 16 + 20 + 16. A 100 px text with no indent gives a width of 200, and the
    // height is at least 40.
    return {16 + indent_ + 20 + 12 + fm.horizontalAdvance(text()) + 16 + 20 + 16, std::max(40, fm.height() + 12)};
}

void MenuItemButton::enterEvent(QEnterEvent *event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuItemButton::leaveEvent(QEvent *event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuItemButton::mouseMoveEvent(QMouseEvent *event) {
    // In a menu the pointer and the keys share one highlight, so Down goes on from the row
    // under the pointer.
    if (inPopup(this) && !hasFocus())
        setFocus(Qt::MouseFocusReason);
    QAbstractButton::mouseMoveEvent(event);
}

void MenuItemButton::focusInEvent(QFocusEvent *event) {
    // Repaints because the lit background and the bar depend on the focus.
    update();
    QAbstractButton::focusInEvent(event);
}

void MenuItemButton::focusOutEvent(QFocusEvent *event) {
    update();
    QAbstractButton::focusOutEvent(event);
}

void MenuItemButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a popup only the focused row is lit (the pointer moves the focus); elsewhere hovering
    // lights a row too.
    const bool lit = hasFocus() || (hover_ && !inPopup(this));
    if (lit || isDown())
        p.fillRect(rect(), withAlpha(textColor_, isDown() ? 0.16 : 0.12));
    if (hasFocus()) {
        // A bar at the leading edge, so the highlighted row shows also on a tinted background.
        p.fillRect(QRect(0, 0, 3, height()), checkColor_.isValid() ? checkColor_ : textColor_);
    }
    int x = 16 + indent_;
    const int cy = height() / 2;
    if (!iconName_.isEmpty()) {
        p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(iconName_, 20, iconColor_, devicePixelRatioF()));
        // Without an icon the text starts at 16 + indent.
        x += 20 + 12;
    }
    p.setFont(font_);
    p.setPen(textColor_);
    const bool mark = marked_ && checkMarkShown_;
    // A shown mark keeps 44 px at the right (16 margin, 20 check, 8 gap); otherwise only the 16 px
    // margin is kept. The text is elided to whatever width is left.
    const int right = mark ? width() - 16 - 20 - 8 : width() - 16;
    p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font_).elidedText(text(), Qt::ElideRight, right - x));
    if (mark)
        p.drawPixmap(QPoint(width() - 16 - 20, cy - 10),
                     IconFont::pixmap(QStringLiteral("check"), 20, checkColor_, devicePixelRatioF()));
}
