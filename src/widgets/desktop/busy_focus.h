#pragma once
// Keeps the keyboard focus on a page while one of its buttons works. A button that turns itself
// off, or is hidden with its row, while it has the focus would let Qt pass the focus to the next
// control it finds, and on a page whose other controls are off as well that is the rail. Instead
// the focus waits on the page itself and goes back to the button once it can take the focus
// again; when the button stays hidden, it goes to the next control of the page after it. A focus
// the user moves meanwhile stays where it is. The window's PageStack asks holdOnPage() before
// Qt passes the focus on; in any other window the focus comes back to the page right after.
//
//   BusyFocus::keep(this, {scanButton_, backupButton_});  // in the page's constructor
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class BusyFocus : public QObject {
    Q_OBJECT
public:
    // Watches the buttons of page that turn off while they work (owned by page).
    static BusyFocus *keep(QWidget *page, const QList<QWidget *> &buttons);
    // For the window's focusNextPrevChild() when Qt moves the focus off from, a control that was
    // turned off or hidden: true when the page around from has kept the focus itself.
    static bool holdOnPage(QWidget *from);

    // The control the focus waits to go back to; null when none.
    QWidget *waitingFor() const { return pending_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BusyFocus(QWidget *page, const QList<QWidget *> &buttons);
    bool watches_(const QWidget *w) const;
    bool hold_(QWidget *from);
    void focusChanged_(QWidget *old, QWidget *now);
    void schedule_();
    void check_();
    void reset_();
    void move_(QWidget *to);
    void arm_(bool on);
    bool onPage_(const QWidget *w) const;
    QWidget *nextAfter_(QWidget *w) const;

    QWidget *page_;
    QList<QPointer<QWidget>> buttons_;
    QPointer<QWidget> pending_;
    QPointer<QWidget> lastOnPage_;
    QPointer<QWidget> parkedOn_;
    bool scheduled_ = false;
    bool armed_ = false;
    bool moving_ = false;
};
