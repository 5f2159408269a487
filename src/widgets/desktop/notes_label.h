#pragma once
#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

// The notes of a card: at most two lines, the second cut with an ellipsis.
class NotesLabel : public QWidget {
    Q_OBJECT
public:
    explicit NotesLabel(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const { return text_; }
    void setColor(const QColor &color);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The lines as drawn at the current width (for tests).
    QStringList visibleLines() const { return lines(width()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList lines(int width) const;
    QString text_;
    QColor color_;
    // The last wrap (layouts ask for the same width several times in one pass).
    mutable int cachedWidth_ = -1;
    mutable QStringList cachedLines_;
};
