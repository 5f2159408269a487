#pragma once
// One field of the editor's form: a rounded outline with its label set into the top border, an
// icon in front, the input itself (line, text box, drop-down or date button), an optional
// suffix, and the validation message under it. The outline follows hover, focus and error.
// The input takes the label as its accessible name and the message as its description.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QHBoxLayout;
struct ShellColors;

class OutlinedField : public QWidget {
    Q_OBJECT
public:
    // editor becomes a child of the field and loses its own frame.
    OutlinedField(const QString &iconName, QWidget *editor, QWidget *parent = nullptr);

    QWidget *editor() const { return editor_; }
    void setLabel(const QString &text);
    QString label() const { return label_; }
    // Text after the input ("cm"); empty: none.
    void setSuffix(const QString &text);
    // The validation message; an empty text removes it.
    void setError(const QString &message);
    QString error() const;
    bool hasError() const { return !error().isEmpty(); }
    // The icon sits by the first line (multi-line inputs) instead of the middle.
    void setIconAtTop(bool top);
    void setColors(const ShellColors &colors);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QRectF outlineRect_() const;
    QFont labelFont_() const;
    void applyEditorLook_();

    QString iconName_;
    QString label_;
    QWidget *editor_;
    QWidget *box_;
    QHBoxLayout *row_;
    QLabel *suffix_;
    QLabel *errorLabel_;
    QColor primary_;
    QColor ink_;
    QColor muted_;
    QColor outline_;
    QColor errorColor_;
    bool iconAtTop_ = false;
    bool hovered_ = false;
};
