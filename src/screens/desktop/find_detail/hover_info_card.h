#pragma once
// One labelled value of the find detail: the icon in the accent colour and the label side by side,
// the value below in larger bold type. 200 wide; while the pointer is over it the border turns to
// the accent colour and the shadow grows, animated over 200 ms. Its shadow is painted inside its
// own margin, so no graphics effect runs over the page.
#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

class HoverInfoCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 200;
    // Room for the shadow on every side; two cards side by side stand 2 * kMargin apart.
    static constexpr int kMargin = 6;

    HoverInfoCard(const QString &iconName, const QString &label, const QString &value, const QColor &accent,
                  QWidget *parent = nullptr);

    QString label() const { return label_; }
    QString value() const { return value_; }
    QColor accent() const { return accent_; }
    bool isHovered() const { return hovered_; }
    // The detail keeps its cards and only changes what they say.
    void setTexts(const QString &label, const QString &value);
    void setDark(bool dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString iconName_;
    QString label_;
    QString value_;
    QColor accent_;
    bool dark_ = false;
    bool hovered_ = false;
    double hover_ = 0.0;  // 0 plain .. 1 hovered
    QVariantAnimation anim_;
};
