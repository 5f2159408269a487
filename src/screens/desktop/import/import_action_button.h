#pragma once
#include <QIcon>
#include <QPushButton>

class Spinner;

// A full-width action button whose icon gives way to a small spinner while it is busy.
class ImportActionButton : public QPushButton {
    Q_OBJECT
public:
    explicit ImportActionButton(QWidget *parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }
    Spinner *spinner() const { return spinner_; }
    void setIdleIcon(const QIcon &icon);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSpinner_();

    Spinner *spinner_;
    QIcon idleIcon_;
    bool busy_ = false;
};
