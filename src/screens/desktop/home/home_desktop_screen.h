#pragma once
// The main window's one screen: navigation rail, separator, header bar (page title, context help)
// and the current page, which is created anew whenever another page is picked.
#include <QPointer>
#include <QWidget>
#include <memory>

#include "screens/desktop/home/context_help_dialog.h"

class AppContext;
class HomeNavigator;
class NavigationRail;
class QLabel;
class QToolButton;

class HomeDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFadeMs = 200;

    explicit HomeDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~HomeDesktopScreen() override;

    int selectedIndex() const { return selectedIndex_; }
    QWidget *currentPage() const { return page_; }
    NavigationRail *rail() const { return rail_; }
    QString title() const;
    // Shows page index (0..8); the same index again changes nothing.
    void navigateToTab(int index);
    void showContextHelp();
    ContextHelpDialog *contextHelpDialog() const { return helpDialog_; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void retranslate();
    void restyle();
    QString titleOf_(int index);
    QWidget *createPage_(int index);  // null when the screen could not be made
    void fadeOut_(QWidget *oldPage);

    AppContext *context_;
    std::unique_ptr<HomeNavigator> navigator_;
    NavigationRail *rail_;
    QWidget *separator_;
    QWidget *header_;
    QLabel *titleLabel_;
    QToolButton *helpButton_;
    QWidget *pageArea_;
    QWidget *headerShadow_;
    QPointer<QWidget> page_;
    QPointer<ContextHelpDialog> helpDialog_;
    int selectedIndex_ = 0;
    bool focusedOnce_ = false;
};

