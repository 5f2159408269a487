/*
 * Drives the desktop categories screen through real clicks, key presses and pasted text, then
 * checks both the widgets and what the database holds afterwards. QtTest runs init before each
 * test and cleanup after it, so each test works on a fresh host. Most tests seed rows with
 * fillTree or direct inserts before calling makeScreen, so the first load sees that data. Helpers
 * find tiles, rows and the category dialog by category name or object name, and dismiss closes a
 * dialog in one of three ways. Failures are forced with SQL triggers or a renamed table, and the
 * tests then check the error bar, the view and the load count.
 */
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/categories_provider.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "screens/desktop/categories/categories_desktop_screen.h"
#include "screens/desktop/categories/expand_toggle_button.h"
#include "screens/desktop/categories/root_category_tile.h"
#include "screens/desktop/categories/root_tile_header.h"
#include "screens/desktop/categories/subcategory_row.h"
#include "support/screen_host.h"
#include "support/dialog_waits.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/message_bar.h"

namespace {
// Builds a find whose fields are all fixed except its category, so tests can put a known number of
// finds into chosen categories and check the counts shown.
FindsCompanion findIn(std::optional<qint64> category) {
    return FindsCompanion{.name = QString("f"), .material = QString("Bronz"), .condition = QString("ok"),
                          .latitude = 50.0, .longitude = 15.0,
                          .discoveryDate = QDateTime::fromSecsSinceEpoch(1700000000), .categoryId = category};
}

// The visible one of the buttons with that name (the empty state and the header both add).
QPushButton *visibleButton(QWidget *root, const QString &name) {
    // findChildren searches the whole subtree, so both same-named buttons are found. The first
    // visible one is returned, and nullptr means neither is shown.
    for (QPushButton *b : root->findChildren<QPushButton *>(name))
        if (b->isVisible())
            return b;
    return nullptr;
}

// Returns a placeholder naming the label when it is absent, so a QCOMPARE against it fails with a
// readable message instead of dereferencing null.
QString labelText(QWidget *root, const QString &name) {
    auto *l = root->findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

// The three ways dismiss closes a dialog. It is used as a data column in dismissingChangesNothing.
enum class Way { CancelButton, Escape, OutsideClick };
}  // namespace

// Needed so QTest::addColumn<Way> and QFETCH(Way, ...) can carry the enum through the test data.
Q_DECLARE_METATYPE(Way)

class CategoriesScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    // Borrowed from host_ and set again in each init; valid only between init and cleanup.
    AppContext *context_ = nullptr;
    QWidget *window_ = nullptr;
    // A QPointer so it reads null once the screen is deleted, as answerAfterThePageIsGoneIsDropped
    // does. Deleting it while null in makeScreen is then a no-op.
    QPointer<CategoriesDesktopScreen> screen_;
    MessageBar *bar_ = nullptr;

    AppDatabase &db() { return *context_->databaseProvider()->database(); }
    const AppLocalizations &l() { return context_->l10n(); }
    // The query must return at least one row with a column aliased n, read as an integer. Every
    // caller in this class aliases its result AS n.
    qint64 scalar(const QString &sql) { return db().querySql(sql).first().readInt(QStringLiteral("n")); }
    qint64 categoryCount() { return scalar(QStringLiteral("SELECT COUNT(*) AS n FROM categories")); }
    // Exact-name lookup of the id. Used after a save to find the row the dialog wrote, so the name
    // must exist.
    qint64 idOf(const QString &name) {
        return db().querySql(QStringLiteral("SELECT id AS n FROM categories WHERE name = ?"), {name}).first().readInt(QStringLiteral("n"));
    }
    // Names in the order getAllCategories returns them. Tests compare whole lists, so before/after
    // snapshots depend on that order being stable.
    QStringList storedNames() {
        QStringList out;
        for (const Category &c : db().getAllCategories())
            out << c.name;
        return out;
    }

