// The photo gallery on a small catalogue in the test's own data folder, driven through its real
// widgets: filters and groups, the column keys and buttons, the viewer's steps and clicks, the
// detail links and what a deleted find leaves, the empty and error pages, and a large catalogue.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QToolButton>
#include <QWheelEvent>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/gallery/gallery_desktop_screen.h"
#include "screens/desktop/gallery/gallery_filter.h"
#include "screens/desktop/gallery/gallery_loader.h"
#include "support/image_files.h"
#include "utils/app_colors.h"
#include "utils/app_theme.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "providers/theme_provider.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/find_link_button.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/zoom_pan_view.h"

namespace {

// One recorded call of the find detail opener that init() installs. The tests compare its find id,
// list size and index, and later call onClosed themselves to play the detail page's answer back
// into the gallery.
struct DetailCall {
    qint64 findId;
    int listSize;
    int index;
    // Kept so that a test can answer for the detail page after the fact: detailLinks passes false
    // to leave the gallery unchanged, and true to make the gallery treat the find as deleted.
    AppContext::ResultCallback onClosed;
};

// Takes the keys the page lets through (the home screen's place).
class KeyHost : public QWidget {
public:
    // Keys in the order they arrived. viewerClosesByEscapeBackdropAndButtonOnly expects this list
    // to stay empty, which shows the gallery consumed Escape rather than letting it reach its
    // parent.
    QList<int> keys;

protected:
    // The base handler is not called, so each key that reaches the host stops here once it is
    // recorded.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

}  // namespace

// Every test gets a fresh ScreenHost in init(), and most open one gallery screen inside it. The
// members hold per-test state: init() clears it and cleanup() tears it down.
class GalleryScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> screenHost_;
    // Owned by screenHost_, so it is valid only between init() and cleanup().
    AppContext *context_ = nullptr;
    KeyHost *host_ = nullptr;  // the screens' parent, inside the host's window
    // Held in a unique_ptr because context_ keeps only a raw pointer to it. cleanup() resets it
    // after the host that owns the context.
    std::unique_ptr<HomeNavigator> navigator_;
    // The indexes passed to the navigator callback, in call order. emptyCatalogue expects exactly
    // one call, with index 3.
    QList<int> navigations_;
    QList<DetailCall> details_;
    GalleryDesktopScreen *screen_ = nullptr;
    // Maps a photo's filename to its database id and is filled by addPhoto. Each seed uses unique
    // filenames, so rowOf's lookup is unambiguous. seedStreamed inserts its rows directly and
    // leaves this map untouched.
    QHash<QString, qint64> photoIds_;

    // Reached through the provider each time, so it always follows whichever database the provider
    // currently holds.
    AppDatabase &db() { return *context_->databaseProvider()->database(); }

    QString photosDir() const { return TestEnv::dataFolder() + QStringLiteral("/photos"); }

