#pragma once
#include <QWidget>

class AppContext;

// The 1-wide strip between rail and content: primary at 30 % at the top, grey from half-way down.
class RailSeparator : public QWidget {
public:
    RailSeparator(AppContext *context, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
};
