// The shared widget menu on its own: a button opening four rows, worked with keys sent to the
// focused widget, with the mouse and the pointer, as a user would.
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/focused_keys.h"
#include "support/test_main.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/widget_menu.h"

// init gives each slot a fresh window with an opener button and a menu holding rows A to D.
// picked_ records the value of each row clicked, and cleanup closes the menu and destroys the
// window.
class WidgetMenuUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window_;
    QPushButton *opener_ = nullptr;
    QMenu *menu_ = nullptr;
    // The current rows in order; highlighted() reports its index into this list.
    QList<MenuItemButton *> rows_;
    QStringList picked_;

    // Four rows A..D; start is the row highlighted on a keyboard opening (-1: the first).
    void fill(int start = -1) {
        auto *column = new QWidget();
        auto *l = new QVBoxLayout(column);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(0);
        rows_.clear();
        for (const QString &value : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            auto *b = new MenuItemButton(value, column);
            b->setLook(QStringLiteral("folder"), Qt::darkGreen, QStringLiteral("Row ") + value, 14, QFont::Normal,
                       Qt::black, value == QLatin1String("B"), Qt::darkGreen);
            // Each row closes the menu before recording its value.
            connect(b, &MenuItemButton::clicked, this, [this, value] {
                menu_->close();
                picked_ << value;
            });
            l->addWidget(b);
            rows_ << b;
        }
        column->setMinimumWidth(220);
        // start picks the row handed to setContent; -1 passes null.
        WidgetMenu::setContent(menu_, column, 1000, start >= 0 ? rows_[start] : nullptr);
    }

    // The highlight is whichever row has focus. The result is -1 when focus is not on one of the
    // current rows, including when the focus widget is not a MenuItemButton at all.
    int highlighted() const { return int(rows_.indexOf(qobject_cast<MenuItemButton *>(QApplication::focusWidget()))); }

    [[nodiscard]] bool openByKey() {
        opener_->setFocus();
        // Space on the focused opener clicks it, which pops up the menu. The result is false if
        // the menu never became visible, so callers must check it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        return QTest::qWaitFor([this] { return menu_->isVisible(); });
    }

