// The photo grid on its own: its layout settles in one pass for any photo count, grouping,
// column count and size (the scroll bar's room decided with the tile size, never flipping back
// and forth), and what assistive technology sees of it: one child per header and tile, their
// names, roles and states, and actions that do what a click does; and its keys: the arrows move
// the focused item and the view follows it, Page Up/Down turn a page, Home/End go to the ends
// (at 100,000 photos too), and Return or Space do what a click does.
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>

#include "support/focused_keys.h"
#include "support/test_main.h"
#include "support/visibility_counter.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"

namespace {

// The photos of a gallery as a filter leaves them: `photos` photos on finds 1, 2, ... grouped as
// `shape` says ("single": one photo per find, as a filter on a rare type leaves them; "threes";
// "mixed": 1 to 9 per find; "one": all of one find).
QList<PhotoGroup> shaped(int photos, const QString &shape) {
    QList<PhotoGroup> out;
    qint64 id = 0;
    for (qint64 f = 1; photos > 0; ++f) {
        int n = 1;
        if (shape == QLatin1String("threes"))
            n = 3;
        else if (shape == QLatin1String("mixed"))
            n = 1 + int((f * 5) % 9);
        else if (shape == QLatin1String("one"))
            n = photos;
        n = std::min(n, photos);
        photos -= n;
        PhotoGroup group{f, QStringLiteral("Find %1").arg(f), {}};
        for (int i = 0; i < n; ++i) {
            Photo p;
            p.id = ++id;
            p.findId = f;
            p.filename = QStringLiteral("p%1.jpg").arg(p.id);
            p.localPath = QStringLiteral("/nowhere/p%1.jpg").arg(p.id);
            p.photoType = i % 2 ? std::optional<QString>(QStringLiteral("cleaned")) : std::nullopt;
            group.photos << p;
        }
        out << group;
    }
    return out;
}

// Shows the grid 900 x 600, gives it the focus as Tab would and sends it the keys ("Down End").
bool showAndPress(PhotoGridView &view, const QString &keys) {
    view.resize(900, 600);
    view.show();
    if (!QTest::qWaitForWindowActive(&view))
        return false;
    view.setFocus(Qt::TabFocusReason);
    if (!QTest::qWaitFor([&view] { return view.hasFocus(); }))
        return false;
    for (const QString &key : keys.split(QLatin1Char(' ')))
        press(keyNamed(key));
    return true;
}

}  // namespace

class PhotoGridViewTest : public QObject {
    Q_OBJECT

private slots:
    // Every photo count from none to 200 in each grid: a new set of groups lays out in at most
    // a few passes and then stays still, the bar shows only when the content overflows, and
    // no tile lies under it.
    void layoutSettles_data() {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSize>("window");
        for (const char *shape : {"single", "threes", "mixed", "one"})
            for (int columns = 2; columns <= 8; ++columns)
                for (const QSize window : {QSize(1024, 768), QSize(1280, 800), QSize(1920, 1080)})
                    QTest::addRow("%s, %d columns, %dx%d", shape, columns, window.width(), window.height())
                        << QString::fromLatin1(shape) << columns << window;
    }
    void layoutSettles() {
        QFETCH(QString, shape);
        QFETCH(int, columns);
        QFETCH(QSize, window);
        PhotoGridModel model;
        PhotoGridView view;
        view.setModel(&model);
        view.setColumnCount(columns);
        // The gallery's share of the window: less the rail, the header bar and the toolbar.
        view.resize(window.width() - 81, window.height() - 56 - 52);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VisibilityCounter bar(view.verticalScrollBar());
        QList<int> counts;
        for (int n = 0; n <= 60; ++n)
            counts << n;
        counts << 75 << 100 << 150 << 200;
        for (int n : counts) {
            model.setGroups(shaped(n, shape));
            const int before = view.layoutPasses();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            const int settled = view.layoutPasses();
            const int barChanges = bar.changes;
            for (int i = 0; i < 4; ++i)
                QCoreApplication::processEvents();
            const QString at = QStringLiteral("%1 photos: %2 passes, then %3 more, bar shown/hidden %4 times more")
                                   .arg(n)
                                   .arg(settled - before)
                                   .arg(view.layoutPasses() - settled)
                                   .arg(bar.changes - barChanges);
            QVERIFY2(settled - before <= 3, qPrintable(at));
            QVERIFY2(view.layoutPasses() == settled && bar.changes == barChanges, qPrintable(at));
            const bool shown = view.verticalScrollBar()->isVisible();
            QVERIFY2(shown == (view.contentHeight() > view.viewport()->height()), qPrintable(at));
            if (n > 0) {
                const QRect last = view.visualRect(model.index(model.rowCount() - 1));
                QVERIFY2(last.right() < view.viewport()->width(), qPrintable(at));
                QVERIFY2(view.tileSize() >= 8, qPrintable(at));
            }
        }
    }

