#pragma once
#include <QWidget>

// A soft shadow under the header bar, drawn over the top of the page.
class HeaderShadow : public QWidget {
public:
    explicit HeaderShadow(QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
};