    // Replaces any current screen with a new one in the host window's layout, then polls until the
    // first load has finished. Seed data must therefore be written before this call.
    void makeScreen() {
        delete screen_;
        screen_ = new CategoriesDesktopScreen(context_, window_);
        window_->layout()->addWidget(screen_);
        screen_->show();
        QTRY_VERIFY(!screen_->isLoading());
    }
    // Calls loadData directly and expects it to finish synchronously, unlike makeScreen, which
    // polls.
    void reload() {
        screen_->loadData();
        QVERIFY(!screen_->isLoading());
    }
    // Linear search of the root tiles by category name. nullptr when no root has that name, which
    // tests use to assert that something is not shown as a root.
    RootCategoryTile *tile(const QString &name) {
        for (RootCategoryTile *t : screen_->tiles())
            if (t->category().name == name)
                return t;
        return nullptr;
    }
    // Finds a subcategory row by its root's name and its own name; nullptr if either is not on the
    // page.
    SubcategoryRow *row(const QString &root, const QString &name) {
        RootCategoryTile *t = tile(root);
        if (!t)
            return nullptr;
        for (SubcategoryRow *r : t->rows())
            if (r->category().name == name)
                return r;
        return nullptr;
    }
    // The category dialog once open; "root", "sub:<root>" or "rename:<root>[/<child>]".
    QDialog *openCategoryDialog(const QString &how) {
        if (how == QLatin1String("root")) {
            QPushButton *add = visibleButton(screen_, QStringLiteral("categoriesAdd"));
            if (!add)
                return nullptr;
            QTest::mouseClick(add, Qt::LeftButton);
        } else if (how.startsWith(QLatin1String("sub:"))) {
            // mid(4) drops "sub:", so "sub:Keramika" clicks the add button on the Keramika tile.
            RootCategoryTile *t = tile(how.mid(4));
            if (!t)
                return nullptr;
            QTest::mouseClick(t->header()->addButton(), Qt::LeftButton);
        } else {
            // Any other prefix lands here. mid(7) drops "rename:" and the rest splits on '/', so
            // "rename:Mince/Antické" edits that row and "rename:Mince" edits the tile header.
            const QStringList path = how.mid(7).split(QLatin1Char('/'));
            if (path.size() == 1) {
                RootCategoryTile *t = tile(path[0]);
                if (!t)
                    return nullptr;
                QTest::mouseClick(t->header()->editButton(), Qt::LeftButton);
            } else {
                SubcategoryRow *r = row(path[0], path[1]);
                if (!r)
                    return nullptr;
                QTest::mouseClick(r->editButton(), Qt::LeftButton);
            }
        }
        QDialog *d = nullptr;
        // Polls up to 100 times with 5 ms waits, so at least half a second, because the dialog may
        // appear only after the click returns. Returns nullptr if it never does.
        for (int i = 0; i < 100 && !d; ++i) {
            d = findDialog(QStringLiteral("categoryDialog"));
            if (!d)
                QTest::qWait(5);
        }
        return d;
    }
    // Seeds three roots: Mince with child Antické, Šperky a ozdoby with child Prsteny, and
    // Keramika with no children. Many tests rely on these exact names and on Keramika being
    // childless.
    void fillTree() {
        const qint64 mince = db().insertCategory({.name = QString("Mince")});
        db().insertCategory({.name = QString("Antické"), .parentId = mince});
        const qint64 sperky = db().insertCategory({.name = QString("Šperky a ozdoby")});
        db().insertCategory({.name = QString("Prsteny"), .parentId = sperky});
        db().insertCategory({.name = QString("Keramika")});
    }
    void dismiss(QDialog *dialog, Way way) {
        switch (way) {
        case Way::CancelButton: {
            // The category dialog's cancel name is tried first, then the other name, so one call
            // serves both dialogs.
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogCancel"));
            if (!cancel)
                cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
            break;
        }
        case Way::Escape:
            // The popup holds the keyboard.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Escape);
            break;
        case Way::OutsideClick: {
            // Through the window system, as a person's click comes, and on the header's add
            // button, so a click that went on through would open another dialog.
            QPushButton *add = visibleButton(screen_, QStringLiteral("categoriesAdd"));
            QVERIFY(add);
            // The click position is the add button's center mapped from global to window
            // coordinates. It is sent to the window itself, so the press lands where the button is
            // even while the dialog is in front.
            QWindow *w = window_->windowHandle();
            QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFromGlobal(add->mapToGlobal(add->rect().center())));
            break;
        }
        }
    }

