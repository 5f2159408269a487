#pragma once
// Timing a window's repaint to its end, for the screen benchmarks whose baseline is "the same
// window repainted unchanged". A window's update request returns only once what was marked has
// been painted into the backing store and flushed, so both sides are timed to that point.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>
#include <cstdio>

// Window (QWidget, PageStack, ...) that notes when each of its repaints has ended.
template <class Window>
class RepaintTimedWindow : public Window {
public:
    RepaintTimedWindow() { clock.start(); }
    QElapsedTimer clock;
    int repaints = 0;
    qint64 lastRepaintNs = 0;

    // Runs the events until a repaint after the first `before` ones has ended; false (and a
    // warning) if none came within timeoutMs.
    bool waitRepaint(int before, int timeoutMs = 5000) {
        QElapsedTimer guard;
        guard.start();
        while (repaints == before && guard.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (repaints != before)
            return true;
        std::fprintf(stderr, "warning: no repaint\n");
        return false;
    }

    // Marks the window and every shown widget in it. update() of the window alone paints
    // nothing where opaque children cover it, and Qt leaves what lies under those alone.
    void markWhole() {
        this->update();
        for (QWidget *w : this->template findChildren<QWidget *>())
            if (w->isVisible())
                w->update();
    }

protected:
    bool event(QEvent *e) override {
        const bool handled = Window::event(e);
        if (e->type() == QEvent::UpdateRequest) {
            ++repaints;
            lastRepaintNs = clock.nsecsElapsed();
        }
        return handled;
    }
};

// What the widgets of one window painted: paint events and the area they covered, in the
// window's coordinates (a widget painted twice counts once). Install it on the application.
struct WindowPaintCounter : QObject {
    QWidget *window = nullptr;
    int paints = 0;
    QRegion painted;
    void reset() {
        paints = 0;
        painted = QRegion();
    }
    qint64 area() const {
        qint64 a = 0;
        for (const QRect &r : painted)
            a += qint64(r.width()) * r.height();
        return a;
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType()) {
            auto *w = static_cast<QWidget *>(o);
            if (w->window() == window) {
                ++paints;
                painted += static_cast<QPaintEvent *>(e)->region().translated(w->mapTo(window, QPoint(0, 0)));
            }
        }
        return false;
    }
};
