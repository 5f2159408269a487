#pragma once
// One colour of the style dialogs' palette: a 28 px circle named by its colour's name in the
// interface's language ("Blue"), which is also its tooltip; the selected one has a white border
// and a glow of its own colour.
#include <QAbstractButton>
#include <QColor>

class SwatchButton : public QAbstractButton {
    Q_OBJECT
public:
    SwatchButton(const QString &colorText, const QColor &color, QWidget *parent = nullptr);
    QString colorText() const { return colorText_; }
    // Accessible name and tooltip.
    void setName(const QString &name);
    void setFocusColor(const QColor &color);
    void setSelected(bool on);
    bool isSelected() const { return selected_; }
    QSize sizeHint() const override { return {34, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString colorText_;
    QColor color_;
    QColor focus_{0x41, 0x5F, 0x91};
    bool selected_ = false;
};
