// The card's hover look: border colour, width and shadow blend in over the set time, a change
// that turns back half-way starts from where it stood, and a parent can paint the shadow.
#include <QApplication>
#include <QElapsedTimer>

#include "support/test_main.h"
#include "widgets/desktop/card_frame.h"

class CardFrameTest : public QObject {
    Q_OBJECT
private slots:
    void hoverLookBlendsAndTurnsBack() {
        QWidget host;
        host.resize(400, 300);
        auto *card = new CardFrame(&host);
        card->setGeometry(40, 40, 200, 100);
        card->setShadowPaintedByParent(true);
        card->setHoverFollowsPointer(false);
        const QColor grey(0xE0, 0xE0, 0xE0);
        const QColor hover(0x41, 0x5F, 0x91, 128);
        card->setColors(Qt::white, grey);
        card->setHoverBorder(hover, 1.5);
        card->setHoverShadowTint(QColor(0x41, 0x5F, 0x91, 80));
        card->setHoverDuration(1000);  // long enough to look at it half-way on a busy machine
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(card->currentBorderColor(), grey);
        QCOMPARE(card->currentBorderWidth(), 1.0);
        const QRectF restShadow = card->shadowRect();
        const int restBlur = card->shadowBlur();

        card->setHovered(true);
        QTRY_VERIFY(card->hoverProgress() > 0.2);
        QVERIFY(card->hoverProgress() < 1.0);
        // Half-way back: the way down starts where the way up stopped, with no jump.
        const qreal turnedAt = card->hoverProgress();
        card->setHovered(false);
        QVERIFY(qAbs(card->hoverProgress() - turnedAt) < 0.15);
        QTRY_COMPARE(card->hoverProgress(), 0.0);
        QCOMPARE(card->currentBorderColor(), grey);

        card->setHovered(true);
        QTRY_COMPARE(card->hoverProgress(), 1.0);
        QCOMPARE(card->currentBorderColor(), hover);
        QCOMPARE(card->currentBorderWidth(), 1.5);
        QVERIFY(card->shadowBlur() > restBlur);
        QVERIFY(card->shadowRect().top() > restShadow.top());
        QCOMPARE(card->shadowColor(), QColor(0x41, 0x5F, 0x91, 80));
        QVERIFY(!card->graphicsEffect());
    }

    void withoutADurationTheLookChangesAtOnce() {
        CardFrame card;
        card.setColors(Qt::white, Qt::gray);
        card.setHoverBorder(Qt::blue, 2.0);
        card.show();
        card.setHovered(true);
        QCOMPARE(card.hoverProgress(), 1.0);
        QCOMPARE(card.currentBorderColor(), QColor(Qt::blue));
        QVERIFY(card.graphicsEffect());  // the card draws its own shadow unless told otherwise
    }
};

KELMORA_TEST_MAIN_WIDGETS(CardFrameTest)
#include "test_card_frame_ui.moc"
