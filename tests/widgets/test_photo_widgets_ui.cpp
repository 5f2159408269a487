// The shared photo widgets: the type badge rule, the filter pill, the zoom-and-pan view's wheel
// and pan, the full-screen viewer's decode, keys, clicks and focus, and the photo grid's layout
// as groups stream in.
#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

#include "l10n/app_localizations.h"
#include "support/image_files.h"
#include "support/test_main.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/find_link_button.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/zoom_pan_view.h"

namespace {

// Groups of 1 to 9 photos on finds 1, 2, ...: short and full rows at 4 columns.
QList<PhotoGroup> photoGroups(int count, qint64 firstFind) {
    QList<PhotoGroup> out;
    // Photo ids start at firstFind * 100 and rise by one across all groups, so with firstFind 1
    // they run 101, 102, and so on. Two calls with the same arguments therefore build identical
    // groups and ids.
    qint64 id = firstFind * 100;
    for (int g = 0; g < count; ++g) {
        PhotoGroup group{firstFind + g, QStringLiteral("Find %1").arg(firstFind + g), {}};
        // The count 1 + (g * 5) % 9 gives 1, 6, 2, 7, 3, 8, 4, 9, 5 photos for g = 0 to 8, then
        // repeats. With 4 columns, that mixes short rows, full rows and groups of several rows.
        for (int i = 0; i < 1 + (g * 5) % 9; ++i) {
            Photo p;
            p.id = ++id;
            p.findId = group.findId;
            p.filename = QStringLiteral("%1.jpg").arg(p.id);
            // The paths are never created, so the grid works only from the model's data.
            p.localPath = QStringLiteral("/nowhere/%1.jpg").arg(p.id);
            group.photos << p;
        }
        out << group;
    }
    return out;
}

// Sends a synchronous wheel event at the widget's centre, so callers can read the result right
// after. The delta is passed as the angle delta, where 120 is one notch; the pixel delta stays
// empty.
void wheel(QWidget *w, QPoint delta) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Records the keys that reach it (what the viewer lets through to its screen).
class KeyHost : public QWidget {
public:
    // Keys appear in the order their presses arrived. A modifier given to QTest::keyClick arrives
    // as its own key first.
    QList<int> keys;

protected:
    // Only records the key and does not pass it on, so the list holds exactly what the child let
    // through.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

}  // namespace

// dir_ holds the JPEGs the tests write and is removed with the test object, so the files live for
// the whole run.
class PhotoWidgetsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // A failed write only warns and still returns the path. The test then fails later, when the
    // viewer cannot decode the file.
    QString jpeg(const QString &name, const QSize &size, bool gray = false) {
        const QString path = dir_.filePath(name);
        if (!ImageFiles::write(path, ImageFiles::jpeg(size, gray)))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    // Only the exact lowercase "cleaned" and "home" get their own colour and label. No type, an
    // unknown type and a type differing only in case all fall back to the green "Field" badge.
    void badgeRule_data() {
        QTest::addColumn<QVariant>("type");  // invalid: no type
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("label");
        QTest::newRow("field") << QVariant(QStringLiteral("field")) << QColor(0x4C, 0xAF, 0x50) << "Field";
        QTest::newRow("none") << QVariant() << QColor(0x4C, 0xAF, 0x50) << "Field";
        QTest::newRow("cleaned") << QVariant(QStringLiteral("cleaned")) << QColor(0x21, 0x96, 0xF3) << "Cleaned";
        QTest::newRow("home") << QVariant(QStringLiteral("home")) << QColor(0xFF, 0x98, 0x00) << "Home";
        QTest::newRow("other") << QVariant(QStringLiteral("other")) << QColor(0x4C, 0xAF, 0x50) << "Field";
        QTest::newRow("case differs") << QVariant(QStringLiteral("Cleaned")) << QColor(0x4C, 0xAF, 0x50) << "Field";
    }
    void badgeRule() {
        QFETCH(QVariant, type);
        QFETCH(QColor, color);
        QFETCH(QString, label);
        const auto l10n = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        // An invalid QVariant stands for "no type" and becomes std::nullopt; any valid one is
        // passed on as its string.
        const std::optional<QString> t = type.isValid() ? std::optional<QString>(type.toString()) : std::nullopt;
        QCOMPARE(PhotoTypeBadge::colorFor(t), color);
        QCOMPARE(PhotoTypeBadge::labelFor(t, *l10n), label);
        // The static rules and a badge built with setType must agree on both the text and the
        // colour.
        PhotoTypeBadge badge;
        badge.setType(t, *l10n);
        QCOMPARE(badge.text(), label);
        QCOMPARE(badge.color(), color);
    }

    // A badge ignores clicks until setClickable(true). After that, both a mouse click and Space
    // emit clicked, hence two.
    void badgeClicksOnlyWhenClickable() {
        const auto l10n = lookupAppLocalizations(QLocale(QStringLiteral("en")));
        QWidget host;
        host.resize(200, 100);
        auto *badge = new PhotoTypeBadge(&host);
        badge->setType(QStringLiteral("home"), *l10n);
        badge->setIconName(QStringLiteral("edit"));
        badge->move(10, 10);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy clicks(badge, &QAbstractButton::clicked);
        QTest::mouseClick(badge, Qt::LeftButton);
        QCOMPARE(clicks.count(), 0);
        badge->setClickable(true);
        QTest::mouseClick(badge, Qt::LeftButton);
        badge->setFocus();
        QTest::keyClick(badge, Qt::Key_Space);
        QCOMPARE(clicks.count(), 2);
        // The icon set on the badge makes its size hint wider than the size needed for its text
        // alone.
        QVERIFY(badge->sizeHint().width() > PhotoTypeBadge::sizeFor(badge->text()).width());
    }

    void pillStaysSelectedAndAnimates() {
        FilterPill pill(QStringLiteral("Cleaned"), QColor(0x21, 0x96, 0xF3));
        pill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pill));
        // Accepts the name either from the accessible name or, when that is empty, from the button
        // text.
        QCOMPARE(pill.accessibleName().isEmpty() ? pill.text() : pill.accessibleName(), QStringLiteral("Cleaned"));
        const QSize before = pill.sizeHint();
        pill.setSelected(true);
        QCOMPARE(pill.sizeHint(), before);  // selecting does not push its neighbours
        // Right after setSelected the selection value is still below 1, so the change is animated.
        // QTRY_COMPARE then waits for it to reach 1.0.
        QVERIFY(pill.selection() < 1.0);
        QTRY_COMPARE(pill.selection(), 1.0);
        QSignalSpy clicks(&pill, &QAbstractButton::clicked);
        QTest::mouseClick(&pill, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);
        // The click emits clicked, but the pill stays selected; the owner decides what selection
        // follows.
        QVERIFY(pill.isSelected());  // a click asks; it does not toggle
    }

    // Each 120 notch steps the scale by 0.1, clamped to 0.5 through 4.0. For example, 3.95 + 0.1 =
    // 4.05 is cut to 4.0, and 240 is two notches, so 1.0 becomes 1.2. A purely horizontal delta
    // does not zoom.
    void steppedWheel_data() {
        QTest::addColumn<double>("start");
        QTest::addColumn<QPoint>("delta");
        QTest::addColumn<double>("expected");
        QTest::newRow("in from 1.0") << 1.0 << QPoint(0, 120) << 1.1;
        QTest::newRow("out from 1.0") << 1.0 << QPoint(0, -120) << 0.9;
        QTest::newRow("in from 3.95 stops at 4.0") << 3.95 << QPoint(0, 120) << 4.0;
        QTest::newRow("in at 4.0") << 4.0 << QPoint(0, 120) << 4.0;
        QTest::newRow("out from 0.55 stops at 0.5") << 0.55 << QPoint(0, -120) << 0.5;
        QTest::newRow("out at 0.5") << 0.5 << QPoint(0, -120) << 0.5;
        QTest::newRow("two notches") << 1.0 << QPoint(0, 240) << 1.2;
        QTest::newRow("horizontal only") << 1.0 << QPoint(120, 0) << 1.0;
    }
    void steppedWheel() {
        QFETCH(double, start);
        QFETCH(QPoint, delta);
        QFETCH(double, expected);
        ZoomPanView view;
        view.resize(400, 300);
        view.setImage(QImage(400, 300, QImage::Format_RGB32));
        view.setWheelRule(ZoomPanView::WheelRule::StepAtCursor);
        view.setTransform(QTransform::fromScale(start, start));
        QSignalSpy changes(&view, &ZoomPanView::transformChanged);
        wheel(&view, delta);
        // The scale is compared within a tolerance because steps of 0.1 are not exact in double
        // arithmetic.
        QVERIFY2(qAbs(view.scale() - expected) < 1e-9, qPrintable(QString::number(view.scale(), 'f', 10)));
        // transformChanged fires once when the scale moves. It does not fire when the view is
        // already at a limit or the wheel is horizontal.
        QCOMPARE(changes.count(), qAbs(expected - start) < 1e-9 ? 0 : 1);
    }

    // The stepped wheel keeps the photo's point under the pointer where it is, also after a
    // pan; a zoom without a pointer keeps the view's centre.
    void zoomKeepsItsAnchor_data() {
        // A pointer row with a negative x means zoomTo() is called with no anchor, which is
        // expected to anchor at the centre (200, 150).
        QTest::addColumn<QPointF>("pointer");  // (-1, -1): zoomTo() without an anchor
        QTest::addColumn<double>("to");
        // A target above 2.0 is reached by one notch in, and one below by one notch out, from the
        // 2.0 set before.
        QTest::newRow("wheel at the centre") << QPointF(200, 150) << 2.1;
        QTest::newRow("wheel near a corner") << QPointF(330, 60) << 2.1;
        QTest::newRow("wheel out") << QPointF(100, 200) << 1.9;
        QTest::newRow("zoomTo 2.5") << QPointF(-1, -1) << 2.5;
        QTest::newRow("zoomTo 4.0") << QPointF(-1, -1) << 4.0;
    }
    void zoomKeepsItsAnchor() {
        QFETCH(QPointF, pointer);
        QFETCH(double, to);
        ZoomPanView view;
        view.resize(400, 300);
        view.setImage(QImage(400, 300, QImage::Format_RGB32));
        view.setWheelRule(ZoomPanView::WheelRule::StepAtCursor);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Zooming to 2.0 about the centre keeps (200, 150) fixed, so dx = 200 - 2 * 200 = -200.
        view.zoomTo(2.0);
        QCOMPARE(view.transform().map(QPointF(200, 150)), QPointF(200, 150));  // the centre stays
        // Dragging from (200, 150) to (150, 120) pans by (-50, -30), which moves dx from -200 to
        // -250 as checked below.
        QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(200, 150));
        QTest::mouseMove(&view, QPoint(150, 120));
        QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(150, 120));
        QCOMPARE(view.transform().dx(), -200.0 - 50);
        const QPointF anchor = pointer.x() < 0 ? QPointF(200, 150) : pointer;
        // The inverse transform gives the image point that sits under the anchor before the zoom.
        const QPointF under = view.transform().inverted().map(anchor);  // the photo's point there
        if (pointer.x() < 0) {
            view.zoomTo(to);
        } else {
            // One notch either way turns 2.0 into 2.1 or 1.9, matching the row's target.
            const QPoint delta(0, to > 2.0 ? 120 : -120);
            QWheelEvent e(pointer, view.mapToGlobal(pointer), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(&view, &e);
        }
        QVERIFY(qAbs(view.scale() - to) < 1e-9);
        // Mapping the same image point through the new transform must land back on the anchor,
        // even though the view was panned first.
        const QPointF now = view.transform().map(under);
        QVERIFY2(QLineF(now, anchor).length() < 1e-6, qPrintable(QStringLiteral("%1,%2").arg(now.x()).arg(now.y())));
    }

    // The view keeps its default wheel rule here. Twenty notches each way are enough to reach its
    // limits, 2.5 and 0.8, which are narrower than the stepped rule's 0.5 to 4.0.
    void standardWheelZoomsAboutThePointerWithinItsLimits() {
        ZoomPanView view;
        view.resize(400, 300);
        view.setImage(QImage(400, 300, QImage::Format_RGB32));
        for (int i = 0; i < 20; ++i)
            wheel(&view, QPoint(0, 120));
        QCOMPARE(view.scale(), 2.5);
        // Zoomed about the middle: the middle stays where it was.
        QCOMPARE(view.transform().map(QPointF(200, 150)), QPointF(200, 150));
        for (int i = 0; i < 20; ++i)
            wheel(&view, QPoint(0, -120));
        QCOMPARE(view.scale(), 0.8);
    }

    // The thumbnail is shown at once, and photoShown fires when the full decode lands. The decoded
    // width must exceed the thumbnail's but stay within four times the photo area in device
    // pixels, plus one for rounding. For a 7360x4912 photo fitted to 1280x800, height limits the
    // fit, so the area is about 1199 by 800 and the bound is near 4800 at a ratio of 1, well under
    // the file's 7360.
    void viewerDecodesWithinWhatTheLargestZoomNeeds() {
        const QString path = jpeg(QStringLiteral("36mp.jpg"), QSize(7360, 4912), true);
        QWidget host;
        host.resize(1280, 800);
        auto *viewer = new PhotoViewerOverlay(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy shown(viewer, &PhotoViewerOverlay::photoShown);
        const QImage thumb(400, 267, QImage::Format_RGB32);
        viewer->showPhoto(path, thumb);
        QCOMPARE(viewer->zoomView()->image().size(), thumb.size());  // the thumbnail meanwhile
        QVERIFY(shown.wait(20000));
        QVERIFY(!viewer->zoomView()->isError());
        const QSize image = viewer->zoomView()->image().size();
        const QSize area = viewer->zoomView()->size();
        QVERIFY2(image.width() > thumb.width() && image.width() <= qCeil(area.width() * 4.0 * host.devicePixelRatioF()) + 1,
                 qPrintable(QStringLiteral("%1x%2 for %3x%4").arg(image.width()).arg(image.height()).arg(area.width()).arg(area.height())));
        QVERIFY(image.width() < 7360);
        // The photo's area is the fitted photo, centred.
        QCOMPARE(area.height(), 800);
        QCOMPARE(viewer->zoomView()->geometry().center().x(), host.rect().center().x());
    }

    // Two photos are requested back to back without thumbnails. Only the second's decode may reach
    // the screen.
    void staleDecodeIsDropped() {
        const QString first = jpeg(QStringLiteral("first.jpg"), QSize(3000, 2000));
        const QString second = jpeg(QStringLiteral("second.jpg"), QSize(1200, 1600));
        QWidget host;
        host.resize(800, 600);
        auto *viewer = new PhotoViewerOverlay(&host);
        host.show();
        QSignalSpy shown(viewer, &PhotoViewerOverlay::photoShown);
        viewer->showPhoto(first);
        viewer->showPhoto(second);
        QVERIFY(shown.wait(10000));
        // The extra wait gives a late result of the first decode time to arrive. The count must
        // still be one.
        QTest::qWait(200);  // a late result of the first would land by now
        QCOMPARE(shown.count(), 1);
        const QImage image = viewer->zoomView()->image();
        // The second file is 1200x1600, so a portrait image proves it is the one shown.
        QVERIFY(image.height() > image.width());  // the portrait one
    }

    void viewerKeysClicksAndFocus() {
        const QString photo = jpeg(QStringLiteral("p.jpg"), QSize(800, 600));
        KeyHost host;
        host.resize(1000, 700);
        auto *viewer = new PhotoViewerOverlay(&host);
        viewer->setTexts(QStringLiteral("Close"), QStringLiteral("Previous photo"), QStringLiteral("Next photo"));
        viewer->setCaption(QStringLiteral("p.jpg"), photo);
        viewer->setFindLink(QStringLiteral("Bronze fibula"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy closes(viewer, &PhotoViewerOverlay::closeRequested);
        QSignalSpy previous(viewer, &PhotoViewerOverlay::previousRequested);
        QSignalSpy next(viewer, &PhotoViewerOverlay::nextRequested);
        QSignalSpy link(viewer, &PhotoViewerOverlay::findLinkClicked);
        QSignalSpy shown(viewer, &PhotoViewerOverlay::photoShown);
        viewer->showPhoto(photo);
        QVERIFY(shown.wait(10000));
        // The viewer takes the keyboard focus once the photo is shown, so the key clicks below
        // reach it.
        QVERIFY(viewer->hasFocus());

        // Left, Right and Escape map to previous, next and close. Plus and Ctrl+Right are not
        // handled and reach the host, with Control arriving as its own key.
        QTest::keyClick(viewer, Qt::Key_Left);
        QTest::keyClick(viewer, Qt::Key_Right);
        QTest::keyClick(viewer, Qt::Key_Escape);
        QTest::keyClick(viewer, Qt::Key_Plus);
        QTest::keyClick(viewer, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(previous.count(), 1);
        QCOMPARE(next.count(), 1);
        QCOMPARE(closes.count(), 1);
        QCOMPARE(host.keys, (QList<int>{Qt::Key_Plus, Qt::Key_Control, Qt::Key_Right}));  // the rest go on

        // A click on the photo itself never closes the viewer; a click anywhere outside it,
        // including the caption label, does.
        QTest::mouseClick(viewer->zoomView(), Qt::LeftButton);  // the photo: nothing
        QCOMPARE(closes.count(), 1);
        QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(5, 5));  // the backdrop
        QCOMPARE(closes.count(), 2);
        QTest::mouseClick(viewer->fileNameLabel(), Qt::LeftButton);  // the caption text is backdrop too
        QCOMPARE(closes.count(), 3);
        // The find link reports its own signal and does not also close the viewer.
        QTest::mouseClick(viewer->findLink(), Qt::LeftButton);
        QCOMPARE(link.count(), 1);
        QCOMPARE(closes.count(), 3);
        QTest::mouseClick(viewer->closeButton(), Qt::LeftButton);
        QCOMPARE(closes.count(), 4);
        // The close button's accessible name comes from the first text given to setTexts.
        QCOMPARE(viewer->closeButton()->accessibleName(), QStringLiteral("Close"));

        // Tab runs round the viewer's four controls and never leaves it; the viewer itself,
        // which holds the focus when it opens, is no stop of its own.
        viewer->setFocus();
        // Twelve Tab presses go round the four controls three times. Every focus stop must lie
        // inside the viewer, and exactly four distinct widgets must be visited.
        QSet<QWidget *> visited;
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *f = QApplication::focusWidget();
            QVERIFY(viewer->isAncestorOf(f));
            visited.insert(f);
        }
        QCOMPARE(visited.size(), 4);
        // The viewer's accessible name is the caption's file name.
        QCOMPARE(QAccessible::queryAccessibleInterface(viewer)->text(QAccessible::Name), QStringLiteral("p.jpg"));
    }

    void unreadableFileShowsTheErrorOverTheWholeViewer_data() {
        QTest::addColumn<QString>("kind");
        // "missing" creates nothing at the path, "garbage" writes 3000 bytes that are no image,
        // and "directory" puts a folder where the file should be.
        QTest::newRow("missing") << "missing";
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("directory") << "directory";
    }
    void unreadableFileShowsTheErrorOverTheWholeViewer() {
        QFETCH(QString, kind);
        const QString path = dir_.filePath(QStringLiteral("bad_") + kind);
        if (kind == QLatin1String("garbage"))
            ImageFiles::write(path, QByteArray(3000, 'x'));
        else if (kind == QLatin1String("directory"))
            QDir().mkpath(path);
        QWidget host;
        host.resize(900, 600);
        auto *viewer = new PhotoViewerOverlay(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy shown(viewer, &PhotoViewerOverlay::photoShown);
        QSignalSpy closes(viewer, &PhotoViewerOverlay::closeRequested);
        // Even with a thumbnail shown first, a failed decode still emits photoShown and leaves the
        // view in its error state.
        viewer->showPhoto(path, QImage(40, 30, QImage::Format_RGB32));
        QVERIFY(shown.wait(5000));
        QVERIFY(viewer->zoomView()->isError());
        // The error fills the whole viewer rather than a fitted photo area. That is why a click on
        // it at (5, 5) does not count as a backdrop click, while Escape still closes.
        QCOMPARE(viewer->zoomView()->geometry(), viewer->rect());
        QTest::mouseClick(viewer->zoomView(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(closes.count(), 0);
        QTest::keyClick(viewer, Qt::Key_Escape);
        QCOMPARE(closes.count(), 1);
    }

    void reopenedViewerStartsAtOneSteppingKeepsTheZoom() {
        const QString a = jpeg(QStringLiteral("a.jpg"), QSize(800, 600));
        const QString b = jpeg(QStringLiteral("b.jpg"), QSize(600, 800));
        QWidget host;
        host.resize(900, 600);
        auto *viewer = new PhotoViewerOverlay(&host);
        // The stepped rule is set on the viewer's own zoom view, so three notches (360) take the
        // scale from 1.0 to 1.3.
        viewer->zoomView()->setWheelRule(ZoomPanView::WheelRule::StepAtCursor);
        host.show();
        viewer->showPhoto(a);
        wheel(viewer->zoomView(), QPoint(0, 360));
        QVERIFY(qAbs(viewer->zoomView()->scale() - 1.3) < 1e-9);
        // Moving to another photo while the viewer stays open keeps the current zoom.
        viewer->showPhoto(b);
        QVERIFY(qAbs(viewer->zoomView()->scale() - 1.3) < 1e-9);
        // Closing and reopening resets the scale to 1.0.
        viewer->closeViewer();
        viewer->showPhoto(a);
        QCOMPARE(viewer->zoomView()->scale(), 1.0);
    }
    // Groups appended in chunks lay out, hit-test and scroll as the same groups set at once.
    void appendedGroupsLayOutAsIfSetAtOnce() {
        // whole gets all 30 groups at once; streamed starts with the first 10 and receives the
        // other 20 in chunks.
        PhotoGridModel whole, streamed;
        whole.setGroups(photoGroups(30, 1));
        streamed.setGroups(photoGroups(10, 1));
        PhotoGridView a, b;
        for (auto [view, model] : {std::pair{&a, &whole}, std::pair{&b, &streamed}}) {
            view->setModel(model);
            view->resize(700, 500);
            view->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // b is scrolled before the appends to show that rows added below do not move the view.
        b.verticalScrollBar()->setValue(200);
        QSignalSpy inserted(&streamed, &QAbstractItemModel::rowsInserted);
        // Because photoGroups is deterministic, these groups carry the same ids and names as
        // groups 11 to 30 in whole.
        QList<PhotoGroup> rest = photoGroups(30, 1).mid(10);
        streamed.appendGroups(rest.mid(0, 7));
        // Appending an empty list inserts no rows and emits no signal, so the two real chunks of 7
        // and 13 give two rowsInserted signals.
        streamed.appendGroups({});
        streamed.appendGroups(rest.mid(7));
        QCOMPARE(inserted.size(), 2);
        // Argument 1 of rowsInserted is the first new row, which must be where the eleventh group
        // starts in whole.
        QCOMPARE(inserted.first().at(1).toInt(), whole.groupStartRow(10));
        QCOMPARE(b.verticalScrollBar()->value(), 200);  // rows added below leave the view where it was
        QCOMPARE(streamed.rowCount(), whole.rowCount());
        QCOMPARE(streamed.photoCount(), whole.photoCount());
        QCOMPARE(b.contentHeight(), a.contentHeight());
        QCOMPARE(b.verticalScrollBar()->maximum(), a.verticalScrollBar()->maximum());
        // Scrolling a to the same offset makes the visual rects and hit tests comparable in
        // viewport coordinates.
        a.verticalScrollBar()->setValue(200);
        for (int row = 0; row < whole.rowCount(); ++row) {
            QCOMPARE(b.visualRect(streamed.index(row)), a.visualRect(whole.index(row)));
            QCOMPARE(streamed.data(streamed.index(row)), whole.data(whole.index(row)));
        }
        // Samples a grid every 37 by 53 pixels over the 700x500 viewport, so hits land on cells,
        // headers and gaps alike.
        for (int y = 0; y < 500; y += 37)
            for (int x = 0; x < 700; x += 53)
                QCOMPARE(b.indexAt(QPoint(x, y)).row(), a.indexAt(QPoint(x, y)).row());
        // A renamed group is found among the appended ones too.
        streamed.setFindName(25, std::nullopt);
        QCOMPARE(streamed.title(24), QStringLiteral("#25"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(PhotoWidgetsTest)
#include "test_photo_widgets_ui.moc"
