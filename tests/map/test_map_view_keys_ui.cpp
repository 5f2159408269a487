// The map view's markers and clusters by keys, offscreen: the arrows move the focus ring to the
// nearest item that way, never to one under the covered areas; Return taps the item in the
// ring; the items are the view's accessible children, and the ring shows.
#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>

#include "map/map_view.h"
#include "support/test_main.h"

#include <cmath>

namespace {
const LatLng kCenter{49.2, 16.6};

// A marker `dx`, `dy` pixels from the view's centre at zoom 13 (north up).
MapMarker markerAt(const QString &key, double dx, double dy) {
    const double world = MapGeometry::worldSize(13);
    const QPointF u = MapGeometry::toUnit(kCenter) + QPointF(dx, dy) / world;
    return {key, MapGeometry::fromUnit(u), QColor(0x21, 0x96, 0xF3), MarkerLook::circle, false};
}

double luminance(QRgb c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// Pixels that differ by 3:1 or more between two looks of one place.
int contrastPixels(const QImage &a, const QImage &b) {
    int count = 0;
    for (int y = 0; y < qMin(a.height(), b.height()); ++y)
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            const double la = luminance(a.pixel(x, y)), lb = luminance(b.pixel(x, y));
            if ((qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05) >= 3.0)
                ++count;
        }
    return count;
}

// A window with a button before the map, so Tab comes into the map as a person's does.
struct Window {
    QWidget window;
    QPushButton *before;
    MapController controller;
    MapView *view;
    explicit Window(MapViewOptions options = {}, bool named = true) {
        options.initialCenter = kCenter;
        options.initialZoom = 13;
        auto *row = new QHBoxLayout(&window);
        before = new QPushButton(QStringLiteral("Before"), &window);
        row->addWidget(before);
        view = new MapView(options, &controller, &window);
        view->setMinimumSize(800, 600);
        row->addWidget(view, 1);
        if (named)
            view->setItemNames([this](int i) { return view->markers().value(i).key; },
                               [](int count) { return QStringLiteral("%1 together").arg(count); });
        window.resize(900, 620);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    void key(Qt::Key k) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, k);
    }
    void tabIn() {
        before->setFocus(Qt::OtherFocusReason);
        key(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), view);
    }
    // The accessible child in the ring, and its name.
    QString ringed() {
        QAccessibleInterface *map = QAccessible::queryAccessibleInterface(view);
        QAccessibleInterface *child = map ? map->focusChild() : nullptr;
        return child ? child->text(QAccessible::Name) : QString();
    }
};
}  // namespace

class TestMapViewKeysUi : public QObject {
    Q_OBJECT

private slots:
    // Markers in a plus round the centre: each arrow goes to the nearest that way, a marker far
    // off the arrow's line comes after a nearer one on it, and at the edge the ring stays.
    void arrowsGoToTheNearestItemThatWay() {
        MapViewOptions o;
        o.clustering = false;
        Window w(o);
        w.view->setMarkers({markerAt(QStringLiteral("middle"), 0, 0), markerAt(QStringLiteral("east"), 150, 0),
                            markerAt(QStringLiteral("far east"), 300, 10), markerAt(QStringLiteral("north"), 0, -150),
                            markerAt(QStringLiteral("south"), 0, 150), markerAt(QStringLiteral("west"), -150, 0),
                            markerAt(QStringLiteral("north-east"), 200, -190)});
        w.tabIn();
        QCOMPARE(w.ringed(), QStringLiteral("middle"));  // Tab in: the item nearest the middle
        struct Step {
            Qt::Key key;
            const char *to;
        };
        const Step steps[] = {{Qt::Key_Right, "east"},  {Qt::Key_Right, "far east"}, {Qt::Key_Right, "far east"},
                              {Qt::Key_Left, "east"},   {Qt::Key_Left, "middle"},    {Qt::Key_Up, "north"},
                              {Qt::Key_Down, "middle"}, {Qt::Key_Down, "south"},     {Qt::Key_Up, "middle"},
                              {Qt::Key_Left, "west"},   {Qt::Key_Right, "middle"}};
        for (const Step &s : steps) {
            w.key(s.key);
            QCOMPARE(w.ringed(), QString::fromLatin1(s.to));
        }
        // Nothing within 45 degrees above "north": the nearest on that side is taken.
        w.key(Qt::Key_Up);
        QCOMPARE(w.ringed(), QStringLiteral("north"));
        w.key(Qt::Key_Up);
        QCOMPARE(w.ringed(), QStringLiteral("north-east"));
        // Shift+arrows still turn the map; the ring stays on its item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(w.view->rotation(), MapView::kRotationKeyStep);
        QCOMPARE(w.ringed(), QStringLiteral("north-east"));
    }

