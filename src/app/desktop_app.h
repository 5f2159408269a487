#pragma once
// The application object: the main window (rail, pages, pushed pages, message bar), built once
// and restyled or retranslated in place when the theme or the language changes.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>

class AppContext;
class HomeDesktopScreen;
class MessageBar;
class PageStack;
class PreferencesStore;

// The window's root: the page stack filling it, the message bar and the theme fade above it.
class ShellWindow : public QWidget {
    Q_OBJECT
public:
    explicit ShellWindow(AppContext *context, QWidget *parent = nullptr);
    PageStack *pageStack() const { return stack_; }
    MessageBar *messageBar() const { return bar_; }
    HomeDesktopScreen *home() const { return home_; }
    // Fades a picture of the old look over the new one.
    void beginThemeFade();
    void endThemeFade();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    AppContext *context_;
    PageStack *stack_;
    HomeDesktopScreen *home_;
    MessageBar *bar_;
    QPointer<QWidget> fade_;
};

class DesktopApp : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;
    static constexpr int kMinWidth = 1024;
    static constexpr int kMinHeight = 768;
    static constexpr int kThemeFadeMs = 200;

    // prefs: the loaded preferences store, kept by the caller.
    explicit DesktopApp(PreferencesStore *prefs, QObject *parent = nullptr);
    ~DesktopApp() override;

    AppContext *context() const { return context_.get(); }
    ShellWindow *window() const { return window_; }
    HomeDesktopScreen *home() const;
    // Size, minimum, centred on the screen; then shows the window and gives it the focus.
    void show();
    // Another start asked for this window: shown, restored when minimised, raised and active.
    void bringToFront();

private:
    std::unique_ptr<AppContext> context_;
    ShellWindow *window_;
};
