#include "map/map_view.h"

// The view's input: mouse and one-finger drags with fling, taps, turning by right- or
// Ctrl-drag and keys, wheel and double-click zoom, two-finger touch, touchpad gestures.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QTouchEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {
constexpr double kTapSlop = 6;  // px a press may wander and still be a tap
constexpr qint64 kTapMaxMs = 500;
}  // namespace

namespace {
// The pointer's angle about a centre, clockwise from the right, in degrees.
double angleAbout(QPointF centre, QPointF pos) {
    const QPointF d = pos - centre;
    return std::atan2(d.y(), d.x()) * 180.0 / std::numbers::pi;
}
}  // namespace

void MapView::mousePressEvent(QMouseEvent *event) {
    const bool turn = options_.interactive &&
                      (event->button() == Qt::RightButton ||
                       (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)));
    if (turn) {
        stopAnimation();
        pressed_ = dragging_ = false;
        turning_ = true;
        turnAngle_ = angleAbout(camera_.viewCenter(), event->position());
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pointerPress(event->position(), qint64(event->timestamp()));
    event->accept();
}

void MapView::pointerPress(QPointF pos, qint64 time) {
    if (anim_.active && !anim_.clusterMotion)
        stopAnimation();  // a press catches a fling
    pressed_ = true;
    dragging_ = false;
    pressPos_ = lastPos_ = pos;
    pressTime_ = time;
    samples_.clear();
    samples_.push_back({pos, pressTime_});
}

void MapView::mouseMoveEvent(QMouseEvent *event) {
    if (turning_) {
        // Grab and turn: the map follows the pointer's angle about the view's centre (too near
        // the centre the angle means nothing).
        const QPointF pos = event->position();
        const QPointF d = pos - camera_.viewCenter();
        if (std::hypot(d.x(), d.y()) < 8)
            return;
        const double angle = angleAbout(camera_.viewCenter(), pos);
        const double step = MapGeometry::normalizeRotation(angle - turnAngle_);
        turnAngle_ = angle;
        turnAround(camera_.viewCenter(), camera_.rotation + step);
        return;
    }
    if (pressed_)
        pointerMove(event->position(), qint64(event->timestamp()));
}

void MapView::pointerMove(QPointF pos, qint64 time) {
    if (!pressed_)
        return;
    if (!dragging_ && (pos - pressPos_).manhattanLength() > kTapSlop && options_.interactive) {
        dragging_ = true;
        if (anim_.active)
            stopAnimation();
    }
    if (dragging_) {
        const QPointF delta = pos - lastPos_;
        setCameraUnit(camera_.centerUnit() - camera_.unitDelta(delta), camera_.zoom);
        samples_.push_back({pos, time});
        while (samples_.size() > 2 && samples_.back().t - samples_.front().t > 100)
            samples_.erase(samples_.begin());
    }
    lastPos_ = pos;
}

