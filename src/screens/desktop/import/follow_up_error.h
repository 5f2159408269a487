#pragma once
#include <QObject>
#include <QString>

class MessageBar;

// Shows a red bar once the bar now showing has gone (its time ran out or it was clicked away),
// so an import's success is seen before a later problem is.
class FollowUpError : public QObject {
public:
    FollowUpError(MessageBar *bar, QString text, int durationMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageBar *bar_;
    QString text_;
    int duration_;
};
