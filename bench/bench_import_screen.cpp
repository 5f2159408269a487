// The import page's warnings dialog.
//  import-warnings-dialog-5000: from the click on the confirmation's import button to the
//                               warnings dialog painted, for an archive of 5,000 finds that each
//                               lack a required key (5,000 warnings), against the same path for a
//                               5,000-find archive in which only one find lacks it (one warning),
//                               in the same run: both imports read and check 5,000 finds. The
//                               warm-up imports that archive once, so its 4,999 complete finds
//                               are skipped as duplicates in the rounds (the page's default);
//                               matching them is the one import step the baseline has in excess.
//  import-warnings-dialog-5000-from-result: the same rounds, from the import's result reaching
//                               the page to the dialog painted.
#include "screens/desktop/import/import_desktop_screen.h"
#include "screens/desktop/import/import_warnings_list.h"
#include "support/bench_app.h"
#include "services/import_runner.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <functional>
#include <utility>
#include <nlohmann/json.hpp>
#include <vector>
#include <zip.h>

namespace {

// count finds; the first `lacking` of them without their "datum_nalezeni" (one warning each,
// not written), the others complete and distinct.
QString writeArchive(const QString &path, int count, int lacking) {
    using Json = nlohmann::json;
    Json finds = Json::array();
    const QDateTime first(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < count; ++i) {
        Json find = {{"nazev", "Nález " + std::to_string(i + 1)}, {"material", "Bronz"}, {"stav", "Dobrý"},
                     {"latitude", 49.0 + i * 0.001}, {"longitude", 16.0}};
        if (i >= lacking)
            find["datum_nalezeni"] = first.addSecs(qint64(i) * 600).toString(Qt::ISODate).toStdString();
        finds.push_back(std::move(find));
    }
    const std::string doc = Json{{"app", "Kelmora"}, {"version", "2.1.0"}, {"finds", finds}}.dump();
    int err = 0;
    zip_t *z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    void *copy = malloc(doc.size());
    memcpy(copy, doc.data(), doc.size());
    zip_file_add(z, "data.json", zip_source_buffer(z, copy, doc.size(), 1), ZIP_FL_ENC_UTF_8);
    zip_close(z);
    return path;
}

QDialog *shownDialog(const QString &name) {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(w); d && d->objectName() == name && d->isVisible())
            return d;
    return nullptr;
}

// Runs the event loop until done() holds (checked every millisecond), at most timeoutMs.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    poll.start();
    loop.exec();
    return done();
}

// Notes when the warnings list has painted its lines for the first time.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && watched->parent() && watched->parent()->objectName() == QLatin1String("warningsList"))
            QTimer::singleShot(0, this, [this] { painted = true; });  // once the paint has run
        return false;
    }
};

class Bench {
public:
    Bench() : context_(&prefs_) {
        auto dialogs = std::make_unique<ScriptedFileDialogs>();
        dialogs_ = dialogs.get();
        context_.setFileDialogs(std::move(dialogs));
        context_.applyTheme();
        window_.resize(1280, 800);
        layout_ = new QVBoxLayout(&window_);
        layout_->setContentsMargins(0, 0, 0, 0);
        bar_ = new MessageBar(&window_);
        context_.setMessageBar(bar_);
        window_.show();
        qApp->installEventFilter(&watch_);
        // Before any page connects, so this runs first: when the import's result is handed over.
        QObject::connect(context_.importRunner(), &ImportRunner::archiveFinished, &window_,
                         [this] { resultAt_ = double(timer_.nsecsElapsed()) / 1e6; });
    }

    // The part of each round after the import's result reached the page, taken by the caller.
    std::vector<double> takeFromResult() { return std::exchange(fromResult_, {}); }

    // Milliseconds from the confirm click to the warnings dialog painted.
    double round(const QString &archive, int expectedWarnings) {
        auto *screen = new ImportDesktopScreen(&context_, &window_);
        layout_->addWidget(screen);
        screen->show();
        dialogs_->openAnswers << archive;
        screen->findChild<QPushButton *>(QStringLiteral("selectZipButton"))->click();
        screen->findChild<QPushButton *>(QStringLiteral("startZipButton"))->click();
        if (!spinUntil([] { return shownDialog(QStringLiteral("importConfirmDialog")) != nullptr; }))
            fail("no confirmation");
        QPushButton *confirm = shownDialog(QStringLiteral("importConfirmDialog"))->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        spinUntil([] { return false; }, 50);  // the confirmation settles on screen
        watch_.painted = false;
        timer_.start();
        confirm->click();
        if (!spinUntil([this] { return watch_.painted; }))
            fail("no warnings dialog");
        const double ms = double(timer_.nsecsElapsed()) / 1e6;
        fromResult_.push_back(ms - resultAt_);
        QDialog *warnings = shownDialog(QStringLiteral("importWarningsDialog"));
        auto *list = warnings ? warnings->findChild<ImportWarningsList *>(QStringLiteral("warningsList")) : nullptr;
        // The import keeps the first ImportWarnings::kKept; one closing row counts the others.
        const int kept = std::min(expectedWarnings, ImportWarnings::kKept);
        const int rows = kept + (expectedWarnings > kept ? 1 : 0);
        if (!list || list->model()->rowCount() != rows)
            fail("the dialog does not list the kept warnings and the count of the others");
        warnings->findChild<QPushButton *>(QStringLiteral("okButton"))->click();
        if (!spinUntil([screen] { return !screen->isImporting(); }))
            fail("the page stays busy");
        bar_->dismiss();
        delete screen;
        spinUntil([] { return false; }, 20);
        return ms;
    }

private:
    [[noreturn]] static void fail(const char *what) {
        std::fprintf(stderr, "bench_import_screen: %s\n", what);
        std::exit(1);
    }

    BenchPrefs prefs_;
    AppContext context_;
    ScriptedFileDialogs *dialogs_ = nullptr;
    QWidget window_;
    QVBoxLayout *layout_ = nullptr;
    MessageBar *bar_ = nullptr;
    PaintWatch watch_;
    QElapsedTimer timer_;
    double resultAt_ = 0;
    std::vector<double> fromResult_;
};

void quietLog(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

}  // namespace

int main(int argc, char **argv) {
    QTemporaryDir home;
    prepareBenchEnvironment(home.path());
    QApplication app(argc, argv);
    setUpBenchApp(app);
    qInstallMessageHandler(quietLog);

    constexpr int kWarnings = 5000;
    const QString many = writeArchive(home.filePath(QStringLiteral("many.zip")), kWarnings, kWarnings);
    const QString one = writeArchive(home.filePath(QStringLiteral("one.zip")), kWarnings, 1);
    Bench bench;
    // Warms the fonts, the style and the connection, and writes the 4,999 complete finds: from
    // here on every round's import checks each find and writes none.
    bench.round(one, 1);
    bench.takeFromResult();
    std::vector<double> ours, base, oursShown, baseShown;
    for (int i = 0; i < 7; ++i) {
        base.push_back(bench.round(one, 1));
        baseShown.push_back(bench.takeFromResult().front());
        ours.push_back(bench.round(many, kWarnings));
        oursShown.push_back(bench.takeFromResult().front());
    }
    const double o = median(ours), b = median(base);
    std::printf("bench import-warnings-dialog-5000: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", o / b, o, b);
    // The same rounds from the import's result reaching the page: the page's own share, without
    // the import of the 5,000 find objects on the worker.
    const double os = median(oursShown), bs = median(baseShown);
    std::printf("bench import-warnings-dialog-5000-from-result: ratio %.2f (ours %.1f ms, baseline %.1f ms)\n", os / bs, os, bs);
    return 0;
}
