#pragma once
#include <QAbstractButton>

class AppContext;

// The heading of an expandable text: its title and an arrow that turns when open. To assistive
// technology a button that is expandable and expanded or collapsed; Space and Return press it.
// A focused heading draws the rail's ring.
class TileHeading : public QAbstractButton {
    Q_OBJECT
public:
    TileHeading(AppContext *context, QWidget *parent);
    bool isOpen() const { return open_; }
    // Redraws and tells assistive technology of the new state.
    void setOpen(bool open);
    QSize sizeHint() const override { return {300, 48}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
    bool open_ = false;
};
