/*
 * Shows one image fitted into the widget, under a QTransform that the user changes by dragging and
 * with the wheel. Every gesture builds a candidate transform and passes it to applyGesture_, which
 * clamps the translation with clamped_ and then stores the result through setTransform.
 * setTransform also recomputes scale_ and emits transformChanged. zoomTo is the shared path for
 * the wheel and for outside callers: it scales about an anchor point, and the clamp then holds the
 * pan. paintEvent draws the fitted image rectangle under the stored transform, or an error icon
 * when there is no image.
 */
#include "widgets/desktop/zoom_pan_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "utils/icon_font.h"

namespace {
double axisScale(const QTransform &t) {
    // The larger of the lengths of the two basis vectors; for a pure scale s this is s, so a scale
    // of 2 by 2 gives 2.
    return std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
}
}  // namespace

ZoomPanView::ZoomPanView(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::NoFocus);
}

void ZoomPanView::setImage(const QImage &image) {
    image_ = image;
    error_ = false;
    update();
}

void ZoomPanView::showError() {
    image_ = QImage();
    error_ = true;
    update();
}

void ZoomPanView::setScaleLimits(double minimum, double maximum) {
    minScale_ = minimum;
    maxScale_ = maximum;
}

void ZoomPanView::setTransform(const QTransform &transform) {
    transform_ = transform;
    scale_ = axisScale(transform);
    update();
    emit transformChanged();
}

QRectF ZoomPanView::imageRect() const {
    if (image_.isNull())
        return {};
    const QSizeF fitted = QSizeF(image_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return {(width() - fitted.width()) / 2, (height() - fitted.height()) / 2, fitted.width(), fitted.height()};
}

void ZoomPanView::paintEvent(QPaintEvent *) {
    QPainter p(this);
    if (image_.isNull()) {
        // A third of the smaller side, held within 16..96 pixels: a 600 x 300 view gets 96 (100
        // clamped) and a view 30 pixels high gets 16.
        const int size = std::clamp(std::min(width(), height()) / 3, 16, 96);
        const QPixmap icon = IconFont::pixmap(QStringLiteral("error_outline"), size, Qt::white, devicePixelRatioF());
        p.drawPixmap(QPointF((width() - size) / 2.0, (height() - size) / 2.0), icon);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setTransform(transform_);
    p.drawImage(imageRect(), image_);
}

void ZoomPanView::zoomTo(double scale, std::optional<QPointF> anchor) {
    const QPointF at = anchor.value_or(QPointF(width() / 2.0, height() / 2.0));
    // A zero scale would divide by zero in the factor below, so nothing happens.
    if (scale_ <= 0)
        return;
    // The image point under the anchor stays under it: only scaling and panning are ever applied.
    const double f = scale / scale_;
    QTransform t = transform_ * QTransform::fromTranslate(-at.x(), -at.y()) * QTransform::fromScale(f, f) *
                   QTransform::fromTranslate(at.x(), at.y());
    // Written back from the scale itself, so repeated steps land on the limits exactly.
    t = QTransform(scale, 0, 0, scale, t.dx(), t.dy());
    applyGesture_(t);
}

void ZoomPanView::wheelEvent(QWheelEvent *event) {
    event->accept();
    const int dy = event->angleDelta().y();
    if (dy == 0)
        return;
    double next;
    if (rule_ == WheelRule::StepAtCursor) {
        // One notch is 120 units, so a notch adds 0.1: from 1.0, one notch away gives 1.1, and
        // four at once (480) give 1.4, always held within 0.5..4.0.
        const double target = std::clamp(scale_ + kStep * dy / 120.0, kStepMin, kStepMax);
        // Rounded to the step's grid so repeated steps land on 4.0 and 0.5 exactly.
        next = std::round(target * 1e6) / 1e6;
    } else {
        // Multiplies by 1.2 per notch: from 1.0, one notch gives 1.2 and one back gives about
        // 0.833, held within the scale limits.
        next = std::clamp(scale_ * std::pow(1.2, dy / 120.0), minScale_, maxScale_);
    }
    // At a limit the scale cannot move, so nothing is redrawn and no signal is sent.
    if (std::abs(next - scale_) < 1e-9)
        return;
    zoomTo(next, event->position());
}

void ZoomPanView::mousePressEvent(QMouseEvent *event) {
    event->accept();
    if (event->button() == Qt::LeftButton) {
        dragging_ = true;
        lastPos_ = event->position();
    }
}

void ZoomPanView::mouseMoveEvent(QMouseEvent *event) {
    event->accept();
    if (!dragging_)
        return;
    const QPointF d = event->position() - lastPos_;
    lastPos_ = event->position();
    // The translation comes after the current transform, so the image moves by the pointer's
    // distance in view pixels at any zoom.
    applyGesture_(transform_ * QTransform::fromTranslate(d.x(), d.y()));
}

void ZoomPanView::mouseReleaseEvent(QMouseEvent *event) {
    // Taken: a click on the photo does nothing.
    event->accept();
    dragging_ = false;
}

void ZoomPanView::applyGesture_(QTransform t) { setTransform(clamped_(t)); }

QTransform ZoomPanView::clamped_(QTransform t) const {
    // The view's box after the transformation keeps covering the view (or stays inside it while
    // smaller than it).
    const double s = axisScale(t);
    // Above scale 1 the box overhangs the view, so the offset may go from extent - s*extent up to
    // 0; below 1 it may go from 0 up to the spare room. For a width of 800 at s = 2, dx stays
    // within -800..0.
    auto clampAxis = [s](double offset, double extent) {
        const double lo = std::min(0.0, extent - s * extent);
        const double hi = std::max(0.0, extent - s * extent);
        return std::clamp(offset, lo, hi);
    };
    return QTransform(t.m11(), t.m12(), t.m21(), t.m22(), clampAxis(t.dx(), width()), clampAxis(t.dy(), height()));
}
