/*
 * Exercises the desktop shell's small widgets through their public calls and what ends up on
 * screen. It covers the message bar's colour per kind, its placement, its accessible text and how
 * a new message replaces the old one; the slide-up page animation's curve, durations and cleanup;
 * and the page stack's push and pop with their result callbacks. It also covers the flow layout's
 * wrapping, the file dialog filter text, the clickable card and the spinner. Tests that need a
 * window build their host on the stack, so every widget parented to it goes away when the slot
 * returns. Waits use QTRY so the event loop keeps running timers and animations while polling.
 */
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QLabel>
#include <QPointer>

#include "support/test_main.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/progress_dialog.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/spinner.h"

class ShellWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a Kind, carried through the table as an int, with the pixel colour expected
    // just inside the bar's left edge.
    void messageBarKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("color");
        QTest::newRow("success") << int(MessageBar::Kind::Success) << QColor(0x4CAF50);
        QTest::newRow("partial") << int(MessageBar::Kind::Partial) << QColor(0xFF9800);
        QTest::newRow("error") << int(MessageBar::Kind::Error) << QColor(0xF44336);
    }
    void messageBarKinds() {
        QFETCH(int, kind);
        QFETCH(QColor, color);
        QWidget host;
        host.resize(800, 600);
        auto *bar = new MessageBar(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The text holds markup on purpose: the label must be plain text, so the tags are shown
        // and text() returns them unchanged. The short 150 ms duration lets the bar hide inside
        // the 2000 ms wait at the end.
        bar->showMessage(QStringLiteral("<b>Saved</b>"), MessageBar::Kind(kind), 150);
        QVERIFY(bar->isShowing());
        QCOMPARE(bar->findChild<QLabel *>()->textFormat(), Qt::PlainText);
        QCOMPARE(bar->text(), QStringLiteral("<b>Saved</b>"));
        const QImage img = host.grab().toImage();
        // A point 4 px right of the bar's left edge and halfway down, where the kind's colour is
        // expected in the grabbed image.
        const QPoint inside = bar->geometry().topLeft() + QPoint(4, bar->height() / 2);
        QCOMPARE(img.pixelColor(inside), color);
        // The bar sits in the lower half of the host and ends above its bottom edge: with a 600 px
        // high host, its top must be below y 300 and its bottom above y 600.
        QVERIFY(bar->geometry().bottom() < host.height() && bar->geometry().top() > host.height() / 2);
        // QTRY keeps the event loop running, so the bar's own 150 ms timer can fire and hide it.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isShowing(), 2000);
    }

    // A screen reader hears the bar as an alert saying its text, and the progress dialog by its
    // title with the progress as the line's name.
    void messageBarAndProgressDialogAnnounceTheirText() {
        QWidget host;
        host.resize(800, 600);
        auto *bar = new MessageBar(&host);
        host.show();
        // 60000 ms keeps the message up for the whole test, so the accessible text is read while
        // the bar is showing.
        bar->error(QStringLiteral("Import failed"), 60000);
        QAccessibleInterface *barIface = QAccessible::queryAccessibleInterface(bar);
        QVERIFY(barIface);
        QCOMPARE(barIface->role(), QAccessible::AlertMessage);
        QCOMPARE(barIface->text(QAccessible::Name), QStringLiteral("Import failed"));
        // The same interface is read again after a new message, so its name must follow the bar's
        // current text and not the text it had when first queried.
        bar->success(QStringLiteral("Saved"), 60000);
        QCOMPARE(barIface->text(QAccessible::Name), QStringLiteral("Saved"));

        auto *dialog = new ProgressDialog(QStringLiteral("progress"), QStringLiteral("Exporting"), &host);
        QAccessibleInterface *dialogIface = QAccessible::queryAccessibleInterface(dialog);
        QCOMPARE(dialogIface->text(QAccessible::Name), QStringLiteral("Exporting"));
        // Progress 2 of 6 must appear as "2 / 6" in two places: as the name of the label called
        // progressLine, and as the dialog's own accessible description.
        dialog->setProgress(2, 6);
        QAccessibleInterface *lineIface = QAccessible::queryAccessibleInterface(dialog->findChild<QLabel *>(QStringLiteral("progressLine")));
        QVERIFY(lineIface);
        QCOMPARE(lineIface->role(), QAccessible::StaticText);
        QCOMPARE(lineIface->text(QAccessible::Name), QStringLiteral("2 / 6"));
        QCOMPARE(dialogIface->text(QAccessible::Description), QStringLiteral("2 / 6"));
        dialog->finish();
    }

    void messageBarOutlivesPagesAndReplacesOldMessage() {
        QWidget host;
        host.resize(800, 600);
        auto *bar = new MessageBar(&host);
        host.show();
        bar->error(QStringLiteral("first"), 60000);
        // The page is created after the bar and fills the whole host, so by creation order it
        // stacks above the bar. childAt at the bar's centre must still find the bar or one of its
        // children.
        auto *page = new QWidget(&host);  // a page made later must not cover the bar
        page->setGeometry(host.rect());
        page->show();
        QApplication::processEvents();
        QVERIFY(host.childAt(bar->geometry().center()) == bar ||
                bar->isAncestorOf(host.childAt(bar->geometry().center())));
        delete page;
        QVERIFY(bar->isShowing());
        // success without a duration replaces the first message's text, its kind and its 60000 ms
        // duration; the duration falls back to kDefaultDurationMs.
        bar->success(QStringLiteral("second"));
        QCOMPARE(bar->text(), QStringLiteral("second"));
        QCOMPARE(bar->kind(), MessageBar::Kind::Success);
        QCOMPARE(bar->durationMs(), MessageBar::kDefaultDurationMs);
    }

    void slideUpCurveAndOffset() {
        const QEasingCurve c = SlideUpRoute::curve();
        QCOMPARE(c.valueForProgress(0.0), 0.0);
        QCOMPARE(c.valueForProgress(1.0), 1.0);
        // Ease-out: well ahead of linear early on (cubic-bezier(0.215, 0.61, 0.355, 1) at 0.25 is about 0.58).
        QVERIFY(c.valueForProgress(0.25) > 0.5 && c.valueForProgress(0.25) < 0.65);
        // The start offset is 5 % of the height given: 800 gives 40. At progress 1 the offset is
        // 0.
        QCOMPARE(SlideUpRoute::offsetAt(0.0, 800), 40.0);
        QCOMPARE(SlideUpRoute::offsetAt(1.0, 800), 0.0);
    }

    // The push runs 250 ms from 5 % lower and transparent; the pop runs 200 ms back to there.
    void slideUpRunsItsDurations_data() {
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("durationMs");
        QTest::addColumn<int>("startOffset");
        QTest::addColumn<double>("startOpacity");
        // Push starts 5 % of the 400 px page lower, which is 20 px, at opacity 0. Pop starts in
        // place at full opacity.
        QTest::newRow("push") << true << 250 << 20 << 0.0;
        QTest::newRow("pop") << false << 200 << 0 << 1.0;
    }
    void slideUpRunsItsDurations() {
        QFETCH(bool, forward);
        QFETCH(int, durationMs);
        QFETCH(int, startOffset);
        QFETCH(double, startOpacity);
        QWidget box;
        box.resize(300, 400);
        auto *page = new QWidget(&box);
        page->setGeometry(0, 0, 300, 400);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QElapsedTimer timer;
        qint64 doneAfter = -1;
        timer.start();
        // The timer starts just before animate, so doneAfter becomes the milliseconds from start
        // to the finished callback. It stays -1 until the callback runs.
        QVariantAnimation *anim = SlideUpRoute::animate(page, forward, [&] { doneAfter = timer.elapsed(); });
        QCOMPARE(anim->duration(), durationMs);
        // animate has already put the page at its start offset and opacity when it returns, before
        // any frame has run.
        QCOMPARE(page->y(), startOffset);
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(page->graphicsEffect());
        QVERIFY(effect);
        QCOMPARE(effect->opacity(), startOpacity);
        QTRY_VERIFY(doneAfter >= 0);
        // A 5 ms allowance below the duration absorbs timer granularity. On failure the measured
        // time is printed.
        QVERIFY2(doneAfter >= durationMs - 5, qPrintable(QString::number(doneAfter)));
        // Whichever direction ran, the page ends at (0,0) with its graphics effect removed.
        QCOMPARE(page->pos(), QPoint(0, 0));
        QVERIFY(!page->graphicsEffect());
    }

    void pageStackPushAndPopHandBackTheResult() {
        PageStack stack;
        stack.resize(600, 400);
        auto *home = new QWidget;
        stack.setHome(home);
        stack.show();
        QVERIFY(QTest::qWaitForWindowExposed(&stack));

        QList<bool> results;
        // The QPointer becomes null once the stack deletes the page, which the later QTRY checks
        // wait for.
        QPointer<QWidget> detail = new QWidget;
        detail->setFocusPolicy(Qt::StrongFocus);
        QElapsedTimer timer;
        timer.start();
        // The callback receives the bool passed when this page is popped. depth counts pushed
        // pages only, so home does not count.
        stack.push(detail, [&](bool r) { results.append(r); });
        QCOMPARE(stack.depth(), 1);
        QCOMPARE(stack.top(), detail.data());
        QVERIFY(detail->graphicsEffect());  // sliding in
        QVERIFY(detail->y() > 0);
        QTRY_VERIFY(!detail->graphicsEffect());
        // The slide-in runs at least 200 ms before its effect is removed. After it, the page fills
        // the stack and holds focus.
        QVERIFY(timer.elapsed() >= 200);
        QCOMPARE(detail->geometry(), stack.rect());
        QVERIFY(detail->hasFocus());

        QPointer<QWidget> editor = new QWidget;
        auto *inEditor = new QWidget(editor);
        stack.push(editor, [&](bool r) { results.append(r); });
        // holds is true for every pushed page, for their child widgets and for home; it is false
        // for null.
        QVERIFY(stack.holds(inEditor) && stack.holds(detail) && stack.holds(home));
        QVERIFY(!stack.holds(nullptr));
        QVERIFY(!stack.popPage(detail, true));  // only the top page may close
        // popPage on the top page calls its callback with true at once, while the page is still
        // sliding out.
        QVERIFY(stack.popPage(editor, true));
        QCOMPARE(results, QList<bool>{true});
        QVERIFY(editor);  // still sliding out, but no longer held
        QVERIFY(!stack.holds(editor) && !stack.holds(inEditor));
        QVERIFY(stack.holds(detail));
        // The editor is deleted only after its slide-out ends.
        QTRY_VERIFY(editor.isNull());
        // pop(false) closes detail, which is now the top page, and passes false to its callback.
        // With nothing left pushed, a further pop returns false and home stays visible.
        QVERIFY(stack.pop(false));
        QCOMPARE(results, (QList<bool>{true, false}));
        QCOMPARE(stack.depth(), 0);
        QVERIFY(!stack.pop());
        QTRY_VERIFY(detail.isNull());
        QVERIFY(home->isVisible());
    }

    void flowLayoutWraps() {
        QWidget box;
        // The two 16s are the gaps between items. Six 48 px items need 6*48+5*16 = 368 px for a
        // single row 48 high. At 3*48+2*16 = 176 px only three fit per row, so there are two rows
        // and a height of 48+16+48 = 112.
        auto *flow = new FlowLayout(&box, 16, 16);
        for (int i = 0; i < 6; ++i) {
            auto *w = new QWidget;
            w->setFixedSize(48, 48);
            flow->addWidget(w);
        }
        QCOMPARE(flow->heightForWidth(6 * 48 + 5 * 16), 48);          // one row
        QCOMPARE(flow->heightForWidth(3 * 48 + 2 * 16), 48 * 2 + 16);  // two rows of three
        box.resize(3 * 48 + 2 * 16, 200);
        box.show();
        QApplication::processEvents();
        // Item 3 opens the second row at x 0, y 48+16 = 64; item 4 sits one column right, at x 64.
        QCOMPARE(flow->itemAt(3)->geometry().topLeft(), QPoint(0, 64));
        QCOMPARE(flow->itemAt(4)->geometry().topLeft(), QPoint(64, 64));
    }

    void fileDialogFilters() {
        // Each group becomes "Name (*.ext ...)" and the groups are joined by ";;". A group with no
        // extensions becomes "(*)".
        const QList<FileTypeGroup> groups = {{QStringLiteral("ZIP"), {QStringLiteral("zip")}},
                                             {QStringLiteral("Images"), {QStringLiteral("jpg"), QStringLiteral("png")}},
                                             {QStringLiteral("All"), {}}};
        QCOMPARE(FileDialogs::filterText(groups), QStringLiteral("ZIP (*.zip);;Images (*.jpg *.png);;All (*)"));
        // The scripted dialogs answer from queued lists and record every call. saveFile takes the
        // one queued path; openFile has nothing queued and returns an empty string.
        ScriptedFileDialogs dialogs;
        dialogs.saveAnswers << QStringLiteral("/tmp/out.csv");
        QCOMPARE(dialogs.saveFile(nullptr, QStringLiteral("Export"), QStringLiteral("finds.csv"), groups),
                 QStringLiteral("/tmp/out.csv"));
        QCOMPARE(dialogs.openFile(nullptr, QStringLiteral("Open"), groups), QString());  // cancelled
        QCOMPARE(dialogs.calls.size(), 2);
        QCOMPARE(dialogs.calls[0].suggestedName, QStringLiteral("finds.csv"));
    }

    void cardClicksByMouseAndKeyboard() {
        CardFrame card;
        card.resize(200, 100);
        int clicks = 0;
        connect(&card, &CardFrame::clicked, [&] { ++clicks; });
        card.show();
        // Before setClickable(true) a click must not emit clicked. After it, the mouse click,
        // Return and Space each emit once, which makes 3.
        QTest::mouseClick(&card, Qt::LeftButton);
        QCOMPARE(clicks, 0);  // not clickable yet
        card.setClickable(true);
        QTest::mouseClick(&card, Qt::LeftButton);
        QTest::keyClick(&card, Qt::Key_Return);
        QTest::keyClick(&card, Qt::Key_Space);
        QCOMPARE(clicks, 3);
        QCOMPARE(card.focusPolicy(), Qt::StrongFocus);
    }

    void spinnerRunsOnlyWhileShown() {
        QWidget host;
        auto *spinner = new Spinner(&host);
        // The spinner does not spin while its host is hidden. Hiding the spinner alone stops it,
        // even though the host stays shown.
        QVERIFY(!spinner->isSpinning());
        host.show();
        QVERIFY(spinner->isSpinning());
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
    }
};

KELMORA_TEST_MAIN_WIDGETS(ShellWidgetsTest)
#include "test_shell_widgets_ui.moc"
