#pragma once
// Plain text (never markup) that wraps to its width with a chosen line height, e.g. 1.6 for help texts.
#include <QTextDocument>
#include <QWidget>

class ParagraphLabel : public QWidget {
    Q_OBJECT
public:
    explicit ParagraphLabel(QWidget *parent = nullptr, int pixelSize = 14, double lineHeight = 1.6);
    void setText(const QString &text);
    QString text() const { return text_; }
    void setColor(const QColor &color);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {40, heightForWidth(200)}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void rebuild_();

    QString text_;
    QColor color_;
    mutable QTextDocument doc_;
    int pixelSize_;
    double lineHeight_;
};
