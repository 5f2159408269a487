#pragma once
#include <QAbstractButton>
#include <QColor>

struct ShellColors;

// The bordered box of the sort and filter buttons: icon, label and a drop-down arrow; while
// highlighted, border, icon and bold text in the primary colour on a faint tint of it.
class MenuBoxButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit MenuBoxButton(const QString &iconName, QWidget *parent = nullptr);
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted_; }
    void setIconName(const QString &iconName);
    void setColors(const ShellColors &colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString iconName_;
    QColor primary_;
    QColor outline_;
    QColor onSurface_;
    bool highlighted_ = false;
};
