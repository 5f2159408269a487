#pragma once
// A photo shown whole (fitted into the view, not cropped) under a zoom-and-pan transformation:
// drag pans (held so the photo keeps covering the view, or inside it while smaller), the wheel
// zooms by one of two rules, and a click does nothing (it is taken, so it never reaches what lies
// under the view). Without an image, or after showError(), a large white error icon.
//
//   view->setImage(decoded);                       // keeps the transformation
//   view->setWheelRule(ZoomPanView::WheelRule::StepAtCursor);   // the gallery's wheel
//   view->zoomTo(2.5);                             // about the view's centre
//   view->resetTransform();                        // a newly opened viewer starts at 1.0
//
// Wheel rules: ZoomAtCursor (the default, the view's standard gesture) scales by 1.2 a notch
// within scaleLimits(); StepAtCursor adds 0.1 a notch (120 units; wheel away from the user zooms
// in), held within 0.5 and 4.0. Both keep the point under the pointer where it is (as far as the
// photo's hold on the view allows). An event without a vertical part changes nothing.
#include <QImage>
#include <QPointF>
#include <QTransform>
#include <QWidget>
#include <optional>

class ZoomPanView : public QWidget {
    Q_OBJECT
public:
    enum class WheelRule { ZoomAtCursor, StepAtCursor };
    static constexpr double kStep = 0.1;
    static constexpr double kStepMin = 0.5;
    static constexpr double kStepMax = 4.0;

    explicit ZoomPanView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    QImage image() const { return image_; }
    // The error icon instead of any image.
    void showError();
    bool isError() const { return error_; }

    void setWheelRule(WheelRule rule) { rule_ = rule; }
    WheelRule wheelRule() const { return rule_; }
    // Limits of the standard gestures (ZoomAtCursor wheel); 0.8 and 2.5 unless set.
    void setScaleLimits(double minimum, double maximum);

    QTransform transform() const { return transform_; }
    void setTransform(const QTransform &transform);
    void resetTransform() { setTransform(QTransform()); }
    // Scales to scale (the largest axis scale) about anchor, a point of the view that stays put;
    // about the view's centre when none is given. Panning is kept, then held as a drag holds it.
    void zoomTo(double scale, std::optional<QPointF> anchor = std::nullopt);
    // The largest axis scale of the transformation, as after the last gesture.
    double scale() const { return scale_; }
    // Where the image is drawn before the transformation (fitted and centred in the view).
    QRectF imageRect() const;

signals:
    void transformChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyGesture_(QTransform t);
    QTransform clamped_(QTransform t) const;

    QImage image_;
    bool error_ = false;
    WheelRule rule_ = WheelRule::ZoomAtCursor;
    double minScale_ = 0.8;
    double maxScale_ = 2.5;
    QTransform transform_;
    double scale_ = 1.0;
    bool dragging_ = false;
    QPointF lastPos_;
};
