// The pages pushed over the home screen (find detail, find editor), opened the way the program
// opens them: every visible control has an accessible name in the UI language and can take the
// keyboard focus by Tab; Tab and Backtab stay on the page on top, and closing it gives the focus
// back to where it was below.
#include <QAbstractButton>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/photo.h"
#include "map/tile_provider.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_photos_section.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "support/image_files.h"
#include "support/screen_host.h"
#include "support/sample_find.h"
#include "support/test_main.h"
#include "support/tile_server.h"

namespace {

// The visible controls under root.
QList<QWidget *> controls(QWidget *root) {
    QList<QWidget *> out;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QPlainTextEdit *>(w);
        if (control && w->isVisibleTo(root))
            out << w;
    }
    return out;
}

// "objectName/Class" of each visible control under root that fails the check.
template <typename Check>
QStringList failing(QWidget *root, Check check) {
    QStringList out;
    for (QWidget *w : controls(root))
        if (!check(w))
            out << w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className());
    return out;
}

bool named(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface && !iface->text(QAccessible::Name).trimmed().isEmpty();
}

bool reachableByTab(QWidget *w) { return !w->isEnabled() || (w->focusPolicy() & Qt::TabFocus); }

QString describe(const QWidget *w) {
    return w ? w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) : QStringLiteral("nothing");
}

// Presses Tab (or Shift+Tab) on the focused widget until the focus comes back to where the
// first press took it. Empty when it went round on the page; else what went wrong.
QString tabAround(QWidget *page, bool backwards, int *stops) {
    QList<QWidget *> seen;
    for (int i = 0; i < 300; ++i) {
        QWidget *from = QApplication::focusWidget();
        if (!from)
            return QStringLiteral("no focus");
        QTest::keyClick(from, Qt::Key_Tab, backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QWidget *to = QApplication::focusWidget();
        if (!to || !(to == page || page->isAncestorOf(to)))
            return QStringLiteral("from %1 to %2, off the page").arg(describe(from), describe(to));
        if (!seen.isEmpty() && to == seen.first()) {
            *stops = int(seen.size());
            return {};
        }
        seen << to;
    }
    return QStringLiteral("the focus never came round");
}

}  // namespace

class PushedPagesAccessibilityTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    TileServer tiles_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(tiles_.start());
    }

    // A find with a photo of each type, its files in the test's folder.
    Find seedFind(AppDatabase &db) {
        FindsCompanion f = sampleFind(QStringLiteral("Fibula"), 50.0, 14.4, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
        f.notes = QStringLiteral("by the oak");
        const qint64 id = db.insertFind(f);
        for (const char *type : {"field", "cleaned", "home"}) {
            const QString path = dir_.filePath(QStringLiteral("%1.jpg").arg(QLatin1String(type)));
            if (!ImageFiles::write(path, ImageFiles::jpeg(QSize(64, 48))))
                qWarning("cannot write %s", qPrintable(path));
            db.insertPhoto(PhotosCompanion::insert(id, QFileInfo(path).fileName(), path, {}, QString::fromLatin1(type)));
        }
        return db.getFindById(id).value();
    }

    void everyControlNamedAndReachable_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QStringLiteral("en");
        QTest::newRow("de") << QStringLiteral("de");
    }
    void everyControlNamedAndReachable() {
        QFETCH(QString, language);
        ScreenHost host({.size = {1280, 800}, .language = language, .scriptedDialogs = true, .pageStack = true});
        AppContext *context = host.context();
        context->setTileServices(MapTileServices::atAddress(tiles_.address()));
        registerDesktopPages(*context);
        QVERIFY(host.show());

        const Find find = seedFind(*context->databaseProvider()->database());

        context->openFindDetail(find, {find}, 0);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host.stack()->top());
        QVERIFY(detail);
        QSignalSpy photos(detail, &FindDetailDesktopScreen::photosLoaded);
        QVERIFY(photos.wait(5000));
        QApplication::processEvents();
        QVERIFY(controls(detail).size() >= 8);  // app bar, badges, add and viewer buttons at least
        QStringList unnamed = failing(detail, named);
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("detail: ") + unnamed.join(QStringLiteral(", "))));
        QStringList unreachable = failing(detail, reachableByTab);
        QVERIFY2(unreachable.isEmpty(), qPrintable(QStringLiteral("detail: ") + unreachable.join(QStringLiteral(", "))));

        auto *edit = detail->findChild<QAbstractButton *>(QStringLiteral("editButton"));
        QVERIFY(edit);
        edit->click();
        auto *editor = qobject_cast<EditFindDesktopScreen *>(host.stack()->top());
        QVERIFY(editor);
        auto *section = editor->findChild<EditFindPhotosSection *>();
        QVERIFY(section);
        QSignalSpy tilesLoaded(section, &EditFindPhotosSection::photosLoaded);
        QVERIFY(tilesLoaded.count() > 0 || tilesLoaded.wait(5000));
        QApplication::processEvents();
        QVERIFY(controls(editor).size() >= 20);  // nine fields, add buttons, three badges, save
        unnamed = failing(editor, named);
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("editor: ") + unnamed.join(QStringLiteral(", "))));
        unreachable = failing(editor, reachableByTab);
        QVERIFY2(unreachable.isEmpty(), qPrintable(QStringLiteral("editor: ") + unreachable.join(QStringLiteral(", "))));
    }

    // Over the real home screen (its rail and page in the focus chain under the pushed pages).
    void tabStaysOnTheTopPageAndTheFocusComesBack() {
        ScreenHost host({.size = {1280, 800}, .scriptedDialogs = true, .pageStack = true});
        AppContext *context = host.context();
        context->setTileServices(MapTileServices::atAddress(tiles_.address()));
        registerDesktopPages(*context);
        auto *home = new HomeDesktopScreen(context);
        host.stack()->setHome(home);
        QVERIFY(host.show());
        const Find find = seedFind(*context->databaseProvider()->database());
        auto *rail = home->findChild<QWidget *>(QStringLiteral("railDestination2"));
        QVERIFY(rail);
        rail->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), rail);

        context->openFindDetail(find, {find}, 0);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host.stack()->top());
        QVERIFY(detail);
        QSignalSpy photos(detail, &FindDetailDesktopScreen::photosLoaded);
        QVERIFY(photos.wait(5000));
        QApplication::processEvents();
        int stops = 0;
        for (const bool backwards : {false, true}) {
            const QString fault = tabAround(detail, backwards, &stops);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("detail: ") + fault));
            QVERIFY2(stops >= 6, qPrintable(QString::number(stops)));  // app bar, photos, map at least
        }

        // The editor over the detail keeps Tab the same way; leaving it gives the detail its
        // focus back on the edit button, and the detail's keys work again.
        auto *edit = detail->findChild<QAbstractButton *>(QStringLiteral("editButton"));
        QVERIFY(edit);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        auto *editor = qobject_cast<EditFindDesktopScreen *>(host.stack()->top());
        QVERIFY(editor);
        QApplication::processEvents();
        for (const bool backwards : {false, true}) {
            const QString fault = tabAround(editor, backwards, &stops);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("editor: ") + fault));
            QVERIFY2(stops >= 10, qPrintable(QString::number(stops)));  // nine fields and save at least
        }
        auto *back = editor->findChild<QAbstractButton *>(QStringLiteral("backButton"));
        QVERIFY(back);
        back->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(host.stack()->top(), detail);
        QCOMPARE(QApplication::focusWidget(), edit);
        const QString fault = tabAround(detail, false, &stops);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("detail after the editor: ") + fault));

        // Escape closes the detail from wherever Tab left the focus; the rail has it again.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(host.stack()->depth(), 0);
        QCOMPARE(QApplication::focusWidget(), rail);
        // With no page pushed, Tab goes on through the home screen as before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != rail);
        QVERIFY(home->isAncestorOf(QApplication::focusWidget()));
    }
};

KELMORA_TEST_MAIN_WIDGETS(PushedPagesAccessibilityTest)
#include "test_pushed_pages_accessibility_ui.moc"
