// The find editor's photos section in a plain window over the test's own catalogue: loading and
// the tiles' badges and images, adding through the scripted file dialog, the type dialog, the
// delete confirmation, failures of each (red bar, grid reloaded), keyboard and accessibility.
#include <QApplication>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDialog>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"
#include "screens/desktop/find_editor/edit_find_photo_grid.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "services/photo_service.h"
#include "support/dialog_waits.h"
#include "support/image_files.h"
#include "support/screen_host.h"
#include "support/test_files.h"
#include "support/ui_liveness.h"
#include "support/test_main.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/thumbnail_cache.h"

namespace {
// Badge colours the tiles are expected to show: green for field and for any type the badge does
// not recognise, blue for cleaned, orange for home.
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kOrange(0xFF, 0x98, 0x00);

// A null text stands for a NULL photo type.
std::optional<QString> typeOf(const QString &text) {
    // Only a null QString becomes nullopt; an empty but non-null string stays a present, empty
    // type. The data tables write QString() for a NULL column and plain text for anything else.
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}
}  // namespace

// Each test function gets a fresh host window, a new find named Fibula and a form column, all
// built by init and torn down by cleanup. dir_ lives for the whole run, so files under its picked
// folder stay from one test to the next, and a repeated name overwrites them.
class EditFindPhotosUiTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Owns the window, context, scripted dialogs and message bar. The raw pointers below point
    // into it, so they are valid only between init and cleanup.
    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    QWidget *window_ = nullptr;
    ScriptedFileDialogs *dialogs_ = nullptr;
    MessageBar *bar_ = nullptr;
    QVBoxLayout *column_ = nullptr;
    // A QPointer, so it reads null once the section widget is deleted. The closing test relies on
    // this to see the section go away.
    QPointer<EditFindPhotosSection> section_;
    qint64 findId_ = 0;

    // Dereferences context_, so it works only after init has set the host up.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }
    const AppLocalizations &t() { return context_->l10n(); }

    // Fills every column the insert needs with fixed values and returns the new find's id. Only
    // the name differs between calls.
    qint64 addFind(const QString &name) {
        FindsCompanion c;
        c.name = name;
        c.material = QStringLiteral("Bronz");
        c.condition = QStringLiteral("good");
        c.latitude = 49.2;
        c.longitude = 16.6;
        c.discoveryDate = QDateTime(QDate(2024, 9, 7), QTime(12, 0));
        return db().insertFind(c);
    }

    // A picture outside the photos folder, as a person would pick it.
    QString writeJpeg(const QString &name, QSize size = QSize(640, 480)) {
        // Writing an existing name again replaces that file. For example, storePhoto("a.jpg")
        // writes picked/a.jpg, and a later test can pick the same path again as the same bytes.
        const QString path = dir_.filePath(QStringLiteral("picked/") + name);
        ImageFiles::write(path, ImageFiles::jpeg(size));
        return path;
    }

    // A row pointing at path as it is (no copy into the photos folder).
    qint64 addPhotoRow(const QString &path, const std::optional<QString> &type = QStringLiteral("field")) {
        // The filename column takes the path's last part (…/picked/t.jpg gives t.jpg), and the
        // row's path is the picked file itself. Such a row counts as lying outside the photos
        // folder when it is deleted.
        return db().insertPhoto(PhotosCompanion::insert(findId_, QFileInfo(path).fileName(), path, {}, type));
    }

    // A photo stored the way the program stores one: copied into the photos folder.
    Photo storePhoto(const QString &name, const QString &type = QStringLiteral("field")) {
        // Finds the new row by filename, so it returns the first row whose filename equals name.
        // If no row matches, it returns a default-constructed Photo.
        PhotoService(db()).copyPhoto(findId_, writeJpeg(name), type);
        for (const Photo &p : db().getPhotosForFind(findId_))
            if (p.filename == name)
                return p;
        return {};
    }

    void open() {
        // The spy is created before the widget joins the shown column, so a load that ends during
        // the first event processing is still counted. Index 1 puts the section after the before
        // button and ahead of the stretch.
        section_ = new EditFindPhotosSection(context_, findId_);
        QSignalSpy loaded(section_.data(), &EditFindPhotosSection::photosLoaded);
        column_->insertWidget(1, section_);
        // A timeout is recorded as a failure, but only this helper returns early; the calling test
        // goes on.
        QVERIFY(loaded.wait(5000));
    }

    // Index into the tiles in the order the grid lays them out; at() asserts that i is in range.
    EditFindPhotoTile *tile(int i) { return section_->tiles().at(i); }

    // Types in the order getPhotosForFind returns the rows; the list comparisons in the tests
    // depend on that order.
    QList<std::optional<QString>> storedTypes() {
        QList<std::optional<QString>> out;
        for (const Photo &p : db().getPhotosForFind(findId_))
            out << p.photoType;
        return out;
    }

    // Runs action and waits for the grid's reload it ends with.
    template <typename F>
    bool reloadsAfter(F action) {
        // The spy exists before the action runs. A reload that already finished inside the action
        // counts through isEmpty, and otherwise the helper waits up to 5 s. It returns false on a
        // timeout.
        QSignalSpy loaded(section_.data(), &EditFindPhotosSection::photosLoaded);
        action();
        return !loaded.isEmpty() || loaded.wait(5000);
    }

    // Files as large as camera pictures (their bytes need not be an image here).
    QStringList bigFiles(int count) { return writeLargeFiles(dir_.filePath(QStringLiteral("picked")), count); }

    // Presses through the accessibility action interface, as assistive software would, rather than
    // with mouse or keyboard. If the widget offers no press action, the QVERIFYs return early and
    // nothing is pressed.
    static void press(QWidget *w) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        QVERIFY(iface && iface->actionInterface());
        QVERIFY(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // setLocale reports whether the code was accepted, and a rejected code fails the test.
    void setLanguage(const QString &code) { QVERIFY(context_->localeProvider()->setLocale(code)); }

private slots:
    // Runs once: the temporary folder shared by every test must exist, and accessibility is
    // switched on for the whole run so the press helper and the accessible-state checks have
    // interfaces to use.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QAccessible::setActive(true);
    }

    void init() {
        // Scripted dialogs take file picks from openManyAnswers and log each request in calls, so
        // no real file dialog opens.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{
            .size = {848, 800}, .language = QStringLiteral("en"), .theme = QStringLiteral("light"), .scriptedDialogs = true});
        context_ = host_->context();
        window_ = host_->window();
        dialogs_ = host_->dialogs();
        bar_ = host_->bar();
        // The editor's form: a scrolling column at most 800 px wide.
        auto *form = new QWidget(window_);
        host_->layout()->addWidget(form);
        column_ = centredScrollColumn(form, QStringLiteral("form"), 800, 24);
        auto *before = new QPushButton(QStringLiteral("before"), form);
        before->setObjectName(QStringLiteral("before"));
        column_->addWidget(before);
        column_->addStretch(1);
        QVERIFY(host_->show());
        // Focus and key events need the active window, so the test waits until the window system
        // reports it active.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        // The find is created after the window shows; every test starts with this one empty find.
        findId_ = addFind(QStringLiteral("Fibula"));
    }

    // Destroys the window and with it the section, so section_ reads null afterwards.
    void cleanup() { host_.reset(); }

    void spinnerUntilLoadedThenEmptyState() {
        // Inserted by hand, not through open(), so the state can be read before any event is
        // processed.
        section_ = new EditFindPhotosSection(context_, findId_);
        column_->insertWidget(1, section_);
        // Nothing is read before the first frame.
        QCOMPARE(section_->state(), QStringLiteral("loading"));
        QVERIFY(section_->findChild<QWidget *>(QStringLiteral("photosLoading"))->isVisibleTo(section_));
        // Creating the spy only now is enough, because loading cannot finish before the wait runs
        // the event loop.
        QSignalSpy loaded(section_.data(), &EditFindPhotosSection::photosLoaded);
        QVERIFY(loaded.wait(5000));
        QCOMPARE(section_->state(), QStringLiteral("empty"));
        QVERIFY(section_->findChild<QWidget *>(QStringLiteral("photosEmpty"))->isVisibleTo(section_));
        QVERIFY(!section_->findChild<QWidget *>(QStringLiteral("editPhotoGrid"))->isVisibleTo(section_));
        // The title carries the photo count, here zero.
        QCOMPARE(section_->findChild<QLabel *>(QStringLiteral("photosTitle"))->text(), QStringLiteral("Photos (0)"));
    }

    void aFailedLoadEndsTheSpinnerWithNoPhotos() {
        addPhotoRow(writeJpeg(QStringLiteral("x.jpg")));
        // Renaming the table makes the section's read fail. ignoreMessage also fails the test if
        // the matching warning never arrives, which shows the load did fail.
        db().executeSql(QStringLiteral("ALTER TABLE photos RENAME TO photos_away"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("photos of find .*")));
        open();
        // The table is put back at once, so the row is there for the reload that follows.
        db().executeSql(QStringLiteral("ALTER TABLE photos_away RENAME TO photos"));
        QCOMPARE(section_->state(), QStringLiteral("empty"));
        // A later reload that fails keeps the grid it had.
        QVERIFY(reloadsAfter([this] { section_->reload(); }));
        QCOMPARE(section_->tiles().size(), 1);
        db().executeSql(QStringLiteral("ALTER TABLE photos RENAME TO photos_away"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("photos of find .*")));
        // This reload fails in the same way. The checks below require that state stays grid with
        // the one tile it already had, rather than falling back to empty.
        section_->reload();
        db().executeSql(QStringLiteral("ALTER TABLE photos_away RENAME TO photos"));
        QCOMPARE(section_->state(), QStringLiteral("grid"));
        QCOMPARE(section_->tiles().size(), 1);
    }

    void tilesShowTheirTypeAndPicture_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("color");
        // "other text" and "Home is not home" show that unknown text and a type differing only in
        // case fall back to the Field label and green.
        QTest::newRow("no type") << QString() << true << "Field" << kGreen;
        QTest::newRow("field") << "field" << true << "Field" << kGreen;
        QTest::newRow("other text") << "foo" << true << "Field" << kGreen;
        QTest::newRow("cleaned") << "cleaned" << true << "Cleaned" << kBlue;
        QTest::newRow("home") << "home" << true << "Home" << kOrange;
        QTest::newRow("Home is not home") << "Home" << true << "Field" << kGreen;
        // With the file missing, the label still comes from the type, and the tile is expected to
        // show a placeholder.
        QTest::newRow("missing file") << "home" << false << "Home" << kOrange;
    }
    void tilesShowTheirTypeAndPicture() {
        QFETCH(QString, type);
        QFETCH(bool, fileExists);
        QFETCH(QString, label);
        QFETCH(QColor, color);
        // gone.jpg is never written, so the row points at a file that does not exist.
        const QString path = fileExists ? writeJpeg(QStringLiteral("t.jpg")) : dir_.filePath(QStringLiteral("gone.jpg"));
        addPhotoRow(path, typeOf(type));
        open();
        QCOMPARE(section_->state(), QStringLiteral("grid"));
        PhotoTypeBadge *badge = tile(0)->badge();
        QCOMPARE(badge->text(), label);
        QCOMPARE(badge->color(), color);
        QCOMPARE(badge->toolTip(), QStringLiteral("Change type"));
        QCOMPARE(badge->accessibleName(), label);
        if (fileExists) {
            // QTRY, because thumbnails arrive after the load rather than with it.
            QTRY_VERIFY(tile(0)->showsImage());
        } else {
            QTRY_VERIFY(tile(0)->showsPlaceholder());
        }
        // The section's thumbnail cache is expected to report a width of 300.
        QCOMPARE(section_->thumbnails()->width(), 300);
    }

    void gridIsFourColumnsAsTallAsItsRows() {
        // Even i gives a 900×300 picture and odd i a 300×600 one, so tiles 0 and 1 test a wide and
        // a tall source. Fourteen tiles in four columns make rows of 4, 4, 4 and 2, four rows in
        // all.
        for (int i = 0; i < 14; ++i)
            addPhotoRow(writeJpeg(QStringLiteral("g%1.jpg").arg(i), i % 2 ? QSize(300, 600) : QSize(900, 300)));
        open();
        QCOMPARE(section_->findChild<QLabel *>(QStringLiteral("photosTitle"))->text(), QStringLiteral("Photos (14)"));
        auto *grid = section_->findChild<EditFindPhotoGrid *>(QStringLiteral("editPhotoGrid"));
        // Four rows and the shadows' room, nothing more: the form scrolls, not the grid.
        auto *form = window_->findChild<QScrollArea *>(QStringLiteral("formScroll"));
        // The form's scroll bar must be able to move, because the grid's full height does not fit
        // in the 800 px window.
        QTRY_VERIFY(form->verticalScrollBar()->maximum() > 0);
        // A lambda, so QTRY_COMPARE recomputes it from the current tile width while the layout
        // settles. For example, with side 190 the height is kPadTop + 760 + 24 + kPadBottom.
        const auto rowsHeight = [this] {
            return EditFindPhotoGrid::kPadTop + 4 * tile(0)->width() + 3 * 8 + EditFindPhotoGrid::kPadBottom;
        };
        QTRY_COMPARE(grid->height(), rowsHeight());
        const int side = tile(0)->width();
        QVERIFY(side > 100);
        QCOMPARE(tile(0)->height(), side);
        // The gap between columns and between rows is 8 px.
        QCOMPARE(tile(1)->x() - tile(0)->x(), side + 8);
        // QRect::right() is inclusive, hence the -1. With side 190 and x 0, tile 3 ends at 0 + 760
        // + 24 - 1 = 783.
        QCOMPARE(tile(3)->geometry().right(), tile(0)->x() + 4 * side + 3 * 8 - 1);
        QCOMPARE(tile(4)->x(), tile(0)->x());
        QCOMPARE(tile(4)->y() - tile(0)->y(), side + 8);
        // Whatever the grid width leaves after four squares and three gaps is under 4 px.
        QVERIFY(grid->width() - (4 * side + 3 * 8) < 4);
        // Every tile's thumbnail was asked for at once; each fills its square (cover, no bars).
        const QList<EditFindPhotoTile *> tiles = section_->tiles();
        QTRY_VERIFY(std::all_of(tiles.begin(), tiles.end(), [](EditFindPhotoTile *p) { return p->showsImage(); }));
        for (int i : {0, 1}) {
            const QImage shot = tile(i)->grab().toImage();
            // Sample points near the top edge and at mid-height, a quarter of the way across. This
            // is where bars would fall if a wide or tall picture were fitted rather than cropped.
            // Both points must show the picture's own colour: red above 150 and blue below 100.
            for (const QPoint at : {QPoint(shot.width() / 4, 2), QPoint(shot.width() / 4, shot.height() / 2)}) {
                const QColor c = shot.pixelColor(at);
                QVERIFY2(c.red() > 150 && c.blue() < 100, qPrintable(QStringLiteral("tile %1 at %2,%3: %4").arg(i).arg(at.x()).arg(at.y()).arg(c.name())));
            }
        }
    }

    void addingStoresPickedFilesAndCountsOnlyThoseStored() {
        // Stored through the copy path first, so its tile exists before the add and its row has
        // type field.
        const Photo stored = storePhoto(QStringLiteral("a.jpg"));
        open();
        QCOMPARE(section_->tiles().size(), 1);
        const QString a = dir_.filePath(QStringLiteral("picked/a.jpg"));  // the same bytes again
        const QString b = writeJpeg(QStringLiteral("b.jpg"));
        // JPEG bytes under a .png name; the dialog's extension list includes png.
        const QString c = writeJpeg(QStringLiteral("c.png"));
        dialogs_->openManyAnswers << QStringList{a, b, c};
        QSignalSpy changed(section_.data(), &EditFindPhotosSection::photosChanged);
        // The add button for cleaned opens the dialog, stores the picks and reloads; the three
        // paths queued above are the dialog's answer.
        QVERIFY(reloadsAfter([this] { QTest::mouseClick(section_->addButton(QStringLiteral("cleaned")), Qt::LeftButton); }));
        QCOMPARE(dialogs_->calls.size(), 1);
        QCOMPARE(dialogs_->calls.first().kind, QStringLiteral("openMany"));
        QCOMPARE(dialogs_->calls.first().groups.size(), 1);
        QCOMPARE(dialogs_->calls.first().groups.first().label, QStringLiteral("Images"));
        QCOMPARE(dialogs_->calls.first().groups.first().extensions,
                 (QStringList{"jpg", "jpeg", "png", "webp"}));
        // Three files were picked but the message counts two. One pick is not stored, and only
        // stored files are counted, in the bar and in the three tiles.
        QCOMPARE(bar_->text(), QStringLiteral("2 photo(s) added"));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        QCOMPARE(storedTypes(), (QList<std::optional<QString>>{QStringLiteral("field"), QStringLiteral("cleaned"),
                                                                QStringLiteral("cleaned")}));
        QCOMPARE(section_->tiles().size(), 3);
        QCOMPARE(section_->findChild<QLabel *>(QStringLiteral("photosTitle"))->text(), QStringLiteral("Photos (3)"));
        // The photo already stored keeps the first place in the grid.
        QCOMPARE(tile(0)->photo().id, stored.id);
        QCOMPARE(changed.size(), 1);
        // Cancelling the dialog does nothing at all.
        bar_->dismiss();
        // No answer is queued now, which stands for a cancelled dialog. The test then requires no
        // rows, no bar and no photosChanged.
        QTest::mouseClick(section_->addButton(QStringLiteral("home")), Qt::LeftButton);
        QCOMPARE(db().getPhotosForFind(findId_).size(), 3);
        QVERIFY(!bar_->isShowing());
        QCOMPARE(changed.size(), 1);
    }

    void aVanishedFileStopsTheAddWithARedBarAndTheGridShowsWhatWasStored() {
        open();
        const QString first = writeJpeg(QStringLiteral("first.jpg"));
        const QString gone = dir_.filePath(QStringLiteral("picked/gone.jpg"));
        const QString third = writeJpeg(QStringLiteral("third.jpg"));
        // Queued in order: a present file, a missing one, then another present one.
        dialogs_->openManyAnswers << QStringList{first, gone, third};
        QVERIFY(reloadsAfter([this] { QTest::mouseClick(section_->addButton(QStringLiteral("field")), Qt::LeftButton); }));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        // The error text includes the missing file's full path.
        QCOMPARE(bar_->text(), QStringLiteral("Error saving: Exception: Source file does not exist: ") + gone);
        const QList<Photo> rows = db().getPhotosForFind(findId_);
        QCOMPARE(rows.size(), 1);
        // Only the file before the missing one was stored. The add stops at the first failure, so
        // third.jpg is never added.
        QCOMPARE(rows.first().filename, QStringLiteral("first.jpg"));
        QCOMPARE(section_->tiles().size(), 1);
        QCOMPARE(section_->state(), QStringLiteral("grid"));
    }

    void addingToAFindDeletedMeanwhileShowsTheError() {
        open();
        // Deleted behind the section's back, so the section still shows the find when the add
        // runs.
        db().deleteFind(findId_);
        dialogs_->openManyAnswers << QStringList{writeJpeg(QStringLiteral("late.jpg"))};
        QVERIFY(reloadsAfter([this] { QTest::mouseClick(section_->addButton(QStringLiteral("home")), Qt::LeftButton); }));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QCOMPARE(bar_->text(), QStringLiteral("Error saving: Exception: Cannot save photo: Find with ID %1 does not exist")
                                   .arg(findId_));
        // The reload after the error finds no rows and shows the empty state.
        QCOMPARE(section_->state(), QStringLiteral("empty"));
    }

    // Large picked files: the window goes on handling events and painting while they are added,
    // the three add buttons are disabled meanwhile, and no second add starts.
    void addingRunsOffTheUiThreadOneAtATime() {
        open();
        // Two answers are queued, but only the first may be asked for while an add is running.
        dialogs_->openManyAnswers << bigFiles(6) << QStringList{writeJpeg(QStringLiteral("second.jpg"))};
        QPushButton *field = section_->addButton(QStringLiteral("field"));
        QPushButton *home = section_->addButton(QStringLiteral("home"));
        field->setFocus();
        QWidget *title = section_->findChild<QLabel *>(QStringLiteral("photosTitle"));
        // Watches the title widget to record whether the window kept handling events and painting.
        // photosChanged calls live.mark when the add ends.
        UiLiveness live(title);
        QSignalSpy changed(section_.data(), &EditFindPhotosSection::photosChanged);
        connect(section_.data(), &EditFindPhotosSection::photosChanged, &live, &UiLiveness::mark);
        // Space on the focused button starts the add. Right after the click all three buttons must
        // be disabled and photosChanged still silent, so the storing has not run inside the click.
        QTest::keyClick(field, Qt::Key_Space);
        for (const QString &type : {QStringLiteral("field"), QStringLiteral("cleaned"), QStringLiteral("home")})
            QVERIFY(!section_->addButton(type)->isEnabled());
        QVERIFY(changed.isEmpty());
        // Meanwhile the focus waits in the section, not on whatever control comes next.
        auto focusInSection = [&] {
            QWidget *f = QApplication::focusWidget();
            return f == section_ || section_->isAncestorOf(f);
        };
        QTRY_VERIFY2(changed.isEmpty() && focusInSection(), "the focus left the section while the add ran");
        section_->grab().save(TestEnv::artifactPath(QStringLiteral("editor-photos-adding.png")));
        // A click on the disabled home button must not open a second dialog, so calls stays at
        // one.
        QTest::mouseClick(home, Qt::LeftButton);
        QVERIFY(QAccessible::queryAccessibleInterface(home)->state().disabled);
        QCOMPARE(dialogs_->calls.size(), 1);
        // The large files can take a while, hence the 30 s bound.
        QVERIFY(changed.wait(30000));
        QVERIFY2(live.wasLive(), qPrintable(live.describe()));
        QCOMPARE(bar_->text(), QStringLiteral("6 photo(s) added"));
        QCOMPARE(section_->tiles().size(), 6);
        QCOMPARE(storedTypes(), QList<std::optional<QString>>(6, QStringLiteral("field")));
        QVERIFY(field->isEnabled() && home->isEnabled());
        // When the buttons are enabled again, the focus goes back to the button the add started
        // from.
        QVERIFY(field->hasFocus());  // back where the keyboard user left it
        QCOMPARE(dialogs_->openManyAnswers.size(), 1);  // the second answer was never asked for
    }

    // The editor closed during an add: at once, or by its page sliding away while the outcome
    // arrives. The photos are stored either way; nothing is reported.
    void closingDuringAnAddStoresThePhotosAndReportsNothing_data() {
        QTest::addColumn<bool>("popped");
        QTest::newRow("deleted") << false;
        QTest::newRow("page popped") << true;
    }

    void closingDuringAnAddStoresThePhotosAndReportsNothing() {
        QFETCH(bool, popped);
        // A local stack; the context is pointed at it only in the popped case and is cleared at
        // the end, before the stack goes out of scope.
        PageStack stack;
        if (popped) {
            stack.setHome(new QWidget);
            stack.resize(848, 800);
            context_->setPageStack(&stack);
            auto *page = new QWidget;
            auto *column = new QVBoxLayout(page);
            // Built by hand, not through open(), because the section must sit on a page pushed
            // onto the stack.
            section_ = new EditFindPhotosSection(context_, findId_);
            QSignalSpy loaded(section_.data(), &EditFindPhotosSection::photosLoaded);
            column->addWidget(section_);
            stack.push(page);
            stack.show();
            QVERIFY(loaded.wait(5000));
        } else {
            open();
        }
        dialogs_->openManyAnswers << bigFiles(3);
        QTest::mouseClick(section_->addButton(QStringLiteral("cleaned")), Qt::LeftButton);
        // The editor goes away right after the click, while the workers are still storing the
        // three files.
        if (popped)
            QVERIFY(stack.pop());
        else
            delete section_.data();
        // Blocks until every worker job has finished, so the rows are written before the checks.
        WorkerPool::instance()->waitForDone();
        if (popped) {
            // The page is still sliding away when the result arrives, so the section must ignore
            // it while it exists and then be deleted.
            QVERIFY(section_);  // still sliding away when the outcome arrives
            QTRY_VERIFY(!section_);
        }
        // Gives any queued result delivery a chance to run before showing that no bar appeared.
        QTest::qWait(20);
        QVERIFY(!bar_->isShowing());
        QCOMPARE(storedTypes(), QList<std::optional<QString>>(3, QStringLiteral("cleaned")));
        context_->setPageStack(nullptr);
    }

    void typeDialogMarksTheCurrentTypeAndWritesOnlyAChange_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("marked");  // the row shown as current; empty: none
        QTest::addColumn<QString>("choice");  // empty: Escape
        QTest::addColumn<QString>("after");   // null: NULL
        // A NULL type is shown with Field marked, and choosing Field leaves the column NULL.
        // Unknown text marks no row at all.
        QTest::newRow("no type, field") << QString() << "field" << "field" << QString();
        QTest::newRow("no type, home") << QString() << "field" << "home" << "home";
        QTest::newRow("other text, field") << "foo" << "" << "field" << "field";
        QTest::newRow("other text, Escape") << "foo" << "" << "" << "foo";
        QTest::newRow("cleaned, cleaned") << "cleaned" << "cleaned" << "cleaned" << "cleaned";
        QTest::newRow("cleaned, field") << "cleaned" << "cleaned" << "field" << "field";
        QTest::newRow("home, Escape") << "home" << "home" << "" << "home";
    }
    void typeDialogMarksTheCurrentTypeAndWritesOnlyAChange() {
        QFETCH(QString, stored);
        QFETCH(QString, marked);
        QFETCH(QString, choice);
        QFETCH(QString, after);
        // typeOf turns the null stored value into a NULL column.
        addPhotoRow(writeJpeg(QStringLiteral("k.jpg")), typeOf(stored));
        open();
        // Written behind the section's back: only a write reloads the grid with it.
        QSignalSpy loaded(section_.data(), &EditFindPhotosSection::photosLoaded);
        QSignalSpy changed(section_.data(), &EditFindPhotosSection::photosChanged);
        // A click on the badge opens the type dialog.
        QTest::mouseClick(tile(0)->badge(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("photoTypeDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Field"));
        QStringList rows, marks;
        // Gathers the row texts in child order, and the values of the rows marked as current.
        for (MenuItemButton *row : dialog->findChildren<MenuItemButton *>()) {
            rows << row->text();
            if (row->isMarked())
                marks << row->value();
        }
        QCOMPARE(rows, (QStringList{"Field", "Cleaned", "Home"}));
        QCOMPARE(marks, marked.isEmpty() ? QStringList() : QStringList{marked});
        if (choice.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else {
            QTest::mouseClick(dialog->findChild<MenuItemButton *>(QStringLiteral("photoTypeOption_") + choice),
                              Qt::LeftButton);
        }
        QTRY_VERIFY(!findDialog(QStringLiteral("photoTypeDialog")));
        // A write happens only for a real choice that differs from the stored value, with NULL
        // counted as field. For example, NULL with field gives false, NULL with home gives true,
        // and foo with field gives true because foo is not field.
        const bool writes = !choice.isEmpty() && choice != (stored.isNull() ? QStringLiteral("field") : stored);
        QCOMPARE(storedTypes(), QList<std::optional<QString>>{typeOf(after)});
        QCOMPARE(changed.size(), writes ? 1 : 0);
        // The grid reloads only after a write; Escape or choosing the current type loads nothing.
        QCOMPARE(loaded.size(), writes ? 1 : 0);
        // The badge shows the label for the final stored type, computed the same way the badge
        // computes it.
        QCOMPARE(tile(0)->badge()->text(), PhotoTypeBadge::labelFor(typeOf(after), t()));
        QVERIFY(!bar_->isShowing());
    }

    void aFailedRetypeShowsTheErrorAndReloads() {
        addPhotoRow(writeJpeg(QStringLiteral("r.jpg")), std::nullopt);
        open();
        // A temporary trigger on this connection aborts every update of photos, so the retype
        // fails with the trigger's own message.
        db().executeSql(QStringLiteral("CREATE TEMP TRIGGER photos_locked BEFORE UPDATE ON photos "
                                       "BEGIN SELECT RAISE(ABORT, 'photos are locked'); END"));
        QTest::mouseClick(tile(0)->badge(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("photoTypeDialog"));
        QVERIFY(dialog);
        QVERIFY(reloadsAfter([dialog] {
            QTest::mouseClick(dialog->findChild<MenuItemButton *>(QStringLiteral("photoTypeOption_cleaned")),
                              Qt::LeftButton);
        }));
        // Dropped once the failed write has happened; the checks below only read.
        db().executeSql(QStringLiteral("DROP TRIGGER photos_locked"));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY2(bar_->text().startsWith(QStringLiteral("Error saving: ")), qPrintable(bar_->text()));
        QVERIFY2(bar_->text().contains(QStringLiteral("photos are locked")), qPrintable(bar_->text()));
        // The column keeps its NULL, and after the reload the badge still says Field.
        QCOMPARE(storedTypes(), QList<std::optional<QString>>{std::nullopt});
        QCOMPARE(tile(0)->badge()->text(), QStringLiteral("Field"));
    }

    void deleteAsksFirstAndRemovesOnlyFilesInsideThePhotosFolder_data() {
        QTest::addColumn<bool>("inPhotosFolder");
        QTest::addColumn<QString>("answer");  // "confirm", "cancel" or "escape"
        QTest::addColumn<bool>("rowGone");
        QTest::addColumn<bool>("fileGone");
        QTest::newRow("confirmed") << true << "confirm" << true << true;
        QTest::newRow("cancelled") << true << "cancel" << false << false;
        QTest::newRow("escape") << true << "escape" << false << false;
        // A row whose file lies outside the photos folder loses its row, but the file stays.
        QTest::newRow("outside the photos folder") << false << "confirm" << true << false;
    }
    void deleteAsksFirstAndRemovesOnlyFilesInsideThePhotosFolder() {
        QFETCH(bool, inPhotosFolder);
        QFETCH(QString, answer);
        QFETCH(bool, rowGone);
        QFETCH(bool, fileGone);
        // Stored first, so keep is tile 0 and the victim is tile 1.
        const Photo keep = storePhoto(QStringLiteral("keep.jpg"));
        Photo victim;
        if (inPhotosFolder) {
            victim = storePhoto(QStringLiteral("d.jpg"));
        } else {
            const QString outside = writeJpeg(QStringLiteral("outside.jpg"));
            // addPhotoRow returns only the id, so the Photo is filled in by hand with the fields
            // the checks read.
            victim.id = addPhotoRow(outside);
            victim.localPath = outside;
        }
        QVERIFY(QFileInfo::exists(victim.localPath));
        open();
        QSignalSpy changed(section_.data(), &EditFindPhotosSection::photosChanged);
        QTest::mouseClick(tile(1)->deleteButton(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("deletePhotoDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Delete Photo"));
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("dialogMessage"))->text(), t().editFindDeletePhotoMessage());
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"))->text(), t().desktopDetailCancel());
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton"))->text(), QStringLiteral("Delete Photo"));
        if (answer == QLatin1String("escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<QPushButton *>(answer + QStringLiteral("Button")), Qt::LeftButton);
        QTRY_VERIFY(!findDialog(QStringLiteral("deletePhotoDialog")));
        QCOMPARE(db().getPhotosForFind(findId_).size(), rowGone ? 1 : 2);
        QCOMPARE(!QFileInfo::exists(victim.localPath), fileGone);
        // The other photo's file must survive every answer.
        QVERIFY(QFileInfo::exists(keep.localPath));
        QCOMPARE(section_->tiles().size(), rowGone ? 1 : 2);
        QCOMPARE(changed.size(), rowGone ? 1 : 0);
        if (rowGone) {
            QCOMPARE(bar_->text(), QStringLiteral("Photo deleted"));
            QCOMPARE(bar_->kind(), MessageBar::Kind::Success);
        } else {
            QVERIFY(!bar_->isShowing());
        }
    }

    void aFailedDeleteShowsTheErrorAndKeepsRowAndFile() {
        const Photo photo = storePhoto(QStringLiteral("stay.jpg"));
        open();
        // The trigger aborts every row delete, so the confirmed delete fails.
        db().executeSql(QStringLiteral("CREATE TEMP TRIGGER photos_kept BEFORE DELETE ON photos "
                                       "BEGIN SELECT RAISE(ABORT, 'photos are kept'); END"));
        QTest::mouseClick(tile(0)->deleteButton(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("deletePhotoDialog"));
        QVERIFY(dialog);
        QVERIFY(reloadsAfter([dialog] {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        }));
        db().executeSql(QStringLiteral("DROP TRIGGER photos_kept"));
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY2(bar_->text().startsWith(QStringLiteral("Error saving: ")), qPrintable(bar_->text()));
        QVERIFY2(bar_->text().contains(QStringLiteral("photos are kept")), qPrintable(bar_->text()));
        QCOMPARE(db().getPhotosForFind(findId_).size(), 1);
        // The file is still there, so it is not removed when the row's delete fails.
        QVERIFY(QFileInfo::exists(photo.localPath));
        QCOMPARE(section_->tiles().size(), 1);
    }

    void deleteButtonShowsOnHoverOrFocusAndTheShadowGrows() {
        addPhotoRow(writeJpeg(QStringLiteral("h1.jpg")));
        addPhotoRow(writeJpeg(QStringLiteral("h2.jpg")));
        open();
        EditFindPhotoTile *t0 = tile(0);
        QVERIFY(!t0->deleteButton()->isShown());
        // hoverProgress runs from 0 to 1 and drives the shadow; it changes over time, hence the
        // QTRY checks that follow.
        QCOMPARE(t0->hoverProgress(), 0.0);
        QTest::mouseMove(t0, t0->rect().center());
        QTRY_VERIFY(t0->isHovered());
        QVERIFY(t0->deleteButton()->isShown());
        QTRY_COMPARE(t0->hoverProgress(), 1.0);
        // Onto the tile's own badge: still the hovered tile.
        QTest::mouseMove(t0->badge(), t0->badge()->rect().center());
        // Gives a leave event time to arrive; moving onto the tile's own child must not end the
        // hover.
        QTest::qWait(20);
        QVERIFY(t0->isHovered());
        QVERIFY(t0->deleteButton()->isShown());
        // Over to the next tile.
        QTest::mouseMove(tile(1), tile(1)->rect().center());
        QTRY_VERIFY(!t0->isHovered());
        QVERIFY(!t0->deleteButton()->isShown());
        QVERIFY(tile(1)->deleteButton()->isShown());
        // The shadow runs back to 0 once the pointer has gone.
        QTRY_COMPARE(t0->hoverProgress(), 0.0);
        // The keyboard shows it too, from the badge on.
        t0->badge()->setFocus();
        QVERIFY(t0->deleteButton()->isShown());
        t0->deleteButton()->setFocus();
        QVERIFY(t0->deleteButton()->isShown());
        section_->addButton(QStringLiteral("home"))->setFocus();
        QVERIFY(!t0->deleteButton()->isShown());
    }

    void badgeAndDeleteAreReachedByTabAndPressedByTheirAction() {
        addPhotoRow(writeJpeg(QStringLiteral("k1.jpg")));
        addPhotoRow(writeJpeg(QStringLiteral("k2.jpg")));
        open();
        // After the add buttons come each tile's badge and delete button, in the grid's order.
        section_->addButton(QStringLiteral("home"))->setFocus();
        QList<QWidget *> order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget();
        }
        QCOMPARE(order, (QList<QWidget *>{tile(0)->badge(), tile(0)->deleteButton(), tile(1)->badge(),
                                          tile(1)->deleteButton()}));
        QCOMPARE(tile(1)->deleteButton()->accessibleName(), QStringLiteral("Delete Photo"));
        QCOMPARE(tile(1)->deleteButton()->toolTip(), QStringLiteral("Delete Photo"));
        // Shown because Tab left the focus on it.
        QVERIFY(tile(1)->deleteButton()->isShown());

        // Space or Enter on the badge opens the type dialog, on the delete button the
        // confirmation; Escape closes them.
        for (const auto &[button, dialogName] : {std::pair<QWidget *, QString>{tile(0)->badge(), "photoTypeDialog"},
                                                 {tile(0)->deleteButton(), "deletePhotoDialog"}}) {
            for (Qt::Key k : {Qt::Key_Space, Qt::Key_Return}) {
                button->setFocus();
                QTest::keyClick(button, k);
                QDialog *opened = waitDialog(dialogName);
                QVERIFY2(opened, qPrintable(dialogName));
                QTest::keyClick(opened, Qt::Key_Escape);
                QTRY_VERIFY(!findDialog(dialogName));
            }
        }
        QDialog *types = nullptr;

        // The accessibility press of the badge and of the delete button open their dialogs.
        press(tile(0)->badge());
        types = waitDialog(QStringLiteral("photoTypeDialog"));
        QVERIFY(types);
        // Tile 0 is the first row, so choosing home here changes the first stored type. QTRY,
        // because the write and its reload are asynchronous.
        press(types->findChild<MenuItemButton *>(QStringLiteral("photoTypeOption_home")));
        QTRY_COMPARE(storedTypes().first(), std::optional<QString>(QStringLiteral("home")));
        press(tile(1)->deleteButton());
        QDialog *confirm = waitDialog(QStringLiteral("deletePhotoDialog"));
        QVERIFY(confirm);
        QTest::keyClick(confirm, Qt::Key_Escape);
        QTRY_VERIFY(!findDialog(QStringLiteral("deletePhotoDialog")));
        // Escape on the confirmation kept both rows.
        QCOMPARE(db().getPhotosForFind(findId_).size(), 2);

        // Deleting the last photo by keyboard leaves the focus in the grid, then on the add buttons.
        for (int left : {1, 0}) {
            EditFindPhotoDeleteButton *last = section_->tiles().last()->deleteButton();
            last->setFocus();
            QTest::keyClick(last, Qt::Key_Space);
            confirm = waitDialog(QStringLiteral("deletePhotoDialog"));
            QVERIFY(confirm);
            QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
            QTRY_COMPARE(section_->tiles().size(), left);
            // Worked out after the tiles shrank, so tile(0) is the one that remains.
            QWidget *expected = left ? static_cast<QWidget *>(tile(0)->deleteButton())
                                     : static_cast<QWidget *>(section_->addButton(QStringLiteral("field")));
            QTRY_COMPARE(window_->focusWidget(), expected);
        }

        // The add buttons say what they add.
        QCOMPARE(section_->addButton(QStringLiteral("cleaned"))->accessibleName(), QStringLiteral("Add photos: Cleaned"));
    }

    void textsFollowTheLanguage() {
        addPhotoRow(writeJpeg(QStringLiteral("l.jpg")), QStringLiteral("cleaned"));
        open();
        // The texts must change on a running section, without it being reopened.
        setLanguage(QStringLiteral("cs"));
        QCOMPARE(tile(0)->badge()->text(), QStringLiteral("Čištěný"));
        QCOMPARE(tile(0)->badge()->toolTip(), QStringLiteral("Změnit typ"));
        QCOMPARE(tile(0)->deleteButton()->accessibleName(), QStringLiteral("Smazat fotografii"));
        QCOMPARE(section_->addButton(QStringLiteral("field"))->text(), QStringLiteral("Terénní"));
        // Compared with the localisation's own count text, which now gives the cs string for one
        // photo.
        QCOMPARE(section_->findChild<QLabel *>(QStringLiteral("photosTitle"))->text(),
                 context_->l10n().editFindPhotos(1));
    }
};

KELMORA_TEST_MAIN_WIDGETS(EditFindPhotosUiTest)
#include "test_edit_find_photos_ui.moc"
