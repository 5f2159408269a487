#pragma once
// Pushed pages (find detail, find editor) over the home screen: the page stack and its slide-up
// transition (in: 250 ms from 5 % lower and transparent; back: the same in reverse over 200 ms,
// ease-out cubic). A page's result reaches the opener through its callback, never a nested loop.
#include <QEasingCurve>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace SlideUpRoute {
inline constexpr int kPushMs = 250;
inline constexpr int kPopMs = 200;
inline constexpr double kOffset = 0.05;  // share of the page's height
// Cubic Bézier (0.215, 0.61), (0.355, 1.0).
QEasingCurve curve();
// Vertical offset and opacity at progress t of the push (0 = start, 1 = in place).
double offsetAt(double t, int pageHeight);
// Runs the transition on page (already placed in its parent): forward for a push, backward for a pop.
// done runs when it ends. The animation belongs to page.
QVariantAnimation *animate(QWidget *page, bool forward, std::function<void()> done = {});
}  // namespace SlideUpRoute

// The top pushed page keeps Tab and Backtab to itself, and once it has slid in the page under it
// is hidden (assistive technology no longer sees it as showing, nothing in it takes the focus).
// A popped page shows the page below again and gives the focus back to where it was there.
class PageStack : public QWidget {
    Q_OBJECT
public:
    using ResultCallback = std::function<void(bool result)>;

    explicit PageStack(QWidget *parent = nullptr);

    // The bottom page (the home screen); never popped. The stack takes ownership.
    void setHome(QWidget *home);
    QWidget *home() const { return home_; }

    // Shows page over everything with the slide-up transition and gives it the focus.
    // onClosed runs once with the page's result when it is popped.
    void push(QWidget *page, ResultCallback onClosed = {});
    // Closes the top pushed page with result (slides it out, then deletes it). False when none.
    bool pop(bool result = false);
    // Closes page if it is the top pushed page; a page calls this to close itself.
    bool popPage(QWidget *page, bool result = false);

    int depth() const { return int(pages_.size()); }
    // Whether w is, or lies inside, the home screen or a page that has not been popped (a popped
    // page still slides away for a moment: work finishing then is no longer shown).
    bool holds(const QWidget *w) const;
    QWidget *top() const;

signals:
    void depthChanged(int depth);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Entry {
        QPointer<QWidget> page;
        ResultCallback onClosed;
        QPointer<QWidget> focusBefore;
    };
    QPointer<QWidget> home_;
    QList<Entry> pages_;
};
