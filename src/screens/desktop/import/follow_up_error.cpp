#include "screens/desktop/import/follow_up_error.h"

#include <QEvent>
#include <QTimer>

#include "widgets/desktop/message_bar.h"

FollowUpError::FollowUpError(MessageBar *bar, QString text, int durationMs)
    : QObject(bar), bar_(bar), text_(std::move(text)), duration_(durationMs) {
    bar->installEventFilter(this);
}

bool FollowUpError::eventFilter(QObject *watched, QEvent *event) {
    if (watched == bar_ && event->type() == QEvent::Hide) {
        bar_->removeEventFilter(this);
        // After the hide has finished, or the new message would be hidden with it.
        QTimer::singleShot(0, bar_, [bar = bar_, text = text_, d = duration_] { bar->error(text, d); });
        deleteLater();
    }
    return false;
}
