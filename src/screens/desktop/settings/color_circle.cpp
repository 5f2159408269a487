/*
 * Paints a colour swatch button whose "current" mark (glow, white ring and check) fades in and out
 * through look_, which runs from 0 to 1. setCurrent decides between snapping and a 200 ms
 * animation, whose values are written into look_ and repainted. paintEvent scales every part of
 * the mark by look_. hitButton limits clicks to a disc, because each widget is wider than its
 * circle and overlaps its neighbours.
 */
#include "screens/desktop/settings/color_circle.h"

#include "screens/desktop/settings/choice_accessible.h"
#include "widgets/desktop/label_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <cmath>

#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"

ColorCircle::ColorCircle(const QString &name, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), name_(name), color_(color), anim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("colorCircle_") + name);
    ChoiceAccessible::install(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(kSide, kSide);
    anim_->setDuration(200);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        look_ = v.toDouble();
        update();
    });
}

void ColorCircle::setCurrent(bool current, bool animate) {
    ChoiceAccessible::setChecked(this, current);
    // With the state unchanged and nothing running, look_ is just snapped to its end value; this
    // covers the first refresh (current_ false, look_ 0) and repeated refreshes without restarting
    // a fade.
    if (current == current_ && anim_->state() != QAbstractAnimation::Running) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    current_ = current;
    anim_->stop();
    // Hidden circles and calls with animate false snap at once, so a page shown later does not
    // replay a fade.
    if (!animate || !isVisible()) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    // The fade starts from the present look_, so reversing mid-fade carries on from where it is
    // instead of jumping.
    anim_->setStartValue(look_);
    anim_->setEndValue(current ? 1.0 : 0.0);
    anim_->start();
}

bool ColorCircle::hitButton(const QPoint &pos) const {
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    // The hit radius is kPitch / 2 = 32 px, the circle's 24 plus 8, inside an 80 px widget (kReach
    // 40); a click 35 px from the centre goes to no circle here.
    return std::hypot(d.x(), d.y()) <= kPitch / 2.0;
}

void ColorCircle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double radius = kRadius;
    if (look_ > 0) {
        // Glow: the circle grown by the spread, blurred (sigma as a box shadow's blur radius
        // gives it) in its colour at 60 %, fading to nothing at the widget's edge.
        const double edge = radius + kGlowSpread;
        // With kGlowBlur 12, sigma is 12 * 0.57735 + 0.5, about 7.43.
        const double sigma = kGlowBlur * 0.57735 + 0.5;
        // A blurred step: 0.5 at the grown edge (26 px), near 1 inside it and falling towards 0
        // outward.
        const auto shade = [&](double r) { return 0.5 * std::erfc((r - edge) / (sigma * std::sqrt(2.0))); };
        // At kReach 40 the shade is still about 0.03; subtracting it makes the alpha reach exactly
        // 0 at the widget's edge.
        const double floor = shade(kReach);
        QRadialGradient g(c, kReach);
        // One stop per pixel from radius 22 to 40, at gradient positions 0.55 to 1; the solid
        // circle drawn next covers everything inside 24.
        for (double r = radius - 2; r <= kReach; r += 1) {
            QColor stop = color_;
            stop.setAlphaF(float(0.6 * look_ * std::max(0.0, shade(r) - floor) / (1 - floor)));
            g.setColorAt(r / kReach, stop);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, double(kReach), double(kReach));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(c, radius, radius);
    if (look_ > 0) {
        QColor ring = Qt::white;
        ring.setAlphaF(look_);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        // The 3 px pen centred 1.5 inside the radius puts the ring's outer edge on the circle's
        // edge.
        p.drawEllipse(c, radius - 1.5, radius - 1.5);
        p.setOpacity(look_);
        // The 24 px check is offset by 12 both ways so it sits centred.
        p.drawPixmap(QPointF(c.x() - 12, c.y() - 12), ShellIcons::pixmap(QStringLiteral("check"), 24, Qt::white));
        p.setOpacity(1);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // The dotted focus ring is at radius 29, 5 px outside the circle and well inside the 40 px
        // reach.
        p.drawEllipse(c, radius + 5, radius + 5);
    }
}
