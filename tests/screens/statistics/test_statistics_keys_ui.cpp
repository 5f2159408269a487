// The statistics page by keyboard, on a catalogue that fills every section: the page's scroll
// area is a Tab stop that Page Up/Down, Home/End and the arrows scroll (also while a chart has
// the focus); Tab then reaches each chart and table in page order, named by its heading and
// described by its figures, scrolled into view and wearing a ring the pixels show.
#include <QApplication>
#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "screens/desktop/statistics/section_card.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "support/focused_keys.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include "widgets/desktop/app_context.h"

namespace {

// Materials, months, categories, conditions, years, depths, an area and a track.
void seedCatalogue() {
    const QString file = DataFolder::databaseFilePath();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(file + suffix);
    AppDatabase db;
    db.executeSql(QStringLiteral("INSERT INTO prospections (nazev_prospekce, points_json, point_count, color) VALUES (?, ?, ?, ?)"),
                  {QStringLiteral("Field A"),
                   QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.0,\"lon\":16.01},{\"lat\":49.01,\"lon\":16.0}]"),
                   qint64(3), QStringLiteral("#4CAF50")});
    db.executeSql(QStringLiteral("INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count, color, "
                                 "start_time, end_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("Morning"), QStringLiteral("t.gpx"), QStringLiteral("/t.gpx"),
                   QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.1,\"lon\":16.0}]"), qint64(2),
                   QStringLiteral("#FF5722"), qint64(0), qint64(3600)});
    db.executeSql(QStringLiteral("INSERT INTO categories (name) VALUES (?)"), {QStringLiteral("Coins")});
    const qint64 now = QDateTime::currentSecsSinceEpoch() - 3600;
    const struct {
        const char *material;
        qint64 depth;
    } finds[] = {{"Bronz", 5}, {"Zlato", 15}, {"Zlato", 25}};
    for (const auto &f : finds)
        db.executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, datum_nalezeni, "
                                     "prospection_id, category_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {QStringLiteral("F"), QString::fromLatin1(f.material), QStringLiteral("dobrý"), f.depth, 49.2, 16.6, now,
                       qint64(1), qint64(1)});
}

QString describe(const QWidget *w) {
    return w ? w->objectName() + QLatin1Char('/') + QLatin1String(w->metaObject()->className()) : QStringLiteral("nothing");
}

}  // namespace

class StatisticsKeysTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    StatisticsDesktopScreen *screen_ = nullptr;

    // The loaded page in a shown window, the focus on its scroll area as Tab leaves it.
    QScrollArea *open(const QString &language) {
        seedCatalogue();
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1000, 700}, .language = language});
        screen_ = new StatisticsDesktopScreen(host_->context(), host_->window());
        host_->layout()->addWidget(screen_);
        QSignalSpy loaded(screen_, &StatisticsDesktopScreen::loaded);
        if (!host_->show() || !QTest::qWaitForWindowActive(host_->window()) || !loaded.wait(10000))
            return nullptr;
        auto *scroll = screen_->findChild<QScrollArea *>(QStringLiteral("statsScroll"));
        scroll->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        return scroll;
    }

