#pragma once
#include <QAbstractButton>
#include <QColor>
#include <QFont>

// A row of a drop-down menu: optional indent, icon, text (weight, size and colour of its own)
// and a trailing check mark. Clicking it (or Enter / Space) picks its value. Assistive technology
// meets it as a menu item with its text and whether it is the checked (current) choice. In a
// popup the highlight is the keyboard focus, and moving the pointer over a row moves it there.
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
    // Whether a checked row paints its check mark (it is announced as checked either way).
    void setCheckMarkShown(bool shown);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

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
    bool checkMarkShown_ = true;
};
