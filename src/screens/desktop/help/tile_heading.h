#pragma once
#include <QAbstractButton>

class AppContext;

// The heading of an expandable text: its title and an arrow that turns when open.
class TileHeading : public QAbstractButton {
public:
    TileHeading(AppContext *context, QWidget *parent);
    bool open = false;
    QSize sizeHint() const override { return {300, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
};
