#pragma once
// The frame a screen test starts from: a shown window with a message bar and its own AppContext
// on in-memory preferences. Header-only, so the support library needs no Qt Widgets of its own.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QVariantMap>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "database/data_folder.h"
#include "support/memory_preferences_store.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/slide_up_route.h"

class ScreenHost {
public:
    struct Options {
        QSize size{1000, 800};
        QString language = QStringLiteral("en");
        QString theme{};               // empty: the store's default
        bool scriptedDialogs = false;  // answer file dialogs from a script instead of the desktop
        bool pageStack = false;        // the window is a PageStack (pushed pages) instead of a plain box
        QVariantMap preferences{};     // further stored preferences ("selectedTheme", ...)
    };

    explicit ScreenHost(const Options &options) {
        for (auto it = options.preferences.cbegin(); it != options.preferences.cend(); ++it)
            store_.values.insert(it.key(), it.value());
        store_.values.insert(QStringLiteral("language"), options.language);
        if (!options.theme.isEmpty())
            store_.values.insert(QStringLiteral("theme"), options.theme);
        context_ = std::make_unique<AppContext>(&store_);
        if (options.scriptedDialogs) {
            auto dialogs = std::make_unique<ScriptedFileDialogs>();
            dialogs_ = dialogs.get();
            context_->setFileDialogs(std::move(dialogs));
        }
        context_->applyTheme();
        if (options.pageStack) {
            auto stack = std::make_unique<PageStack>();
            stack->setHome(new QWidget);
            stack_ = stack.get();
            context_->setPageStack(stack_);
            window_ = std::move(stack);
        } else {
            window_ = std::make_unique<QWidget>();
            layout_ = new QVBoxLayout(window_.get());
            layout_->setContentsMargins(0, 0, 0, 0);
        }
        window_->resize(options.size);
        bar_ = new MessageBar(window_.get());
        context_->setMessageBar(bar_);
    }

    // Dialogs a failed case left open would answer the next case's waits; workers still running
    // would write into the next case's catalogue.
    ~ScreenHost() {
        QList<QPointer<QDialog>> dialogs;  // deleting one may delete another (a child dialog)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QDialog *>(w))
                dialogs << d;
        for (const QPointer<QDialog> &d : dialogs)
            delete d.data();
        window_.reset();
        WorkerPool::instance()->waitForDone();
        context_.reset();
        QDir(DataFolder::path()).removeRecursively();
    }

    // The rows the screenshot tool (tools/screenshots) takes pictures in: columns "language" and
    // "theme", English light and Czech dark (long words, the other palette).
    static void addLookRows() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("theme");
        QTest::newRow("en-light") << QStringLiteral("en") << QStringLiteral("light");
        QTest::newRow("cs-dark") << QStringLiteral("cs") << QStringLiteral("dark");
    }

    ScreenHost(const ScreenHost &) = delete;
    ScreenHost &operator=(const ScreenHost &) = delete;

    MemoryPreferencesStore &store() { return store_; }
    AppContext *context() const { return context_.get(); }
    QWidget *window() const { return window_.get(); }
    QVBoxLayout *layout() const { return layout_; }  // null in page-stack mode
    PageStack *stack() const { return stack_; }      // null unless in page-stack mode
    MessageBar *bar() const { return bar_; }
    ScriptedFileDialogs *dialogs() const { return dialogs_; }

    // Shows the window; false when it never became exposed.
    [[nodiscard]] bool show() {
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }

    // True once the bar shows exactly that text.
    [[nodiscard]] bool waitBar(const QString &text, int timeoutMs = 5000) const {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs && !(bar_->isShowing() && bar_->text() == text))
            QTest::qWait(10);
        return bar_->isShowing() && bar_->text() == text;
    }

private:
    MemoryPreferencesStore store_;
    std::unique_ptr<AppContext> context_;
    std::unique_ptr<QWidget> window_;
    QVBoxLayout *layout_ = nullptr;
    PageStack *stack_ = nullptr;
    MessageBar *bar_ = nullptr;
    ScriptedFileDialogs *dialogs_ = nullptr;
};
