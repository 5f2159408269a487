#pragma once
#include <QColor>
#include <QFrame>

class QLabel;
struct ShellColors;

// One card of the statistics bar: icon and label above the value, on a tint of its accent.
class StatCard : public QFrame {
    Q_OBJECT
public:
    StatCard(const QString &objectName, const QString &iconName, QWidget *parent = nullptr);
    void setAccent(const QColor &accent, const ShellColors &colors);
    void setLabel(const QString &text);
    void setValue(const QString &text);
    QString value() const;
    QString label() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide_();
    QString iconName_;
    QColor accent_;
    QColor fill_;
    QColor border_;
    QLabel *icon_;
    QLabel *label_;
    QLabel *value_;
    QString valueText_;
};
