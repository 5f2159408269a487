/*
 * Draws the photo-type badge, both as a static paint routine for delegates and as a small button
 * widget that reuses it. The type picks the colour and the localized label, sizeFor measures the
 * label in the badge font plus padding and optional icon room, and paint fills a rounded rect
 * anchored at its bottom-left corner. The widget keeps the colour, label text and icon name, sizes
 * itself from sizeFor, and paints through the same static paint. Its clickability is one flag that
 * governs mouse transparency, focus, cursor, hit testing and the Return/Enter keys together.
 */
#include "widgets/desktop/photo_type_badge.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "l10n/app_localizations.h"
#include "utils/icon_font.h"
#include "utils/type_scale.h"

namespace {
// Padding around the label, the corner radius, and the icon's size and its gap after the label,
// all in pixels.
constexpr double kPadX = 6;
constexpr double kPadY = 2;
constexpr double kRadius = 4;
constexpr int kIconSize = 12;
constexpr double kIconGap = 3;
}  // namespace

// Types are compared exactly, so a missing type or any other string, including a differently cased
// one, falls through to green.
QColor PhotoTypeBadge::colorFor(const std::optional<QString> &type) {
    if (type && *type == QLatin1String("cleaned"))
        return QColor(0x21, 0x96, 0xF3);
    if (type && *type == QLatin1String("home"))
        return QColor(0xFF, 0x98, 0x00);
    return QColor(0x4C, 0xAF, 0x50);
}

QString PhotoTypeBadge::labelFor(const std::optional<QString> &type, const AppLocalizations &l10n) {
    if (type && *type == QLatin1String("cleaned"))
        return l10n.editFindPhotoTypeCleaned();
    if (type && *type == QLatin1String("home"))
        return l10n.editFindPhotoTypeHome();
    return l10n.editFindPhotoTypeField();
}

QFont PhotoTypeBadge::badgeFont() {
    QFont font;
    font.setPointSizeF(TypeScale::points(10));
    font.setBold(true);
    return font;
}

// Example: a label advance of 40.3 and a font height of 14.2 give 41 + 12 = 53 by 15 + 4 = 19;
// with an icon, 53 + 3 + 12 = 68 wide, and the height stays at max(19, 12 + 4) = 19.
QSizeF PhotoTypeBadge::sizeFor(const QString &label, bool withIcon) {
    const QFontMetricsF fm(badgeFont());
    double w = std::ceil(fm.horizontalAdvance(label)) + 2 * kPadX;
    double h = std::ceil(fm.height()) + 2 * kPadY;
    if (withIcon) {
        w += kIconGap + kIconSize;
        h = std::max(h, kIconSize + 2 * kPadY);
    }
    return {w, h};
}

// The rect grows upward from bottomLeft, so callers can pin badges to a tile's bottom edge
// whatever their height. save/restore hands the painter back to the caller unchanged.
QRectF PhotoTypeBadge::paint(QPainter &p, const QPointF &bottomLeft, const QString &label, const QColor &color,
                             const QString &iconName) {
    const QSizeF size = sizeFor(label, !iconName.isEmpty());
    const QRectF r(bottomLeft.x(), bottomLeft.y() - size.height(), size.width(), size.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.85f);
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(path, fill);
    p.setPen(Qt::white);
    p.setFont(badgeFont());
    // The text box leaves out the icon's room, and the icon is placed from the text box's right
    // edge, so label and icon never overlap.
    const QRectF text(r.left() + kPadX, r.top(), r.width() - 2 * kPadX - (iconName.isEmpty() ? 0 : kIconGap + kIconSize),
                      r.height());
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, label);
    if (!iconName.isEmpty()) {
        // The icon is rendered at the painted device's pixel ratio, falling back to 1.0 when the
        // painter has no device.
        const QPixmap icon = IconFont::pixmap(iconName, kIconSize, Qt::white, p.device() ? p.device()->devicePixelRatioF() : 1.0);
        p.drawPixmap(QPointF(text.right() + kIconGap, r.center().y() - kIconSize / 2.0), icon);
    }
    p.restore();
    return r;
}

// Starts unclickable, so a new badge lets mouse presses through until setClickable(true).
PhotoTypeBadge::PhotoTypeBadge(QWidget *parent) : QAbstractButton(parent) {
    setClickable(false);
    setCursor(Qt::ArrowCursor);
}

void PhotoTypeBadge::setType(const std::optional<QString> &type, const AppLocalizations &l10n) {
    color_ = colorFor(type);
    setText(labelFor(type, l10n));
    // The badge is also resized directly to its size hint, because it is placed without a layout
    // (for example on a tile) and would otherwise keep its old size.
    updateGeometry();
    resize(sizeHint());
    update();
}

void PhotoTypeBadge::setIconName(const QString &name) {
    iconName_ = name;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PhotoTypeBadge::setClickable(bool on) {
    clickable_ = on;
    // Transparency for mouse events is what lets presses reach the widget underneath an
    // unclickable badge; the handlers below also ignore events for the same case.
    setAttribute(Qt::WA_TransparentForMouseEvents, !on);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool PhotoTypeBadge::hitButton(const QPoint &pos) const { return clickable_ && QAbstractButton::hitButton(pos); }

void PhotoTypeBadge::mousePressEvent(QMouseEvent *event) {
    if (!clickable_) {
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void PhotoTypeBadge::mouseReleaseEvent(QMouseEvent *event) {
    if (!clickable_) {
        event->ignore();
        return;
    }
    QAbstractButton::mouseReleaseEvent(event);
}

void PhotoTypeBadge::keyPressEvent(QKeyEvent *event) {
    // Return and Enter click only with no modifier; every other key, Space included, goes to
    // QAbstractButton.
    if (clickable_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

QSize PhotoTypeBadge::sizeHint() const { return sizeFor(text(), !iconName_.isEmpty()).toSize(); }

void PhotoTypeBadge::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // Painting at (0, height()) puts the badge at the widget's bottom-left, filling it when the
    // widget has its size hint.
    const QRectF r = paint(p, QPointF(0, height()), text(), color_, iconName_);
    if (hasFocus()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(Qt::NoBrush);
        // The 1.5 px white stroke is inset by half its width, so it lies just inside the badge
        // edge; the black ring at 2.25 starts where the white one ends.
        p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
        // And black inside it: one of the two stands out on every badge colour.
        p.setPen(QPen(Qt::black, 1.5));
        p.drawRoundedRect(r.adjusted(2.25, 2.25, -2.25, -2.25), kRadius - 1.5, kRadius - 1.5);
    }
}
