/*
 * Paints a turned chevron over the style's tool-button background. turn_ holds the angle; it is
 * set directly or by animation_, whose valueChanged updates it and repaints. setExpanded() keeps
 * the accessible state, tooltip and accessible name in step with expanded_, so setTexts() and
 * setExpanded() may come in either order.
 */
#include "screens/desktop/categories/expand_toggle_button.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QVariantAnimation>

#include "screens/desktop/categories/expand_state_accessible.h"
#include "utils/icon_font.h"

namespace {
constexpr int kIconSize = 20;
constexpr int kTurnMs = 200;
}  // namespace

ExpandToggleButton::ExpandToggleButton(QWidget *parent)
    : QToolButton(parent), animation_(new QVariantAnimation(this)), color_(0x75, 0x75, 0x75) {
    setObjectName(QStringLiteral("categoryExpandButton"));
    ExpandStateAccessible::install(this);
    setProperty("variant", QStringLiteral("icon"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setIconSize(QSize(kIconSize, kIconSize));
    animation_->setDuration(kTurnMs);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        turn_ = v.toReal();
        update();
    });
    // Starting expanded without animation gives the accessible properties from construction on and
    // leaves turn_ at 180.
    setExpanded(true, false);
}

void ExpandToggleButton::setExpanded(bool expanded, bool animate) {
    expanded_ = expanded;
    ExpandStateAccessible::set(this, true, expanded);
    updateTip_();
    const qreal target = expanded ? 180.0 : 0.0;
    animation_->stop();
    // Without animation, or while hidden, the icon jumps straight to the target angle.
    if (!animate || !isVisible()) {
        turn_ = target;
        update();
        return;
    }
    // Starting from the current turn_ lets a toggle made mid-turn reverse smoothly, e.g. from 90
    // back to 0 rather than first jumping to 180.
    animation_->setStartValue(turn_);
    animation_->setEndValue(target);
    animation_->start();
}

void ExpandToggleButton::setTexts(const QString &collapse, const QString &expand) {
    collapseText_ = collapse;
    expandText_ = expand;
    updateTip_();
}

void ExpandToggleButton::updateTip_() {
    const QString &tip = expanded_ ? collapseText_ : expandText_;
    setToolTip(tip);
    setAccessibleName(tip);
}

void ExpandToggleButton::setIconColor(const QColor &color) {
    color_ = color;
    update();
}

void ExpandToggleButton::paintEvent(QPaintEvent *) {
    // The style draws the hover and focus background; the turned icon goes on top.
    QStylePainter sp(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // Icon and text are cleared so the style draws only the background and frame.
    option.icon = QIcon();
    option.text.clear();
    sp.drawComplexControl(QStyle::CC_ToolButton, option);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A disabled button uses the same colour at alpha 97 of 255.
    const QPixmap pm = IconFont::pixmap(QStringLiteral("expand_more"), kIconSize, isEnabled() ? color_ : QColor(color_.red(), color_.green(), color_.blue(), 97),
                                        devicePixelRatioF());
    // Rotation is about the widget centre, so the pixmap is drawn centred on the origin.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(turn_);
    p.drawPixmap(QRectF(-kIconSize / 2.0, -kIconSize / 2.0, kIconSize, kIconSize), pm, QRectF(pm.rect()));
}
