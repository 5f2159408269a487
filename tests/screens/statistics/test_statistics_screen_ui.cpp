// The statistics page on small catalogues in the data folder: what it shows, its optional
// sections, the no-data and error states, the language switch, and the bar chart's geometry.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QLocale>
#include <QStackedLayout>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "l10n/app_localizations_cs.h"
#include "l10n/app_localizations_en.h"
#include "screens/desktop/statistics/bar_chart.h"
#include "screens/desktop/statistics/donut_chart.h"
#include "screens/desktop/statistics/statistics_desktop_screen.h"
#include "screens/desktop/statistics/stats_table.h"
#include "screens/desktop/statistics/summary_card.h"
#include "support/screen_host.h"
#include "support/test_main.h"
#include <QSignalSpy>
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/spinner.h"

namespace {

// Inserts one find with a fixed place and condition; the date is stored as seconds since the epoch
// and defaults to 1 May 2024. The depth defaults to an empty SqlValue, so the find has no depth.
void addFind(AppDatabase &db, const QString &material, const SqlValue &depth = SqlValue(),
             const QDateTime &when = QDateTime(QDate(2024, 5, 1), QTime(12, 0))) {
    db.executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, hloubka, latitude, longitude, datum_nalezeni) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {QStringLiteral("F"), material, QStringLiteral("dobrý"), depth, 49.2, 16.6, when.toSecsSinceEpoch()});
}

// A nullopt time is written as an empty SqlValue. point_count is always 2, whatever the points
// text holds.
void addTrack(AppDatabase &db, const QString &name, const QString &points, std::optional<qint64> start, std::optional<qint64> end) {
    db.executeSql(QStringLiteral("INSERT INTO tracks (nazev_trasy, filename, local_path, points_json, point_count, color, "
                                 "start_time, end_time) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {name, QStringLiteral("t.gpx"), QStringLiteral("/t.gpx"), points, qint64(2), QStringLiteral("#FF5722"),
                   start ? SqlValue(*start) : SqlValue(), end ? SqlValue(*end) : SqlValue()});
}


}  // namespace

// Each case seeds a fresh file, drops its handle, then calls open(); cleanup() destroys the host
// and the screen it holds, ready for the next case.
class StatisticsScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<ScreenHost> host_;
    AppContext *context_ = nullptr;
    StatisticsDesktopScreen *screen_ = nullptr;

    // A fresh catalogue file for each case, seeded before the page opens.
    std::unique_ptr<AppDatabase> seed() {
        // The database file and its -wal and -shm companions are removed together, so no rows from
        // an earlier case reach the new catalogue.
        const QString file = DataFolder::databaseFilePath();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        return std::make_unique<AppDatabase>();
    }

    // Builds the window in the given language, shows it and waits up to 10 s for the first load. A
    // failed QVERIFY here returns only from this helper.
    void open(const QString &language = QStringLiteral("en")) {
        host_ = std::make_unique<ScreenHost>(ScreenHost::Options{.size = {1100, 900}, .language = language});
        context_ = host_->context();
        screen_ = new StatisticsDesktopScreen(context_, host_->window());
        host_->layout()->addWidget(screen_);
        // The spy is attached before show() so that a loaded signal emitted during or after
        // showing is recorded.
        QSignalSpy loaded(screen_, &StatisticsDesktopScreen::loaded);
        QVERIFY(host_->show());
        // The page must still be loading right after it is shown, so the read has not yet finished
        // at this point.
        QVERIFY(screen_->isLoading());
        QVERIFY(loaded.wait(10000));
        QVERIFY(!screen_->isLoading());
    }

    template <typename T>
    T *child(const char *name) {
        return screen_->findChild<T *>(QString::fromLatin1(name));
    }
    // isVisibleTo(screen_) judges the widget against the page, not against the screen, and a
    // missing widget counts as not shown.
    bool shown(const char *name) {
        QWidget *w = child<QWidget>(name);
        return w && w->isVisibleTo(screen_);
    }
    // This is the first QStackedLayout under the page; it switches between the state view and the
    // data page.
    QWidget *currentPage() { return screen_->findChild<QStackedLayout *>()->currentWidget(); }

