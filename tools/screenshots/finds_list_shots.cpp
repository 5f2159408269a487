// The finds list: welcome, a full page with thumbnails, the chips, the open filter and sort
// menus and the PDF progress.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "shots.h"
#include "support/image_files.h"
#include "support/menu_rows.h"
#include "support/screen_host.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/progress_dialog.h"

namespace {

// Opens the list screen twice, first on an empty database for the welcome view and then after
// seeding, and captures the filter chips, both menus and a progress dialog.
class FindsListShots : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // A raw pointer that is deleted by hand between phases and at the end of the row.
    FindsListDesktopScreen *screen_ = nullptr;

    void openScreen(ScreenHost &host) {
        screen_ = new FindsListDesktopScreen(host.context(), host.window());
        host.layout()->addWidget(screen_);
        // The spy is created before show(), so the load signal that follows is not missed.
        QSignalSpy loaded(screen_, &FindsListDesktopScreen::findsLoaded);
        screen_->show();
        QVERIFY(loaded.wait(5000));
    }

    // Values have the form "kind:value", for example "material:Bronz". If no row carries the
    // value, QVERIFY2 reports that value.
    void pickFilter(const QString &value) {
        screen_->openFilterMenu();
        QMenu *menu = screen_->filterMenu();
        QTRY_VERIFY(menu->isVisible());
        MenuItemButton *item = menuRowWithValue(menu, value);
        QVERIFY2(item, qPrintable(value));
        QTest::mouseClick(item, Qt::LeftButton);
    }

    // Six finds in a category tree and an area, all but one with a photo.
    void seed(AppDatabase &db) {
        const qint64 cat = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Coins")});
        const qint64 kid = db.insertCategory(CategoriesCompanion{.name = QStringLiteral("Denars"), .parentId = cat});
        const qint64 area = db.insertProspection(ProspectionsCompanion{
            .name = QStringLiteral("North field"), .pointsJson = QStringLiteral("[]"), .pointCount = 0,
            .color = QStringLiteral("#1E88E5")});
        const char *materials[] = {"Bronz", "Keramika", "Sklo", "Kámen", "Kost", "Železo"};
        // Even indexes go to Coins and odd ones to its child Denars. Finds 0 and 3 are favourites,
        // depths are 0, 7, ... 35, and the notes grow with i.
        for (int i = 0; i < 6; ++i) {
            FindsCompanion c;
            c.name = QStringLiteral("Find with a longer name %1").arg(i);
            c.material = QString::fromUtf8(materials[i]);
            c.condition = QStringLiteral("good");
            c.depth = i * 7;
            c.latitude = 49.123456 + i;
            c.longitude = 16.5;
            c.discoveryDate = QDateTime(QDate(2024, 1, 1).addDays(i), QTime(12, 0));
            c.notes = QStringLiteral("Found near the old oak; ").repeated(i + 1);
            c.localityType = QStringLiteral("field");
            c.categoryId = i % 2 ? kid : cat;
            c.prospectionId = area;
            c.isFavorite = i % 3 == 0;
            const qint64 id = db.insertFind(c);
            // Find 4 gets no photo, so its list entry has no thumbnail.
            if (i == 4)
                continue;
            const QString file = dir_.filePath(QStringLiteral("shot%1.jpg").arg(i));
            QVERIFY(ImageFiles::write(file, ImageFiles::jpeg(QSize(800, 600), i % 2)));
            // Every photo row uses the same display name but its own file.
            db.insertPhoto(PhotosCompanion::insert(id, QStringLiteral("shot.jpg"), file));
        }
    }

private slots:
    void shots_data() { ScreenHost::addLookRows(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{
            .size = {1100, 820}, .language = language, .theme = theme, .scriptedDialogs = true});
        QVERIFY(host.show());
        openScreen(host);
        Shots::save(screen_, QStringLiteral("finds_welcome"));
        // The empty screen is deleted so that the next one loads the seeded data from scratch.
        delete screen_;

        seed(*host.context()->databaseProvider()->database());
        openScreen(host);
        Shots::save(screen_, QStringLiteral("finds_page"), 50);
        // Only find 0 has the material Bronz, and it is also a favourite, so both filters together
        // still leave a result.
        pickFilter(QStringLiteral("material:Bronz"));
        auto *favourites = screen_->findChild<QWidget *>(QStringLiteral("favoritesButton"));
        QVERIFY(favourites);
        QTest::mouseClick(favourites, Qt::LeftButton);
        Shots::save(screen_, QStringLiteral("finds_chips"), 50);
        screen_->openFilterMenu();
        QTRY_VERIFY(screen_->filterMenu()->isVisible());
        Shots::save(screen_->filterMenu(), QStringLiteral("finds_filter_menu"));
        screen_->filterMenu()->close();
        screen_->openSortMenu();
        QTRY_VERIFY(screen_->sortMenu()->isVisible());
        Shots::save(screen_->sortMenu(), QStringLiteral("finds_sort_menu"));
        screen_->sortMenu()->close();
        // The progress dialog is built here directly with the export message and set to step 2 of
        // 6, rather than being started by a real export.
        auto *dialog = new ProgressDialog(QStringLiteral("pdfProgressDialog"), host.context()->l10n().exportPdfProgress(), screen_);
        dialog->setProgress(2, 6);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        Shots::save(dialog, QStringLiteral("finds_pdf_progress"));
        dialog->finish();
        // The screen is deleted before the host goes out of scope at the end of the row.
        delete screen_;
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::findsList() { return std::make_unique<FindsListShots>(); }

#include "finds_list_shots.moc"
