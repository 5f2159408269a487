#include "widgets/desktop/slide_up_route.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QResizeEvent>
#include <QStyleHints>
#include <QVariantAnimation>

#include "widgets/desktop/busy_focus.h"

namespace SlideUpRoute {

QEasingCurve curve() {
    QEasingCurve c(QEasingCurve::BezierSpline);
    c.addCubicBezierSegment(QPointF(0.215, 0.61), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return c;
}

double offsetAt(double t, int pageHeight) { return (1.0 - t) * kOffset * pageHeight; }

QVariantAnimation *animate(QWidget *page, bool forward, std::function<void()> done) {
    // A page that is still sliding (closed while opening) restarts from its resting place.
    QPoint home = page->pos();
    if (auto *running = page->findChild<QVariantAnimation *>(QStringLiteral("slideUpRoute"), Qt::FindDirectChildrenOnly)) {
        home = running->property("home").toPoint();
        running->disconnect(page);
        running->stop();
        running->deleteLater();
    }
    page->setGraphicsEffect(new QGraphicsOpacityEffect(page));
    auto setLook = [page, home](double t) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect()))
            effect->setOpacity(t);
        page->move(home.x(), home.y() + int(offsetAt(t, page->height())));
    };
    setLook(forward ? 0.0 : 1.0);
    auto *anim = new QVariantAnimation(page);
    anim->setObjectName(QStringLiteral("slideUpRoute"));
    anim->setProperty("home", home);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(curve());
    anim->setDuration(forward ? kPushMs : kPopMs);
    // Backward runs the same curve from its end to its start.
    anim->setDirection(forward ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    QObject::connect(anim, &QVariantAnimation::valueChanged, page, [setLook](const QVariant &v) { setLook(v.toDouble()); });
    QObject::connect(anim, &QVariantAnimation::finished, page, [page, home, done = std::move(done)] {
        page->move(home);
        page->setGraphicsEffect(nullptr);  // an idle effect would slow every repaint
        if (done)
            done();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return anim;
}

}  // namespace SlideUpRoute

PageStack::PageStack(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pageStack")); }

void PageStack::setHome(QWidget *home) {
    if (home_)
        home_->deleteLater();
    home_ = home;
    home->setParent(this);
    home->setGeometry(rect());
    home->lower();
    home->show();
}

QWidget *PageStack::top() const { return pages_.isEmpty() ? nullptr : pages_.last().page.data(); }

void PageStack::push(QWidget *page, ResultCallback onClosed) {
    Entry e{page, std::move(onClosed), QApplication::focusWidget()};
    const QPointer<QWidget> below = top() ? top() : home_.data();
    page->setParent(this);
    page->setAutoFillBackground(true);  // opaque: the home screen must not show through
    if (page->focusPolicy() == Qt::NoFocus)
        page->setFocusPolicy(Qt::StrongFocus);  // its keys must not reach the home screen
    page->setGeometry(rect());
    page->raise();
    page->show();
    page->setFocus(Qt::OtherFocusReason);
    pages_.append(std::move(e));
    // Once it has slid in, the page below is covered: hidden, it is neither shown to assistive
    // technology nor in reach of the focus.
    SlideUpRoute::animate(page, true, [this, page = QPointer<QWidget>(page), below] {
        if (below && page && top() == page)
            below->hide();
    });
    emit depthChanged(depth());
}

bool PageStack::pop(bool result) {
    if (pages_.isEmpty())
        return false;
    Entry e = pages_.takeLast();
    emit depthChanged(depth());
    if (QWidget *below = top() ? top() : home_.data()) {
        below->show();  // under the page while it slides away
        if (e.focusBefore && below->isAncestorOf(e.focusBefore))
            e.focusBefore->setFocus(Qt::OtherFocusReason);
        else
            below->setFocus(Qt::OtherFocusReason);
    }
    if (e.page) {
        QPointer<QWidget> page = e.page;
        page->setEnabled(false);  // no second click while it slides away
        SlideUpRoute::animate(page, false, [page] {
            if (page)
                page->deleteLater();
        });
    }
    if (e.onClosed) {
        try {
            e.onClosed(result);
        } catch (const std::exception &ex) {
            qWarning("page result handler failed: %s", ex.what());
        }
    }
    return true;
}

bool PageStack::popPage(QWidget *page, bool result) {
    if (pages_.isEmpty() || pages_.last().page != page)
        return false;
    return pop(result);
}

bool PageStack::holds(const QWidget *w) const {
    if (!w)
        return false;
    const auto within = [w](const QWidget *page) { return page && (page == w || page->isAncestorOf(w)); };
    if (within(home_))
        return true;
    for (const Entry &e : pages_)
        if (within(e.page))
            return true;
    return false;
}

bool PageStack::focusNextPrevChild(bool next) {
    // Not a Tab press: Qt moving the focus off a control that was just turned off or hidden.
    QWidget *gone = window()->focusWidget();
    if (gone && isAncestorOf(gone) && (!gone->isEnabled() || !gone->isVisible()) && BusyFocus::holdOnPage(gone))
        return true;
    QWidget *page = top();
    if (!page)
        return QWidget::focusNextPrevChild(next);
    const auto onPage = [page](const QWidget *w) { return w == page || page->isAncestorOf(w); };
    QWidget *from = QApplication::focusWidget();
    if (!from || !onPage(from))
        from = page;
    const Qt::FocusPolicy wanted =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls ? Qt::TabFocus : Qt::StrongFocus;
    // The window's focus chain, walked from the focus widget and filtered to the page, by the
    // rules Qt's own Tab uses (a widget with a focus proxy stands for it).
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!onPage(w))
            continue;
        QWidget *proxy = w;
        while (proxy->focusProxy())
            proxy = proxy->focusProxy();
        const bool composite = proxy != w && (next ? proxy->isAncestorOf(w) : w->isAncestorOf(proxy));
        if ((proxy->focusPolicy() & wanted) == wanted && !composite && w->isVisibleTo(page) && w->isEnabled() &&
            proxy != QApplication::focusWidget()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;  // nothing else on the page takes the focus: it stays
}

void PageStack::resizeEvent(QResizeEvent *event) {
    if (home_)
        home_->setGeometry(rect());
    for (const Entry &e : pages_)
        if (e.page)
            e.page->setGeometry(rect());
    QWidget::resizeEvent(event);
}
