/*
 * Draws the 2 px focus ring, either inside a control's own painting or through an overlay for
 * widgets the caller does not paint. attach puts one overlay child on the frame. The overlay
 * watches focus, resize, show and child events on target and frame, and it covers the frame only
 * while target has the focus.
 */
#include "widgets/desktop/focus_ring.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace FocusRing {

void paint(QPainter &painter, const QRectF &rect, const QColor &color, double radius, const QColor &halo) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so an inset of half its width keeps the whole stroke inside
    // rect.
    const double inset = kWidth / 2;
    painter.setPen(QPen(color, kWidth));
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    if (halo.isValid()) {
        // The halo starts where the ring ends. The ring is centred 1 px in and covers 0 to 2; the
        // halo is centred 3 px in and covers 2 to 4. Its radius shrinks by the same 2 px, never
        // below zero.
        const double in = kWidth + inset;
        painter.setPen(QPen(halo, kWidth));
        painter.drawRoundedRect(rect.adjusted(in, in, -in, -in), std::max(0.0, radius - kWidth),
                                std::max(0.0, radius - kWidth));
    }
    painter.restore();
}

namespace {

const char *const kOverlayName = "focusRingOverlay";

// A see-through child of the frame that paints only the ring.
class Overlay : public QWidget {
public:
    Overlay(QWidget *target, QWidget *frame) : QWidget(frame), target_(target), frame_(frame) {
        setObjectName(QString::fromLatin1(kOverlayName));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
        target->installEventFilter(this);
        if (frame != target)
            frame->installEventFilter(this);
    }

    QColor color;
    QColor halo;
    double radius = 0;

    void follow() {
        if (!target_ || !frame_)
            return;
        setGeometry(frame_->rect());
        if (target_->hasFocus()) {
            // Raised on every call, so children added since then stay below the ring.
            raise();
            show();
            update();
        } else {
            hide();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::ChildAdded:  // a child added later would cover the ring
            if (watched == target_ || watched == frame_)
                follow();
            break;
        default:
            break;
        }
        // Returns false, so the watched widgets still get every event.
        return false;
    }

    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        FocusRing::paint(p, QRectF(rect()), color, radius, halo);
    }

private:
    QPointer<QWidget> target_;
    QPointer<QWidget> frame_;
};

}  // namespace

void attach(QWidget *target, const QColor &color, double radius, QWidget *frame, const QColor &halo) {
    if (!frame)
        frame = target;
    Overlay *overlay = nullptr;
    // Reuses an overlay already on frame, so a second call only changes colour, halo and radius.
    // The cast relies on only Overlay using that object name.
    for (QObject *child : frame->children()) {
        if (child->objectName() == QLatin1String(kOverlayName)) {
            overlay = static_cast<Overlay *>(child);
            break;
        }
    }
    if (!overlay)
        overlay = new Overlay(target, frame);
    overlay->color = color;
    overlay->halo = halo;
    overlay->radius = radius;
    overlay->follow();
}

}  // namespace FocusRing
