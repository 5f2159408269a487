/*
 * Drives the import page in a host with scripted file dialogs: answers queued in openAnswers are
 * handed out one per file dialog, and each dialog's filter groups are recorded in calls. An
 * archive import goes through choose, start, a confirmation dialog and then a run on the worker
 * pool. It ends in the message bar, an optional warnings dialog and a reload of the finds
 * provider. A GPX file is first read into a preview on the worker pool, then imported through its
 * own confirmation. The context's ImportRunner keeps a running import alive while the page is
 * deleted, so leaving and returning can be tested. Timing is held in place by PoolHold, by holding
 * the database write lock with BEGIN IMMEDIATE, or by a slow trigger on finds.
 */
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QThreadPool>
#include <QVBoxLayout>
#include <memory>
#include <nlohmann/json.hpp>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "database/tables/track.h"
#include "providers/finds_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "screens/desktop/import/import_desktop_screen.h"
#include "screens/desktop/import/import_warnings_list.h"
#include "screens/desktop/import/import_warnings_model.h"
#include "services/import_runner.h"
#include "services/import_service_desktop.h"
#include "services/photo_service.h"
#include "support/archive_builder.h"
#include "support/gpx_builder.h"
#include "support/screen_host.h"
#include "support/dialog_waits.h"
#include "support/test_main.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/spinner.h"

using Json = nlohmann::ordered_json;

namespace {

// One complete find record with the fields the import requires (name, material, condition,
// coordinates and discovery date); the warning tests drop some of them to make records the import
// skips.
Json findJson(const std::string &name, const std::string &date, double lat, double lon) {
    return Json{{"nazev", name}, {"material", "Bronz"}, {"stav", "Dobrý"}, {"latitude", lat},
                {"longitude", lon}, {"datum_nalezeni", date}};
}

// Wraps the given finds in a top-level export document with a fixed app name, version and export
// date, and empty area and track arrays; the confirmation dialog shows the date and version.
Json document(const Json &finds) {
    return Json{{"app", "Kelmora"}, {"version", "2.1.0"}, {"export_date", "2024-05-01T10:00:00"},
                {"prospections", Json::array()}, {"tracks", Json::array()}, {"finds", finds}};
}

// n distinct complete finds, far enough apart that no position test joins them.
Json finds(int n, int from = 0) {
    // Find i is named "Find i", dated on day 1 + i % 9 of the month and placed 0.01 degrees
    // further on each axis; for example finds(1, 20) yields one "Find 20" at 49.2, 16.2, which
    // matches none of finds(4).
    Json list = Json::array();
    for (int i = from; i < from + n; ++i)
        list.push_back(findJson("Find " + std::to_string(i), "2024-04-0" + std::to_string(1 + i % 9) + "T10:00:00",
                                49.0 + i * 0.01, 16.0 + i * 0.01));
    return list;
}

// Returns a "<no name>" marker instead of failing, so a missing label shows up in the compared
// text.
QString labelText(QWidget *root, const QString &name) {
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

// A missing or disabled button fails the check here; QVERIFY returns only from this helper, so the
// calling slot keeps running after the failure is recorded.
void click(QWidget *root, const QString &name) {
    auto *b = root->findChild<QPushButton *>(name);
    QVERIFY2(b, qPrintable(name));
    QVERIFY2(b->isEnabled(), qPrintable(name));
    QTest::mouseClick(b, Qt::LeftButton);
}

// Keeps every thread of the program's worker pool waiting until released (or destroyed), so
// work handed to the pool meanwhile cannot have run.
class PoolHold {
public:
    // Queues one blocking task per pool thread; each releases started and then waits on open. The
    // constructor waits until every task has started, so all threads are busy before it returns.
    // Each task holds its own share of Gates, so the semaphores outlive the hold for tasks that
    // finish after it is destroyed.
    PoolHold() : gates_(std::make_shared<Gates>()), threads_(WorkerPool::instance()->maxThreadCount()) {
        for (int i = 0; i < threads_; ++i) {
            std::shared_ptr<Gates> gates = gates_;
            WorkerPool::instance()->start([gates] {
                gates->started.release();
                gates->open.acquire();
            });
        }
        // Blocks until all tasks have started, one release per thread.
        gates_->started.acquire(threads_);
    }
    ~PoolHold() { release(); }
    // Opens the gate once for every blocked task; released_ makes a second call, such as the one
    // from the destructor, do nothing.
    void release() {
        if (!released_)
            gates_->open.release(threads_);
        released_ = true;
    }

private:
    struct Gates {
        QSemaphore started, open;
    };
    std::shared_ptr<Gates> gates_;
    // The pool's thread count taken at construction; release frees exactly that many tasks.
    int threads_;
    bool released_ = false;
};

}  // namespace

// init builds a fresh host, page and temporary folder for each slot. screen_ is a QPointer, so
// after the page is deleted, or replaced by one a home screen creates, it reads as null instead of
// dangling.
class ImportScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    QWidget *window_ = nullptr;
    QPointer<ImportDesktopScreen> screen_;
    MessageBar *bar_ = nullptr;
    // Scripted dialogs owned by the host: openAnswers feeds file choices and calls records every
    // dialog opened.
    ScriptedFileDialogs *dialogs_ = nullptr;
    std::unique_ptr<QTemporaryDir> files_;
    // Counter for unique file names in the temporary folder, shared by archives and GPX files and
    // reset in init.
    int written_ = 0;

