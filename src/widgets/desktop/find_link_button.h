#pragma once
// A one-line link over a dark ground: a leading icon, the text underlined and cut with an ellipsis,
// and a small trailing icon (the photo viewer's link to a photo's find). A QAbstractButton, so
// Enter/Space, a click and the accessibility press send clicked(); its accessible name is the text.
#include <QAbstractButton>
#include <QColor>

class FindLinkButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit FindLinkButton(QWidget *parent = nullptr);

    void setIcons(const QString &leading, const QString &trailing);
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString leading_ = QStringLiteral("place");
    QString trailing_ = QStringLiteral("open_in_new");
    QColor color_{0x90, 0xCA, 0xF9};
};
