#pragma once
#include <QWidget>

class AppContext;

// The bar above the page: its title and the context help button, on the header colour.
class HeaderBar : public QWidget {
public:
    HeaderBar(AppContext *context, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
};
