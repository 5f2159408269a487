/*
 * Checks CenteredStateView's two states. The error state shows the message as plain text, with a
 * Retry button whose keyboard press emits buttonClicked. The empty state shows only the title,
 * message and button it was given. A later showEmpty also leaves the error state.
 */
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include "support/test_main.h"
#include "widgets/desktop/centered_state_view.h"

class CenteredStateViewTest : public QObject {
    Q_OBJECT
private slots:
    // The error state's texts are fixed whatever the language; the catalogue's text stays plain.
    void errorStateRetries() {
        CenteredStateView view;
        view.show();
        // The markup is shown as literal text after an "Error: " prefix, because the label's
        // format is plain text.
        view.showError(QStringLiteral("<b>no such table: finds</b>"));
        QVERIFY(view.isError());
        QCOMPARE(view.messageLabel()->text(), QStringLiteral("Error: <b>no such table: finds</b>"));
        QCOMPARE(view.messageLabel()->textFormat(), Qt::PlainText);
        QVERIFY(view.button()->isVisible());
        QCOMPARE(view.button()->text(), QStringLiteral("Retry"));
        // The title is hidden in the error state.
        QVERIFY(!view.titleLabel()->isVisible());
        QSignalSpy clicked(&view, &CenteredStateView::buttonClicked);
        // The button needs focus before Space activates it. One press gives exactly one
        // buttonClicked.
        view.button()->setFocus();
        QTest::keyClick(view.button(), Qt::Key_Space);
        QCOMPARE(clicked.count(), 1);
    }

    void emptyStateShowsOnlyWhatItHas() {
        CenteredStateView view;
        view.show();
        // Showing an error first checks that showEmpty clears the error flag.
        view.showError(QStringLiteral("x"));
        // An empty message hides the message label. Passing no button text hides the button.
        view.showEmpty(QStringLiteral("photo_library"), QStringLiteral("No photos"), QString());
        QVERIFY(!view.isError());
        QVERIFY(view.titleLabel()->isVisible());
        QVERIFY(!view.messageLabel()->isVisible());
        QVERIFY(!view.button()->isVisible());
        // Here the title is empty and so hidden. The last two arguments bring the button back,
        // labelled with the final one.
        view.showEmpty(QStringLiteral("map"), QString(), QStringLiteral("Import finds first"),
                       QStringLiteral("upload"), QStringLiteral("Import"));
        QVERIFY(!view.titleLabel()->isVisible());
        QVERIFY(view.button()->isVisible());
        QCOMPARE(view.button()->text(), QStringLiteral("Import"));
    }
};

KELMORA_TEST_MAIN_WIDGETS(CenteredStateViewTest)
#include "test_centered_state_view_ui.moc"
