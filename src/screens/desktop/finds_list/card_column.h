#pragma once
#include <QWidget>

// The column under the finds cards: paints each visible card's shadow before the cards paint
// (a card cannot paint outside itself).
class CardColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override;
};
