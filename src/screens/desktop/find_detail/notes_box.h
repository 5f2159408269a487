#pragma once
// The notes of the find detail: the text as stored, line breaks kept, at a line height of 1.5, in
// an amber-tinted box with an amber border. Plain text only: notes are never read as markup.
#include <QString>
#include <QTextDocument>
#include <QWidget>

class NotesBox : public QWidget {
    Q_OBJECT
public:
    explicit NotesBox(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return text_; }
    void setTextColor(const QColor &color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout_();
    QString text_;
    QColor color_;
    mutable QTextDocument doc_;
};