    QString writeArchive(const ArchiveBuilder &b) {
        // Names the files export1.zip, export2.zip and so on, so each archive written is a new
        // file.
        return b.write(files_->filePath(QStringLiteral("export%1.zip").arg(++written_)));
    }
    QString writeArchive(const Json &doc) {
        // The document is serialised and stored as the archive's JSON entry.
        return writeArchive(ArchiveBuilder().addJson(QByteArray::fromStdString(doc.dump())));
    }
    QPushButton *button(const char *name) { return screen_->findChild<QPushButton *>(QString::fromLatin1(name)); }
    AppDatabase &db() { return *context_->databaseProvider()->database(); }
    qint64 count(const char *table) {
        // Counts the rows of the named table through the page's own connection, reading column n
        // of the first result row.
        return db().querySql(QStringLiteral("SELECT COUNT(*) AS n FROM ") + QLatin1String(table))
            .first()
            .readInt(QStringLiteral("n"));
    }
    // Imports straight through the engine, as an earlier run would have.
    void importDirectly(const QString &path) {
        // Uses a separate connection on the data folder's database file, so the rows are already
        // in the database before the page looks at it.
        AppDatabase own(DataFolder::databaseFilePath());
        PhotoService photos(own);
        ImportServiceDesktop service(own, photos);
        QVERIFY(service.importZipFile(path, true, true, true).success);
    }
    // Picks the archive and starts; returns the confirmation.
    QDialog *chooseAndStart(const QString &path) {
        // The queued answer is taken by the select button's dialog. If the page did not take the
        // file, it returns null and the caller's QVERIFY fails.
        dialogs_->openAnswers << path;
        QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
        if (screen_->selectedFile() != path)
            return nullptr;
        QTest::mouseClick(button("startZipButton"), Qt::LeftButton);
        // Returns the confirmation dialog found by its object name, or null when none appears.
        return waitDialog(QStringLiteral("importConfirmDialog"));
    }
    bool waitIdle(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        // Polls every 10 ms until the page stops importing or the timeout passes, and returns
        // whether it is idle.
        while (screen_->isImporting() && t.elapsed() < timeoutMs)
            QTest::qWait(10);
        return !screen_->isImporting();
    }
    // The page inside a home screen, so a test can leave it and come back as a person would.
    HomeDesktopScreen *showInHome() {
        // The page built in init is deleted first, so only the page the home screen creates is on
        // screen.
        delete screen_.data();
        // The factory registered for index 3 builds a new import page each time the rail enters
        // that index.
        context_->registerPage(3, [](AppContext *c) { return new ImportDesktopScreen(c); });
        auto *home = new HomeDesktopScreen(context_, window_);
        host_->layout()->addWidget(home);
        home->show();
        // Entering index 3 creates the page; screen_ is then pointed at that new object.
        QTest::mouseClick(home->rail()->destination(3), Qt::LeftButton);
        screen_ = home->findChild<ImportDesktopScreen *>();
        return home;
    }
    // To the finds page (a placeholder here) and back; the page left is deleted on the way.
    bool leaveAndReturn(HomeDesktopScreen *home) {
        // The QPointer shows when the page left has been deleted.
        QPointer<ImportDesktopScreen> left = screen_;
        QTest::mouseClick(home->rail()->destination(0), Qt::LeftButton);
        QElapsedTimer t;
        t.start();
        // Waits up to two seconds for the deletion; if the page still exists, leaving failed and
        // false is returned.
        while (left && t.elapsed() < 2000)
            QTest::qWait(5);
        if (left)
            return false;
        QTest::mouseClick(home->rail()->destination(3), Qt::LeftButton);
        // The page made on return is a new object; the tests read the running import's state from
        // it.
        screen_ = home->findChild<ImportDesktopScreen *>();
        return screen_ != nullptr;
    }
    QString chooseGpx(const QString &name) {
        // A five-point track at 49.5, 16.5, written under the given name, so its preview shows
        // "name, 5 points".
        const QString gpx = GpxBuilder().track(name).points(5, 49.5, 16.5).write(
            files_->filePath(name + QStringLiteral(".gpx")));
        dialogs_->openAnswers << gpx;
        QTest::mouseClick(button("selectGpxButton"), Qt::LeftButton);
        // Returns the path only when the preview finished and the page took this file; otherwise
        // an empty string, which the callers check.
        return waitGpxPreview() && screen_->selectedGpxFile() == gpx ? gpx : QString();
    }
    QString writeGpx(const QString &name, int points) {
        // Unlike chooseGpx, this names the file by the shared counter and only writes it, leaving
        // the pick to the caller.
        return GpxBuilder().track(name).points(points, 49.5, 16.5).write(
            files_->filePath(QStringLiteral("%1.gpx").arg(++written_)));
    }
    bool waitGpxPreview(int timeoutMs = 10000) {
        QElapsedTimer t;
        t.start();
        // Polls every 5 ms until the preview read ends or the timeout passes, and returns whether
        // it ended.
        while (screen_->isPreviewingGpx() && t.elapsed() < timeoutMs)
            QTest::qWait(5);
        return !screen_->isPreviewingGpx();
    }
    // Picks through the keyboard: Space on the focused select button.
    void pickGpxByKey(const QString &path) {
        dialogs_->openAnswers << path;
        QPushButton *select = button("selectGpxButton");
        select->setFocus();
        // QTRY_COMPARE waits for the focus to arrive, since the key must go to the select button
        // itself.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(select));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    // Confirms the import of the chosen GPX file and waits for its end.
    void importChosenGpx() {
        QTest::mouseClick(button("startGpxButton"), Qt::LeftButton);
        // Starting opens the GPX confirmation, which must appear before it can be confirmed.
        QDialog *confirm = waitDialog(QStringLiteral("gpxConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("confirmButton"));
        // The cleared selection marks the end of the import; the bar then holds the success text.
        QTRY_VERIFY(screen_->selectedGpxFile().isEmpty());
        QVERIFY(!screen_->isImportingGpx());
        QCOMPARE(bar_->text(), QStringLiteral("Track imported successfully"));
    }
    void grab(const QString &name) {
        QTest::qWait(30);  // let pending layouts run, as the event loop would before painting
        // Each picture is saved under the test environment's artifact folder.
        QVERIFY(window_->grab().save(TestEnv::artifactPath(name)));
    }

private slots:
    void init() {
        // Scripted dialogs keep file dialogs from opening; each answer comes from openAnswers.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 780}, .scriptedDialogs = true});
        context_ = host_->context();
        window_ = host_->window();
        bar_ = host_->bar();
        dialogs_ = host_->dialogs();
        auto *layout = host_->layout();
        screen_ = new ImportDesktopScreen(context_, window_);
        layout->addWidget(screen_);
        QVERIFY(host_->show());
        // A new temporary folder for each slot; the previous one is removed when the unique_ptr
        // replaces it.
        files_ = std::make_unique<QTemporaryDir>();
        written_ = 0;
    }
    void cleanup() { host_.reset(); }

    void emptyPageThenChosenArchive() {
        // Before any choice, both file cards and both start buttons are hidden.
        QVERIFY(!screen_->findChild<QWidget *>(QStringLiteral("zipFileCard"))->isVisible());
        QVERIFY(!button("startZipButton")->isVisible());
        QVERIFY(!screen_->findChild<QWidget *>(QStringLiteral("gpxFileCard"))->isVisible());
        QVERIFY(!button("startGpxButton")->isVisible());
        QCOMPARE(button("selectZipButton")->text(), QStringLiteral("Select ZIP file"));
        QCOMPARE(button("selectGpxButton")->text(), QStringLiteral("Select GPX file"));
        QCOMPARE(labelText(screen_, QStringLiteral("zipTitle")), QStringLiteral("Import finds (ZIP)"));
        QCOMPARE(labelText(screen_, QStringLiteral("gpxTitle")), QStringLiteral("Import GPX track"));
        grab(QStringLiteral("import_empty.png"));

        // A cancelled dialog changes nothing.
        QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
        // No answer was queued, so nothing is selected, yet the dialog was asked once, with one
        // filter group for zip files.
        QVERIFY(screen_->selectedFile().isEmpty());
        QCOMPARE(dialogs_->calls.size(), 1);
        QCOMPARE(dialogs_->calls[0].groups.size(), 1);
        QCOMPARE(dialogs_->calls[0].groups[0].label, QStringLiteral("ZIP files"));
        QCOMPARE(dialogs_->calls[0].groups[0].extensions, QStringList{QStringLiteral("zip")});

        const QString path = writeArchive(document(finds(1)));
        dialogs_->openAnswers << path;
        QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
        QCOMPARE(screen_->selectedFile(), path);
        QVERIFY(screen_->findChild<QWidget *>(QStringLiteral("zipFileCard"))->isVisible());
        QCOMPARE(labelText(screen_, QStringLiteral("zipFilePath")), path);
        // The size line is built from megabytesText, so its format is checked by the sizeTexts
        // slot.
        QCOMPARE(labelText(screen_, QStringLiteral("zipFileSize")),
                 QStringLiteral("Size: ") + ImportDesktopScreen::megabytesText(QFileInfo(path).size()) + QStringLiteral(" MB"));
        // Once a file is chosen, the select button offers another choice and the start button
        // appears.
        QCOMPARE(button("selectZipButton")->text(), QStringLiteral("Select other file"));
        QVERIFY(button("startZipButton")->isVisible());
        QCOMPARE(button("startZipButton")->text(), QStringLiteral("Start import"));
        grab(QStringLiteral("import_chosen.png"));

        // The size is asked anew: a file that went away shows no size.
        QFile::remove(path);
        // Re-applying the language rebuilds the texts and reads the file size again; the file is
        // gone, so the size label hides.
        context_->applyLanguage();
        QVERIFY(!screen_->findChild<QLabel *>(QStringLiteral("zipFileSize"))->isVisible());
    }

    void noDuplicatesShowsNoCheckBoxesAndSkipsWithAllSwitches() {
        // An area without a name: the preview never counts it as a duplicate, while the import
        // (areas switch on) recognises its fall-back name "Prospekce 5" in the catalogue.
        const Json outline = Json::array({{{"lat", 49}, {"lon", 16}}, {{"lat", 49.001}, {"lon", 16}}, {{"lat", 49.001}, {"lon", 16.001}}});
        // An earlier import stores one area named "Prospekce 5", so the catalogue holds one area
        // before the preview.
        Json earlier = document(Json::array());
        earlier["prospections"] = Json::array({{{"id", 1}, {"name", "Prospekce 5"}, {"polygon", outline}}});
        importDirectly(writeArchive(earlier));
        QCOMPARE(count("prospections"), 1);
        Json doc = document(finds(3));
        // The new area has id 5 and no name, so only the import, not the preview, matches it with
        // the stored one.
        doc["prospections"] = Json::array({{{"id", 5}, {"polygon", outline}}});
        QDialog *confirm = chooseAndStart(writeArchive(doc));
        QVERIFY(confirm);
        // With no duplicates there is nothing to skip, so the confirmation offers no check boxes.
        QVERIFY(confirm->findChildren<QCheckBox *>().isEmpty());
        QCOMPARE(labelText(confirm, QStringLiteral("findsNew")), QStringLiteral("3 new"));
        auto *fresh = confirm->findChild<QLabel *>(QStringLiteral("findsNew"));
        QVERIFY(fresh->font().bold());
        // A new count above zero is bold and drawn in this fixed green.
        QCOMPARE(fresh->palette().color(QPalette::WindowText), QColor(0x4C, 0xAF, 0x50));
        QVERIFY(!confirm->findChild<QLabel *>(QStringLiteral("findsDuplicate")));
        QCOMPARE(labelText(confirm, QStringLiteral("prospectionsNew")), QStringLiteral("1 new"));
        // A section with no items shows a dash instead of a count.
        QCOMPARE(labelText(confirm, QStringLiteral("tracksNone")), QString::fromUtf8("\u2014"));
        QCOMPARE(labelText(confirm, QStringLiteral("exportDateValue")), QStringLiteral("2024-05-01T10:00:00"));
        QCOMPARE(labelText(confirm, QStringLiteral("appVersionValue")), QStringLiteral("2.1.0"));
        QVERIFY(labelText(confirm, QStringLiteral("fileSizeValue")).endsWith(QStringLiteral(" KB")));
        // While the confirmation is open the archive section counts as running.
        QVERIFY(screen_->isImporting());
        QVERIFY(!button("selectZipButton")->isEnabled());
        // The start button shows the running text even before the import is confirmed.
        QCOMPARE(button("startZipButton")->text(), QStringLiteral("Importing..."));
        grab(QStringLiteral("import_confirm_window.png"));
        QTest::qWait(50);  // settle the layout before the picture
        // The confirmation is grabbed on its own, besides the window picture above.
        QVERIFY(confirm->grab().save(TestEnv::artifactPath(QStringLiteral("import_confirm.png"))));

        click(confirm, QStringLiteral("confirmButton"));
        QVERIFY(waitIdle());
        // The bar reports the count imported with the Success kind and stays showing.
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 3 finds"));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QVERIFY(bar_->isShowing());
        grab(QStringLiteral("import_result_bar.png"));
        QVERIFY(screen_->selectedFile().isEmpty());
        // After the import, the selection is cleared, the start button hides and select is enabled
        // again.
        QVERIFY(!button("startZipButton")->isVisible());
        QVERIFY(button("selectZipButton")->isEnabled());
        QCOMPARE(count("finds"), 3);
        // The unnamed area matched the stored one by its fall-back name, so the area count stays
        // at one.
        QCOMPARE(count("prospections"), 1);
        // The finds provider was reloaded with its defaults.
        QCOMPARE(context_->findsProvider()->finds().size(), 3);
    }

    void duplicatesWithSwitchClearedImportAgain() {
        const QString path = writeArchive(document(finds(3)));
        // The same archive goes in first through the engine, so every find in the preview is a
        // duplicate.
        importDirectly(path);
        QCOMPARE(count("finds"), 3);

        QDialog *confirm = chooseAndStart(path);
        QVERIFY(confirm);
        QCOMPARE(labelText(confirm, QStringLiteral("findsNew")), QStringLiteral("0 new"));
        QVERIFY(!confirm->findChild<QLabel *>(QStringLiteral("findsNew"))->font().bold());
        // The duplicate count is struck through to show that those finds will be skipped.
        QCOMPARE(labelText(confirm, QStringLiteral("findsDuplicate")), QStringLiteral("3 duplicate (skip)"));
        QVERIFY(confirm->findChild<QLabel *>(QStringLiteral("findsDuplicate"))->font().strikeOut());
        const QList<QCheckBox *> boxes = confirm->findChildren<QCheckBox *>();
        // Only finds have duplicates here, so a single check box appears, and it starts checked.
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0]->objectName(), QStringLiteral("skipDupFinds"));
        QCOMPARE(boxes[0]->text(), QStringLiteral("Skip duplicates"));
        QVERIFY(boxes[0]->isChecked());
        QTest::qWait(50);
        QVERIFY(confirm->grab().save(TestEnv::artifactPath(QStringLiteral("import_confirm_duplicates.png"))));
        // Unchecking the box imports the duplicates as well, doubling the rows from three to six.
        boxes[0]->click();
        QVERIFY(!boxes[0]->isChecked());
        click(confirm, QStringLiteral("confirmButton"));
        QVERIFY(waitIdle());
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 3 finds"));
        QCOMPARE(count("finds"), 6);
    }

    void warningsShowOrangeBarAndNumberedList() {
        // Finds 0 to 3 are stored first. The list then holds those four again, one find with only
        // a name and material, one with only material, and "Find 20", which is new.
        importDirectly(writeArchive(document(finds(4))));
        Json list = finds(4);
        list.push_back(Json{{"nazev", "Half"}, {"material", "Bronz"}});
        list.push_back(Json{{"material", "Bronz"}});
        for (const Json &f : finds(1, 20))
            list.push_back(f);
        QDialog *confirm = chooseAndStart(writeArchive(document(list)));
        QVERIFY(confirm);
        QVERIFY(confirm->findChild<QCheckBox *>(QStringLiteral("skipDupFinds")));
        click(confirm, QStringLiteral("confirmButton"));

        QDialog *warnings = waitDialog(QStringLiteral("importWarningsDialog"));
        QVERIFY(warnings);
        QCOMPARE(bar_->kind(), MessageBar::Kind::Partial);
        // That list gives one find imported, two warnings for the incomplete records and four
        // duplicates skipped, reported on two lines with the Partial kind.
        QCOMPARE(bar_->text(), QStringLiteral("Imported 1 finds with 2 warnings\nSkipped 4 duplicates"));
        QCOMPARE(bar_->text().split(QLatin1Char('\n')).size(), 2);
        QCOMPARE(labelText(warnings, QStringLiteral("dialogTitle")), QStringLiteral("Import Warnings"));
        QCOMPARE(labelText(warnings, QStringLiteral("dialogMessage")), QStringLiteral("Import completed with 2 warnings:"));
        auto *view = warnings->findChild<ImportWarningsList *>(QStringLiteral("warningsList"));
        QVERIFY(view);
        const QAbstractItemModel *model = view->model();
        QCOMPARE(model->rowCount(), 2);
        // The number role holds "1." and "2."; the display role joins number and text, and a find
        // without a name is shown as "unknown".
        QCOMPARE(model->index(0, 0).data(ImportWarningsModel::NumberRole).toString(), QStringLiteral("1."));
        QCOMPARE(model->index(1, 0).data(ImportWarningsModel::NumberRole).toString(), QStringLiteral("2."));
        QCOMPARE(model->index(0, 0).data(ImportWarningsModel::TextRole).toString(),
                 QStringLiteral("Skipping find with missing required fields: Half"));
        QCOMPARE(model->index(1, 0).data(Qt::DisplayRole).toString(),
                 QStringLiteral("2. Skipping find with missing required fields: unknown"));
        // The numbers are painted orange at the start of each line, the text in the surface's colour.
        QTest::qWait(30);
        // Taken from the dialog, so the list's transparent ground shows the dialog's surface.
        const QRect firstInView = view->visualRect(model->index(0, 0));
        const QImage shot =
            warnings->grab(QRect(view->viewport()->mapTo(warnings, firstInView.topLeft()), firstInView.size())).toImage();
        const QRect first(QPoint(0, 0), firstInView.size());
        // Scans the area in logical pixels, clamped to the image width, and scales each point by
        // the device pixel ratio, because the grab is in device pixels.
        auto hasColour = [&](const QRect &area, auto match) {
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= qMin(area.right(), shot.width() - 1); ++x)
                    if (match(shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio())))
                        return true;
            return false;
        };
        // Orange means high red, middle green and low blue; dark means all three channels under
        // 90.
        auto orange = [](const QColor &p) { return p.red() > 200 && p.green() > 110 && p.green() < 190 && p.blue() < 80; };
        auto dark = [](const QColor &p) { return p.red() < 90 && p.green() < 90 && p.blue() < 90; };
        // The first 16 pixels hold the orange number and no dark text; from 40 pixels in, the text
        // is dark.
        QVERIFY(hasColour(QRect(first.left(), first.top(), 16, first.height()), orange));
        QVERIFY(!hasColour(QRect(first.left(), first.top(), 16, first.height()), dark));
        QVERIFY(hasColour(QRect(first.left() + 40, first.top(), 200, first.height()), dark));
        // The warnings dialog spans nearly the whole window, at most 100 pixels narrower.
        QVERIFY(warnings->width() >= window_->width() - 100);
        QTest::qWait(50);  // settle the layout before the picture
        QVERIFY(warnings->grab().save(TestEnv::artifactPath(QStringLiteral("import_warnings.png"))));
        // Still running until the list is closed.
        QVERIFY(screen_->isImporting());
        click(warnings, QStringLiteral("okButton"));
        QVERIFY(waitIdle());
        QVERIFY(screen_->selectedFile().isEmpty());
    }

    void cancelKeepsFileAndEnablesButtons() {
        const QString path = writeArchive(document(finds(2)));
        QDialog *confirm = chooseAndStart(path);
        QVERIFY(confirm);
        // Cancelling returns the page to idle with the file still chosen and nothing written.
        click(confirm, QStringLiteral("cancelButton"));
        QVERIFY(waitIdle());
        QCOMPARE(screen_->selectedFile(), path);
        QVERIFY(button("selectZipButton")->isEnabled());
        QVERIFY(button("startZipButton")->isEnabled());
        QVERIFY(button("startZipButton")->isVisible());
        QCOMPARE(button("startZipButton")->text(), QStringLiteral("Start import"));
        QCOMPARE(count("finds"), 0);

        // Escape is no answer either.
        confirm = chooseAndStart(path);
        QVERIFY(confirm);
        QTest::keyClick(confirm, Qt::Key_Escape);
        QVERIFY(waitIdle());
        QCOMPARE(screen_->selectedFile(), path);
        QCOMPARE(count("finds"), 0);
    }

    void badArchiveShowsErrorDialog_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // Three broken archives: bytes that are no zip at all, a JSON document from another app,
        // and an archive without the JSON entry.
        QTest::addRow("not a zip") << QByteArray("this is no archive at all")
                                   << QStringLiteral("Invalid ZIP archive: Not a zip archive");
        const QByteArray other = QByteArray::fromStdString(Json{{"app", "Other"}, {"finds", Json::array()}}.dump());
        QTest::addRow("other app") << ArchiveBuilder().addJson(other).bytes()
                                   << QString::fromUtf8("Nepodporovaný formát souboru. Importovat lze pouze zálohy z aplikace Kelmora.");
        QTest::addRow("no data.json") << ArchiveBuilder().addFile(QStringLiteral("photos/a.jpg"), "x").bytes()
                                      << QStringLiteral("Import failed: Bad state: No element");
    }
    void badArchiveShowsErrorDialog() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString path = files_->filePath(QStringLiteral("bad.zip"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        dialogs_->openAnswers << path;
        QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
        QTest::mouseClick(button("startZipButton"), Qt::LeftButton);
        QDialog *error = waitDialog(QStringLiteral("importPreviewErrorDialog"));
        QVERIFY(error);
        // A preview failure opens only the error dialog, never the confirmation.
        QVERIFY(!findDialog(QStringLiteral("importConfirmDialog")));
        QCOMPARE(labelText(error, QStringLiteral("dialogTitle")), QStringLiteral("Import Error"));
        // For the "not a zip" row only the message prefix is checked; the other rows must match
        // the whole text.
        if (QTest::currentDataTag() == QByteArray("not a zip"))
            QVERIFY2(labelText(error, QStringLiteral("dialogMessage")).startsWith(QStringLiteral("Invalid ZIP archive: ")),
                     qPrintable(labelText(error, QStringLiteral("dialogMessage"))));
        else
            QCOMPARE(labelText(error, QStringLiteral("dialogMessage")), message);
        click(error, QStringLiteral("okButton"));
        QVERIFY(waitIdle());
        // After the error, the file stays chosen and can be started again.
        QCOMPARE(screen_->selectedFile(), path);
        QVERIFY(button("startZipButton")->isEnabled());
    }

    void gpxWaitsForTheArchiveImport() {
        const QString path = writeArchive(document(finds(2)));
        QDialog *confirm = chooseAndStart(path);
        QVERIFY(confirm);
        QVERIFY(button("selectGpxButton")->isEnabled());
        // Hold the write lock so the import waits at its first write (busy timeout) while we look.
        db().executeSql(QStringLiteral("BEGIN IMMEDIATE"));
        click(confirm, QStringLiteral("confirmButton"));
        // Gives the import time to reach its first write and wait there for the lock.
        QTest::qWait(150);
        QVERIFY(screen_->isImporting());
        QVERIFY(!button("selectZipButton")->isEnabled());
        QVERIFY(!button("startZipButton")->isEnabled());
        // The start button shows a turning spinner while the import runs.
        auto *spinner = button("startZipButton")->findChild<Spinner *>();
        QVERIFY(spinner && spinner->isVisible() && spinner->isSpinning());
        QVERIFY(button("selectGpxButton")->isEnabled());
        QVERIFY(!screen_->isImportingGpx());
        // A GPX file can be chosen meanwhile, but its import waits until the archive's has ended:
        // two imports at once would each miss the other's rows.
        const QString gpx = chooseGpx(QStringLiteral("Walk"));
        QVERIFY(!gpx.isEmpty());
        QVERIFY(button("startGpxButton")->isVisible());
        // The GPX start is visible but disabled while the archive import runs.
        QVERIFY(!button("startGpxButton")->isEnabled());
        QCOMPARE(button("startGpxButton")->text(), QStringLiteral("Start import"));
        db().executeSql(QStringLiteral("COMMIT"));
        QVERIFY(waitIdle());
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 2 finds"));
        QCOMPARE(count("finds"), 2);
        // When the archive import ends, the GPX start is enabled; no track was imported, since it
        // was never started.
        QVERIFY(button("startGpxButton")->isEnabled());
        QCOMPARE(count("tracks"), 0);
    }

    // Leaving the page does not end or forget the import: the page made on return shows it
    // running, and neither kind of import starts until it has ended.
    void secondImportRefusedAfterLeavingAndReturning_data() {
        QTest::addColumn<bool>("archiveFirst");
        QTest::addRow("archive running") << true;
        QTest::addRow("gpx running") << false;
    }
    void secondImportRefusedAfterLeavingAndReturning() {
        QFETCH(bool, archiveFirst);
        HomeDesktopScreen *home = showInHome();
        QVERIFY(screen_);
        // The runner belongs to the context, so it outlives the page that started the import.
        ImportRunner *runner = context_->importRunner();
        const QString archive = writeArchive(document(finds(3)));
        QString gpx;
        if (archiveFirst) {
            QDialog *confirm = chooseAndStart(archive);
            QVERIFY(confirm);
            // The import waits at its first write while the page is left and entered again.
            db().executeSql(QStringLiteral("BEGIN IMMEDIATE"));
            click(confirm, QStringLiteral("confirmButton"));
            // The confirmed import is now held by the runner as an archive run, blocked at the
            // lock.
            QCOMPARE(runner->running(), ImportRunner::Kind::Archive);
        } else {
            gpx = chooseGpx(QStringLiteral("First walk"));
            QVERIFY(!gpx.isEmpty());
            QTest::mouseClick(button("startGpxButton"), Qt::LeftButton);
            QDialog *confirm = waitDialog(QStringLiteral("gpxConfirmDialog"));
            QVERIFY(confirm);
            db().executeSql(QStringLiteral("BEGIN IMMEDIATE"));
            click(confirm, QStringLiteral("confirmButton"));
            // Here the GPX import holds the runner, blocked at the same lock.
            QCOMPARE(runner->running(), ImportRunner::Kind::Gpx);
        }
        QVERIFY(leaveAndReturn(home));

        if (archiveFirst) {
            QVERIFY(screen_->isImporting());
            // The rebuilt page takes the running import's file, path text, button text and spinner
            // from the runner.
            QCOMPARE(screen_->selectedFile(), archive);
            QCOMPARE(labelText(screen_, QStringLiteral("zipFilePath")), archive);
            QCOMPARE(button("startZipButton")->text(), QStringLiteral("Importing..."));
            QVERIFY(!button("startZipButton")->isEnabled());
            QVERIFY(!button("selectZipButton")->isEnabled());
            auto *spinner = button("startZipButton")->findChild<Spinner *>();
            QVERIFY(spinner && spinner->isVisible() && spinner->isSpinning());
            gpx = chooseGpx(QStringLiteral("Second walk"));
            QVERIFY(!gpx.isEmpty());
        } else {
            QVERIFY(screen_->isImportingGpx());
            QCOMPARE(screen_->selectedGpxFile(), gpx);
            QCOMPARE(labelText(screen_, QStringLiteral("gpxFileInfo")), QStringLiteral("Track: First walk, 5 points"));
            QCOMPARE(button("startGpxButton")->text(), QStringLiteral("Importing..."));
            QVERIFY(!button("selectGpxButton")->isEnabled());
            dialogs_->openAnswers << archive;
            QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
            // Choosing the other kind of file is still allowed while an import runs; only its
            // start is refused.
            QCOMPARE(screen_->selectedFile(), archive);
        }
        // Neither start can be clicked, and the application refuses both kinds as well.
        for (const char *name : {"startZipButton", "startGpxButton"}) {
            QVERIFY2(button(name)->isVisible(), name);
            QVERIFY2(!button(name)->isEnabled(), name);
            // Clicking the disabled starts must open no dialog, which the checks after the short
            // wait confirm.
            QTest::mouseClick(button(name), Qt::LeftButton);
        }
        QTest::qWait(50);
        QVERIFY(!findDialog(QStringLiteral("importConfirmDialog")));
        QVERIFY(!findDialog(QStringLiteral("gpxConfirmDialog")));
        // The runner itself refuses both kinds while one runs, apart from the buttons.
        QVERIFY(!runner->startArchive(archive, ImportRunner::SkipChoices{true, true, false}));
        QVERIFY(!runner->startGpx(gpx, {}));

        // Releasing the lock lets the blocked import finish, and the page made on return takes its
        // result.
        db().executeSql(QStringLiteral("COMMIT"));
        // The page entered again takes the result.
        if (archiveFirst) {
            QVERIFY(waitIdle());
            QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 3 finds"));
            QVERIFY(screen_->selectedFile().isEmpty());
            QCOMPARE(context_->findsProvider()->finds().size(), 3);
            QVERIFY(button("startGpxButton")->isEnabled());
        } else {
            QTRY_VERIFY(!screen_->isImportingGpx());
            QCOMPARE(bar_->text(), QStringLiteral("Track imported successfully"));
            QVERIFY(screen_->selectedGpxFile().isEmpty());
            QCOMPARE(context_->tracksProvider()->tracks().size(), 1);
            QVERIFY(button("startZipButton")->isEnabled());
        }
        QVERIFY(!runner->isRunning());
        // Only the first import wrote rows; the refused ones left nothing.
        QCOMPARE(count("finds"), archiveFirst ? 3 : 0);
        QCOMPARE(count("tracks"), archiveFirst ? 0 : 1);
    }

    void returningShowsTheProgress() {
        HomeDesktopScreen *home = showInHome();
        QVERIFY(screen_);
        // Every stored find costs the import a few hundred milliseconds (a trigger counts a large
        // cross join), so the page is left and entered again between finds.
        db().executeSql(QStringLiteral("CREATE TABLE slow_rows (x INTEGER)"));
        // Two hundred rows; the trigger's triple cross join counts 200 × 200 × 200 = 8,000,000
        // combinations after every inserted find.
        db().executeSql(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 200) "
                                       "INSERT INTO slow_rows SELECT x FROM c"));
        db().executeSql(QStringLiteral("CREATE TRIGGER slow_insert AFTER INSERT ON finds BEGIN "
                                       "SELECT COUNT(*) FROM slow_rows a, slow_rows b, slow_rows c; END"));
        QDialog *confirm = chooseAndStart(writeArchive(document(finds(4))));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("confirmButton"));
        // Waits up to five seconds for the progress to show, so the import is between finds when
        // the page is left.
        QTRY_VERIFY_WITH_TIMEOUT(screen_->findChild<QLabel *>(QStringLiteral("importProgressLabel"))->isVisible(), 5000);
        QVERIFY(leaveAndReturn(home));
        auto *label = screen_->findChild<QLabel *>(QStringLiteral("importProgressLabel"));
        auto *bar = screen_->findChild<QProgressBar *>(QStringLiteral("importProgressBar"));
        // Shown at once, not only at the next change.
        QVERIFY(label->isVisible());
        // The rebuilt page shows the progress at once, counting "n / 4" with at least one find
        // done.
        QVERIFY2(label->text().endsWith(QStringLiteral(" / 4")), qPrintable(label->text()));
        QCOMPARE(bar->maximum(), 4);
        QVERIFY(bar->value() >= 1);
        QVERIFY(waitIdle());
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 4 finds"));
        QCOMPARE(count("finds"), 4);
    }

    void progressFollowsTheFinds() {
        // Every stored find costs the import a few hundred milliseconds here (a trigger counts a
        // large cross join), so the page's polls see it between finds.
        db().executeSql(QStringLiteral("CREATE TABLE slow_rows (x INTEGER)"));
        db().executeSql(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 200) "
                                       "INSERT INTO slow_rows SELECT x FROM c"));
        db().executeSql(QStringLiteral("CREATE TRIGGER slow_insert AFTER INSERT ON finds BEGIN "
                                       "SELECT COUNT(*) FROM slow_rows a, slow_rows b, slow_rows c; END"));
        QDialog *confirm = chooseAndStart(writeArchive(document(finds(3))));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("confirmButton"));
        auto *label = screen_->findChild<QLabel *>(QStringLiteral("importProgressLabel"));
        auto *bar = screen_->findChild<QProgressBar *>(QStringLiteral("importProgressBar"));
        QTRY_VERIFY_WITH_TIMEOUT(label->isVisible(), 5000);
        QVERIFY2(label->text().endsWith(QStringLiteral(" / 3")), qPrintable(label->text()));
        QCOMPARE(bar->maximum(), 3);
        QVERIFY(bar->value() >= 1);
        grab(QStringLiteral("import_progress.png"));
        QVERIFY(waitIdle());
        // The progress section hides again when the import ends.
        QVERIFY(!screen_->findChild<QWidget *>(QStringLiteral("importProgress"))->isVisible());
        QCOMPARE(count("finds"), 3);
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 3 finds"));
    }

    void sizeTexts_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("kilobytes");
        QTest::addColumn<QString>("megabytes");
        // For 1536 bytes, 1536 / 1024 = 1.50 KB, while 1536 / 1048576 ≈ 0.0015 shows as 0.00 MB.
        QTest::addRow("1536") << qint64(1536) << QStringLiteral("1.50 KB") << QStringLiteral("0.00");
        QTest::addRow("0") << qint64(0) << QStringLiteral("0.00 KB") << QStringLiteral("0.00");
        QTest::addRow("5 MiB") << qint64(5 * 1048576) << QStringLiteral("5120.00 KB") << QStringLiteral("5.00");
        QTest::addRow("3.5 MiB") << qint64(3670016) << QStringLiteral("3584.00 KB") << QStringLiteral("3.50");
        // For 2 × 1048576 − 5000 = 2092152 bytes, 2092152 / 1024 ≈ 2043.117 rounds to 2043.12 KB,
        // and 2092152 / 1048576 ≈ 1.995 rounds to 2.00 MB.
        QTest::addRow("rounds") << qint64(1048576 * 2 - 5000) << QStringLiteral("2043.12 KB") << QStringLiteral("2.00");
    }
    void sizeTexts() {
        QFETCH(qint64, bytes);
        QFETCH(QString, kilobytes);
        QFETCH(QString, megabytes);
        QCOMPARE(ImportDesktopScreen::kilobytesText(bytes), kilobytes);
        QCOMPARE(ImportDesktopScreen::megabytesText(bytes), megabytes);
    }

    void gpxChooseConfirmImport() {
        // A file without a track is not taken.
        const QString empty = GpxBuilder().waypoint(49.0, 16.0).write(files_->filePath(QStringLiteral("empty.gpx")));
        dialogs_->openAnswers << empty;
        QTest::mouseClick(button("selectGpxButton"), Qt::LeftButton);
        QVERIFY(waitGpxPreview());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QCOMPARE(bar_->text(), QStringLiteral("Error importing GPX: FormatException: GPX file does not contain a <trk> element"));
        QVERIFY(screen_->selectedGpxFile().isEmpty());
        QVERIFY(!screen_->findChild<QWidget *>(QStringLiteral("gpxFileCard"))->isVisible());
        // The GPX dialog offers one filter group limited to the gpx extension.
        QCOMPARE(dialogs_->calls.last().groups[0].label, QStringLiteral("GPX files"));
        QCOMPARE(dialogs_->calls.last().groups[0].extensions, QStringList{QStringLiteral("gpx")});

        const QString gpx = GpxBuilder().track(QStringLiteral("Pole u lesa")).points(12, 49.0, 16.0).write(
            files_->filePath(QStringLiteral("pole.gpx")));
        dialogs_->openAnswers << gpx;
        QTest::mouseClick(button("selectGpxButton"), Qt::LeftButton);
        QVERIFY(waitGpxPreview());
        // The preview shows the track's name and its twelve points.
        QCOMPARE(labelText(screen_, QStringLiteral("gpxFileInfo")), QStringLiteral("Track: Pole u lesa, 12 points"));
        QCOMPARE(labelText(screen_, QStringLiteral("gpxFilePath")), gpx);
        grab(QStringLiteral("import_gpx_chosen.png"));

        // Cancelled: nothing written, file kept.
        QTest::mouseClick(button("startGpxButton"), Qt::LeftButton);
        QDialog *confirm = waitDialog(QStringLiteral("gpxConfirmDialog"));
        QVERIFY(confirm);
        // The confirmation quotes the track's name and its point count.
        QCOMPARE(labelText(confirm, QStringLiteral("dialogMessage")), QStringLiteral("Import track \"Pole u lesa\" with 12 points?"));
        click(confirm, QStringLiteral("cancelButton"));
        QTRY_VERIFY(!findDialog(QStringLiteral("gpxConfirmDialog")));
        QCOMPARE(count("tracks"), 0);
        // Cancelling writes no track and keeps the file chosen for another start.
        QCOMPARE(screen_->selectedGpxFile(), gpx);

        QTest::mouseClick(button("startGpxButton"), Qt::LeftButton);
        confirm = waitDialog(QStringLiteral("gpxConfirmDialog"));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("confirmButton"));
        QTRY_VERIFY(screen_->selectedGpxFile().isEmpty());
        QVERIFY(!screen_->isImportingGpx());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QCOMPARE(bar_->text(), QStringLiteral("Track imported successfully"));
        QCOMPARE(count("tracks"), 1);
        QCOMPARE(context_->tracksProvider()->tracks().size(), 1);
        // After a successful import the selection is cleared and the start button hides.
        QVERIFY(!button("startGpxButton")->isVisible());
    }

    // The pick hands the read to the worker pool and returns: with every worker held the page
    // shows the file being read, keeps painting and keeps the focus on the select button.
    void gpxPickIsReadOnAWorker() {
        const QString gpx = writeGpx(QStringLiteral("Long walk"), 2000);
        QPushButton *start = button("startGpxButton");
        {
            // The hold lives until the end of this block; its destructor frees the workers there.
            PoolHold hold;
            pickGpxByKey(gpx);
            QVERIFY(screen_->isPreviewingGpx());
            QTest::qWait(50);
            // Still previewing after 50 ms with every worker held, so the read really waits on the
            // pool.
            QVERIFY(screen_->isPreviewingGpx());
            QVERIFY(screen_->selectedGpxFile().isEmpty());
            QVERIFY(!screen_->findChild<QWidget *>(QStringLiteral("gpxFileCard"))->isVisible());
            QVERIFY(start->isVisible());
            QVERIFY(!start->isEnabled());
            // While the read waits, the start button is visible, disabled and shows the running
            // text.
            QCOMPARE(start->text(), QStringLiteral("Importing..."));
            auto *spinner = start->findChild<Spinner *>();
            QVERIFY(spinner && spinner->isVisible() && spinner->isSpinning());
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(start);
            // Assistive tools see the start as disabled, with the running text as its name.
            QVERIFY(iface && iface->state().disabled);
            QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Importing..."));
            // Another pick stays open, and the archive section is not held up.
            QVERIFY(button("selectGpxButton")->isEnabled());
            QVERIFY(button("selectZipButton")->isEnabled());
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button("selectGpxButton")));
            // Its start cannot be reached meanwhile.
            QMetaObject::invokeMethod(start, "click");
            QTest::qWait(20);
            QVERIFY(!findDialog(QStringLiteral("gpxConfirmDialog")));
        }
        // With the hold gone the read runs; once it ends, the file is chosen and the start is
        // enabled.
        QVERIFY(waitGpxPreview());
        QCOMPARE(screen_->selectedGpxFile(), gpx);
        QCOMPARE(labelText(screen_, QStringLiteral("gpxFileInfo")), QStringLiteral("Track: Long walk, 2000 points"));
        QVERIFY(start->isEnabled());
        QCOMPARE(start->text(), QStringLiteral("Start import"));
        QVERIFY(!start->findChild<Spinner *>()->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button("selectGpxButton")));
        // Tab reaches the start button that came with the track.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(start));
    }

    // The import writes the track the preview read, not what the file holds by then.
    void gpxImportWritesThePreviewedTrack() {
        const QString gpx = writeGpx(QStringLiteral("Field edge"), 12);
        pickGpxByKey(gpx);
        QVERIFY(waitGpxPreview());
        QCOMPARE(screen_->selectedGpxFile(), gpx);
        // The file is rewritten after the preview; the import must still store the twelve-point
        // track read before.
        GpxBuilder().track(QStringLiteral("Rewritten")).points(3, 48.0, 15.0).write(gpx);
        importChosenGpx();
        const QList<Track> &tracks = context_->tracksProvider()->tracks();
        QCOMPARE(tracks.size(), 1);
        QCOMPARE(tracks.first().name, QStringLiteral("Field edge"));
        QCOMPARE(tracks.first().pointCount, 12);
    }

    // A pick while a read runs overtakes it: the earlier file's track, read last, is dropped.
    void laterGpxPickOvertakesTheEarlier() {
        // Both picks are queued while the workers are held. The first file is far larger, so its
        // read is expected to end after the second's, yet it must not replace the later pick.
        const QString first = writeGpx(QStringLiteral("First walk"), 200000);
        const QString second = writeGpx(QStringLiteral("Second walk"), 7);
        {
            PoolHold hold;
            pickGpxByKey(first);
            pickGpxByKey(second);
            QVERIFY(screen_->isPreviewingGpx());
        }
        QVERIFY(waitGpxPreview());
        // Waits for both reads to end, then lets the delivery of the earlier read's end happen.
        WorkerPool::instance()->waitForDone();
        QTest::qWait(20);  // the first read's end is delivered as well
        QVERIFY(!screen_->isPreviewingGpx());
        // The later pick stays chosen, and only its track is imported.
        QCOMPARE(screen_->selectedGpxFile(), second);
        QCOMPARE(labelText(screen_, QStringLiteral("gpxFileInfo")), QStringLiteral("Track: Second walk, 7 points"));
        importChosenGpx();
        QCOMPARE(context_->tracksProvider()->tracks().size(), 1);
        QCOMPARE(context_->tracksProvider()->tracks().first().name, QStringLiteral("Second walk"));
        QCOMPARE(context_->tracksProvider()->tracks().first().pointCount, 7);
    }

    // A file that cannot be read shows its error; the file chosen before stays chosen.
    void gpxPickErrorKeepsTheEarlierFile_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        // Four faulty picks: no track, a track without points, XML cut off mid-element, and a file
        // that does not exist.
        QTest::addRow("no track") << GpxBuilder().waypoint(49.0, 16.0).text()
                                  << QStringLiteral("FormatException: GPX file does not contain a <trk> element");
        QTest::addRow("no point") << GpxBuilder().track(QStringLiteral("Empty")).text()
                                  << QStringLiteral("FormatException: GPX file does not contain any track points");
        QTest::addRow("cut XML") << QStringLiteral("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\">")
                                 << QStringLiteral("FormatException: XML parse error at line 1, column 41: Premature end of document.");
        // An empty content leaves the file unwritten, so the read fails to open it; {path} is
        // replaced by the real path when compared.
        QTest::addRow("missing file") << QString()
                                      << QStringLiteral("Exception: Cannot open file, path = '{path}' (No such file or directory)");
    }
    void gpxPickErrorKeepsTheEarlierFile() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        const QString good = chooseGpx(QStringLiteral("Kept"));
        QVERIFY(!good.isEmpty());
        const QString bad = files_->filePath(QStringLiteral("bad.gpx"));
        if (!content.isEmpty()) {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        pickGpxByKey(bad);
        QVERIFY(waitGpxPreview());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QCOMPARE(bar_->text(), QStringLiteral("Error importing GPX: ") + QString(message).replace(QStringLiteral("{path}"), bad));
        // The earlier file stays chosen, with its preview, an enabled start and the focus on
        // select.
        QCOMPARE(screen_->selectedGpxFile(), good);
        QCOMPARE(labelText(screen_, QStringLiteral("gpxFileInfo")), QStringLiteral("Track: Kept, 5 points"));
        QVERIFY(button("startGpxButton")->isEnabled());
        QCOMPARE(button("startGpxButton")->text(), QStringLiteral("Start import"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button("selectGpxButton")));
    }

    // Leaving the page while a file is read neither waits for the read nor lets its end reach
    // anything; the page entered again starts without it.
    void leavingWhileAGpxIsReadDropsIt() {
        HomeDesktopScreen *home = showInHome();
        QVERIFY(screen_);
        const QString gpx = writeGpx(QStringLiteral("Left behind"), 50);
        // The workers stay held until the explicit release below; the destructor then does nothing
        // more.
        PoolHold hold;
        dialogs_->openAnswers << gpx;
        QTest::mouseClick(button("selectGpxButton"), Qt::LeftButton);
        QVERIFY(screen_->isPreviewingGpx());
        // The page is left while the read still waits; the page made on return must show no read
        // in progress.
        QVERIFY(leaveAndReturn(home));
        QVERIFY(!screen_->isPreviewingGpx());
        QVERIFY(!button("startGpxButton")->isVisible());
        hold.release();
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);  // let any queued delivery happen
        // Once the read finishes and its result could be delivered, no bar, selection or track may
        // appear.
        QVERIFY(!bar_->isShowing());
        QVERIFY(screen_->selectedGpxFile().isEmpty());
        QVERIFY(!button("startGpxButton")->isVisible());
        QCOMPARE(count("tracks"), 0);
    }

    void failedReloadStillReportsTheImport() {
        QDialog *confirm = chooseAndStart(writeArchive(document(finds(1))));
        QVERIFY(confirm);
        // The page's own connection goes away: the reload after the import fails.
        db().close();
        click(confirm, QStringLiteral("confirmButton"));
        QVERIFY(waitIdle());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        // The import's success is still reported, with the file cleared.
        QCOMPARE(bar_->text(), QStringLiteral("Successfully imported 1 finds"));
        QVERIFY(screen_->selectedFile().isEmpty());
        // The reload's own error follows once the success has gone.
        bar_->dismiss();
        // Dismissing the success lets the reload's error show next, which QTRY_COMPARE waits for.
        QTRY_COMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY(bar_->isShowing());
        QVERIFY2(bar_->text().startsWith(QStringLiteral("Bad state: ")), qPrintable(bar_->text()));
        // A new connection confirms that the row was written despite the failed reload.
        AppDatabase check(DataFolder::databaseFilePath());
        QCOMPARE(check.countFinds(), 1);
    }

    void resultAfterLeavingTouchesNothing() {
        QDialog *confirm = chooseAndStart(writeArchive(document(finds(2))));
        QVERIFY(confirm);
        db().executeSql(QStringLiteral("BEGIN IMMEDIATE"));
        click(confirm, QStringLiteral("confirmButton"));
        QTest::qWait(50);
        // The page is deleted while the import waits for the lock.
        delete screen_.data();  // the page is left while the import waits for the lock
        db().executeSql(QStringLiteral("COMMIT"));
        // After the commit, waiting for the pool ensures the import has finished before the
        // checks.
        WorkerPool::instance()->waitForDone();
        QTest::qWait(50);  // let any queued delivery happen
        QVERIFY(!bar_->isShowing());
        // No result reached the bar or the finds provider, but the import did write its two rows.
        QVERIFY(context_->findsProvider()->finds().isEmpty());
        QCOMPARE(count("finds"), 2);
    }

    void manyWarningsOpenInOneScrollableList() {
        Json list = Json::array();
        // One line far longer than the others, somewhere in the middle of the kept ones.
        const std::string wide = "Lacking " + std::string(120, 'W') + " Ž";
        // Every record lacks the discovery date, so all 5000 become warnings and none is imported.
        for (int i = 0; i < 5000; ++i)
            list.push_back(Json{{"nazev", i == 500 ? wide : "Lacking " + std::to_string(i + 1)}, {"material", "Bronz"},
                                {"stav", "Dobrý"}, {"latitude", 49.0}, {"longitude", 16.0}});
        QDialog *confirm = chooseAndStart(writeArchive(document(list)));
        QVERIFY(confirm);
        click(confirm, QStringLiteral("confirmButton"));
        QDialog *warnings = waitDialog(QStringLiteral("importWarningsDialog"));
        QVERIFY(warnings);
        QCOMPARE(labelText(warnings, QStringLiteral("dialogMessage")), QStringLiteral("Import completed with 5000 warnings:"));
        QCOMPARE(bar_->text(), QStringLiteral("Imported 0 finds with 5000 warnings"));
        // One view over all of them, not a widget per line.
        QVERIFY(warnings->findChildren<QLabel *>().size() < 10);
        auto *view = warnings->findChild<ImportWarningsList *>(QStringLiteral("warningsList"));
        QVERIFY(view);
        // The import keeps the first thousand; a last line without a number counts the others.
        QCOMPARE(view->model()->rowCount(), 1001);
        QVERIFY(view->height() >= 100);
        QCOMPARE(view->accessibleName(), QStringLiteral("Import Warnings"));
        // The lines are as wide as the longest, so scrolling sideways shows all of it.
        const QModelIndex longest = view->model()->index(500, 0);
        const QString longText = longest.data(ImportWarningsModel::TextRole).toString();
        QVERIFY(longText.endsWith(QString::fromUtf8(" Ž")));
        // The wide line's rectangle is wider than its text at the 13-point type size, and the view
        // scrolls sideways.
        QVERIFY(view->visualRect(longest).width() > QFontMetrics(TypeScale::font(view->font(), 13)).horizontalAdvance(longText));
        QVERIFY(view->horizontalScrollBar()->maximum() > 0);

        // The keyboard scrolls it: the list has the focus, End goes to the last line.
        QTRY_VERIFY(QApplication::focusWidget() == view);
        const QModelIndex last = view->model()->index(1000, 0);
        // Shown when its whole height is inside the viewport (the lines are wider than it).
        auto shown = [view](const QModelIndex &i) {
            const QRect r = view->visualRect(i);
            return r.top() >= 0 && r.bottom() < view->viewport()->height();
        };
        QVERIFY(!shown(last));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        // End makes the summary line current and scrolls it into view; it counts the 5000 − 1000 =
        // 4000 lines left out.
        QCOMPARE(view->currentIndex().row(), 1000);
        QVERIFY(shown(last));
        QCOMPARE(last.data().toString(), QString::fromUtf8("… and 4000 more"));
        QCOMPARE(view->model()->index(999, 0).data().toString(),
                 QStringLiteral("1000. Skipping find with missing required fields: Lacking 1000"));
        // PageUp moves the current line above the summary and keeps it shown; Home scrolls back to
        // the top.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
        QVERIFY(view->currentIndex().row() < 1000);
        QVERIFY(shown(view->currentIndex()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);

        // Assistive tools read the list by its name and each line with its number.
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(view);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Import Warnings"));
        // The accessible interface has one child per row, each named with its number and text.
        QCOMPARE(iface->childCount(), 1001);
        QAccessibleInterface *line = iface->child(999);
        QVERIFY(line);
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("1000. Skipping find with missing required fields: Lacking 1000"));
        QCOMPARE(iface->child(1000)->text(QAccessible::Name), QString::fromUtf8("… and 4000 more"));
        QTest::qWait(50);  // settle the layout before the picture
        QVERIFY(warnings->grab().save(TestEnv::artifactPath(QStringLiteral("import_warnings_5000_end.png"))));

        // Enter still closes it through its button.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(waitIdle());
        QCOMPARE(count("finds"), 0);
    }

    void retranslatesInPlace() {
        const QString path = writeArchive(document(finds(1)));
        dialogs_->openAnswers << path;
        QTest::mouseClick(button("selectZipButton"), Qt::LeftButton);
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("de")));
        // The chosen file's texts are retranslated in place into German, including the size line's
        // prefix.
        QVERIFY(button("selectZipButton")->text() != QStringLiteral("Select other file"));
        QCOMPARE(labelText(screen_, QStringLiteral("zipHint")),
                 QString::fromUtf8("Wählen Sie eine aus der mobilen App Kelmora exportierte ZIP-Datei aus."));
        QVERIFY(labelText(screen_, QStringLiteral("zipFileSize")).startsWith(QString::fromUtf8("Größe: ")));

        // Restyled in place: the card takes the dark theme's fill.
        auto *card = screen_->findChild<CardFrame *>(QStringLiteral("zipFileCard"));
        // The fill is read in the light theme, then switched to dark; the same card must take the
        // dark section colour.
        const QColor lightFill = card->fillColor();
        QVERIFY(context_->themeProvider()->setThemeMode(ThemeMode::Dark));
        QCOMPARE(card->fillColor(), context_->colors().sectionCard());
        QVERIFY(card->fillColor() != lightFill);
        grab(QStringLiteral("import_chosen_dark.png"));
    }
    // The confirmation opens on its Import button; Tab goes round the switch and the two
    // buttons only, no scroll area between them.
    void confirmationOpensOnImportAndTabsOverControlsOnly() {
        // Two of the three finds are stored first, so the confirmation shows the skip-duplicates
        // box.
        importDirectly(writeArchive(document(finds(2))));
        QDialog *confirm = chooseAndStart(writeArchive(document(finds(3))));
        QVERIFY(confirm);
        auto *importButton = confirm->findChild<QPushButton *>(QStringLiteral("confirmButton"));
        // The confirmation opens with the focus on its Import button.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(importButton));
        QStringList stops;
        // Three Tabs visit the check box, Cancel and back to Import, so no other stop lies between
        // them.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            stops << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(stops, (QStringList{QStringLiteral("skipDupFinds"), QStringLiteral("cancelButton"),
                                     QStringLiteral("confirmButton")}));
        // Escape closes the confirmation without importing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!findDialog(QStringLiteral("importConfirmDialog")));
    }
};

KELMORA_TEST_MAIN_WIDGETS(ImportScreenTest)
#include "test_import_screen_ui.moc"