    // Growing and shrinking the window across the bar's threshold: each size settles, and the
    // layout for a size does not depend on the sizes before it.
    void resizingSettlesAndForgetsTheWay() {
        PhotoGridModel model;
        model.setGroups(shaped(2, QStringLiteral("single")));
        PhotoGridView view;
        view.setModel(&model);
        view.resize(1199, 692);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QHash<int, std::pair<int, bool>> first;  // height: tile size, bar shown
        QList<int> heights;
        for (int h = 600; h <= 760; ++h)
            heights << h;
        for (int round = 0; round < 2; ++round) {
            for (int h : heights) {
                view.resize(1199, h);
                for (int i = 0; i < 3; ++i)
                    QCoreApplication::processEvents();
                const int settled = view.layoutPasses();
                for (int i = 0; i < 4; ++i)
                    QCoreApplication::processEvents();
                QVERIFY2(view.layoutPasses() == settled, qPrintable(QString::number(h)));
                const std::pair<int, bool> now{view.tileSize(), view.verticalScrollBar()->isVisible()};
                if (round == 0)
                    first.insert(h, now);
                else
                    QVERIFY2(first.value(h) == now, qPrintable(QString::number(h)));
            }
            std::reverse(heights.begin(), heights.end());
        }
    }

    // Groups streamed in after the first screenful bring the bar in once and settle.
    void appendedGroupsBringTheBarOnce() {
        PhotoGridModel model;
        model.setGroups(shaped(2, QStringLiteral("single")));
        PhotoGridView view;
        view.setModel(&model);
        view.setColumnCount(4);
        view.resize(1199, 692);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VisibilityCounter bar(view.verticalScrollBar());
        QVERIFY(!view.verticalScrollBar()->isVisible());
        QList<PhotoGroup> more = shaped(40, QStringLiteral("mixed"));
        for (PhotoGroup &g : more) {
            g.findId += 100;
            for (Photo &p : g.photos)
                p.id += 1000;
        }
        model.appendGroups(more.mid(0, 3));
        model.appendGroups(more.mid(3));
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
        QVERIFY(view.verticalScrollBar()->isVisible());
        QCOMPARE(bar.changes, 1);
        QVERIFY(view.visualRect(model.index(model.rowCount() - 1)).right() < view.viewport()->width());
        QCOMPARE(view.verticalScrollBar()->maximum(), view.contentHeight() - view.viewport()->height());
    }

