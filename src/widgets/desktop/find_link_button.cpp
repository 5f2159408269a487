/*
 * Paints an underlined 14-point, link-like button: a leading icon, the label elided to the room
 * left, a trailing icon right after the text, and a dotted frame while focused. sizeHint leaves
 * room for the full text, while minimumSizeHint keeps only 24 px for it; between the two, the
 * label is elided.
 */
#include "widgets/desktop/find_link_button.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "utils/icon_font.h"
#include "utils/type_scale.h"

namespace {
constexpr int kLeadIcon = 16;
constexpr int kTrailIcon = 14;
constexpr int kGap = 4;
}  // namespace

FindLinkButton::FindLinkButton(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Maximum: the button may shrink towards minimumSizeHint but never grows past its sizeHint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    QFont f = font();
    f.setPointSizeF(TypeScale::points(14));
    f.setUnderline(true);
    setFont(f);
}

void FindLinkButton::setIcons(const QString &leading, const QString &trailing) {
    leading_ = leading;
    trailing_ = trailing;
    update();
}

void FindLinkButton::setColor(const QColor &color) {
    color_ = color;
    update();
}

QSize FindLinkButton::sizeHint() const {
    const QFontMetrics fm(font());
    // For example, 100 px of text gives 16 + 4 + 100 + 4 + 14 + 8 = 146 px.
    return {kLeadIcon + kGap + fm.horizontalAdvance(text()) + kGap + kTrailIcon + 8,
            std::max(kLeadIcon, fm.height()) + 4};
}

QSize FindLinkButton::minimumSizeHint() const {
    return {kLeadIcon + kGap + 24 + kGap + kTrailIcon + 4, sizeHint().height()};
}

void FindLinkButton::keyPressEvent(QKeyEvent *event) {
    // Return and Enter without modifiers also press the button. Any other key, or Return with a
    // modifier, goes to the base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void FindLinkButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const qreal dpr = devicePixelRatioF();
    const int cy = height() / 2;
    p.drawPixmap(QPoint(2, cy - kLeadIcon / 2), IconFont::pixmap(leading_, kLeadIcon, color_, dpr));
    const QFontMetrics fm(font());
    const int textLeft = 2 + kLeadIcon + kGap;
    // Clamped at 0, so a very narrow button elides everything instead of getting a negative width.
    const int textRoom = std::max(0, width() - textLeft - kGap - kTrailIcon - 2);
    const QString shown = fm.elidedText(text(), Qt::ElideRight, textRoom);
    p.setFont(font());
    p.setPen(color_);
    const int textWidth = fm.horizontalAdvance(shown);
    p.drawText(QRect(textLeft, 0, textRoom, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    // Placed from the width of the text as shown, so the trailing icon follows elided text instead
    // of sitting at the far edge.
    p.drawPixmap(QPoint(textLeft + textWidth + kGap, cy - kTrailIcon / 2), IconFont::pixmap(trailing_, kTrailIcon, color_, dpr));
    if (hasFocus()) {
        p.setPen(QPen(color_, 1, Qt::DotLine));
        // Shrunk by 1 so the right and bottom edges of the frame fall inside the widget.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}
