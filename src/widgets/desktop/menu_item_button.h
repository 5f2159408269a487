#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A row of a drop-down menu: optional indent, icon, text (weight, size and colour of its own)
// and a trailing check mark. Clicking it (or Enter / Space) picks its value.
class MenuItemButton : public QAbstractButton {
    Q_OBJECT
public:
    MenuItemButton(const QString &value, QWidget *parent = nullptr);
    QString value() const { return value_; }
    void setLook(const QString &iconName, const QColor &iconColor, const QString &text, int pixelSize,
                 QFont::Weight weight, const QColor &textColor, bool checked, const QColor &checkColor,
                 int indent = 0);
    bool isMarked() const { return marked_; }
    // Italic text (the "none" choice of a drop-down); kept across setLook.
    void setItalic(bool italic);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString value_;
    QString iconName_;
    QColor iconColor_;
    QColor textColor_;
    QColor checkColor_;
    QFont font_;
    int indent_ = 0;
    bool marked_ = false;
    bool hover_ = false;
    bool italic_ = false;
};