    // Inserts with an explicit id, so finds get exactly the ids that the photo rows and the
    // expectations use: 2 and 10 in seed, 1 to 1800 in seedStreamed.
    void addFind(qint64 id, const QString &name) {
        FindsCompanion c = sampleFind(name, 49.2, 16.6, QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
        c.id = id;
        db().insertFind(c);
    }

    // A photo row whose file exists unless `withFile` is false.
    qint64 addPhoto(qint64 findId, const QString &name, const std::optional<QString> &type, bool withFile = true) {
        // The find id prefix keeps two photos with the same filename under different finds from
        // sharing one file.
        const QString path = photosDir() + QStringLiteral("/%1_%2").arg(findId).arg(name);
        if (withFile)
            ImageFiles::write(path, ImageFiles::jpeg(QSize(120, 90)));
        // std::nullopt is stored as a null type column. seed relies on this for b.jpg, which the
        // field filter still matches.
        const qint64 id = db().insertPhoto(PhotosCompanion::insert(
            findId, name, path, {}, type ? NullableValue<QString>(*type) : NullableValue<QString>()));
        photoIds_.insert(name, id);
        return id;
    }

    // Finds 2 and 10 and a photo row of find 999, which does not exist.
    void seed() {
        // The expected result is seven photos in three groups, Fibula (a, b, c), Coin (d, e, f)
        // and the orphan #999 (g), in that order.
        addFind(2, QStringLiteral("Fibula"));
        addFind(10, QStringLiteral("Coin"));
        addPhoto(2, QStringLiteral("a.jpg"), QStringLiteral("field"));
        addPhoto(2, QStringLiteral("b.jpg"), std::nullopt);
        addPhoto(2, QStringLiteral("c.jpg"), QStringLiteral("cleaned"));
        addPhoto(10, QStringLiteral("d.jpg"), QStringLiteral("home"));
        addPhoto(10, QStringLiteral("e.jpg"), QStringLiteral("other"));
        addPhoto(10, QStringLiteral("f.jpg"), QStringLiteral("Cleaned"));
        // Foreign keys are off only around g.jpg, so that its row can point at find 999, which was
        // never inserted. Turning them back on makes later inserts checked again.
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = OFF"));
        addPhoto(999, QStringLiteral("g.jpg"), QStringLiteral("field"));
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
    }

    void openScreen() {
        // Parented to host_, so tearing down the host deletes the screen; cleanup() only clears
        // the pointer.
        screen_ = new GalleryDesktopScreen(context_, host_);
        screen_->setGeometry(0, 0, 1100, 800);
        // The spy is made before show(), so a load that finishes while the screen is being shown
        // is still counted.
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        screen_->show();
        // Waits up to ten seconds for the first load to report itself done.
        QVERIFY(loaded.wait(10000));
    }

    template <typename T = QWidget>
    T *child(const char *name) {
        // findChild searches recursively through all descendants by object name.
        T *w = screen_->findChild<T *>(QString::fromLatin1(name));
        // Warns and returns null, and the warning names the object the test asked for.
        if (!w)
            qWarning("no child %s", name);
        return w;
    }

    // The label reads "N photos" with no filter and "shown / total photos" under a filter, for
    // example "3 / 7 photos".
    QString counter() { return child<QLabel>("galleryCounter")->text(); }

    QStringList headers() {
        PhotoGridModel *m = screen_->grid()->gridModel();
        QStringList out;
        // One title per group, in grid order. An orphan group's title is "#" followed by its find
        // id, as the expectations in filtersCountAndGroup show.
        for (int g = 0; g < m->groupCount(); ++g)
            out << m->title(g);
        return out;
    }

    QModelIndex rowOf(const QString &photoName) {
        PhotoGridModel *m = screen_->grid()->gridModel();
        // Headers and tiles are rows of one flat model, and rowOfPhoto turns a photo id into its
        // row there.
        return m->index(m->rowOfPhoto(photoIds_.value(photoName)));
    }

    QModelIndex headerOf(int group) {
        PhotoGridModel *m = screen_->grid()->gridModel();
        // groupStartRow gives the row of the group's header, which sits just before the group's
        // first tile.
        return m->index(m->groupStartRow(group));
    }

    void clickAt(const QModelIndex &index, QPoint offset = QPoint(-1, -1)) {
        const QRect r = screen_->grid()->visualRect(index);
        // An offset counts from the tile's top-left corner. The default (-1, -1) means the centre,
        // and any offset with x of 0 or more is used as given.
        const QPoint at = offset.x() < 0 ? r.center() : r.topLeft() + offset;
        // The pointer moves first, so any hover tracking sees it over the tile before the click
        // lands.
        QTest::mouseMove(screen_->grid()->viewport(), at);
        QTest::mouseClick(screen_->grid()->viewport(), Qt::LeftButton, {}, at);
    }

    // Empty when no photo is selected, which the tests read as the viewer showing nothing.
    QString shownPhoto() { return screen_->selectedPhoto() ? screen_->selectedPhoto()->filename : QString(); }

    void openViewerOn(const QString &photoName) {
        clickAt(rowOf(photoName));
        QVERIFY(screen_->viewer()->isOpen());
        QCOMPARE(shownPhoto(), photoName);
    }

    // The colour under a tile's badge, as painted.
    QColor badgeColour(const QString &photoName) {
        // Waits up to about two seconds (100 × 20 ms) for every visible tile to get its thumbnail,
        // so the grab does not catch placeholders.
        for (int i = 0; i < 100 && screen_->grid()->visibleTilesWithoutImage() > 0; ++i)
            QTest::qWait(20);
        const QImage shot = screen_->grid()->viewport()->grab().toImage();
        const QRect r = screen_->grid()->visualRect(rowOf(photoName));
        // Samples 5 px in from the tile's left edge and 6 px above its bottom. The grab is in
        // device pixels, so at a ratio of 2 the logical point (105, 194) is read at (210, 388).
        return shot.pixelColor(QPoint(r.left() + 5, r.bottom() - 6) * shot.devicePixelRatio());
    }


    // A catalogue that loads in several chunks: find 1 has more photos than the first chunk
    // holds, finds 700 and 701 do not exist, and the photo rows go in shuffled so that ids
    // interleave across finds. No files: every tile is a placeholder. Returns the photo count.
    int seedStreamed() {
        // A fixed seed makes the catalogue, and so any failure, the same on every run.
        QRandomGenerator rng(11);
        // Starts with kFirstChunk + 44 rows that all belong to find 1, so find 1 alone spills 44
        // photos past the first chunk.
        QList<qint64> findOfRow(GalleryLoader::kFirstChunk + 44, 1);
        for (qint64 f = 2; f <= 1800; ++f) {
            // Each of finds 2 to 1800 gets between 1 and 7 photos.
            const int n = 1 + int(rng.bounded(7));
            for (int i = 0; i < n; ++i)
                findOfRow << f;
        }
        // A Fisher–Yates shuffle of the find of each row. Ids are assigned in insert order, so
        // after the shuffle consecutive ids belong to unrelated finds.
        for (qsizetype i = findOfRow.size() - 1; i > 0; --i)
            std::swap(findOfRow[i], findOfRow[qsizetype(rng.bounded(quint32(i + 1)))]);
        // Row i gets types[i % 5], so each of the five kinds, including the null type, covers
        // about a fifth of the rows.
        const std::optional<QString> types[] = {QStringLiteral("field"), std::nullopt, QStringLiteral("cleaned"),
                                                QStringLiteral("home"), QStringLiteral("other")};
        // Foreign keys are off because some rows name finds 700 and 701, which are skipped below.
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = OFF"));
        // All inserts run in one transaction, which keeps this seed of thousands of rows short.
        db().transaction([&] {
            for (qint64 f = 1; f <= 1800; ++f)
                if (f != 700 && f != 701)
                    addFind(f, QStringLiteral("Find %1").arg(f));
            for (int i = 0; i < int(findOfRow.size()); ++i) {
                const std::optional<QString> &type = types[i % 5];
                // The paths point at files that are never written, so each tile stays a
                // placeholder.
                db().insertPhoto(PhotosCompanion::insert(findOfRow[i], QStringLiteral("p%1.jpg").arg(i),
                                                         photosDir() + QStringLiteral("/none_%1.jpg").arg(i), {},
                                                         type ? NullableValue<QString>(*type) : NullableValue<QString>()));
            }
        });
        db().executeSql(QStringLiteral("PRAGMA foreign_keys = ON"));
        // The number of photo rows, including those whose finds are missing. This total is what
        // the unfiltered counter should show.
        return int(findOfRow.size());
    }

    // What the grid shows: each group's title and photo ids, in order.
    QStringList shownGroups() {
        PhotoGridModel *m = screen_->grid()->gridModel();
        QStringList out;
        for (int g = 0; g < m->groupCount(); ++g) {
            QStringList ids;
            // Each group becomes "title:id,id,…". Comparing strings gives a readable diff when the
            // streamed grid differs from the one-pass expectation.
            for (const Photo &p : m->group(g).photos)
                ids << QString::number(p.id);
            out << m->title(g) + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
        return out;
    }

    // The same from the whole table, read at once.
    QStringList expectedGroups(const std::optional<QString> &filter) {
        QStringList out;
        // The expectation comes from GalleryFilter's own filtered and grouped over the whole table
        // in a single pass. Comparing it with the grid checks that chunked loading ends in the
        // same groups and order.
        for (const GalleryFilter::Group &g : GalleryFilter::grouped(GalleryFilter::filtered(db().getAllPhotos(), filter))) {
            const std::optional<Find> find = db().getFindById(g.findId);
            QStringList ids;
            for (const Photo &p : g.photos)
                ids << QString::number(p.id);
            // A missing find is titled "#id", matching the grid's orphan headers.
            out << (find ? find->name : QStringLiteral("#%1").arg(g.findId)) + QLatin1Char(':') + ids.join(QLatin1Char(','));
        }
        return out;
    }

    // Opens the page and runs midLoad once, when the first rows after the first screenful
    // come in; fails unless more rows still come in after it.
    void openScreenWithin(const std::function<void()> &midLoad) {
        screen_ = new GalleryDesktopScreen(context_, host_);
        screen_->setGeometry(0, 0, 1100, 800);
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        int inserts = 0;
        // Counts rowsInserted on the grid model. The first insert runs midLoad while later chunks
        // are still due, and inserts is read after the load ends.
        connect(screen_->grid()->gridModel(), &QAbstractItemModel::rowsInserted, screen_, [&] {
            if (inserts++ == 0)
                midLoad();
        });
        screen_->show();
        QVERIFY(loaded.wait(20000));
        // Fewer than two inserts means the whole load landed at once, so midLoad did not run
        // during streaming.
        QVERIFY2(inserts >= 2, "the load came in too few chunks to act during it");
    }

private slots:
    void init() {
        // A new host for each test, 1100 by 800 like the screens, in the light theme.
        screenHost_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1100, 800}, .theme = QStringLiteral("light")});
        context_ = screenHost_->context();
        navigations_.clear();
        details_.clear();
        photoIds_.clear();
        // The navigator only records the requested index instead of switching pages.
        navigator_ = std::make_unique<HomeNavigator>([this](int index) { navigations_ << index; });
        context_->setHomeNavigator(navigator_.get());
        // The opener records the call instead of opening a page, and keeps onClosed so that a test
        // can answer later.
        context_->setFindDetailOpener([this](AppContext *, const Find &find, const QList<Find> &list, int index,
                                             AppContext::ResultCallback onClosed) {
            details_.append(DetailCall{find.id, int(list.size()), index, std::move(onClosed)});
        });
        host_ = new KeyHost;
        screenHost_->layout()->addWidget(host_);
        QVERIFY(screenHost_->show());
        // Photos are deleted before finds, so that no photo row points at a deleted find while
        // foreign keys are on.
        for (const char *table : {"photos", "finds"})
            db().executeSql(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        // The photo folder is recreated empty, so files left by an earlier test cannot appear to
        // exist in this one.
        QDir(photosDir()).removeRecursively();
        QDir().mkpath(photosDir());
    }

