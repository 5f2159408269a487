// Pages of the home screen worked by keys with the rail beside them: a button that turns itself
// off while it works gets the focus back (the rail never takes it); help sections say whether
// they are open and open and close by key; the finds list's pager comes after its cards and the
// detail's stops follow its page in Tab order; and a page covered by a pushed page is not
// showing until it is uncovered.
#include <QApplication>
#include <QAccessible>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "screens/desktop/database_admin/database_admin_screen.h"
#include "screens/desktop/desktop_pages.h"
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"
#include "screens/desktop/find_editor/edit_find_desktop_screen.h"
#include "screens/desktop/finds_list/find_card.h"
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "screens/desktop/help/expandable_text.h"
#include "screens/desktop/help/help_desktop_screen.h"
#include "screens/desktop/home/home_desktop_screen.h"
#include "support/dialog_waits.h"
#include "support/focused_keys.h"
#include "support/sample_find.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"

namespace {

QString describe(const QWidget *w) {
    return w ? w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) : QStringLiteral("nothing");
}

bool showing(QWidget *w) {
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    return iface && !iface->state().invisible;
}

}  // namespace

class PageFocusTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    HomeDesktopScreen *home_ = nullptr;

    AppDatabase &db() { return *host_->context()->databaseProvider()->database(); }
    void addFinds(int n, const QString &name = QStringLiteral("Find")) {
        for (int i = 0; i < n; ++i)
            db().insertFind(sampleFind(QStringLiteral("%1 %2").arg(name).arg(i), 49.2, 16.6,
                                       QDateTime(QDate(2024, 5, 1 + i), QTime(12, 0))));
    }
    template <typename T>
    T *openPage(int tab) {
        home_->navigateToTab(tab);
        return qobject_cast<T *>(home_->currentPage());
    }
    // The list made anew over the finds added since the home screen opened, once it shows them.
    FindsListDesktopScreen *openList(int cards) {
        home_->navigateToTab(8);
        home_->navigateToTab(0);
        auto *list = qobject_cast<FindsListDesktopScreen *>(home_->currentPage());
        for (int i = 0; list && i < 500 && list->visibleCards().size() < cards; ++i)
            QTest::qWait(10);
        return list && list->visibleCards().size() == cards ? list : nullptr;
    }