private slots:
    void cleanup() { host_.reset(); }

    void tracksAndNoFindsShowNoData() {
        auto db = seed();
        // Only a track and no find: the page still reports no data.
        addTrack(*db, QStringLiteral("T"), QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":50.0,\"lon\":16.0}]"), 0, 60);
        db.reset();
        open();
        auto *state = child<CenteredStateView>("statsStateView");
        QCOMPARE(currentPage(), state);
        QVERIFY(!state->isError());
        QCOMPARE(state->titleLabel()->text(), AppLocalizationsEn().statsNoData());
        QVERIFY(!child<Spinner>("statsSpinner")->isVisible());
        QVERIFY(screen_->grab().save(TestEnv::artifactPath(QStringLiteral("stats_no_data.png"))));

        // A language change on the no-data page (tracks loaded, tables never filled).
        context_->localeProvider()->setLocale(QStringLiteral("cs"));
        context_->applyLanguage();
        QCOMPARE(state->titleLabel()->text(), AppLocalizationsCs().statsNoData());
    }

    void figuresAndOptionalSections() {
        auto db = seed();
        addFind(*db, QStringLiteral("Bronz"));
        addFind(*db, QStringLiteral("Zlato"), SqlValue(), QDateTime(QDate(2025, 2, 3), QTime(9, 0)));
        addFind(*db, QStringLiteral("Zlato"));
        addTrack(*db, QStringLiteral("untimed"), QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":50.0,\"lon\":16.0}]"),
                 std::nullopt, std::nullopt);
        addTrack(*db, QStringLiteral("broken"), QStringLiteral("not a list"), 100, 40);
        db.reset();
        open();
        // The data page is the stacked page that holds the scroll area.
        QCOMPARE(currentPage(), child<QWidget>("statsScroll")->parentWidget());

        QCOMPARE(child<SummaryCard>("statsTotalFindsCard")->value(), QStringLiteral("3"));
        // The newest find's date, in day.month.year form; the other two finds are from 2024.
        QCOMPARE(child<SummaryCard>("statsLatestFindCard")->value(), QStringLiteral("03.02.2025"));
        // Both tracks are counted, including the one whose points do not parse.
        QCOMPARE(child<SummaryCard>("statsTracksCard")->value(), QStringLiteral("2"));
        QCOMPARE(child<SummaryCard>("statsProspectionsCard")->value(), QStringLiteral("0"));
        // No find has a depth: no depth section, and the card reads "-".
        QCOMPARE(child<SummaryCard>("statsAvgDepthCard")->value(), QStringLiteral("-"));
        QVERIFY(!shown("statsDepthSection"));
        QVERIFY(shown("statsConditionSection"));
        QVERIFY(shown("statsYearSection"));
        QVERIFY(!shown("statsProspectionsSection"));
        QVERIFY(shown("statsTracksSection"));

        auto *donut = child<DonutChart>("statsMaterialChart");
        // 1 of 3 is 33%, and 2 of 3 (66.7%) shows as 67%.
        QCOMPARE(donut->shareTexts(), (QStringList{"33%", "67%"}));
        QCOMPARE(donut->accessibleDescription(), QStringLiteral("Bronz: 1 (33%), Zlato: 2 (67%)"));

        // Longest first; the bad point list is 0.00 km, its backwards times no duration.
        auto *tracks = child<StatsTable>("statsTracksTable");
        // rowCount() excludes the total row, which cellText() reads at row 2; row -1 is the
        // header. The columns are name, distance, duration and speed.
        QCOMPARE(tracks->rowCount(), 2);
        QCOMPARE(tracks->cellText(0, 0), QStringLiteral("untimed"));
        QCOMPARE(tracks->cellText(0, 1), QStringLiteral("111.19 km"));
        QCOMPARE(tracks->cellText(0, 2), QStringLiteral("\u2013"));
        QCOMPARE(tracks->cellText(1, 1), QStringLiteral("0.00 km"));
        QCOMPARE(tracks->cellText(1, 2), QStringLiteral("\u2013"));
        QCOMPARE(tracks->cellText(1, 3), QStringLiteral("\u2013"));
        QCOMPARE(tracks->cellText(2, 0), AppLocalizationsEn().statsTotal());
        QCOMPARE(tracks->cellText(2, 1), QStringLiteral("111.19 km"));
        QCOMPARE(tracks->cellText(2, 2), QStringLiteral("\u2013"));
        // The first header cell uses the categoryName text.
        QCOMPARE(tracks->cellText(-1, 0), AppLocalizationsEn().categoryName());
    }

    void monthsInEnglishAndLanguageSwitchWithoutReload() {
        auto db = seed();
        // A 12 cm depth: the card below shows 15 cm, the value of the band 12 falls in, not 12.
        // Dated a minute ago, the find lands in the current month.
        addFind(*db, QStringLiteral("Bronz"), qint64(12), QDateTime::currentDateTime().addSecs(-60));
        db.reset();
        // The page opens in Czech, yet the month labels checked below use C-locale abbreviations.
        open(QStringLiteral("cs"));
        AppLocalizationsCs cs;
        QCOMPARE(child<QLabel>("statsTitle")->text(), cs.statsTitle());
        QCOMPARE(child<SummaryCard>("statsAvgDepthCard")->value(), QStringLiteral("15 cm"));
        QStringList months;
        for (const BarChart::Bar &b : child<BarChart>("statsTimelineChart")->bars())
            months.append(b.label);
        QCOMPARE(months.size(), 12);
        QCOMPARE(months.last(), QLocale::c().toString(QDate::currentDate(), QStringLiteral("MMM")));
        QStringList sorted = months;
        sorted.sort();
        // After sorting, the list must match each of the twelve months exactly once.
        QCOMPARE(sorted, (QStringList{"Apr", "Aug", "Dec", "Feb", "Jan", "Jul", "Jun", "Mar", "May", "Nov", "Oct", "Sep"}));
        // The last bar is the current month, and it holds the one find.
        QCOMPARE(child<BarChart>("statsTimelineChart")->bars().last().count, 1);

        // The data pointer is kept so the checks below can prove that neither the language switch
        // nor the theme switch reloads.
        const StatisticsData *before = screen_->data();
        context_->localeProvider()->setLocale(QStringLiteral("en"));
        context_->applyLanguage();
        QCOMPARE(child<QLabel>("statsTitle")->text(), AppLocalizationsEn().statsTitle());
        QCOMPARE(child<SummaryCard>("statsTotalFindsCard")->label(), AppLocalizationsEn().statsTotalFinds());
        QCOMPARE(child<StatsTable>("statsTracksTable")->cellText(-1, 1), AppLocalizationsEn().statsTrackDistance());
        // Month labels are unchanged after the switch to English.
        QCOMPARE(months.first(), child<BarChart>("statsTimelineChart")->bars().first().label);

        // The dark theme recolours the loaded page in place.
        QVERIFY(context_->themeProvider()->setThemeMode(ThemeMode::Dark));
        context_->applyTheme();
        QVERIFY(context_->isDark());
        QCOMPARE(child<SummaryCard>("statsTotalFindsCard")->fillColor(), context_->colors().sectionCard());
        QCOMPARE(child<BarChart>("statsTimelineChart")->bars().last().color, context_->colors().primary);
        // Same data object: the recolouring did not reload the page.
        QCOMPARE(screen_->data(), before);
    }

    void brokenTableShowsErrorAndRetryReloads() {
        auto db = seed();
        addFind(*db, QStringLiteral("Bronz"));
        // Renaming the table makes the page's read of finds fail, so the page shows the error
        // state.
        db->executeSql(QStringLiteral("ALTER TABLE finds RENAME TO finds_gone"));
        db.reset();
        open();
        auto *state = child<CenteredStateView>("statsStateView");
        QCOMPARE(currentPage(), state);
        QVERIFY(state->isError());
        // The message starts with "Error: " and names the missing table.
        QVERIFY2(state->messageLabel()->text().startsWith(QStringLiteral("Error: ")), qPrintable(state->messageLabel()->text()));
        QVERIFY(state->messageLabel()->text().contains(QStringLiteral("finds")));
        QVERIFY(!child<Spinner>("statsSpinner")->isVisible());
        QVERIFY(screen_->grab().save(TestEnv::artifactPath(QStringLiteral("stats_error.png"))));

        // A separate handle restores the table and is dropped before the retry, so the reload
        // reads the repaired file.
        auto repair = std::make_unique<AppDatabase>();
        repair->executeSql(QStringLiteral("ALTER TABLE finds_gone RENAME TO finds"));
        repair.reset();
        QSignalSpy loaded(screen_, &StatisticsDesktopScreen::loaded);
        QTest::mouseClick(state->button(), Qt::LeftButton);
        QVERIFY(loaded.wait(10000));
        // The first argument of loaded is true for a successful load.
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(child<SummaryCard>("statsTotalFindsCard")->value(), QStringLiteral("1"));
    }


    // The tables grow with their rows instead of scrolling them: every area's row is inside the
    // table, also when the page is narrow enough for the table to scroll sideways.
    void tablesShowEveryRow_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide page") << 1100;
        QTest::newRow("narrow page") << 420;
    }
    void tablesShowEveryRow() {
        QFETCH(int, width);
        auto db = seed();
        // In a fresh table the ids start at 1, so prospection_id i + 1 links each find to the area
        // inserted in the same pass: 12 areas with one find each.
        for (int i = 0; i < 12; ++i) {
            db->executeSql(QStringLiteral("INSERT INTO prospections (nazev_prospekce, points_json, point_count, color) "
                                          "VALUES (?, ?, ?, ?)"),
                           {QStringLiteral("Area with a long name %1").arg(i),
                            QStringLiteral("[{\"lat\":49.0,\"lon\":16.0},{\"lat\":49.0,\"lon\":16.01},{\"lat\":49.01,\"lon\":16.0}]"),
                            qint64(3), QStringLiteral("#4CAF50")});
            db->executeSql(QStringLiteral("INSERT INTO finds (nazev, material, stav, latitude, longitude, datum_nalezeni, "
                                          "prospection_id) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                           {QStringLiteral("F"), QStringLiteral("Bronz"), QStringLiteral("dobrý"), 49.2, 16.6,
                            qint64(1714557600), qint64(i + 1)});
        }
        db.reset();
        open();
        // The window is resized after the load, and the short wait lets the new width's layout
        // settle before measuring.
        host_->window()->resize(width, 900);
        QTest::qWait(30);
        auto *areas = child<StatsTable>("statsProspectionsTable");
        QCOMPARE(areas->rowCount(), 12);
        QLabel *last = areas->cell(11, 0);
        // The last row's bottom pixel, mapped into the table's viewport.
        const int bottom = last->mapTo(areas->viewport(), QPoint(0, last->height() - 1)).y();
        QVERIFY2(bottom < areas->viewport()->height(),
                 qPrintable(QStringLiteral("the last row ends at %1, the table shows %2")
                                .arg(bottom).arg(areas->viewport()->height())));
        // A zero maximum means the vertical scroll bar has no range to scroll.
        QCOMPARE(areas->verticalScrollBar()->maximum(), 0);
        // The parent is at least as tall as the table, so the table is not cut off by its
        // container.
        QVERIFY(areas->parentWidget()->height() >= areas->height());
    }

    // Share labels never overlap: where a section is too thin the label is left out, and its
    // share stays in the chart's description. What is painted is what the layout says.
    void donutLabelsDoNotOverlap_data() {
        QTest::addColumn<QList<qint64>>("counts");
        QTest::addColumn<bool>("allLabelled");
        QTest::newRow("two") << QList<qint64>{1, 2} << true;
        QTest::newRow("four even") << QList<qint64>{5, 5, 5, 5} << true;
        // Many small sections next to a few large ones, where thin sections must lose their
        // labels.
        QTest::newRow("crowded tail") << QList<qint64>{400, 120, 3, 2, 1, 1, 1, 1, 60, 1, 1, 2} << false;
        QTest::newRow("forty ones") << QList<qint64>(40, 1) << false;
        QTest::newRow("one and tiny ones") << QList<qint64>{1000, 1, 1, 1, 1, 1} << false;
    }
    void donutLabelsDoNotOverlap() {
        QFETCH(QList<qint64>, counts);
        QFETCH(bool, allLabelled);
        DonutChart chart;
        chart.resize(chart.sizeHint());
        // A black gap colour matches the black image below, so gaps never count as white ink.
        chart.setGapColor(Qt::black);
        QList<DonutEntry> entries;
        for (int i = 0; i < counts.size(); ++i)
            entries.append({QStringLiteral("M%1").arg(i), counts[i], QColor(0x20 + 4 * i, 0x40, 0x80)});
        chart.setEntries(entries);
        const QList<DonutChart::ShareLabel> labels = chart.shareLabels();
        for (int i = 0; i < labels.size(); ++i)
            for (int j = i + 1; j < labels.size(); ++j)
                QVERIFY2(!labels[i].rect.intersects(labels[j].rect),
                         qPrintable(QStringLiteral("%1 and %2").arg(labels[i].entry).arg(labels[j].entry)));
        // The label count equals the section count exactly when no label was left out.
        QCOMPARE(labels.size() == counts.size(), allLabelled);
        // The largest section always keeps its label.
        const int largest = int(std::max_element(counts.begin(), counts.end()) - counts.begin());
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto &l) { return l.entry == largest; }));
        const QStringList shares = chart.shareTexts();
        for (const DonutChart::ShareLabel &l : labels)
            QCOMPARE(l.text, shares[l.entry]);
        for (int i = 0; i < counts.size(); ++i)
            QVERIFY(chart.accessibleDescription().contains(QStringLiteral("M%1: %2 (%3)").arg(i).arg(counts[i]).arg(shares[i])));

        // White ink only inside the kept labels' boxes, and some in each.
        QImage image(chart.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        // Empty render flags skip the window background, so unpainted pixels stay black.
        chart.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        QList<int> inkPerLabel(labels.size(), 0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only near-white pixels (every channel at least 200) count as ink.
                if (c.red() < 200 || c.green() < 200 || c.blue() < 200)
                    continue;
                bool inside = false;
                for (int k = 0; k < labels.size(); ++k) {
                    // One pixel of slack around each box allows for anti-aliased edges; the test
                    // point is the pixel's centre.
                    if (labels[k].rect.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) {
                        inside = true;
                        ++inkPerLabel[k];
                    }
                }
                // A near-white pixel outside every kept box fails the test.
                QVERIFY2(inside, qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            }
        }
        for (int k = 0; k < labels.size(); ++k)
            QVERIFY2(inkPerLabel[k] > 3, qPrintable(labels[k].text));
    }

    void barChartGeometry_data() {
        QTest::addColumn<int>("bars");
        QTest::addColumn<qint64>("maxCount");
        QTest::addColumn<qint64>("step");
        // Five bars up to 3: a step of 1 still gives gridlines at least 24 px apart, so every
        // count gets a line.
        QTest::newRow("every count while it fits") << 5 << qint64(3) << qint64(1);
        // Forty bars up to 2500: the step grows to 500.
        QTest::newRow("catalogue scale") << 40 << qint64(2500) << qint64(500);
        QTest::newRow("one bar of one") << 1 << qint64(1) << qint64(1);
    }
    void barChartGeometry() {
        QFETCH(int, bars);
        QFETCH(qint64, maxCount);
        QFETCH(qint64, step);
        BarChart chart(BarChart::Variant::Category);
        chart.resize(968, 268);
        QList<BarChart::Bar> list;
        const QColor palette[2] = {Qt::red, Qt::blue};
        for (int i = 0; i < bars; ++i)
            list.append({QStringLiteral("C%1").arg(i), i == 0 ? maxCount : 1 + i % 3, palette[i % 2]});
        chart.setBars(list);
        // maxY is one above the tallest count: 3 gives 4, 2500 gives 2501 and 1 gives 2.
        QCOMPARE(chart.maxY(), maxCount + 1);
        QCOMPARE(chart.gridStep(), step);
        // Grid lines at least 24 px apart.
        QVERIFY(chart.plotRect().height() * step / chart.maxY() >= 24 || step >= chart.maxY());
        for (int i = 0; i < bars; ++i) {
            const QRectF r = chart.barRect(i);
            QVERIFY(r.width() > 0 && r.width() <= 30);
            QVERIFY(chart.plotRect().contains(r.center()));
            if (i > 0)
                QVERIFY2(chart.barRect(i - 1).right() < r.left(), qPrintable(QString::number(i)));
        }
        // Bar 0 holds the largest count, so it is the tallest unless it is the only bar.
        QVERIFY(chart.barRect(0).height() > chart.barRect(bars - 1).height() || bars == 1);

        QImage image(chart.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        chart.render(&image);
        const QRect bar = chart.barRect(0).toAlignedRect();
        // Two pixels above the bar's bottom, the bar is painted in its own colour.
        QCOMPARE(image.pixelColor(bar.center().x(), bar.bottom() - 2), palette[0]);
    }
};

KELMORA_TEST_MAIN_WIDGETS(StatisticsScreenTest)
#include "test_statistics_screen_ui.moc"
