#pragma once
// One colour of the style dialogs' palette: a 28 px circle named by its colour text ("#2196F3");
// the selected one has a white border and a glow of its own colour.
#include <QAbstractButton>
#include <QColor>

class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    SwatchButton(const QString &colorText, const QColor &color, QWidget *parent = nullptr);
    QString colorText() const { return colorText_; }
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString colorText_;
    QColor color_;
    bool selected_ = false;
};
