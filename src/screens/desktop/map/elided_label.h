#pragma once
// A one-line plain-text label that cuts its text with an ellipsis to the width it is given.
// Screen readers get the whole text as its accessible name, not the cut one.
#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    void setFullText(const QString &text);
    const QString &fullText() const { return full_; }
    bool isElided() const { return text() != full_; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh_();
    QString full_;
};