private slots:
    void init() {
        // A 1000 by 760 host per test. Its context, window and message bar are cached, and the
        // test fails if the host cannot be shown.
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 760}});
        context_ = host_->context();
        window_ = host_->window();
        bar_ = host_->bar();
        QVERIFY(host_->show());
    }
    // Destroys the host after each test; the cached pointers are not used again until the next
    // init sets them.
    void cleanup() { host_.reset(); }

    void nameRules_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");   // "required", "duplicate" or empty
        QTest::addColumn<QString>("stored");  // the new or renamed name when accepted
        QTest::addColumn<QString>("storedParent");

        const QString emoji = QStringLiteral("\U0001F600");
        // Each row gives where the dialog opens, the pasted text and the expected error. When the
        // save is accepted, it also gives the stored name and its parent's name, where an empty
        // parent means a root.
        QTest::newRow("empty") << "root" << "" << "required" << "" << "";
        QTest::newRow("spaces only") << "root" << "   " << "required" << "" << "";
        QTest::newRow("trimmed") << "root" << "  Nová  " << "" << "Nová" << "";
        // Compared against fillTree's Mince, so the duplicate check must ignore case.
        QTest::newRow("lower-case duplicate") << "root" << "mince" << "duplicate" << "" << "";
        QTest::newRow("upper-case duplicate") << "root" << "MINCE" << "duplicate" << "" << "";
        // SQLite's LOWER leaves Š alone; the page lower-cases fully.
        QTest::newRow("non-ASCII duplicate") << "root" << "ŠPERKY A OZDOBY" << "duplicate" << "" << "";
        // Antické is a child of Mince, yet a new root may not take its name, so names must be
        // unique across the whole tree, not just among siblings.
        QTest::newRow("root named like a child") << "root" << "antické" << "duplicate" << "" << "";
        QTest::newRow("child of another root") << "sub:Keramika" << "PRSTENY" << "duplicate" << "" << "";
        QTest::newRow("new child trimmed") << "sub:Keramika" << " Fragment " << "" << "Fragment" << "Keramika";
        // Renaming a category to a case variant of its own name is accepted, so the duplicate
        // check leaves out the category being edited.
        QTest::newRow("rename in other case") << "rename:Mince" << "MINCE" << "" << "MINCE" << "";
        QTest::newRow("rename onto another") << "rename:Mince" << "keramika" << "duplicate" << "" << "";
        QTest::newRow("rename child keeps parent") << "rename:Mince/Antické" << "Antické mince" << ""
                                                   << "Antické mince" << "Mince";
        // 101 pasted characters are kept as the first 100.
        QTest::newRow("101 pasted") << "root" << QString(101, QLatin1Char('a')) << "" << QString(100, QLatin1Char('a')) << "";
        // 121 code units; the cut may not split the 50th emoji.
        QTest::newRow("emoji at the limit") << "root" << QStringLiteral("a") + emoji.repeated(60) << ""
                                            << QStringLiteral("a") + emoji.repeated(49) << "";
    }
    void nameRules() {
        QFETCH(QString, how);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(QString, stored);
        QFETCH(QString, storedParent);
        fillTree();
        makeScreen();
        // Snapshot that proves a rejected save writes nothing.
        const QStringList before = storedNames();
        QDialog *dialog = openCategoryDialog(how);
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("categoryNameField"));
        QVERIFY(field);
        // A window of its own: the window system activates it a moment after it shows.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // selectAll followed by insert replaces the prefilled text, such as the old name in a
        // rename, the way a paste would.
        field->selectAll();
        field->insert(typed);  // as a paste
        // Whatever was pasted, the field must hold at most 100 code units and no broken surrogate
        // pair.
        QVERIFY(field->text().size() <= 100);
        QVERIFY(field->text().isValidUtf16());
        auto *confirm = dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm"));
        QTest::mouseClick(confirm, Qt::LeftButton);
        if (!error.isEmpty()) {
            QVERIFY(dialog->isVisible());
            QCOMPARE(labelText(dialog, QStringLiteral("categoryNameError")),
                     error == QLatin1String("required") ? l().categoryNameRequired() : l().categoryNameDuplicate());
            QCOMPARE(storedNames(), before);
            // Closed directly so the open dialog does not outlive the test.
            dialog->reject();
            return;
        }
        QTRY_VERIFY(!findDialog(QStringLiteral("categoryDialog")));
        QVERIFY(storedNames().contains(stored));
        // A rename keeps the category count unchanged; a root or sub opening adds exactly one.
        QCOMPARE(storedNames().size(), before.size() + (how.startsWith(QLatin1String("rename")) ? 0 : 1));
        const std::optional<Category> saved = db().getCategoryById(idOf(stored));
        // A root must have no parent; otherwise the saved parentId must equal the id of the named
        // parent.
        QCOMPARE(saved->parentId, storedParent.isEmpty() ? std::nullopt : std::optional<qint64>(idOf(storedParent)));
        // The page shows what the store holds.
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Tree);
        // The tree on the page must agree with the store: a root appears as a tile, and a child as
        // a row under its parent.
        const bool shownAsRoot = tile(stored) != nullptr;
        QCOMPARE(shownAsRoot, storedParent.isEmpty());
        if (!storedParent.isEmpty())
            QVERIFY(row(storedParent, stored));
    }

    void enterConfirmsAndButtonsSayWhatTheyDo() {
        fillTree();
        makeScreen();
        QDialog *dialog = openCategoryDialog(QStringLiteral("rename:Mince/Antické"));
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("dialogTitle")), l().categoryEdit());
        // The parent line shows the parent's name followed by a separator character, not the
        // edited name.
        QCOMPARE(labelText(dialog, QStringLiteral("categoryDialogParent")), QStringLiteral("Mince \u203A"));
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm"))->text(), l().editFindSave());
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("categoryNameField"));
        QCOMPARE(field->text(), QStringLiteral("Antické"));
        field->setText(QStringLiteral("Římské"));
        // Return in the name field confirms just as the save button does.
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(!findDialog(QStringLiteral("categoryDialog")));
        QVERIFY(row(QStringLiteral("Mince"), QStringLiteral("Římské")));

        // For a new subcategory, the title and the confirm button both use the add-subcategory
        // text.
        dialog = openCategoryDialog(QStringLiteral("sub:Keramika"));
        QVERIFY(dialog);
        QCOMPARE(labelText(dialog, QStringLiteral("dialogTitle")), l().categoryAddSubcategory());
        QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm"))->text(),
                 l().categoryAddSubcategory());
        dialog->reject();
    }

    void countsAndHeaders() {
        const qint64 root = db().insertCategory({.name = QString("Mince")});
        const qint64 a = db().insertCategory({.name = QString("Antické"), .parentId = root});
        const qint64 b = db().insertCategory({.name = QString("Středověké"), .parentId = root});
        db().insertCategory({.name = QString("Ostatní")});
        for (int i = 0; i < 2; ++i)
            db().insertFind(findIn(a));
        for (int i = 0; i < 3; ++i)
            db().insertFind(findIn(b));
        makeScreen();
        // Only Mince and Ostatní are roots, so the root count is 2, not 4.
        QCOMPARE(labelText(screen_, QStringLiteral("categoriesRootCount")), QStringLiteral("2"));

        RootCategoryTile *mince = tile(QStringLiteral("Mince"));
        QVERIFY(mince);
        // Mince has no finds of its own here, so its 5 is the 2 in Antické plus the 3 in
        // Středověké; a root's count includes its children.
        QCOMPARE(mince->header()->countLabel()->text(), l().categoryFindsCount(5));
        QCOMPARE(row(QStringLiteral("Mince"), QStringLiteral("Antické"))->countLabel()->text(), l().categoryFindsCount(2));
        QCOMPARE(row(QStringLiteral("Mince"), QStringLiteral("Středověké"))->countLabel()->text(), l().categoryFindsCount(3));
        QVERIFY(mince->header()->expandButton()->isVisible());
        QCOMPARE(mince->header()->expandButton()->toolTip(), l().categoryCollapse());
        QVERIFY(mince->body()->isVisible());

        // The header toggles a root with subcategories; the rows go once the height has shrunk.
        QTest::mouseClick(mince->header(), Qt::LeftButton, {}, QPoint(200, 20));
        // isExpanded flips at once, while body visibility is polled because it changes only after
        // the height shrinks.
        QVERIFY(!mince->isExpanded());
        QCOMPARE(mince->header()->expandButton()->toolTip(), l().categoryExpand());
        QTRY_VERIFY(!mince->body()->isVisible());
        QTest::keyClick(mince->header()->expandButton(), Qt::Key_Space);
        QVERIFY(mince->isExpanded());
        QTRY_VERIFY(mince->body()->isVisible());
        // Polled until the toggle's turn settles at 180.0 after expanding again.
        QTRY_COMPARE(mince->header()->expandButton()->turn(), 180.0);

        RootCategoryTile *other = tile(QStringLiteral("Ostatní"));
        QCOMPARE(other->header()->countLabel()->text(), l().categoryFindsCount(0));
        // A root without subcategories shows no toggle. A header click still marks it expanded,
        // but the body stays hidden and the tile is exactly as tall as its header.
        QVERIFY(!other->header()->expandButton()->isVisible());
        QTest::mouseClick(other->header(), Qt::LeftButton, {}, QPoint(200, 20));
        QVERIFY(other->isExpanded());
        QVERIFY(!other->body()->isVisible());
        QCOMPARE(other->height(), other->header()->height());
    }

    void hoverFollowsTheHeader() {
        fillTree();
        makeScreen();
        RootCategoryTile *withChildren = tile(QStringLiteral("Mince"));
        RootCategoryTile *alone = tile(QStringLiteral("Keramika"));
        QTest::mouseMove(alone->header(), QPoint(100, 20));
        QTRY_VERIFY(alone->isHeaderHovered());
        QTRY_COMPARE(alone->hoverProgress(), 1.0);
        // A hovered tile without children has border width 1.5 in the primary color at 50% alpha.
        // The tile with children, further down, uses width 1.0 at 40%.
        QCOMPARE(alone->currentBorderWidth(), 1.5);
        QColor primary = context_->colors().primary;
        QCOMPARE(alone->currentBorderColor().rgb(), primary.rgb());
        // alphaF is scaled and rounded so small float error in the color cannot fail the
        // comparison.
        QCOMPARE(qRound(alone->currentBorderColor().alphaF() * 100), 50);
        // Over a subcategory row the tile is not hovered, only over its header.
        QTest::mouseMove(withChildren->rows().first(), QPoint(100, 10));
        QTRY_VERIFY(!alone->isHeaderHovered());
        QVERIFY(!withChildren->isHeaderHovered());
        QTest::mouseMove(withChildren->header(), QPoint(100, 20));
        QTRY_COMPARE(withChildren->hoverProgress(), 1.0);
        QCOMPARE(withChildren->currentBorderWidth(), 1.0);
        QCOMPARE(qRound(withChildren->currentBorderColor().alphaF() * 100), 40);
    }

    void keyboardReachesEveryControl() {
        fillTree();
        makeScreen();
        RootCategoryTile *mince = tile(QStringLiteral("Mince"));
        QList<QWidget *> wanted{visibleButton(screen_, QStringLiteral("categoriesAdd")), mince->header(),
                                mince->header()->expandButton(), mince->header()->addButton(),
                                mince->header()->editButton(), mince->header()->deleteButton(),
                                mince->rows().first()->editButton(), mince->rows().first()->deleteButton()};
        // Every control needs an accessible name; the object name in the message says which one
        // lacks it.
        for (QWidget *w : wanted)
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QCOMPARE(mince->header()->addButton()->accessibleName(), l().categoryAddSubcategory());
        QCOMPARE(mince->header()->accessibleName(), QStringLiteral("Mince"));
        // QApplication::focusWidget reports focus only in the active window, so activation is
        // awaited before tabbing.
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_));
        wanted.first()->setFocus();
        QSet<QWidget *> reached;
        // Forty Tab presses from the add button, recording each focus holder. Order does not
        // matter; every wanted control just has to be reached.
        for (int i = 0; i < 40; ++i) {
            reached.insert(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        for (QWidget *w : wanted)
            QVERIFY2(reached.contains(w), qPrintable(w->objectName() + " " + w->accessibleName()));
        // Space and Enter on the header toggle like a click.
        mince->header()->setFocus();
        // The header is focusable itself: Space collapses it and Return expands it again, without
        // touching the toggle button.
        QTest::keyClick(mince->header(), Qt::Key_Space);
        QVERIFY(!mince->isExpanded());
        QTest::keyClick(mince->header(), Qt::Key_Return);
        QVERIFY(mince->isExpanded());
    }

    void languageSwitchRetranslatesTheExpandTips() {
        fillTree();
        makeScreen();
        RootCategoryTile *mince = tile(QStringLiteral("Mince"));
        // Switches to German after the page is built, so the checks below read widgets created in
        // the old language and prove they were retranslated in place.
        QVERIFY(context_->localeProvider()->setLocale(QStringLiteral("de")));
        QCOMPARE(visibleButton(screen_, QStringLiteral("categoriesAdd"))->text(), l().categoryAdd());
        QCOMPARE(mince->header()->editButton()->toolTip(), l().categoryEdit());
        // fillTree adds no finds, so the count text is for 0.
        QCOMPARE(mince->header()->countLabel()->text(), l().categoryFindsCount(0));
        QCOMPARE(mince->header()->expandButton()->toolTip(), QStringLiteral("Einklappen"));
        QCOMPARE(mince->header()->expandButton()->accessibleName(), QStringLiteral("Einklappen"));
        // Collapsing afterwards must switch the toggle's tooltip to the expand text, still in
        // German.
        mince->setExpanded(false, false);
        QCOMPARE(mince->header()->expandButton()->toolTip(), QStringLiteral("Ausklappen"));
        // Ensures l() no longer returns the English text, so the comparisons above do not pass
        // with untranslated strings.
        QVERIFY(l().categoryAdd() != QStringLiteral("Add Category"));
    }

    void deleteRootWithChildren() {
        const qint64 root = db().insertCategory({.name = QString("Mince")});
        const qint64 a = db().insertCategory({.name = QString("Antické"), .parentId = root});
        const qint64 b = db().insertCategory({.name = QString("Středověké"), .parentId = root});
        db().insertCategory({.name = QString("Keramika")});
        db().insertFind(findIn(root));
        db().insertFind(findIn(a));
        db().insertFind(findIn(b));
        makeScreen();
        QTest::mouseClick(tile(QStringLiteral("Mince"))->header()->deleteButton(), Qt::LeftButton);
        QDialog *dialog = findDialog(QStringLiteral("categoryDeleteDialog"));
        QVERIFY(dialog);
        // The message counts 3 finds, one on Mince itself and one on each child. The warning
        // counts its 2 subcategories.
        const QString message = l().categoryDeleteMessage(QStringLiteral("Mince"), 3);
        const QString warning = l().categoryDeleteChildrenWarning(2);
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY2(texts.contains(message), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(warning), qPrintable(texts.join('|')));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        QTRY_VERIFY(!findDialog(QStringLiteral("categoryDeleteDialog")));
        // The root and both children are gone, while all three finds stay in the store with no
        // category.
        QCOMPARE(storedNames(), QStringList{QStringLiteral("Keramika")});
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) AS n FROM finds WHERE category_id IS NULL")), 3);
        QCOMPARE(screen_->tiles().size(), 1);
    }

    void deleteSubcategory() {
        const qint64 root = db().insertCategory({.name = QString("Mince")});
        const qint64 a = db().insertCategory({.name = QString("Antické"), .parentId = root});
        db().insertCategory({.name = QString("Novověké"), .parentId = root});
        for (int i = 0; i < 4; ++i)
            db().insertFind(findIn(a));
        makeScreen();
        QTest::mouseClick(row(QStringLiteral("Mince"), QStringLiteral("Antické"))->deleteButton(), Qt::LeftButton);
        QDialog *dialog = findDialog(QStringLiteral("categoryDeleteDialog"));
        QVERIFY(dialog);
        QStringList texts;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            texts << label->text();
        QVERIFY(texts.contains(l().categoryDeleteMessage(QStringLiteral("Antické"), 4)));
        // A subcategory has no children of its own, so no label may carry the subcategories
        // warning.
        for (const QString &t : texts)
            QVERIFY2(!t.contains(QStringLiteral("subcategories")), qPrintable(t));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        // Polled until the deletion lands. Mince keeps only Novověké, and its count drops to 0
        // because all four finds were in Antické.
        QTRY_COMPARE(storedNames(), (QStringList{QStringLiteral("Mince"), QStringLiteral("Novověké")}));
        QCOMPARE(tile(QStringLiteral("Mince"))->rows().size(), 1);
        QCOMPARE(tile(QStringLiteral("Mince"))->header()->countLabel()->text(), l().categoryFindsCount(0));
    }

    void dismissingChangesNothing_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<Way>("way");
        // Six rows: each of the two dialogs paired with each of the three Ways.
        for (const char *d : {"categoryDialog", "categoryDeleteDialog"}) {
            QTest::addRow("%s cancel", d) << QString(d) << Way::CancelButton;
            QTest::addRow("%s escape", d) << QString(d) << Way::Escape;
            QTest::addRow("%s outside", d) << QString(d) << Way::OutsideClick;
        }
    }
    void dismissingChangesNothing() {
        QFETCH(QString, dialog);
        QFETCH(Way, way);
        fillTree();
        makeScreen();
        const QStringList before = storedNames();
        // Recorded to show that a dismissal triggers no reload.
        const int loads = screen_->loadCount();
        RootCategoryTile *mince = tile(QStringLiteral("Mince"));
        if (dialog == QLatin1String("categoryDialog"))
            QTest::mouseClick(mince->header()->editButton(), Qt::LeftButton);
        else
            QTest::mouseClick(mince->header()->deleteButton(), Qt::LeftButton);
        QDialog *open = findDialog(dialog);
        QVERIFY(open);
        // Only the category dialog has a name field. Its text is changed so that a dismissal that
        // saved anyway would show up in storedNames.
        if (auto *field = open->findChild<QLineEdit *>(QStringLiteral("categoryNameField")))
            field->setText(QStringLiteral("Changed"));
        dismiss(open, way);
        QTRY_VERIFY(!findDialog(dialog));
        // A short wait gives any queued save or reload time to run before the checks.
        QTest::qWait(20);
        QCOMPARE(storedNames(), before);
        QCOMPARE(screen_->loadCount(), loads);
        // The click outside did not go on to the button under it.
        QVERIFY(!findDialog(QStringLiteral("categoryDialog")));
    }

    void answerAfterThePageIsGoneIsDropped() {
        fillTree();
        makeScreen();
        QDialog *dialog = openCategoryDialog(QStringLiteral("root"));
        QVERIFY(dialog);
        // A QPointer because the dialog may be destroyed along with the screen; the confirm click
        // happens only if it survived.
        QPointer<QDialog> guard(dialog);
        dialog->findChild<QLineEdit *>(QStringLiteral("categoryNameField"))->setText(QStringLiteral("Late"));
        delete screen_;
        QTest::qWait(10);
        if (guard)
            QTest::mouseClick(guard->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm")), Qt::LeftButton);
        // In either case, nothing named Late may be stored once the page is gone.
        QVERIFY(!storedNames().contains(QStringLiteral("Late")));
    }

    void defaultTreeOnce() {
        makeScreen();
        // With no categories stored, the page shows the empty view with both the load-defaults and
        // add buttons.
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Empty);
        QPushButton *defaults = visibleButton(screen_, QStringLiteral("categoriesLoadDefaults"));
        QVERIFY(defaults);
        QCOMPARE(defaults->text(), l().categoryLoadDefaults());
        QVERIFY(visibleButton(screen_, QStringLiteral("categoriesAdd")));
        // Two clicks queued before the first is handled.
        for (int i = 0; i < 2; ++i) {
            // The events are posted rather than sent, so both press and release pairs are queued
            // before either is handled. A second load would push the count above 36.
            const QPoint c = defaults->rect().center();
            QCoreApplication::postEvent(defaults, new QMouseEvent(QEvent::MouseButtonPress, c, defaults->mapToGlobal(c),
                                                                  Qt::LeftButton, Qt::LeftButton, {}));
            QCoreApplication::postEvent(defaults, new QMouseEvent(QEvent::MouseButtonRelease, c, defaults->mapToGlobal(c),
                                                                  Qt::LeftButton, Qt::NoButton, {}));
        }
        // The expected default tree is 36 categories in 8 roots. The count is checked again after
        // 50 ms so a late duplicate load would still be caught.
        QTRY_COMPARE(categoryCount(), 36);
        QTest::qWait(50);
        QCOMPARE(categoryCount(), 36);
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Tree);
        QCOMPARE(screen_->tiles().size(), 8);
        for (RootCategoryTile *t : screen_->tiles())
            QVERIFY(t->isExpanded());
        // In tile order, Šperky a ozdoby is the last root.
        QCOMPARE(screen_->tiles().last()->category().name, QStringLiteral("Šperky a ozdoby"));
        // The button is usable again once the load is over.
        QVERIFY(defaults->isEnabled());
    }

    void failedDefaultTreeLeavesNothing() {
        // tally writes a row to seen after each category insert, and boom aborts any insert once
        // seen holds 9 rows. So the tenth default category fails after nine are already in.
        db().executeSql("CREATE TABLE seen (n INTEGER)");
        db().executeSql("CREATE TRIGGER boom BEFORE INSERT ON categories "
                        "WHEN (SELECT COUNT(*) FROM seen) >= 9 BEGIN SELECT RAISE(ABORT, 'boom'); END");
        db().executeSql("CREATE TRIGGER tally AFTER INSERT ON categories BEGIN INSERT INTO seen VALUES (1); END");
        makeScreen();
        QTest::mouseClick(visibleButton(screen_, QStringLiteral("categoriesLoadDefaults")), Qt::LeftButton);
        QVERIFY(bar_->isShowing());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY2(bar_->text().contains(QStringLiteral("boom")), qPrintable(bar_->text()));
        // None of the nine earlier inserts remain, the page goes back to the empty view, and the
        // defaults button stays enabled for another try.
        QCOMPARE(categoryCount(), 0);
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Empty);
        QPushButton *defaults = visibleButton(screen_, QStringLiteral("categoriesLoadDefaults"));
        QVERIFY(defaults && defaults->isEnabled());
    }

    void failedChangesReloadTheTree_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("insert") << "INSERT";
        QTest::newRow("update") << "UPDATE";
        QTest::newRow("delete") << "DELETE";
    }
    void failedChangesReloadTheTree() {
        QFETCH(QString, event);
        fillTree();
        makeScreen();
        // The trigger aborts every statement of the given kind on categories, so the save or
        // delete fails inside the database.
        db().executeSql(QStringLiteral("CREATE TRIGGER boom BEFORE %1 ON categories BEGIN SELECT RAISE(ABORT, 'boom'); END").arg(event));
        const int loads = screen_->loadCount();
        const QStringList before = storedNames();
        if (event == QLatin1String("DELETE")) {
            QTest::mouseClick(tile(QStringLiteral("Mince"))->header()->deleteButton(), Qt::LeftButton);
            QDialog *d = findDialog(QStringLiteral("categoryDeleteDialog"));
            QVERIFY(d);
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        } else {
            // INSERT fails through a new root and UPDATE through renaming Keramika; DELETE failed
            // through the Mince delete dialog above.
            QDialog *d = openCategoryDialog(event == QLatin1String("INSERT") ? QStringLiteral("root") : QStringLiteral("rename:Keramika"));
            QVERIFY(d);
            d->findChild<QLineEdit *>(QStringLiteral("categoryNameField"))->setText(QStringLiteral("Zbraně"));
            QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("categoryDialogConfirm")), Qt::LeftButton);
        }
        QTRY_VERIFY(bar_->isShowing());
        QCOMPARE(bar_->kind(), MessageBar::Kind::Error);
        QVERIFY2(bar_->text().contains(QStringLiteral("boom")), qPrintable(bar_->text()));
        // Exactly one reload follows the failure, so the page shows the unchanged tree rather than
        // the attempted change.
        QCOMPARE(screen_->loadCount(), loads + 1);
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Tree);
        QCOMPARE(storedNames(), before);
        QVERIFY(tile(QStringLiteral("Keramika")));
        QVERIFY(!tile(QStringLiteral("Zbraně")));
        QVERIFY(row(QStringLiteral("Mince"), QStringLiteral("Antické")));
    }

    void failedLoadShowsErrorAndRetries() {
        fillTree();
        makeScreen();
        // Renaming the table makes the load's queries fail while keeping the data for the retry.
        db().executeSql(QStringLiteral("ALTER TABLE categories RENAME TO categories_away"));
        reload();
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Error);
        const QString shown = labelText(screen_, QStringLiteral("categoriesErrorText"));
        QVERIFY2(shown.startsWith(QStringLiteral("Error: ")) && shown.contains(QStringLiteral("categories")), qPrintable(shown));
        QPushButton *retry = visibleButton(screen_, QStringLiteral("stateButton"));
        QVERIFY(retry);
        QCOMPARE(retry->text(), QStringLiteral("Retry"));
        // The error view offers Retry but not the load-defaults button.
        QVERIFY(!visibleButton(screen_, QStringLiteral("categoriesLoadDefaults")));
        // Restoring the name before Retry lets the reload succeed and show fillTree's three roots.
        db().executeSql(QStringLiteral("ALTER TABLE categories_away RENAME TO categories"));
        QTest::mouseClick(retry, Qt::LeftButton);
        QCOMPARE(screen_->view(), CategoriesDesktopScreen::View::Tree);
        QCOMPARE(screen_->tiles().size(), 3);
    }
    // To assistive tools a root's header and its toggle are expandable while it has
    // subcategories, expanded or not; the dialogs are windows of their own, not popups.
    void tilesReportExpansionAndDialogsAreWindows() {
        fillTree();
        db().insertCategory({.name = QString("Ostatní")});
        makeScreen();
        RootCategoryTile *mince = tile(QStringLiteral("Mince"));
        QVERIFY(mince);
        // Reads the accessibility state Qt reports for a widget.
        auto state = [](QWidget *w) { return QAccessible::queryAccessibleInterface(w)->state(); };
        for (QWidget *w : {static_cast<QWidget *>(mince->header()), static_cast<QWidget *>(mince->header()->expandButton())}) {
            QVERIFY(state(w).expandable);
            QVERIFY(state(w).expanded);
        }
        QTest::mouseClick(mince->header(), Qt::LeftButton, {}, QPoint(200, 20));
        // After the collapse, the header stays expandable and reports collapsed rather than
        // expanded.
        QVERIFY(state(mince->header()).expandable && !state(mince->header()).expanded && state(mince->header()).collapsed);
        QVERIFY(!state(mince->header()->expandButton()).expanded);
        // Ostatní has no subcategories, so its header is not expandable at all.
        QVERIFY(!state(tile(QStringLiteral("Ostatní"))->header()).expandable);

        QTest::mouseClick(mince->header()->editButton(), Qt::LeftButton);
        QDialog *dialog = findDialog(QStringLiteral("categoryDialog"));
        QVERIFY(dialog);
        // The dialog is a top-level Qt::Dialog with the Dialog role, listed as a child of the
        // application's accessible object.
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(a->role(), QAccessible::Dialog);
        QAccessibleInterface *app = QAccessible::queryAccessibleInterface(qApp);
        QVERIFY(app->indexOfChild(a) >= 0);
        // It must become the active window before Escape is sent to its focus widget.
        QTRY_VERIFY(dialog->isActiveWindow());
        dismiss(dialog, Way::Escape);
        QTRY_VERIFY(!findDialog(QStringLiteral("categoryDialog")));
    }
};

KELMORA_TEST_MAIN_WIDGETS(CategoriesScreenTest)
#include "test_categories_screen_ui.moc"
