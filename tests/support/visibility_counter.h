#pragma once
// Counts the times a widget is shown or hidden, for tests that check a view does not flicker
// its children on and off. Header-only, so the support library needs no Qt Widgets of its own.
#include <QEvent>
#include <QObject>
#include <QWidget>

class VisibilityCounter : public QObject {
public:
    explicit VisibilityCounter(QWidget *w) { w->installEventFilter(this); }
    int changes = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            ++changes;
        return false;
    }
};