private slots:
    void cleanup() { host_.reset(); }

    // Keys sent to the focused widget, from the scroll area or from a chart: how far the page
    // has moved ("page": one page step, "line": one arrow's step, "top", "bottom").
    void keysScrollThePage_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("moved");
        for (const char *start : {"statsScroll", "statsTimelineChart"}) {
            QTest::addRow("%s: Page Down", start) << start << "PageDown" << "page";
            QTest::addRow("%s: Page Down, Page Up", start) << start << "PageDown PageUp" << "none";
            QTest::addRow("%s: Down", start) << start << "Down" << "line";
            QTest::addRow("%s: Down, Up", start) << start << "Down Up" << "none";
            QTest::addRow("%s: End", start) << start << "End" << "bottom";
            QTest::addRow("%s: End, Home", start) << start << "End Home" << "top";
        }
    }
    void keysScrollThePage() {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, moved);
        QScrollArea *scroll = open(QStringLiteral("en"));
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        QVERIFY2(bar->maximum() > 2 * bar->pageStep(), "the page must run more than two screens");
        auto *from = screen_->findChild<QWidget *>(start);
        from->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), from);
        const int before = bar->value();
        for (const QString &key : keys.split(QLatin1Char(' ')))
            press(keyNamed(key));
        const QHash<QString, int> expected = {{"page", before + bar->pageStep()}, {"line", before + bar->singleStep()},
                                              {"none", before}, {"top", 0}, {"bottom", bar->maximum()}};
        QCOMPARE(bar->value(), expected.value(moved));
        QCOMPARE(QApplication::focusWidget(), from);  // scrolling keeps the focus where it was
    }

    // Tab from the scroll area through every chart and table: the order of the page, each named
    // by its heading and described by its figures, in view, with its card's ring drawn.
    void tabReachesEveryChartAndTable_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("en") << "en"
                            << QStringList{"Material Breakdown", "Finds Timeline", "Category Breakdown", "Find Condition",
                                           "Finds by Year", "Find Depth", "Survey Areas", "Track statistics"};
        QTest::newRow("de") << "de"
                            << QStringList{"Aufteilung nach Material", "Zeitachse der Funde", "Aufteilung nach Kategorie",
                                           "Fundzustand", "Funde nach Jahr", "Fundtiefe", "Prospektionsgebiete",
                                           "Track-Statistik"};
    }
    void tabReachesEveryChartAndTable() {
        QFETCH(QString, language);
        QFETCH(QStringList, names);
        QScrollArea *scroll = open(language);
        QVERIFY(scroll);
        QAccessibleInterface *page = QAccessible::queryAccessibleInterface(scroll);
        QVERIFY(!page->text(QAccessible::Name).isEmpty());
        QStringList read;
        QStringList descriptions;
        for (int i = 0; i < names.size(); ++i) {
            press(Qt::Key_Tab);
            QWidget *stop = QApplication::focusWidget();
            QVERIFY2(stop && scroll->viewport()->isAncestorOf(stop), qPrintable(describe(stop)));
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(stop);
            read << iface->text(QAccessible::Name);
            descriptions << iface->text(QAccessible::Description);
            const QRect inView(stop->mapTo(scroll->viewport(), QPoint(0, 0)), stop->size());
            QVERIFY2(scroll->viewport()->rect().contains(inView), qPrintable(describe(stop)));
            SectionCard *card = nullptr;
            for (QWidget *w = stop; w && !card; w = w->parentWidget())
                card = qobject_cast<SectionCard *>(w);
            QVERIFY(card && card->focusShown());
            // A screen reader finds the stop where its ring is: on the card.
            QCOMPARE(iface->rect(), QRect(card->mapToGlobal(QPoint(0, 0)), card->size()));
            // The ring is drawn: the card's pixels change when the focus leaves it.
            const QImage focused = card->grab().toImage();
            if (i == 1)  // for a person to look at
                screen_->grab().save(TestEnv::artifactPath(QStringLiteral("stats_focus_%1.png").arg(language)));
            scroll->setFocus(Qt::OtherFocusReason);
            QVERIFY(!card->focusShown());
            QVERIFY2(card->grab().toImage() != focused, qPrintable(describe(stop)));
            stop->setFocus(Qt::TabFocusReason);  // on from there
        }
        QCOMPARE(read, names);
        for (const QString &d : descriptions)
            QVERIFY2(!d.isEmpty(), qPrintable(read.join(QStringLiteral(", "))));
        QCOMPARE(descriptions[0], QStringLiteral("Bronz: 1 (33%), Zlato: 2 (67%)"));
        QVERIFY2(descriptions[5].contains(QStringLiteral(": 1")), qPrintable(descriptions[5]));  // each band, its count
        QVERIFY2(descriptions[6].contains(QStringLiteral("Field A")) && descriptions[6].contains(QStringLiteral(": 3")),
                 qPrintable(descriptions[6]));
        QVERIFY2(descriptions[7].contains(QStringLiteral("Morning")), qPrintable(descriptions[7]));

        // The page's own stop draws its ring too.
        scroll->setFocus(Qt::TabFocusReason);
        const QImage ring = scroll->grab(QRect(0, 0, scroll->width(), 4)).toImage();
        screen_->setFocus(Qt::OtherFocusReason);
        QVERIFY(scroll->grab(QRect(0, 0, scroll->width(), 4)).toImage() != ring);
    }
};

KELMORA_TEST_MAIN_WIDGETS(StatisticsKeysTest)
#include "test_statistics_keys_ui.moc"
