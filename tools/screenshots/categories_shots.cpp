// The categories page: empty, the default tree with counts and a hovered header, the dialog's
// duplicate message, the delete question and the error view.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "screens/desktop/categories/categories_desktop_screen.h"
#include "screens/desktop/categories/root_category_tile.h"
#include "screens/desktop/categories/root_tile_header.h"
#include "shots.h"
#include "support/dialog_waits.h"
#include "support/screen_host.h"

namespace {

// Fills the categories screen in steps within one row: it starts empty, then gets seeded data,
// then dialogs are opened, and finally the categories table is broken to show the error view.
class CategoriesShots : public QObject {
    Q_OBJECT

    CategoriesDesktopScreen *screen_ = nullptr;

    // A linear search by name over the screen's current tiles, returning nullptr when no tile
    // matches; callers look tiles up afresh rather than keeping them.
    RootCategoryTile *tile(const QString &name) {
        for (RootCategoryTile *t : screen_->tiles())
            if (t->category().name == name)
                return t;
        return nullptr;
    }

private slots:
    void shots_data() { Shots::addEveryLookRow(); }
    void shots() {
        QFETCH(QString, language);
        QFETCH(QString, theme);
        ScreenHost host(ScreenHost::Options{.size = {1000, 760}, .language = language, .theme = theme});
        QVERIFY(host.show());
        AppDatabase &db = *host.context()->databaseProvider()->database();
        screen_ = new CategoriesDesktopScreen(host.context(), host.window());
        host.layout()->addWidget(screen_);
        screen_->show();
        // The first load is polled until it ends; the empty screen is captured before any data
        // exists.
        QTRY_VERIFY(!screen_->isLoading());
        Shots::save(host.window(), QStringLiteral("categories_empty"), 300);

        // The names used below (Antické, Keramika, Mince) must be among the seeded defaults, or
        // the lookups and the QVERIFY further down fail.
        db.seedDefaultCategories();
        // Returns the id column of the first row whose name matches.
        auto idOf = [&](const QString &name) {
            return db.querySql(QStringLiteral("SELECT id FROM categories WHERE name = ?"), {name}).first().readInt(QStringLiteral("id"));
        };
        // One find goes into each of two categories, so those tiles show non-zero counts.
        for (const QString &category : {QStringLiteral("Antické"), QStringLiteral("Keramika")})
            db.insertFind(FindsCompanion{.name = QString("f"), .material = QString("Bronz"), .condition = QString("ok"),
                                         .latitude = 50.0, .longitude = 15.0,
                                         .discoveryDate = QDateTime::fromSecsSinceEpoch(1700000000),
                                         .categoryId = idOf(category)});
        screen_->loadData();
        // Unlike the first load, this check expects loading to have ended by the time loadData
        // returns.
        QVERIFY(!screen_->isLoading());
        QVERIFY(tile(QStringLiteral("Mince")) && tile(QStringLiteral("Keramika")));
        // Collapsing Mince and hovering the Keramika header at (300, 20) sets up the tree shot
        // with a hovered header.
        tile(QStringLiteral("Mince"))->setExpanded(false);
        QTest::mouseMove(tile(QStringLiteral("Keramika"))->header(), QPoint(300, 20));
        Shots::save(host.window(), QStringLiteral("categories_tree"), 300);

        QTest::mouseClick(tile(QStringLiteral("Keramika"))->header()->addButton(), Qt::LeftButton);
        QDialog *dialog = waitDialog(QStringLiteral("categoryDialog"));
        QVERIFY(dialog);
        // The new category's name is entered and confirmed so the dialog shows its duplicate
        // message, which is then captured.
        dialog->findChild<QLineEdit *>(QStringLiteral("categoryNameField"))->setText(QStringLiteral("prsteny"));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm")), Qt::LeftButton);
        Shots::save(dialog, QStringLiteral("categories_dialog_duplicate"), 300);
        // reject() closes the dialog without saving anything.
        dialog->reject();
        QTest::mouseClick(tile(QStringLiteral("Keramika"))->header()->deleteButton(), Qt::LeftButton);
        QDialog *confirm = waitDialog(QStringLiteral("categoryDeleteDialog"));
        Shots::save(confirm, QStringLiteral("categories_delete"), 300);
        QVERIFY(confirm);
        confirm->reject();

        // With the table renamed, the next load's query fails, and the screen shows its error
        // view.
        db.executeSql(QStringLiteral("ALTER TABLE categories RENAME TO categories_away"));
        screen_->loadData();
        Shots::save(host.window(), QStringLiteral("categories_error"), 300);
    }
};

}  // namespace

std::unique_ptr<QObject> Shots::categories() { return std::make_unique<CategoriesShots>(); }

#include "categories_shots.moc"
