#include "screens/desktop/settings/color_circle.h"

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
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(64, 64);
    anim_->setDuration(200);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        look_ = v.toDouble();
        update();
    });
}

void ColorCircle::setCurrent(bool current, bool animate) {
    if (current == current_ && anim_->state() != QAbstractAnimation::Running) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    current_ = current;
    anim_->stop();
    if (!animate || !isVisible()) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    anim_->setStartValue(look_);
    anim_->setEndValue(current ? 1.0 : 0.0);
    anim_->start();
}

void ColorCircle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    const double radius = 24;
    if (look_ > 0) {
        // Glow: the colour at 60 % fading out over blur 12 beyond a spread of 2.
        QRadialGradient g(c, radius + 2 + 12);
        QColor inner = color_;
        inner.setAlphaF(0.6 * look_);
        QColor outer = color_;
        outer.setAlphaF(0);
        const double edge = (radius + 2) / (radius + 14);
        g.setColorAt(0, inner);
        g.setColorAt(edge, inner);
        g.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, radius + 14, radius + 14);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(c, radius, radius);
    if (look_ > 0) {
        QColor ring = Qt::white;
        ring.setAlphaF(look_);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, radius - 1.5, radius - 1.5);
        p.setOpacity(look_);
        p.drawPixmap(QPointF(c.x() - 12, c.y() - 12), ShellIcons::pixmap(QStringLiteral("check"), 24, Qt::white));
        p.setOpacity(1);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, radius + 5, radius + 5);
    }
}