    void accessibleChildren() {
        PhotoGridModel model;
        QList<PhotoGroup> groups = shaped(5, QStringLiteral("threes"));
        groups[1].findName.reset();  // a find that is not known
        model.setGroups(groups);
        model.setTypeLabel([](const std::optional<QString> &t) { return t ? QStringLiteral("Cleaned") : QStringLiteral("Field"); });
        model.setPositionText([](int i, int n) { return QStringLiteral("%1 of %2").arg(i).arg(n); });
        model.setCountNoun(QStringLiteral("photos"));
        PhotoGridView view;
        view.setModel(&model);
        view.setAccessibleName(QStringLiteral("Gallery"));
        view.resize(900, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy photos(&view, &PhotoGridView::photoActivated);
        QSignalSpy headers(&view, &PhotoGridView::headerActivated);

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Gallery"));
        QCOMPARE(grid->childCount(), 7);
        const QList<std::tuple<QAccessible::Role, QString, QString>> expected = {
            {QAccessible::Heading, "Find 1", "3 photos"},
            {QAccessible::ListItem, "p1.jpg, Field, 1 of 3", "Find 1"},
            {QAccessible::ListItem, "p2.jpg, Cleaned, 2 of 3", "Find 1"},
            {QAccessible::ListItem, "p3.jpg, Field, 3 of 3", "Find 1"},
            {QAccessible::Heading, "#2", "2 photos"},
            {QAccessible::ListItem, "p4.jpg, Field, 1 of 2", ""},
            {QAccessible::ListItem, "p5.jpg, Cleaned, 2 of 2", ""},
        };
        for (int i = 0; i < 7; ++i) {
            QAccessibleInterface *c = grid->child(i);
            QVERIFY(c && c->isValid());
            QCOMPARE(c->role(), std::get<0>(expected[i]));
            QCOMPARE(c->text(QAccessible::Name), std::get<1>(expected[i]));
            QCOMPARE(c->text(QAccessible::Description), std::get<2>(expected[i]));
            QCOMPARE(c->parent(), grid);
            QCOMPARE(grid->indexOfChild(c), i);
            QCOMPARE(grid->child(i), c);  // one interface per row
            // Where it is painted, as the screen reader's pointer finds it.
            const QRect r = c->rect();
            QVERIFY(!r.isEmpty());
            QCOMPARE(grid->childAt(r.center().x(), r.center().y()), c);
        }
        QVERIFY(!grid->child(7));

        // The focused tile, not just the view.
        view.setFocus();
        QTRY_VERIFY(view.hasFocus());
        view.setCurrentIndex(model.index(2));
        QVERIFY(grid->child(2)->state().focused);
        QVERIFY(!grid->child(1)->state().focused);
        QCOMPARE(grid->focusChild(), grid->child(2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QCOMPARE(grid->focusChild(), grid->child(3));

        // The press action does what a click does; a header of an unknown find has none.
        grid->child(5)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(photos.size(), 1);
        QCOMPARE(photos.last().at(0).toInt(), 5);
        grid->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.last().at(0).toInt(), 0);
        QVERIFY(!grid->child(4)->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        grid->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(headers.size(), 1);
        grid->child(6)->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(view.currentIndex().row(), 6);
        QVERIFY(grid->child(6)->state().focused);

        // Other groups: the children that stood for the old rows are gone, the new ones read anew.
        const QAccessible::Id old = QAccessible::uniqueId(grid->child(1));
        model.setGroups(shaped(2, QStringLiteral("single")));
        QCOMPARE(grid->childCount(), 4);  // asks first: the stale children go
        QVERIFY(!QAccessible::accessibleInterface(old));
        QCOMPARE(grid->childCount(), 4);
        QCOMPARE(grid->child(1)->text(QAccessible::Name), QStringLiteral("p1.jpg, Field, 1 of 1"));
        QCOMPARE(grid->child(2)->text(QAccessible::Name), QStringLiteral("Find 2"));
    }

    // Keys sent to the focused grid: where the focused item and the view end up. "page" is one
    // viewport height down; the focused item is always wholly in view.
    void keysMoveAndScroll_data() {
        QTest::addColumn<int>("photos");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("scroll");
        QTest::addColumn<int>("row");  // -1: any row in view
        QTest::newRow("Page Down") << 200 << "PageDown" << "page" << -1;
        QTest::newRow("Page Down twice") << 200 << "PageDown PageDown" << "2 pages" << -1;
        QTest::newRow("Page Down, Page Up") << 200 << "PageDown PageUp" << "0" << -1;
        QTest::newRow("Page Up at the top") << 200 << "PageUp" << "0" << 0;
        QTest::newRow("End") << 200 << "End" << "end" << 266;  // 67 headers and 200 tiles
        QTest::newRow("End, Home") << 200 << "End Home" << "0" << 0;
        QTest::newRow("Page Down at the end") << 200 << "End PageDown" << "end" << 266;
        QTest::newRow("Down from the first header") << 200 << "Down" << "0" << 1;
        QTest::newRow("Right from a header to its tiles") << 200 << "Right Right" << "0" << 2;
        QTest::newRow("Down through headers and tiles") << 200 << "Down Down Down" << "0" << 5;
        QTest::newRow("Left at the start") << 200 << "Left" << "0" << 0;
        QTest::newRow("Down keeps the focus in view") << 200 << QString("Down ").repeated(40).trimmed() << "moved" << -1;
        QTest::newRow("100,000 photos: Page Down") << 100000 << "PageDown PageDown" << "2 pages" << -1;
        QTest::newRow("100,000 photos: End") << 100000 << "End" << "end" << 133333;
        QTest::newRow("100,000 photos: End, Up") << 100000 << "End Up" << "end" << 133332;
    }
    void keysMoveAndScroll() {
        QFETCH(int, photos);
        QFETCH(QString, keys);
        QFETCH(QString, scroll);
        QFETCH(int, row);
        PhotoGridModel model;
        model.setGroups(shaped(photos, QStringLiteral("threes")));
        PhotoGridView view;
        view.setModel(&model);
        view.setColumnCount(4);
        QVERIFY(showAndPress(view, keys));
        QScrollBar *bar = view.verticalScrollBar();
        const QHash<QString, int> expected = {{"0", 0}, {"page", bar->pageStep()}, {"2 pages", 2 * bar->pageStep()},
                                              {"end", bar->maximum()}};
        if (scroll == QLatin1String("moved"))
            QVERIFY(bar->value() > 0);
        else
            QCOMPARE(bar->value(), expected.value(scroll));
        QVERIFY(view.currentIndex().isValid());
        if (row >= 0)
            QCOMPARE(view.currentIndex().row(), row);
        QVERIFY2(view.viewport()->rect().contains(view.visualRect(view.currentIndex())),
                 qPrintable(QStringLiteral("row %1 out of view").arg(view.currentIndex().row())));
    }

    // Return and Space on the focused item do what a click does: a tile opens, a header opens
    // its find.
    void keysActivate_data() {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("photo");   // the row opened, -1 none
        QTest::addColumn<int>("header");  // the group opened, -1 none
        QTest::newRow("Return on a header") << "Return" << -1 << 0;
        QTest::newRow("Space on a header") << "Down Up Space" << -1 << 0;
        QTest::newRow("Return on a tile") << "Right Return" << 1 << -1;
        QTest::newRow("Space on a tile") << "Right Right Space" << 2 << -1;
        QTest::newRow("Enter on a tile") << "Down Enter" << 1 << -1;
        QTest::newRow("Return on the next group's header") << "Down Down Return" << -1 << 1;
    }
    void keysActivate() {
        QFETCH(QString, keys);
        QFETCH(int, photo);
        QFETCH(int, header);
        PhotoGridModel model;
        model.setGroups(shaped(9, QStringLiteral("threes")));
        PhotoGridView view;
        view.setModel(&model);
        QSignalSpy photos(&view, &PhotoGridView::photoActivated);
        QSignalSpy headers(&view, &PhotoGridView::headerActivated);
        QVERIFY(showAndPress(view, keys));
        QCOMPARE(photos.size(), photo >= 0 ? 1 : 0);
        QCOMPARE(headers.size(), header >= 0 ? 1 : 0);
        if (photo >= 0)
            QCOMPARE(photos.first().at(0).toInt(), photo);
        if (header >= 0)
            QCOMPARE(headers.first().at(0).toInt(), header);
    }
};

KELMORA_TEST_MAIN_WIDGETS(PhotoGridViewTest)
#include "test_photo_grid_view_ui.moc"
