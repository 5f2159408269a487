#pragma once
// Shows that the UI thread stays live during long work: a zero-delay timer asks a widget to
// repaint, and the timer ticks and paint events are counted until mark() records them (connect
// it to the signal the work ends with). Header-only, like the other widget helpers here.
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

class UiLiveness : public QObject {
public:
    explicit UiLiveness(QWidget *widget) : widget_(widget) {
        widget->installEventFilter(this);
        connect(&timer_, &QTimer::timeout, this, [this] {
            ++ticks_;
            if (widget_)
                widget_->update();
        });
        timer_.start(0);
    }

    void mark() {
        if (ticksAtMark_ < 0) {
            ticksAtMark_ = ticks_;
            paintsAtMark_ = paints_;
        }
        timer_.stop();
    }
    // The loop ticked and the widget painted before the mark.
    bool wasLive() const { return ticksAtMark_ > 0 && paintsAtMark_ > 0; }
    QString describe() const { return QStringLiteral("%1 ticks, %2 paints").arg(ticksAtMark_).arg(paintsAtMark_); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == widget_ && event->type() == QEvent::Paint)
            ++paints_;
        return false;
    }

private:
    QPointer<QWidget> widget_;
    QTimer timer_;
    int ticks_ = 0;
    int paints_ = 0;
    int ticksAtMark_ = -1;
    int paintsAtMark_ = -1;
};