    void cleanup() {
        // The pointer is cleared first, because resetting the host deletes the widget tree that
        // the screen belongs to.
        screen_ = nullptr;
        screenHost_.reset();
        // The navigator goes after the host, whose context held a pointer to it.
        navigator_.reset();
    }

    void filtersCountAndGroup_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<QStringList>("groups");
        // With no filter, the counter has no slash, and all three groups show, the orphan last.
        QTest::newRow("all") << "galleryChipAll" << "7 photos" << QStringList{"Fibula", "Coin", "#999"};
        // "field" also takes the photo without a type; "other" and "Cleaned" are no field photos.
        QTest::newRow("field") << "galleryChipField" << "3 / 7 photos" << QStringList{"Fibula", "#999"};
        // Only c.jpg matches, because f.jpg's type "Cleaned" differs in case.
        QTest::newRow("cleaned, exact case") << "galleryChipCleaned" << "1 / 7 photos" << QStringList{"Fibula"};
        QTest::newRow("home") << "galleryChipHome" << "1 / 7 photos" << QStringList{"Coin"};
    }
    void filtersCountAndGroup() {
        QFETCH(QString, chip);
        QFETCH(QString, counter);
        QFETCH(QStringList, groups);
        seed();
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("gallery"));
        QCOMPARE(this->counter(), QStringLiteral("7 photos"));
        auto *pill = child<FilterPill>(qPrintable(chip));
        QTest::mouseClick(pill, Qt::LeftButton);
        // A second click on the selected pill keeps it selected.
        QTest::mouseClick(pill, Qt::LeftButton);  // no toggling back
        QVERIFY(pill->isSelected());
        QCOMPARE(this->counter(), counter);
        QCOMPARE(headers(), groups);
        // Exactly one pill is selected at a time.
        for (const char *other : {"galleryChipAll", "galleryChipField", "galleryChipCleaned", "galleryChipHome"})
            if (chip != QLatin1String(other))
                QVERIFY(!child<FilterPill>(other)->isSelected());
    }

    // A screen reader hears the pills as radio buttons, the chosen one checked: here each is
    // chosen by the keyboard (focus walked there with Tab from the first pill, then Space).
    void filterPillsTellTheirSelection_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("name");
        QTest::newRow("field") << "galleryChipField" << "Field";
        QTest::newRow("cleaned") << "galleryChipCleaned" << "Cleaned";
        QTest::newRow("home") << "galleryChipHome" << "Home";
        QTest::newRow("back to all") << "galleryChipAll" << "All";
    }
    void filterPillsTellTheirSelection() {
        QFETCH(QString, chip);
        QFETCH(QString, name);
        seed();
        openScreen();
        const char *const pills[] = {"galleryChipAll", "galleryChipField", "galleryChipCleaned", "galleryChipHome"};
        // False when the pill has no accessible interface.
        auto checked = [this](const char *pill) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child<FilterPill>(pill));
            return iface && iface->state().checked;
        };
        QVERIFY(checked("galleryChipAll"));
        if (chip == QLatin1String("galleryChipAll")) {  // away first, so that All is chosen again
            QTest::mouseClick(child<FilterPill>("galleryChipHome"), Qt::LeftButton);
            QVERIFY(!checked("galleryChipAll"));
        }
        // Focus is set with a Tab reason, as if the Tab walk had started on the first pill.
        child<FilterPill>("galleryChipAll")->setFocus(Qt::TabFocusReason);
        auto *target = child<FilterPill>(qPrintable(chip));
        // At most four Tabs, one per pill, so if focus moves through the pills in order it reaches
        // the target within the loop.
        for (int i = 0; i < 4 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), target);
        // Space chooses the focused pill, just as a click would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(target->isSelected());
        for (const char *pill : pills) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(child<FilterPill>(pill));
            QVERIFY(iface);
            QCOMPARE(iface->role(), QAccessible::RadioButton);
            QVERIFY(iface->state().checkable);
            // Among the four pills, only the target reports checked.
            QCOMPARE(iface->state().checked, chip == QLatin1String(pill));
        }
        QAccessibleInterface *chosen = QAccessible::queryAccessibleInterface(target);
        // The accessible name is the pill's visible label, for example "Field".
        QCOMPARE(chosen->text(QAccessible::Name), name);
        // The press action chooses a pill too, and the state follows.
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(child<FilterPill>("galleryChipField"));
        QVERIFY(field->actionInterface());
        field->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(field->state().checked);
        // The earlier choice stays checked only if it was Field itself.
        QCOMPARE(chosen->state().checked, chip == QLatin1String("galleryChipField"));
    }

    void emptyFilterKeepsTheToolbar() {
        // A single field photo, so the cleaned filter leaves nothing.
        addFind(2, QStringLiteral("Fibula"));
        addPhoto(2, QStringLiteral("a.jpg"), QStringLiteral("field"));
        openScreen();
        QTest::mouseClick(child<FilterPill>("galleryChipCleaned"), Qt::LeftButton);
        // Zero shown of one, and the model is empty, but the counter stays visible. An empty
        // filter result is not the empty-catalogue page.
        QCOMPARE(counter(), QStringLiteral("0 / 1 photos"));
        QCOMPARE(screen_->grid()->gridModel()->rowCount(), 0);
        QVERIFY(child<QLabel>("galleryCounter")->isVisible());
    }

    void badgesAndTheOrphanGroup() {
        seed();
        openScreen();
        // The expected badge hue per photo. 'g' means green is strongest, 'b' means blue is
        // strongest, and 'o' means red > green > blue. Only the exact type "cleaned" and "home"
        // differ from the green of the others, "Cleaned" included.
        const QList<std::pair<const char *, char>> expected = {
            {"a.jpg", 'g'}, {"b.jpg", 'g'}, {"c.jpg", 'b'}, {"d.jpg", 'o'}, {"e.jpg", 'g'}, {"f.jpg", 'g'}};
        for (const auto &[name, kind] : expected) {
            const QColor c = badgeColour(QString::fromLatin1(name));
            if (kind == 'g')
                QVERIFY2(c.green() > c.red() && c.green() > c.blue(), name);
            else if (kind == 'b')
                QVERIFY2(c.blue() > c.red() && c.blue() > c.green(), name);
            else
                QVERIFY2(c.red() > c.green() && c.green() > c.blue(), name);
        }
        // The orphan's header and tile button lead nowhere.
        clickAt(headerOf(2));
        // The detail button's centre is computed on a tile-sized rect at the origin and then used
        // as an offset from the tile's top-left corner.
        clickAt(rowOf(QStringLiteral("g.jpg")),
                PhotoGridDelegate::detailButtonRect(QRect(QPoint(0, 0), QSize(screen_->grid()->tileSize(), screen_->grid()->tileSize()))).center());
        // Neither the orphan's header nor its tile button calls the opener.
        QCOMPARE(details_.size(), 0);
        // The click on the button did not open the viewer.
        QCOMPARE(shownPhoto(), QString());  // the button is not the tile
        // The tile's display text starts with its filename and carries no other find's name.
        const QString orphanName = screen_->grid()->gridModel()->data(rowOf(QStringLiteral("g.jpg"))).toString();
        QVERIFY2(!orphanName.contains(QStringLiteral("Fibula")) && orphanName.startsWith(QStringLiteral("g.jpg")),
                 qPrintable(orphanName));
    }

    void columns_data() {
        QTest::addColumn<QString>("how");  // a key name or a button's object name
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("viewerOpen");
        QTest::addColumn<int>("expected");
        // Plus and Equal lower the column count and Minus raises it, within 2 to 8. At a limit, or
        // with Control or Shift held, the count stays where it was.
        const int none = Qt::NoModifier;
        QTest::newRow("plus") << "key" << int(Qt::Key_Plus) << none << 4 << false << 3;
        QTest::newRow("equals") << "key" << int(Qt::Key_Equal) << none << 4 << false << 3;
        QTest::newRow("keypad plus") << "key" << int(Qt::Key_Plus) << int(Qt::KeypadModifier) << 4 << false << 3;
        QTest::newRow("minus") << "key" << int(Qt::Key_Minus) << none << 4 << false << 5;
        QTest::newRow("keypad minus") << "key" << int(Qt::Key_Minus) << int(Qt::KeypadModifier) << 4 << false << 5;
        QTest::newRow("plus at 2") << "key" << int(Qt::Key_Plus) << none << 2 << false << 2;
        QTest::newRow("minus at 8") << "key" << int(Qt::Key_Minus) << none << 8 << false << 8;
        QTest::newRow("control plus") << "key" << int(Qt::Key_Plus) << int(Qt::ControlModifier) << 4 << false << 4;
        QTest::newRow("shift minus") << "key" << int(Qt::Key_Minus) << int(Qt::ShiftModifier) << 4 << false << 4;
        QTest::newRow("plus, viewer open") << "key" << int(Qt::Key_Plus) << none << 4 << true << 3;
        QTest::newRow("minus, viewer open") << "key" << int(Qt::Key_Minus) << none << 4 << true << 5;
        QTest::newRow("smaller button") << "galleryColumnsLess" << 0 << none << 4 << false << 5;
        QTest::newRow("larger button") << "galleryColumnsMore" << 0 << none << 4 << false << 3;
        QTest::newRow("smaller button at 8") << "galleryColumnsLess" << 0 << none << 8 << false << 8;
        QTest::newRow("larger button at 2") << "galleryColumnsMore" << 0 << none << 2 << false << 2;
    }
    void columns() {
        QFETCH(QString, how);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, start);
        QFETCH(bool, viewerOpen);
        QFETCH(int, expected);
        seed();
        openScreen();
        QVERIFY(screen_->grid()->hasFocus());
        // changeGridSize takes a delta from the current count, so a start of 8 from the default 4
        // passes +4.
        screen_->changeGridSize(start - screen_->columnCount());
        QCOMPARE(screen_->columnCount(), start);
        if (viewerOpen)
            openViewerOn(QStringLiteral("a.jpg"));
        if (how == QLatin1String("key")) {
            QWidget *target = QApplication::focusWidget();
            // The key goes to whatever has focus: the grid, or the viewer or one of its children
            // when the viewer is open.
            QVERIFY(target == screen_->grid() || (viewerOpen && screen_->viewer()->isAncestorOf(target)) ||
                    target == screen_->viewer());
            QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        } else {
            auto *button = child<QToolButton>(qPrintable(how));
            // At a limit the button is disabled, so the click leaves the count alone.
            QCOMPARE(button->isEnabled(), expected != start);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(screen_->columnCount(), expected);
        QCOMPARE(screen_->grid()->columnCount(), expected);
        QCOMPARE(child<QLabel>("galleryColumnsCount")->text(), QString::number(expected));
        // Column keys work with the viewer open and do not close it.
        QCOMPARE(screen_->viewer()->isOpen(), viewerOpen);
        // Less is enabled below 8 and More above 2.
        QCOMPARE(child<QToolButton>("galleryColumnsLess")->isEnabled(), expected < 8);
        QCOMPARE(child<QToolButton>("galleryColumnsMore")->isEnabled(), expected > 2);
    }

    void refreshResetsColumnsAndKeepsTheFilter() {
        seed();
        openScreen();
        // From the default 4 columns to 7, then the home filter, before the refresh.
        screen_->changeGridSize(+3);
        QTest::mouseClick(child<FilterPill>("galleryChipHome"), Qt::LeftButton);
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        QTest::mouseClick(child<QToolButton>("galleryRefresh"), Qt::LeftButton);
        // The refresh shows the loading page at once, before the load finishes.
        QCOMPARE(screen_->bodyState(), QStringLiteral("loading"));
        QVERIFY(loaded.wait(10000));
        // The columns go back to the default 4, while the filter and the grid's focus are kept.
        QCOMPARE(screen_->columnCount(), 4);
        QCOMPARE(screen_->typeFilter(), std::optional<QString>(QStringLiteral("home")));
        QCOMPARE(counter(), QStringLiteral("1 / 7 photos"));
        QVERIFY(screen_->grid()->hasFocus());
    }

    void viewerSteps() {
        seed();
        openScreen();
        openViewerOn(QStringLiteral("c.jpg"));
        QWidget *viewer = screen_->viewer();
        // Opening the viewer moves focus into it.
        QVERIFY(viewer->hasFocus());
        QCOMPARE(child<QLabel>("galleryViewerFileName")->text(), QStringLiteral("c.jpg"));
        QTest::keyClick(viewer, Qt::Key_Right);  // across the groups
        // c.jpg is the last photo of Fibula and d.jpg the first of Coin, so one step crosses a
        // group border.
        QCOMPARE(shownPhoto(), QStringLiteral("d.jpg"));
        QTest::mouseClick(screen_->viewer()->previousButton(), Qt::LeftButton);
        QCOMPARE(shownPhoto(), QStringLiteral("c.jpg"));
        // Ten steps are more than the seven photos, so the viewer must stop at the last one.
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(viewer, Qt::Key_Right);
        QCOMPARE(shownPhoto(), QStringLiteral("g.jpg"));  // no wrap at the end
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(viewer, Qt::Key_Left);
        QCOMPARE(shownPhoto(), QStringLiteral("a.jpg"));  // nor at the start
    }

    void viewerUnderAFilter() {
        seed();
        openScreen();
        // One photo left of several: the step buttons are there and do nothing.
        QTest::mouseClick(child<FilterPill>("galleryChipCleaned"), Qt::LeftButton);
        // Under the cleaned filter only c.jpg is left.
        openViewerOn(QStringLiteral("c.jpg"));
        // The buttons stay visible even with nothing to step to.
        QVERIFY(screen_->viewer()->nextButton()->isVisible());
        QTest::mouseClick(screen_->viewer()->nextButton(), Qt::LeftButton);
        QTest::keyClick(screen_->viewer(), Qt::Key_Left);
        QCOMPARE(shownPhoto(), QStringLiteral("c.jpg"));
        // The shown photo filtered out: no jump to the first of the others.
        QTest::mouseClick(child<FilterPill>("galleryChipAll"), Qt::LeftButton);
        // d.jpg is shown directly, then the field filter hides it, since its type is home.
        screen_->showPhotoDetail(*screen_->grid()->gridModel()->photo(rowOf(QStringLiteral("d.jpg")).row()));
        screen_->setFilter(QStringLiteral("field"));
        QTest::keyClick(screen_->viewer(), Qt::Key_Right);
        QTest::keyClick(screen_->viewer(), Qt::Key_Left);
        // While the shown photo is outside the filtered list, stepping changes nothing.
        QCOMPARE(shownPhoto(), QStringLiteral("d.jpg"));
    }

    void viewerClosesByEscapeBackdropAndButtonOnly() {
        seed();
        openScreen();
        openViewerOn(QStringLiteral("a.jpg"));
        QSignalSpy shown(screen_->viewer(), &PhotoViewerOverlay::photoShown);
        // Waits for the photo to show, unless decoding already ended before the spy existed.
        QVERIFY(shown.wait(5000) || !screen_->viewer()->isDecoding());
        // A click on the image itself keeps the viewer open.
        QTest::mouseClick(screen_->viewer()->zoomView(), Qt::LeftButton);
        QVERIFY(screen_->viewer()->isOpen());
        // A point 4 px from the left edge, away from the image, counts as the backdrop.
        QTest::mouseClick(screen_->viewer(), Qt::LeftButton, {}, QPoint(4, 300));
        QVERIFY(!screen_->viewer()->isOpen());
        // Closing the viewer gives focus back to the grid.
        QVERIFY(screen_->grid()->hasFocus());
        openViewerOn(QStringLiteral("a.jpg"));
        QTest::keyClick(screen_->viewer(), Qt::Key_Escape);
        QVERIFY(!screen_->viewer()->isOpen());
        QCOMPARE(host_->keys, QList<int>());  // Escape stayed on page 2
        openViewerOn(QStringLiteral("a.jpg"));
        QTest::mouseClick(screen_->viewer()->closeButton(), Qt::LeftButton);
        QVERIFY(!screen_->viewer()->isOpen());
    }

    void viewerWheelAndMissingFile() {
        addFind(2, QStringLiteral("Fibula"));
        addPhoto(2, QStringLiteral("a.jpg"), QStringLiteral("field"));
        // gone.jpg has a row but no file.
        addPhoto(2, QStringLiteral("gone.jpg"), QStringLiteral("field"), false);
        openScreen();
        openViewerOn(QStringLiteral("a.jpg"));
        ZoomPanView *zoom = screen_->viewer()->zoomView();
        const QPointF at(zoom->width() / 2.0, zoom->height() / 2.0);
        // One wheel notch of 120 forward.
        QWheelEvent away(at, zoom->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(zoom, &away);
        // One notch scales by 1.1.
        QVERIFY(qAbs(zoom->scale() - 1.1) < 1e-9);
        // The point under the pointer stays fixed while zooming.
        QCOMPARE(zoom->transform().map(at), at);  // zoomed about the pointer
        QTest::keyClick(screen_->viewer(), Qt::Key_Right);
        QCOMPARE(shownPhoto(), QStringLiteral("gone.jpg"));
        // A missing file puts the zoom view into its error state.
        QVERIFY(zoom->isError());
        // The error view covers the viewer, so the same backdrop point now lands on it.
        QCOMPARE(zoom->geometry(), screen_->viewer()->rect());
        QTest::mouseClick(zoom, Qt::LeftButton, {}, QPoint(4, 300));
        QVERIFY(screen_->viewer()->isOpen());  // the error icon's area is the whole viewer
        QTest::keyClick(screen_->viewer(), Qt::Key_Escape);
        openViewerOn(QStringLiteral("a.jpg"));
        // The zoom from before is reset.
        QCOMPARE(zoom->scale(), 1.0);  // a new opening starts afresh
    }

    void detailLinks() {
        seed();
        openScreen();
        // Three routes to a detail: Fibula's header, Coin's tile button and the viewer's link.
        // Together they give three opener calls, for find ids 2, 10 and 2.
        clickAt(headerOf(0));
        clickAt(rowOf(QStringLiteral("d.jpg")), PhotoGridDelegate::detailButtonRect(QRect(QPoint(0, 0), QSize(screen_->grid()->tileSize(), screen_->grid()->tileSize()))).center());
        QCOMPARE(shownPhoto(), QString());
        openViewerOn(QStringLiteral("b.jpg"));
        auto *link = child<FindLinkButton>("galleryViewerFindLink");
        QVERIFY(link->isVisible());
        QCOMPARE(link->text(), QStringLiteral("Fibula"));
        QTest::mouseClick(link, Qt::LeftButton);
        // The link opens the detail page without closing the viewer.
        QVERIFY(screen_->viewer()->isOpen());
        QCOMPARE(details_.size(), 3);
        const qint64 ids[] = {2, 10, 2};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(details_[i].findId, ids[i]);
            // Each call passes an empty list and index 0.
            QCOMPARE(details_[i].listSize, 0);
            QCOMPARE(details_[i].index, 0);
        }
        // The orphan's viewer has no link.
        screen_->closePhotoDetail();
        openViewerOn(QStringLiteral("g.jpg"));
        // The orphan's viewer hides the link.
        QVERIFY(!link->isVisible());
        screen_->closePhotoDetail();

        // The detail of find 2 answers false (nothing changes), then true: it was deleted.
        openViewerOn(QStringLiteral("b.jpg"));
        // An answer of false leaves the header as Fibula.
        details_[0].onClosed(false);
        QCOMPARE(headers().first(), QStringLiteral("Fibula"));
        // An answer of true makes find 2 count as deleted. Its header becomes "#2", FindKnownRole
        // turns false and the link hides. The viewer keeps b.jpg and can still step.
        details_[2].onClosed(true);
        QCOMPARE(headers().first(), QStringLiteral("#2"));
        QVERIFY(!screen_->grid()->gridModel()->data(headerOf(0), PhotoGridModel::FindKnownRole).toBool());
        QVERIFY(!link->isVisible());
        QVERIFY(screen_->viewer()->isOpen());
        QCOMPARE(shownPhoto(), QStringLiteral("b.jpg"));
        QTest::keyClick(screen_->viewer(), Qt::Key_Right);
        QCOMPARE(shownPhoto(), QStringLiteral("c.jpg"));
        screen_->closePhotoDetail();
        // After the deletion, the header and tile button of find 2 make no further calls.
        const int before = int(details_.size());
        clickAt(headerOf(0));
        clickAt(rowOf(QStringLiteral("a.jpg")), PhotoGridDelegate::detailButtonRect(QRect(QPoint(0, 0), QSize(screen_->grid()->tileSize(), screen_->grid()->tileSize()))).center());
        QCOMPARE(int(details_.size()), before);
        // A detail that answers after the page went touches nothing.
        AppContext::ResultCallback late = details_[1].onClosed;
        delete screen_;
        screen_ = nullptr;
        late(true);
    }

    void enterOpensViewerOrDetail() {
        seed();
        openScreen();
        PhotoGridView *grid = screen_->grid();
        // With a header current, Return opens the detail page.
        grid->setCurrentIndex(headerOf(0));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(details_.size(), 1);
        // Down moves from the header to the first tile, Right to b.jpg, and keypad Enter opens the
        // viewer there.
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex(), rowOf(QStringLiteral("a.jpg")));
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(shownPhoto(), QStringLiteral("b.jpg"));
        // The accessible text gives the filename, the type's label and the find's name.
        QCOMPARE(grid->model()->data(rowOf(QStringLiteral("c.jpg")), Qt::AccessibleTextRole).toString(),
                 QStringLiteral("c.jpg, Cleaned, Fibula"));
    }

    void emptyCatalogue() {
        openScreen();
        // The empty-catalogue page; its button calls the navigator with index 3.
        QCOMPARE(screen_->bodyState(), QStringLiteral("empty"));
        const AppLocalizations &t = context_->l10n();
        QCOMPARE(screen_->stateView()->titleLabel()->text(), t.desktopGalleryNoPhotos());
        QTest::mouseClick(screen_->stateView()->button(), Qt::LeftButton);
        QCOMPARE(navigations_, QList<int>{3});
    }

    void failedLoadShowsTheErrorAndRetries() {
        seed();
        // The renamed table makes the load's query fail. Once the name is restored, the state
        // view's button retries.
        db().executeSql(QStringLiteral("ALTER TABLE photos RENAME TO photos_away"));
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("error"));
        QVERIFY(screen_->stateView()->messageLabel()->text().startsWith(QStringLiteral("Error: ")));
        db().executeSql(QStringLiteral("ALTER TABLE photos_away RENAME TO photos"));
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        QTest::mouseClick(screen_->stateView()->button(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen_->bodyState(), QStringLiteral("gallery"));
    }

    void streamedLoadKeepsOrderAndGroups_data() {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("type");  // empty: no filter
        QTest::newRow("all") << "galleryChipAll" << "";
        QTest::newRow("field") << "galleryChipField" << "field";
        QTest::newRow("cleaned") << "galleryChipCleaned" << "cleaned";
        QTest::newRow("home") << "galleryChipHome" << "home";
    }
    void streamedLoadKeepsOrderAndGroups() {
        QFETCH(QString, chip);
        QFETCH(QString, type);
        // An empty type column means no filter.
        const std::optional<QString> filter = type.isEmpty() ? std::nullopt : std::optional<QString>(type);
        const int total = seedStreamed();
        openScreen();
        // The filter is chosen after the load is complete.
        QTest::mouseClick(child<FilterPill>(qPrintable(chip)), Qt::LeftButton);
        const QStringList expected = expectedGroups(filter);
        QCOMPARE(shownGroups(), expected);
        int shown = 0;
        for (const QString &g : expected)
            shown += int(g.count(QLatin1Char(','))) + 1;
        QCOMPARE(counter(), filter ? QStringLiteral("%1 / %2 photos").arg(shown).arg(total)
                                   : QStringLiteral("%1 photos").arg(total));
        // A refresh under the filter streams grouped under it from the start.
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        // The reload runs under the chosen filter and must give the same groups.
        screen_->reload();
        QVERIFY(loaded.wait(20000));
        QCOMPARE(shownGroups(), expected);
    }

    void filterChangedDuringTheLoad() {
        const int total = seedStreamed();
        int cleaned = 0;
        for (const Photo &p : db().getAllPhotos())
            cleaned += p.photoType == std::optional<QString>(QStringLiteral("cleaned"));
        QString counterBefore, counterAfter;
        bool streaming = false;
        openScreenWithin([&] {
            streaming = screen_->isStreaming();
            counterBefore = counter();  // the whole load's count, not the rows so far
            QTest::mouseClick(child<FilterPill>("galleryChipCleaned"), Qt::LeftButton);
            counterAfter = counter();
        });
        // Confirms that midLoad ran while rows were still streaming in.
        QVERIFY(streaming);
        QCOMPARE(counterBefore, QStringLiteral("%1 photos").arg(total));
        QCOMPARE(counterAfter, QStringLiteral("%1 / %2 photos").arg(cleaned).arg(total));
        // The finished load under cleaned matches the one-pass result.
        QVERIFY(!screen_->isStreaming());
        QCOMPARE(shownGroups(), expectedGroups(QStringLiteral("cleaned")));
        QCOMPARE(counter(), counterAfter);
        // Back to all: every photo, in the grid's order.
        QTest::mouseClick(child<FilterPill>("galleryChipAll"), Qt::LeftButton);
        QCOMPARE(shownGroups(), expectedGroups(std::nullopt));
    }

    void restoreWaitsForTheLoad() {
        seedStreamed();
        DatabaseProvider *provider = context_->databaseProvider();
        // The pool's only thread held, so the load's worker is queued with its lease taken: it
        // cannot have finished before the restore is tried, however the machine is loaded.
        QThreadPool *pool = WorkerPool::instance();
        // The guard restores the old thread count on every exit.
        const int threads = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore gate;
        bool opened = false;
        // This task blocks the pool's only thread until the gate is released.
        pool->start([&gate] { gate.acquire(); });
        // If the test stops early, the guard opens the gate so that the blocking task ends.
        const auto release = qScopeGuard([&] {
            if (!opened)
                gate.release();
            pool->setMaxThreadCount(threads);
        });
        screen_ = new GalleryDesktopScreen(context_, host_);
        screen_->setGeometry(0, 0, 1100, 800);
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        screen_->show();
        // The screen's load holds a lease while it is still queued.
        QTRY_VERIFY_WITH_TIMEOUT(provider->hasWorkerLeases(), 5000);
        QString refused;
        try {
            // beginRestore should throw StateError while a lease is held. If it does not throw,
            // endRestore(false) closes the restore it began.
            provider->beginRestore();
            provider->endRestore(false);
        } catch (const StateError &e) {
            refused = QString::fromUtf8(e.what());
        }
        QVERIFY2(!refused.isEmpty(), "a restore began while the gallery's load held its worker");
        // With the gate open, the queued load runs and finishes, its lease ends, and then a
        // restore is allowed.
        gate.release();
        opened = true;
        QVERIFY(loaded.wait(20000));
        QCOMPARE(screen_->bodyState(), QStringLiteral("gallery"));
        QTRY_VERIFY_WITH_TIMEOUT(!provider->hasWorkerLeases(), 5000);
        provider->beginRestore();
        provider->endRestore(false);
    }

    void pageGoneDuringTheLoadLetsTheRestoreIn() {
        seedStreamed();
        DatabaseProvider *provider = context_->databaseProvider();
        QPointer<GalleryDesktopScreen> screen = new GalleryDesktopScreen(context_, host_);
        // On the model's first reset, with the load still holding its lease, the page is scheduled
        // for deletion.
        connect(screen->grid()->gridModel(), &QAbstractItemModel::modelReset, screen, [&] {
            QVERIFY(provider->hasWorkerLeases());
            screen->deleteLater();
        });
        screen->show();
        // Once the page is gone its lease must end, so that a restore can begin.
        QTRY_VERIFY_WITH_TIMEOUT(screen.isNull(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!provider->hasWorkerLeases(), 5000);
        provider->beginRestore();
        provider->endRestore(false);
    }

    void loadDuringARestoreShowsTheError() {
        seed();
        DatabaseProvider *provider = context_->databaseProvider();
        // The restore begins before the page opens, so the load fails with the state error. After
        // endRestore, the retry loads normally.
        provider->beginRestore();
        openScreen();
        QCOMPARE(screen_->bodyState(), QStringLiteral("error"));
        QCOMPARE(screen_->stateView()->messageLabel()->text(),
                 QStringLiteral("Error: Bad state: The catalogue is being restored from a backup"));
        provider->endRestore(false);
        QSignalSpy loaded(screen_, &GalleryDesktopScreen::photosLoaded);
        QTest::mouseClick(screen_->stateView()->button(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        QCOMPARE(screen_->bodyState(), QStringLiteral("gallery"));
        QCOMPARE(counter(), QStringLiteral("7 photos"));
    }

    void largeCatalogueStaysAFewWidgets() {
        // 20000 photos split between finds 1 and 2, with no type and no files.
        addFind(1, QStringLiteral("Many"));
        addFind(2, QStringLiteral("More"));
        db().transaction([&] {
            for (int i = 0; i < 20000; ++i)
                db().insertPhoto(PhotosCompanion::insert(1 + i % 2, QStringLiteral("p%1.jpg").arg(i),
                                                         photosDir() + QStringLiteral("/none_%1.jpg").arg(i)));
        });
        openScreen();
        QCOMPARE(counter(), QStringLiteral("20000 photos"));
        // Fewer than 80 widgets, so tiles are not widgets each.
        const int widgets = int(screen_->findChildren<QWidget *>().size());
        QVERIFY2(widgets < 80, qPrintable(QString::number(widgets)));
        // After scrolling halfway, rows are visible and the widget count is unchanged.
        screen_->grid()->verticalScrollBar()->setValue(screen_->grid()->verticalScrollBar()->maximum() / 2);
        QCoreApplication::processEvents();
        QVERIFY(!screen_->grid()->visibleRows().isEmpty());
        QCOMPARE(int(screen_->findChildren<QWidget *>().size()), widgets);
    }

    void resultAfterThePageWentIsDropped() {
        seed();
        auto *screen = new GalleryDesktopScreen(context_, host_);
        screen->show();
        // A short wait lets the load start before the page is deleted.
        QTest::qWait(1);  // the load has started
        delete screen;
        // The worker finishes in the meantime, and its result must reach nothing.
        QTest::qWait(300);  // its worker ends meanwhile; nothing is touched
        // The host has no gallery screen left.
        QVERIFY(host_->findChildren<GalleryDesktopScreen *>().isEmpty());
    }
};

// The test's main function, with widgets enabled.
KELMORA_TEST_MAIN_WIDGETS(GalleryScreenTest)
#include "test_gallery_desktop_screen_ui.moc"