    // A side panel over the map's left edge hides what lies under it: no key goes there.
    void coveredAreasAreNotSteppedTo() {
        MapViewOptions o;
        o.clustering = false;
        Window w(o);
        w.view->setMarkers({markerAt(QStringLiteral("shown"), -100, 0), markerAt(QStringLiteral("under"), -300, 0)});
        w.view->setCoveredAreas({QRect(0, 0, 200, 600)});
        w.tabIn();
        QCOMPARE(w.ringed(), QStringLiteral("shown"));
        w.key(Qt::Key_Left);
        QCOMPARE(w.ringed(), QStringLiteral("shown"));
        QCOMPARE(QAccessible::queryAccessibleInterface(w.view)->childCount(), 1);
        w.view->setCoveredAreas({});
        w.key(Qt::Key_Left);
        QCOMPARE(w.ringed(), QStringLiteral("under"));
    }

    // Return taps the marker in the ring (its key handed on); on a cluster it zooms in, and the
    // ring goes to one of the cluster's parts.
    void returnTapsTheItemInTheRing() {
        Window w;
        w.view->setMarkers({markerAt(QStringLiteral("a"), 0, 0), markerAt(QStringLiteral("b"), 12, 4),
                            markerAt(QStringLiteral("c"), 4, 14), markerAt(QStringLiteral("alone"), 250, 0)});
        QSignalSpy tapped(w.view, &MapView::markerTapped);
        w.tabIn();
        QCOMPARE(w.ringed(), QStringLiteral("3 together"));
        QAccessibleInterface *cluster = QAccessible::queryAccessibleInterface(w.view)->focusChild();
        QCOMPARE(cluster->role(), QAccessible::Button);
        QVERIFY(cluster->state().focused);
        w.key(Qt::Key_Return);
        QTRY_VERIFY(w.view->zoom() > 13.5 && !w.view->isAnimating());
        QTRY_VERIFY(QStringList({"a", "b", "c"}).contains(w.ringed()));
        QCOMPARE(tapped.count(), 0);
        const QString part = w.ringed();
        QTRY_VERIFY(!w.view->isClusterTransitionRunning());
        w.key(Qt::Key_Return);
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.first().first().toString(), part);
        // Space taps as well.
        QTRY_VERIFY(!w.view->isAnimating());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(tapped.count(), 2);
    }

    // Assistive tools get the same: one named button per item, the ringed one focused only while
    // the view has the focus; press taps, the focus action moves the ring.
    void itemsAreAccessibleButtons() {
        MapViewOptions o;
        o.clustering = false;
        Window w(o);
        w.view->setMarkers({markerAt(QStringLiteral("one"), -100, 0), markerAt(QStringLiteral("two"), 100, 0)});
        QSignalSpy tapped(w.view, &MapView::markerTapped);
        QAccessibleInterface *map = QAccessible::queryAccessibleInterface(w.view);
        QCOMPARE(map->childCount(), 2);
        QStringList names;
        for (int i = 0; i < map->childCount(); ++i) {
            names << map->child(i)->text(QAccessible::Name);
            QCOMPARE(map->child(i)->role(), QAccessible::Button);
            QCOMPARE(map->indexOfChild(map->child(i)), i);
            QVERIFY(w.view->rect().contains(w.view->mapFromGlobal(map->child(i)->rect().center())));
        }
        QCOMPARE(names, (QStringList{"one", "two"}));
        QAccessibleInterface *two = map->child(1);
        two->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
        QCOMPARE(QApplication::focusWidget(), w.view);
        QCOMPARE(w.ringed(), QStringLiteral("two"));
        QVERIFY(two->state().focused);
        QVERIFY(!map->child(0)->state().focused);
        w.before->setFocus(Qt::TabFocusReason);
        QVERIFY(!two->state().focused);
        map->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.first().first().toString(), QStringLiteral("one"));
    }

    // The ring round the item changes at least a quarter of a 1 px ring's pixels by 3:1, on the
    // light grey ground and on a marker of the theme's own colour.
    void ringShowsOnAnyGround_data() {
        QTest::addColumn<QColor>("markerColour");
        QTest::newRow("blue") << QColor(0x21, 0x96, 0xF3);
        QTest::newRow("theme colour") << QColor(0x41, 0x5F, 0x91);
        QTest::newRow("white") << QColor(Qt::white);
    }
    void ringShowsOnAnyGround() {
        QFETCH(QColor, markerColour);
        MapViewOptions o;
        o.clustering = false;
        Window w(o);
        MapMarker m = markerAt(QStringLiteral("one"), 0, 0);
        m.color = markerColour;
        w.view->setMarkers({m});
        w.tabIn();
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(w.view)->focusChild();
        QVERIFY(item);
        const QRect box(w.view->mapFromGlobal(item->rect().topLeft()), item->rect().size());
        const QImage focused = w.view->grab(box).toImage();
        w.before->setFocus(Qt::TabFocusReason);
        const QImage unfocused = w.view->grab(box).toImage();
        QVERIFY(contrastPixels(focused, unfocused) >= 2 * (box.width() + box.height()) / 4);
    }

    // A view that cannot move, or whose markers have no names (the find detail's one marker),
    // offers no items: the arrows and Return go on to its page.
    void aViewWithoutNamedItemsTakesNoItemKeys_data() {
        QTest::addColumn<bool>("interactive");
        QTest::addColumn<bool>("named");
        QTest::newRow("fixed") << false << true;
        QTest::newRow("unnamed") << true << false;
    }
    void aViewWithoutNamedItemsTakesNoItemKeys() {
        QFETCH(bool, interactive);
        QFETCH(bool, named);
        MapViewOptions o;
        o.interactive = interactive;
        o.clustering = false;
        Window w(o, named);
        w.view->setMarkers({markerAt(QStringLiteral("one"), 0, 0)});
        w.view->setFocus(Qt::TabFocusReason);
        QVERIFY(w.view->keyItems().isEmpty());
        QCOMPARE(QAccessible::queryAccessibleInterface(w.view)->childCount(), 0);
        for (Qt::Key k : {Qt::Key_Right, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(w.view, &press);
            QVERIFY(!press.isAccepted());
        }
    }

    // New markers (another list) put the ring on the item nearest where it stood.
    void newMarkersKeepTheRingNearItsPlace() {
        MapViewOptions o;
        o.clustering = false;
        Window w(o);
        w.view->setMarkers({markerAt(QStringLiteral("left"), -200, 0), markerAt(QStringLiteral("right"), 200, 0)});
        w.tabIn();
        w.key(Qt::Key_Right);
        QCOMPARE(w.ringed(), QStringLiteral("right"));
        w.view->setMarkers({markerAt(QStringLiteral("new right"), 190, 10), markerAt(QStringLiteral("new left"), -200, 0)});
        QTRY_COMPARE(w.ringed(), QStringLiteral("new right"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(TestMapViewKeysUi)
#include "test_map_view_keys_ui.moc"
