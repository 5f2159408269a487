/*
 * Shows one short-lived message as a coloured bar over the bottom of its host. showMessage sets
 * the text, accessible name and colour, places the bar, shows and raises it, and restarts the
 * single-shot timer whose timeout dismisses it. It then announces the message to assistive
 * technology and emits shown. A click dismisses the bar early. A filter on the host places the bar
 * again on resize and keeps it above children added while it shows.
 */
#include "widgets/desktop/message_bar.h"

#include <QAccessible>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include "utils/type_scale.h"
#include "widgets/desktop/accessible_role.h"

MessageBar::MessageBar(QWidget *host) : QFrame(host), label_(new QLabel(this)) {
    setObjectName(QStringLiteral("messageBar"));
    label_->setObjectName(QStringLiteral("messageBarText"));
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(label_);
    setAttribute(Qt::WA_StyledBackground, true);
    AccessibleRole::set(this, QAccessible::AlertMessage);
    // Single shot: each showMessage restarts the countdown, so a new message gets its full time.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MessageBar::dismiss);
    host->installEventFilter(this);
    hide();
}

QColor MessageBar::colorOf(Kind kind) {
    switch (kind) {
    case Kind::Success: return QColor(0x4C, 0xAF, 0x50);
    case Kind::Partial: return QColor(0xFF, 0x98, 0x00);
    case Kind::Error: return QColor(0xF4, 0x43, 0x36);
    }
    // Reached only for a value outside the three kinds.
    return QColor(0x4C, 0xAF, 0x50);
}

void MessageBar::showMessage(const QString &text, Kind kind, int durationMs) {
    kind_ = kind;
    duration_ = durationMs;
    label_->setText(text);
    // The bar's name is its text, so the alert announces what it says.
    setAccessibleName(text);
    setAccessibleDescription(text);
    // Own style sheet wins over the window's, whatever the theme.
    setStyleSheet(QStringLiteral("QFrame#messageBar { background: %1; border-radius: 4px; }"
                                 "QLabel#messageBarText { color: white; font-size: %2; background: transparent; }")
                      .arg(colorOf(kind).name(), TypeScale::css(14)));
    place_();
    show();
    raise();
    timer_.start(durationMs);
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent ev(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&ev);
    emit shown(text);
}

void MessageBar::dismiss() {
    timer_.stop();
    hide();
}

QString MessageBar::text() const { return label_->text(); }

bool MessageBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize)
            place_();
        else if (event->type() == QEvent::ChildAdded && isVisible())
            raise();
    }
    // Passes the host's events on and never consumes them.
    return QFrame::eventFilter(watched, event);
}

void MessageBar::mousePressEvent(QMouseEvent *) { dismiss(); }

void MessageBar::place_() {
    QWidget *host = parentWidget();
    if (!host)
        return;
    // Floating bar near the bottom, centred, at most 640 wide (less on narrow windows).
    const int width = qMin(640, host->width() - 48);
    // Word-wrapped text makes the height depend on the width. sizeHint is the fallback when no
    // height for the width is given.
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    // Example: a host 1000 wide gives a width of 640 at x 180, and a host 500 wide gives 452 at x
    // 24. The bar's bottom sits 24 px above the host's bottom.
    setGeometry((host->width() - width) / 2, host->height() - height - 24, width, height);
}
