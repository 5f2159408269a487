#pragma once
// An indeterminate circular progress indicator in the palette's highlight (primary) colour.
// It animates only while visible.
#include <QTimer>
#include <QWidget>

class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr, int diameter = 40);
    QSize sizeHint() const override { return {diameter_, diameter_}; }
    bool isSpinning() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer timer_;
    int diameter_;
    int angle_ = 0;
};
