/*
 * Builds the program's single main window and keeps it styled. DesktopApp creates the AppContext
 * from the preferences, applies theme and language, registers the pages, then creates the
 * ShellWindow. The window holds the page stack with the home screen and the message bar and hands
 * both to the context. A theme change runs through two context signals: themeAboutToChange lays a
 * snapshot of the old look over the stack, and themeChanged fades that snapshot out.
 */
#include "app/desktop_app.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScreen>

#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"

ShellWindow::ShellWindow(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("mainWindow"));
    // A plain widget reads as a filler; the program's window is a frame.
    AccessibleRole::set(this, QAccessible::Window);
    setWindowTitle(QStringLiteral("Kelmora Desktop"));
    stack_ = new PageStack(this);
    home_ = new HomeDesktopScreen(context_);
    stack_->setHome(home_);
    bar_ = new MessageBar(this);
    // Other code reaches the stack and the bar through the context.
    context_->setPageStack(stack_);
    context_->setMessageBar(bar_);
    connect(context_, &AppContext::themeAboutToChange, this, &ShellWindow::beginThemeFade);
    connect(context_, &AppContext::themeChanged, this, &ShellWindow::endThemeFade);
}

void ShellWindow::resizeEvent(QResizeEvent *event) {
    // The stack is placed by hand to fill the window; the snapshot follows so it stays aligned.
    stack_->setGeometry(rect());
    if (fade_)
        fade_->setGeometry(rect());
    QWidget::resizeEvent(event);
}

void ShellWindow::beginThemeFade() {
    // A hidden window gets no snapshot, and the later endThemeFade then finds fade_ null and does
    // nothing.
    if (!isVisible())
        return;
    // Replaces a snapshot still shown from an earlier change; deleting a null QPointer does
    // nothing.
    delete fade_;
    auto *shot = new QLabel(this);
    shot->setObjectName(QStringLiteral("themeFade"));
    // Clicks pass through to the pages underneath while the snapshot is shown.
    shot->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Grabbed before the restyle, so it shows the old look.
    shot->setPixmap(stack_->grab());
    shot->setGeometry(rect());
    shot->show();
    shot->raise();
    fade_ = shot;
}

void ShellWindow::endThemeFade() {
    if (!fade_)
        return;
    QWidget *shot = fade_;
    // Cleared first so that a following beginThemeFade does not delete the label that is fading.
    fade_ = nullptr;
    auto *effect = new QGraphicsOpacityEffect(shot);
    shot->setGraphicsEffect(effect);
    auto *anim = new QPropertyAnimation(effect, "opacity", shot);
    anim->setDuration(DesktopApp::kThemeFadeMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    // The label is deleted after the fade and takes the effect and animation with it as their
    // parent.
    connect(anim, &QPropertyAnimation::finished, shot, &QObject::deleteLater);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    // The snapshot was raised above the bar, so the bar is raised again.
    if (bar_->isVisible())
        bar_->raise();
}

DesktopApp::DesktopApp(PreferencesStore *prefs, QObject *parent)
    : QObject(parent), context_(std::make_unique<AppContext>(prefs)) {
    // The first look-up of the two preference holders loads them; the look follows at once.
    context_->themeProvider();
    context_->localeProvider();
    context_->applyTheme();
    context_->applyLanguage();
    registerDesktopPages(*context_);
    // Created only after the theme, language and pages are ready. It has no parent, so the
    // destructor deletes it.
    window_ = new ShellWindow(context_.get());
    window_->resize(kWidth, kHeight);
    window_->setMinimumSize(kMinWidth, kMinHeight);
}

DesktopApp::~DesktopApp() {
    delete window_;  // the screens go before the context they use
}

HomeDesktopScreen *DesktopApp::home() const { return window_->home(); }

void DesktopApp::show() {
    window_->resize(kWidth, kHeight);
    // Centres on the primary screen's free area; without a screen the system picks the position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        QRect frame(QPoint(), window_->size());
        frame.moveCenter(area.center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
    home()->setFocus(Qt::ActiveWindowFocusReason);
}

void DesktopApp::bringToFront() {
    // Clears only the minimised bit, so a maximised window stays maximised.
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_->show();
    window_->raise();
    window_->activateWindow();
}
