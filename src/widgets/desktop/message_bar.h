#pragma once
// The one app-level message bar: an overlay along the bottom of the main window (green success,
// orange partial, red error) that outlives the page that showed it. A new message replaces the old.
#include <QColor>
#include <QFrame>
#include <QTimer>

class QLabel;

class MessageBar : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Success, Partial, Error };
    static constexpr int kDefaultDurationMs = 4000;

    // Lives as a child of host, follows its size and stays on top of its other children.
    explicit MessageBar(QWidget *host);

    void showMessage(const QString &text, Kind kind, int durationMs = kDefaultDurationMs);
    void success(const QString &text, int durationMs = kDefaultDurationMs) { showMessage(text, Kind::Success, durationMs); }
    void partial(const QString &text, int durationMs = kDefaultDurationMs) { showMessage(text, Kind::Partial, durationMs); }
    void error(const QString &text, int durationMs = kDefaultDurationMs) { showMessage(text, Kind::Error, durationMs); }
    void dismiss();

    QString text() const;
    Kind kind() const { return kind_; }
    int durationMs() const { return duration_; }
    bool isShowing() const { return isVisible(); }
    static QColor colorOf(Kind kind);

signals:
    void shown(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place_();

    QLabel *label_;
    QTimer timer_;
    Kind kind_ = Kind::Success;
    int duration_ = 0;
};