void MapView::mouseReleaseEvent(QMouseEvent *event) {
    if (turning_ && (event->button() == Qt::RightButton || event->button() == Qt::LeftButton)) {
        turning_ = false;
        snapRotation();
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !pressed_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pointerRelease(event->position(), qint64(event->timestamp()));
}

void MapView::pointerRelease(QPointF pos, qint64 time) {
    if (!pressed_)
        return;
    pressed_ = false;
    if (!dragging_) {
        if (time - pressTime_ <= kTapMaxMs)
            tapAt(pos);
        return;
    }
    dragging_ = false;
    // A short fling from the speed of the last 100 ms of the drag.
    samples_.push_back({pos, time});
    const Sample &a = samples_.front(), &b = samples_.back();
    const double dt = std::max<qint64>(1, b.t - a.t) / 1000.0;
    const QPointF v = (b.pos - a.pos) / dt;  // px/s
    const double speed = std::hypot(v.x(), v.y());
    if (speed > 300 && b.t - a.t > 0) {
        const double travel = std::min(speed * 0.25, 1200.0);
        const QPointF dir = v / speed;
        startAnimation(camera_.centerUnit() - camera_.unitDelta(dir * travel), camera_.zoom, 600,
                       QEasingCurve::OutCubic, {}, false);
    }
}

void MapView::keyPressEvent(QKeyEvent *event) {
    if (handleItemKey(event)) {
        event->accept();
        return;
    }
    if (options_.interactive && laidOut_) {
        const bool shift = event->modifiers() == Qt::ShiftModifier;
        if (shift && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
            const double step = event->key() == Qt::Key_Right ? kRotationKeyStep : -kRotationKeyStep;
            setRotation(camera_.rotation + step);
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_N && event->modifiers() == Qt::NoModifier && camera_.rotation != 0.0) {
            setRotation(0.0);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void MapView::mouseDoubleClickEvent(QMouseEvent *event) {
    if (!options_.interactive || event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    pressed_ = false;
    zoomAround(event->position(), std::round(camera_.zoom) + 1, true);
}

void MapView::wheelEvent(QWheelEvent *event) {
    if (!options_.interactive) {
        event->ignore();
        return;
    }
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0)
        return;
    zoomAround(event->position(), camera_.zoom + steps * 0.5, false);
    event->accept();
}

bool MapView::touchEvent_(QTouchEvent *touch) {
    // One finger drags and taps as the mouse does; two pinch, turn and pan together about the
    // point between them. Once two have been down, nothing of that touch is a tap or a fling.
    if (touch->type() == QEvent::TouchCancel) {
        pressed_ = dragging_ = false;
        twoFingers_ = touchWasPinch_ = false;
        touch->accept();
        return true;
    }
    std::vector<std::pair<int, QPointF>> down;
    for (const QEventPoint &p : touch->points())
        if (p.state() != QEventPoint::Released)
            down.push_back({p.id(), p.position()});
    std::sort(down.begin(), down.end(), [](const auto &x, const auto &y) { return x.first < y.first; });
    const qint64 time = qint64(touch->timestamp());
    if (down.size() >= 2) {
        // The two first fingers lead; when one of them lifts the next pair starts afresh.
        const QPointF a = down[0].second, b = down[1].second;
        const QPointF centre = (a + b) / 2.0;
        const double distance = std::max(1.0, std::hypot(b.x() - a.x(), b.y() - a.y()));
        const double angle = angleAbout(a, b);
        const std::pair<int, int> ids{down[0].first, down[1].first};
        if (twoFingers_ && ids != pinchIds_)
            twoFingers_ = false;
        pinchIds_ = ids;
        if (!twoFingers_) {
            stopAnimation();
            pressed_ = dragging_ = false;
            twoFingers_ = touchWasPinch_ = true;
        } else {
            const QPointF anchor = camera_.toUnit(pinchCentre_);
            const double zoom = MapGeometry::clampZoom(camera_.zoom + std::log2(distance / pinchDistance_),
                                                       options_.minZoom, options_.maxZoom);
            camera_.rotation = MapGeometry::normalizeRotation(
                camera_.rotation + MapGeometry::normalizeRotation(angle - pinchAngle_));
            const QPointF offset = MapGeometry::rotated(centre - camera_.viewCenter(), -camera_.rotation);
            setCameraUnit(anchor - offset / MapGeometry::worldSize(zoom), zoom);
        }
        pinchCentre_ = centre;
        pinchDistance_ = distance;
        pinchAngle_ = angle;
    } else {
        if (twoFingers_) {
            twoFingers_ = false;
            snapRotation();
        }
        if (!touchWasPinch_ && !touch->points().isEmpty()) {
            const QPointF pos = down.empty() ? touch->points().first().position() : down.front().second;
            if (touch->type() == QEvent::TouchBegin)
                pointerPress(pos, time);
            else if (touch->type() == QEvent::TouchEnd)
                pointerRelease(pos, time);
            else
                pointerMove(pos, time);
        }
        if (touch->type() == QEvent::TouchEnd)
            touchWasPinch_ = false;
    }
    touch->accept();
    return true;
}

bool MapView::event(QEvent *event) {
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
        auto *touch = static_cast<QTouchEvent *>(event);
        // Touchpads move the pointer and send native gestures; only screens are touched here.
        if (options_.interactive && touch->device() &&
            touch->device()->type() == QInputDevice::DeviceType::TouchScreen)
            return touchEvent_(touch);
        break;
    }
    default:
        break;
    }
    // Touchpad pinches arrive as native gestures (X11 XI 2.4, macOS, Windows precision pads).
    if (event->type() == QEvent::NativeGesture && options_.interactive) {
        auto *g = static_cast<QNativeGestureEvent *>(event);
        switch (g->gestureType()) {
        case Qt::ZoomNativeGesture: {
            // value() is the change of scale since the last event (0.1 = 10 % larger).
            const double factor = 1.0 + g->value();
            if (factor > 0 && std::isfinite(factor))
                zoomAround(g->position(), camera_.zoom + std::log2(factor), false);
            g->accept();
            return true;
        }
        case Qt::SmartZoomNativeGesture:
            zoomAround(g->position(), std::round(camera_.zoom) + 1, true);
            g->accept();
            return true;
        case Qt::RotateNativeGesture:
            // value() is the turn since the last event in degrees, clockwise positive; the map
            // turns about the fingers.
            if (std::isfinite(g->value()) && g->value() != 0.0) {
                stopAnimation();
                turnAround(g->position(), camera_.rotation + g->value());
                gestureTurned_ = true;
            }
            g->accept();
            return true;
        case Qt::BeginNativeGesture:
            pressed_ = dragging_ = turning_ = false;  // a pinch is no drag or tap
            gestureTurned_ = false;
            g->accept();
            return true;
        case Qt::EndNativeGesture:
            pressed_ = dragging_ = false;
            if (gestureTurned_)
                snapRotation();
            gestureTurned_ = false;
            g->accept();
            return true;
        default:
            break;
        }
    }
    return QWidget::event(event);
}
