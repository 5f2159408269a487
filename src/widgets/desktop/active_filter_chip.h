#pragma once
#include <QColor>
#include <QWidget>

class QLabel;
class QToolButton;

// A chip of the active-filter row: icon, text on a tint, and a small close button named
// removeName ("Remove filter: Silver").
class ActiveFilterChip : public QWidget {
    Q_OBJECT
public:
    ActiveFilterChip(QWidget *parent = nullptr);
    void setLook(const QString &iconName, const QColor &iconColor, const QString &text, const QString &removeName,
                 const QColor &tint, const QColor &textColor, bool dark);
    QString text() const;
    QToolButton *closeButton() const { return close_; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *icon_;
    QLabel *text_;
    QToolButton *close_;
    QColor fill_;
    QColor border_;
};
