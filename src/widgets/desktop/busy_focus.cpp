#include "widgets/desktop/busy_focus.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <algorithm>

namespace {

bool usable(const QWidget *w) { return w && w->isEnabled() && w->isVisible(); }

bool takesTab(const QWidget *w) { return usable(w) && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); }

}  // namespace

BusyFocus *BusyFocus::keep(QWidget *page, const QList<QWidget *> &buttons) { return new BusyFocus(page, buttons); }

BusyFocus::BusyFocus(QWidget *page, const QList<QWidget *> &buttons) : QObject(page), page_(page) {
    for (QWidget *b : buttons)
        buttons_.append(b);
    connect(qApp, &QApplication::focusChanged, this, &BusyFocus::focusChanged_);
}

bool BusyFocus::holdOnPage(QWidget *from) {
    for (QWidget *w = from ? from->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *busy = w->findChild<BusyFocus *>(QString(), Qt::FindDirectChildrenOnly))
            return busy->hold_(from);
    return false;
}

bool BusyFocus::hold_(QWidget *from) {
    if (!page_->isVisible() || usable(from) || !watches_(from))
        return false;
    // Before Qt passes the focus on: nothing else (the rail least of all) takes it meanwhile.
    if (!pending_)
        pending_ = from;
    parkedOn_ = page_;
    move_(page_);
    arm_(true);
    return true;
}

bool BusyFocus::watches_(const QWidget *w) const {
    return w && std::any_of(buttons_.cbegin(), buttons_.cend(), [w](const QPointer<QWidget> &b) { return b == w; });
}

bool BusyFocus::onPage_(const QWidget *w) const { return w && (w == page_ || page_->isAncestorOf(w)); }

void BusyFocus::focusChanged_(QWidget *old, QWidget *now) {
    if (moving_)
        return;
    if (!page_->isVisible()) {
        reset_();
        return;
    }
    QWidget *window = page_->window();
    const bool inWindow = now && now->window() == window;
    if (watches_(old) && !usable(old)) {
        // Qt moved the focus off a control that was just turned off or hidden.
        if (!pending_)
            pending_ = old;
        schedule_();
    } else if (inWindow && !onPage_(now) && (!old || old->window() != window) && watches_(lastOnPage_) &&
               !usable(lastOnPage_)) {
        // Back from a dialog: the control went off while the dialog had the keyboard, and Qt
        // quietly gave the window's focus to whatever came next.
        if (!pending_)
            pending_ = lastOnPage_;
        schedule_();
    } else if (inWindow && now != parkedOn_ && !(pending_ && now->isAncestorOf(pending_))) {
        // The user (or the program) put the focus on another control: nothing to go back to.
        // A click on the button that is off focuses what holds it, and changes nothing.
        reset_();
    }
    if (onPage_(now) && now != page_)
        lastOnPage_ = now;
}

void BusyFocus::schedule_() {
    if (scheduled_)
        return;
    scheduled_ = true;
    // After the change that caused it has run to its end (a refresh turns several controls off
    // one after the other, and Qt passes the focus along each time).
    QTimer::singleShot(0, this, [this] {
        scheduled_ = false;
        check_();
    });
}

void BusyFocus::check_() {
    if (!pending_ || !page_->isVisible()) {
        reset_();
        return;
    }
    QWidget *target = nullptr;
    if (usable(pending_))
        target = pending_;
    else if (armed_ && !pending_->isVisibleTo(page_))
        target = nextAfter_(pending_);  // the work has ended without it
    if (target) {
        reset_();
        move_(target);
        return;
    }
    // Until then the focus waits on the page itself.
    parkedOn_ = page_;
    if (page_->window()->focusWidget() != page_)
        move_(page_);
    arm_(true);
}

void BusyFocus::reset_() {
    pending_ = nullptr;
    parkedOn_ = nullptr;
    arm_(false);
}

void BusyFocus::move_(QWidget *to) {
    moving_ = true;
    to->setFocus(Qt::OtherFocusReason);
    moving_ = false;
}

QWidget *BusyFocus::nextAfter_(QWidget *w) const {
    for (QWidget *n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
        if (n != page_ && onPage_(n) && takesTab(n))
            return n;
    return nullptr;
}

void BusyFocus::arm_(bool on) {
    if (on == armed_)
        return;
    armed_ = on;
    // Only while something is awaited: every control of the page that comes back is a reason
    // to look again.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool BusyFocus::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::EnabledChange) || !watched->isWidgetType() ||
        !onPage_(static_cast<QWidget *>(watched)))
        return false;
    // The button itself back: at once, so the focus is there when the work says it has ended.
    if (watched == pending_ && usable(pending_))
        check_();
    else
        schedule_();
    return false;
}
