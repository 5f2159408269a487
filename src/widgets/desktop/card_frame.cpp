/*
 * Paints a rounded card and drives its hover look from one number, progress_, which runs from 0
 * (normal) to 1 (hovered). setHovered, called by callers or by pointer entry and exit, moves
 * progress_ either at once or through a QVariantAnimation, and applyProgress_ then repaints and
 * refreshes the shadow. The shadow's offset, blur and colour all derive from shadowT_, so the
 * graphics effect and a parent painting shadowRect() get the same values. A click comes from a
 * left release inside the card, or from Return, Enter or Space, and only while the card is
 * clickable.
 */
#include "widgets/desktop/card_frame.h"

#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {
QColor mix(const QColor &a, const QColor &b, qreal t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
}  // namespace

CardFrame::CardFrame(QWidget *parent, int radius)
    : QFrame(parent), shadow_(new QGraphicsDropShadowEffect(this)), radius_(radius) {
    setAttribute(Qt::WA_Hover, true);
    setGraphicsEffect(shadow_);
    updateShadow_();
}

void CardFrame::setRadius(int radius) {
    radius_ = radius;
    update();
}

void CardFrame::setColors(const QColor &fill, const QColor &border) {
    fill_ = fill;
    border_ = border;
    update();
}

QColor CardFrame::fillColor() const { return fill_.isValid() ? fill_ : palette().color(QPalette::Base); }

void CardFrame::setShadowPaintedByParent(bool on) {
    // shadow_ is null exactly when the parent paints the shadow, so a request for the current mode
    // does nothing.
    if (on == (shadow_ == nullptr))
        return;
    if (on) {
        setGraphicsEffect(nullptr);  // deletes the effect
        shadow_ = nullptr;
    } else {
        shadow_ = new QGraphicsDropShadowEffect(this);
        setGraphicsEffect(shadow_);
    }
    updateShadow_();
}

// With the hover shadow off, the resting shadow stays even while the card is hovered.
qreal CardFrame::shadowT_() const { return hoverShadow_ ? progress_ : 0.0; }

// At progress 0.5 the shadow sits 2 + 2 = 4 px below the card, and shadowBlur gives 10 + 7 = 17.
QRectF CardFrame::shadowRect() const { return QRectF(geometry()).translated(0, 2 + 4 * shadowT_()); }

int CardFrame::shadowBlur() const { return qRound(10 + 14 * shadowT_()); }

// Blends from black at alpha 30 to the tint, which by default is black at alpha 60.
QColor CardFrame::shadowColor() const { return mix(QColor(0, 0, 0, 30), shadowTint_, shadowT_()); }

void CardFrame::setHoverShadow(bool on) {
    hoverShadow_ = on;
    updateShadow_();
}

void CardFrame::setHoverBorder(const QColor &color, qreal width) {
    hoverBorder_ = color;
    hoverBorderWidth_ = width;
    update();
}

void CardFrame::setHoverShadowTint(const QColor &tint) {
    shadowTint_ = tint;
    updateShadow_();
}

void CardFrame::setHovered(bool hovered) {
    if (hovered == hovered_)
        return;
    hovered_ = hovered;
    const qreal target = hovered ? 1.0 : 0.0;
    // Without a duration, or while hidden, the card jumps to the end state; it stops any running
    // animation so that animation cannot later overwrite progress_.
    if (hoverDuration_ <= 0 || !isVisible()) {
        if (hoverAnimation_)
            hoverAnimation_->stop();
        applyProgress_(target);
        return;
    }
    if (!hoverAnimation_) {
        hoverAnimation_ = new QVariantAnimation(this);
        connect(hoverAnimation_, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &v) { applyProgress_(v.toReal()); });
    }
    hoverAnimation_->stop();
    hoverAnimation_->setStartValue(progress_);
    hoverAnimation_->setEndValue(target);
    // A change that reverses half-way takes only the time of the distance left.
    hoverAnimation_->setDuration(qMax(1, int(hoverDuration_ * qAbs(target - progress_))));
    hoverAnimation_->start();
}

QColor CardFrame::currentBorderColor() const {
    if (!hoverBorder_.isValid())
        return border_;
    // Without a normal border, the hover colour starts fully transparent, so it fades in instead
    // of blending from an invalid colour.
    const QColor from = border_.isValid() ? border_ : QColor(hoverBorder_.red(), hoverBorder_.green(), hoverBorder_.blue(), 0);
    return mix(from, hoverBorder_, progress_);
}

qreal CardFrame::currentBorderWidth() const {
    if (!hoverBorder_.isValid())
        return 1.0;
    // A hover width of 2 at progress 0.5 gives a border of 1.5.
    return 1.0 + (hoverBorderWidth_ - 1.0) * progress_;
}

void CardFrame::applyProgress_(qreal progress) {
    progress_ = progress;
    updateShadow_();
    update();
}

void CardFrame::setClickable(bool on) {
    clickable_ = on;
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
}

void CardFrame::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, radius_, radius_);
    p.fillPath(path, fillColor());
    const QColor border = currentBorderColor();
    if (border.isValid() && border.alpha() > 0) {
        const qreal w = currentBorderWidth();
        // A wider border stays inside the card.
        const qreal inset = (w - 1.0) / 2.0;
        QPainterPath edge;
        edge.addRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius_, radius_);
        p.setPen(QPen(border, w));
        p.drawPath(edge);
    }
    if (clickable_ && hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), radius_, radius_);
    }
}

void CardFrame::enterEvent(QEnterEvent *event) {
    if (followsPointer_)
        setHovered(true);
    QFrame::enterEvent(event);
}

void CardFrame::leaveEvent(QEvent *event) {
    if (followsPointer_)
        setHovered(false);
    QFrame::leaveEvent(event);
}

void CardFrame::mouseReleaseEvent(QMouseEvent *event) {
    // A press inside that is released outside the card does not click.
    if (clickable_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void CardFrame::keyPressEvent(QKeyEvent *event) {
    if (clickable_ && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                       event->key() == Qt::Key_Space)) {
        emit clicked();
        // The key is consumed here and not passed on to QFrame.
        return;
    }
    QFrame::keyPressEvent(event);
}

void CardFrame::updateShadow_() {
    if (!shadow_) {
        // The parent paints the shadow around the card: ask it for the area it may reach.
        if (QWidget *host = parentWidget()) {
            // 32 on each side, plus 6 more below for the largest offset (2 + 4), covers the old
            // and new shadow whichever way it moved.
            constexpr int reach = 32;
            host->update(geometry().adjusted(-reach, -reach, reach, reach + 6));
        }
        return;
    }
    const qreal t = shadowT_();
    // The same formulas as shadowBlur and shadowRect, except that the blur is not rounded here.
    shadow_->setBlurRadius(10 + 14 * t);
    shadow_->setOffset(0, 2 + 4 * t);
    shadow_->setColor(shadowColor());
}