private slots:
    void init() {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 400);
        auto *l = new QVBoxLayout(window_.get());
        opener_ = new QPushButton(QStringLiteral("Open"), window_.get());
        l->addWidget(opener_);
        l->addStretch();
        menu_ = WidgetMenu::make(window_.get(), QStringLiteral("testMenu"));
        // The tests expect focus back on this button whenever the menu closes.
        WidgetMenu::setOpener(menu_, opener_);
        connect(opener_, &QPushButton::clicked, this,
                [this] { menu_->popup(opener_->mapToGlobal(QPoint(0, opener_->height()))); });
        fill();
        picked_.clear();
        window_->show();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
        // Keep the pointer away from where the menu opens.
        QTest::mouseMove(window_.get(), QPoint(390, 390));
    }

    void cleanup() {
        menu_->close();
        window_.reset();
    }

    void keysMoveTheHighlightAndPick_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("row");  // highlighted after the keys, then picked with Return
        // A keyboard opening with start -1 highlights row 0.
        QTest::newRow("opening") << -1 << "" << 0;
        QTest::newRow("down") << -1 << "Down" << 1;
        // Four Downs from row 0 wrap back to row 0, and one Up wraps to row 3.
        QTest::newRow("down wraps") << -1 << "Down Down Down Down" << 0;
        QTest::newRow("up wraps") << -1 << "Up" << 3;
        QTest::newRow("end") << -1 << "End" << 3;
        QTest::newRow("end home") << -1 << "End Home" << 0;
        // PageDown lands on the last row, so one Up gives row 2. Tab steps like Down and Backtab
        // like Up.
        QTest::newRow("page down, up") << -1 << "PageDown Up" << 2;
        QTest::newRow("tab") << -1 << "Tab Tab" << 2;
        QTest::newRow("backtab") << -1 << "Backtab" << 3;
        QTest::newRow("given start") << 2 << "" << 2;
        QTest::newRow("given start, down") << 2 << "Down" << 3;
    }

    void keysMoveTheHighlightAndPick() {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(int, row);
        fill(start);
        QVERIFY(openByKey());
        for (const QString &name : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            press(keyNamed(name));
        QCOMPARE(highlighted(), row);
        press(Qt::Key_Return);
        // Return picks exactly the highlighted row's value, closes the menu and gives focus back
        // to the opener.
        QCOMPARE(picked_, QStringList{rows_[row]->value()});
        QVERIFY(!menu_->isVisible());
        QCOMPARE(QApplication::focusWidget(), opener_);
    }

    void spaceAndEnterPickEscapeCloses_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("picked");
        // Down moves from A to B, so Space and Enter both pick B. Escape closes the menu without
        // picking anything.
        QTest::newRow("space") << int(Qt::Key_Space) << QStringList{QStringLiteral("B")};
        QTest::newRow("enter") << int(Qt::Key_Enter) << QStringList{QStringLiteral("B")};
        QTest::newRow("escape") << int(Qt::Key_Escape) << QStringList{};
    }

    void spaceAndEnterPickEscapeCloses() {
        QFETCH(int, key);
        QFETCH(QStringList, picked);
        QVERIFY(openByKey());
        press(Qt::Key_Down);
        press(Qt::Key(key));
        QVERIFY(!menu_->isVisible());
        QCOMPARE(picked_, picked);
        QCOMPARE(QApplication::focusWidget(), opener_);
    }

    void heldKeyDoesNotPick() {
        QVERIFY(openByKey());
        // The last constructor argument marks the press as an autorepeat. It must neither pick nor
        // move the highlight off row 0.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QApplication::sendEvent(QApplication::focusWidget(), &repeat);
        QVERIFY(menu_->isVisible());
        QVERIFY(picked_.isEmpty());
        QCOMPARE(highlighted(), 0);
    }

    void mouseOpeningHighlightsNoRowUntilAKey() {
        QTest::mouseClick(opener_, Qt::LeftButton);
        QTRY_VERIFY(menu_->isVisible());
        // After a mouse opening no row has focus, so Return picks nothing until Down highlights
        // the first row.
        QCOMPARE(highlighted(), -1);
        press(Qt::Key_Return);  // nothing highlighted: nothing picked
        QVERIFY(picked_.isEmpty());
        press(Qt::Key_Down);
        QCOMPARE(highlighted(), 0);
        press(Qt::Key_Escape);
        QVERIFY(!menu_->isVisible());
        QVERIFY(picked_.isEmpty());
        QCOMPARE(QApplication::focusWidget(), opener_);
    }

    void pointerAndKeysShareOneVisibleHighlight() {
        QVERIFY(openByKey());
        MenuItemButton *first = rows_[0];
        // A grab of the highlighted first row serves as the reference. The pointer over row 2
        // moves the highlight there, Down then gives row 3, and three Ups return to row 0, which
        // must again look like the reference.
        const QImage lit = first->grab().toImage();
        QTest::mouseMove(rows_[2], rows_[2]->rect().center());
        QTRY_COMPARE(highlighted(), 2);
        QVERIFY(first->grab().toImage() != lit);  // the highlight left the first row
        press(Qt::Key_Down);
        QCOMPARE(highlighted(), 3);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        press(Qt::Key_Up);
        QCOMPARE(highlighted(), 0);
        QCOMPARE(first->grab().toImage(), lit);
    }

    void replacedContentOffersOnlyItsOwnRows() {
        const QList<MenuItemButton *> before = rows_;
        // Filling again replaces the rows. rows() lists only the new ones, and a keyboard opening
        // highlights the new first row.
        fill();
        const QList<MenuItemButton *> now = WidgetMenu::rows(menu_);
        QCOMPARE(now, rows_);
        for (MenuItemButton *old : before)
            QVERIFY(!now.contains(old));
        QVERIFY(openByKey());
        QCOMPARE(highlighted(), 0);
    }
};

KELMORA_TEST_MAIN_WIDGETS(WidgetMenuUiTest)
#include "test_widget_menu_ui.moc"