private slots:
    void init() {
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1280, 860}, .pageStack = true});
        registerDesktopPages(*host_->context());
        home_ = new HomeDesktopScreen(host_->context());
        host_->stack()->setHome(home_);
        QVERIFY(host_->show());
        host_->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(host_->window()));
    }
    void cleanup() { host_.reset(); }

    // The button pressed by key, the work run to its end: the focus is back on the button, or,
    // when the button stays hidden, on the next control of the page; the rail never had it.
    void busyButtonsGiveTheFocusBack_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<bool>("backOnButton");
        QTest::newRow("Check Again by Return") << "checkAgainButton" << "Return" << "" << true;
        QTest::newRow("Check Again by Space") << "checkAgainButton" << "Space" << "" << true;
        QTest::newRow("Check Again with duplicates") << "checkAgainButton" << "Return" << "duplicates" << true;
        QTest::newRow("Scan for orphaned files") << "scanOrphanedFilesButton" << "Return" << "" << true;
        QTest::newRow("Scan finding a file") << "scanOrphanedFilesButton" << "Space" << "orphaned file" << true;
        QTest::newRow("Remove, which then stays hidden") << "removeButton" << "Return" << "duplicates" << false;
    }
    void busyButtonsGiveTheFocusBack() {
        QFETCH(QString, button);
        QFETCH(QString, key);
        QFETCH(QString, seed);
        QFETCH(bool, backOnButton);
        if (seed == QLatin1String("duplicates")) {
            addFinds(1);
            addFinds(1);
        } else if (seed == QLatin1String("orphaned file")) {
            QVERIFY(QDir().mkpath(DataFolder::photosPath()));
            QFile f(DataFolder::photosPath() + QStringLiteral("/lost.jpg"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("img");
        }
        auto *admin = openPage<DatabaseAdminScreen>(7);
        QVERIFY(admin);
        QTRY_VERIFY(!admin->isProcessing() && admin->statusMessage());
        auto *target = admin->findChild<QPushButton *>(button);
        QVERIFY(target && target->isVisible());
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);

        QList<QPointer<QWidget>> focused;
        QObject watching;
        connect(qApp, &QApplication::focusChanged, &watching, [&focused](QWidget *, QWidget *now) { focused << now; });
        press(keyNamed(key));
        if (button == QLatin1String("removeButton")) {
            QDialog *confirm = waitDialog(QStringLiteral("removeDuplicatesDialog"));
            QVERIFY(confirm);
            QTest::mouseClick(confirm->findChild<QPushButton *>(QStringLiteral("confirmButton")), Qt::LeftButton);
        }
        QTRY_VERIFY(admin->isProcessing() || !focused.isEmpty());
        QTRY_VERIFY(!admin->isProcessing());
        QTest::qWait(50);
        host_->window()->activateWindow();  // a closed dialog leaves no active window offscreen
        QVERIFY(QTest::qWaitForWindowActive(host_->window()));
        if (backOnButton) {
            QTRY_COMPARE(QApplication::focusWidget(), target);
        } else {
            QTRY_VERIFY2(QApplication::focusWidget() && admin->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(describe(QApplication::focusWidget())));
            QVERIFY(QApplication::focusWidget()->isVisible());
            QVERIFY(QApplication::focusWidget()->focusPolicy() & Qt::TabFocus);
        }
        auto *rail = home_->findChild<NavigationRail *>();
        QVERIFY(rail);
        for (const QPointer<QWidget> &w : std::as_const(focused))
            QVERIFY2(!w || !rail->isAncestorOf(w), qPrintable(QStringLiteral("the rail took the focus: ") + describe(w)));
    }

    // A help section's heading: expandable, collapsed or expanded as it shows, and Return,
    // Enter, Space or the press action open and close it; a focused heading draws its ring.
    void helpSectionsOpenAndClose_data() {
        QTest::addColumn<QString>("key");  // "action": the accessibility press
        QTest::newRow("Return") << "Return";
        QTest::newRow("Enter") << "Enter";
        QTest::newRow("Space") << "Space";
        QTest::newRow("press action") << "action";
    }
    void helpSectionsOpenAndClose() {
        QFETCH(QString, key);
        auto *help = openPage<HelpDesktopScreen>(8);
        QVERIFY(help);
        ExpandableText *section = help->expandable(1);
        QVERIFY(section && !section->isOpen());
        QAbstractButton *heading = section->heading();
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(heading);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), heading->text());
        const auto state = [iface] {
            const QAccessible::State s = iface->state();
            return QStringLiteral("%1%2%3")
                .arg(s.expandable ? "expandable " : "", s.expanded ? "expanded" : "", s.collapsed ? "collapsed" : "");
        };
        QCOMPARE(state(), QStringLiteral("expandable collapsed"));

        heading->setFocus(Qt::TabFocusReason);
        QTest::qWait(20);
        const QImage focused = heading->grab().toImage();
        section->grab().save(TestEnv::artifactPath(QStringLiteral("help_heading_focus_%1.png").arg(key)));
        help->expandable(2)->heading()->setFocus(Qt::TabFocusReason);
        QVERIFY2(heading->grab().toImage() != focused, "the focus leaves no trace on the heading");
        heading->setFocus(Qt::TabFocusReason);

        for (const char *expected : {"expandable expanded", "expandable collapsed"}) {
            if (key == QLatin1String("action"))
                iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            else
                press(keyNamed(key));
            QCOMPARE(state(), QString::fromLatin1(expected));
            QCOMPARE(section->isOpen(), QByteArray(expected).endsWith("expanded"));
            QCOMPARE(section->body()->isVisible(), section->isOpen());
            QCOMPARE(QApplication::focusWidget(), heading);
        }
    }

    // Tab from the first card passes every card before the pager; Backtab from the pager goes
    // back into the last card.
    void findsPagerComesAfterTheCards() {
        addFinds(7);
        FindsListDesktopScreen *list = openList(FindsListDesktopScreen::kPageSize);
        QVERIFY(list);
        const QList<FindCard *> cards = list->visibleCards();
        QCOMPARE(cards.size(), int(FindsListDesktopScreen::kPageSize));
        auto *next = list->findChild<QPushButton *>(QStringLiteral("nextPageButton"));
        QVERIFY(next && next->isVisible() && next->isEnabled());
        cards.first()->setFocus(Qt::TabFocusReason);
        QSet<FindCard *> passed;
        for (int i = 0; i < 100 && QApplication::focusWidget() != next; ++i) {
            for (FindCard *card : cards)
                if (card == QApplication::focusWidget() || card->isAncestorOf(QApplication::focusWidget()))
                    passed.insert(card);
            press(Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), next);
        QCOMPARE(passed.size(), cards.size());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QWidget *back = QApplication::focusWidget();
        QVERIFY2(back == cards.last() || cards.last()->isAncestorOf(back), qPrintable(describe(back)));
    }

    // The list under the detail, and the detail under the editor, stop showing once the page
    // over them has slid in, and show again, with the focus where it was, when it closes.
    void coveredPageIsNotShowing() {
        addFinds(1);
        FindsListDesktopScreen *list = openList(1);
        QVERIFY(list);
        FindCard *card = list->visibleCards().value(0);
        QVERIFY(card);
        card->setFocus(Qt::TabFocusReason);
        QVERIFY(showing(card));
        press(Qt::Key_Return);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host_->stack()->top());
        QVERIFY(detail);
        QTRY_VERIFY(!showing(card));
        QVERIFY(!showing(home_));
        QVERIFY(!card->isVisible());
        QVERIFY(detail->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == detail);

        auto *edit = detail->findChild<QToolButton *>(QStringLiteral("editButton"));
        QVERIFY(edit);
        edit->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);  // a tool button, pressed by Return
        auto *editor = qobject_cast<EditFindDesktopScreen *>(host_->stack()->top());
        QVERIFY(editor);
        QTRY_VERIFY(!showing(detail));
        QVERIFY(!showing(card));

        QVERIFY(host_->stack()->pop());
        QVERIFY(showing(detail));
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!showing(card));
        QVERIFY(host_->stack()->pop());
        QVERIFY(showing(card));
        QCOMPARE(QApplication::focusWidget(), card);
    }
    // The detail's Tab order follows the page: the app bar left to right, the information
    // column down, then the photos beside it.
    void detailTabOrderFollowsThePage() {
        addFinds(1);
        FindsListDesktopScreen *list = openList(1);
        QVERIFY(list);
        list->visibleCards().first()->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Return);
        auto *detail = qobject_cast<FindDetailDesktopScreen *>(host_->stack()->top());
        QVERIFY(detail);
        QTRY_VERIFY(!home_->isVisible());
        auto *back = detail->findChild<QWidget *>(QStringLiteral("backButton"));
        back->setFocus(Qt::TabFocusReason);
        const QStringList wanted{"backButton",           "exportButton",        "editButton",     "deleteButton",
                                 "copyCoordinatesButton", "mapFullscreenButton", "addPhotosButton"};
        QStringList order;
        for (int i = 0; i < 60; ++i) {
            const QString name = QApplication::focusWidget()->objectName();
            if (i > 0 && name == QLatin1String("backButton"))
                break;
            if (wanted.contains(name))
                order << name;
            press(Qt::Key_Tab);
        }
        QCOMPARE(order, wanted);
    }
};

KELMORA_TEST_MAIN_WIDGETS(PageFocusTest)
#include "test_page_focus_ui.moc"
