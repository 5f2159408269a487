/*
 * Builds the statistics page as a stack of three pages (a spinner, a state view for errors or no
 * data, and a scrolling column of summary cards and chart or table sections) and fills it from a
 * read done on the worker pool. loadStats_ opens the database on the UI thread, takes a worker
 * lease and runs loadStatisticsWithLease; the watcher's finished handler passes the outcome to
 * apply_ or showError_, each of which emits loaded. apply_ keeps the data so retranslate and
 * restyle can redo texts and colours later. Each section is one Section record, and the event
 * filter ties its stop's focus to the card's ring and scrolls the block into view.
 */
#include "screens/desktop/statistics/statistics_desktop_screen.h"

#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/statistics/bar_chart.h"
#include "screens/desktop/statistics/donut_chart.h"
#include "screens/desktop/statistics/section_card.h"
#include "screens/desktop/statistics/stats_table.h"
#include "screens/desktop/statistics/summary_card.h"
#include "utils/material_helpers.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/spinner.h"

#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace {

// Category bars take these eight colours by position, so the ninth category repeats the first
// colour.
const QColor kCategoryColors[8] = {QColor(0xFF, 0x57, 0x22), QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50),
                                   QColor(0x9C, 0x27, 0xB0), QColor(0x00, 0x96, 0x88), QColor(0xFF, 0xC1, 0x07),
                                   QColor(0xE9, 0x1E, 0x63), QColor(0x3F, 0x51, 0xB5)};
const QColor kAmber700(0xFF, 0xA0, 0x00);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kBrown400(0x8D, 0x6E, 0x63);

// One bar per entry in the counts' own order, all in one colour; positiveOnly drops entries whose
// count is 0 or less.
QList<BarChart::Bar> barsOf(const TextCounts &counts, const QColor &color, bool positiveOnly = false) {
    QList<BarChart::Bar> bars;
    for (const auto &e : counts.entries())
        if (!positiveOnly || e.count > 0)
            bars.append(BarChart::Bar{e.key, e.count, color});
    return bars;
}

// Decides whether the depth section shows: an empty distribution or one of only zeros gives false,
// matching the bars barsOf keeps with positiveOnly.
bool anyPositive(const TextCounts &counts) {
    for (const auto &e : counts.entries())
        if (e.count > 0)
            return true;
    return false;
}

}  // namespace

StatisticsDesktopScreen::StatisticsDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("statisticsScreen"));
    // Three pages in this order: loading, state view, content; the code switches between them with
    // setCurrentWidget.
    stack_ = new QStackedLayout(this);

    loadingPage_ = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loadingPage_);
    spinner_ = new Spinner(loadingPage_, 40);
    spinner_->setObjectName(QStringLiteral("statsSpinner"));
    loadingLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    stack_->addWidget(loadingPage_);

    stateView_ = new CenteredStateView(this);
    stateView_->setObjectName(QStringLiteral("statsStateView"));
    // The state view's button starts the whole load again, so an error page can be retried.
    connect(stateView_, &CenteredStateView::buttonClicked, this, [this] { loadStats_(); });
    stack_->addWidget(stateView_);

    contentPage_ = new QWidget(this);
    QVBoxLayout *column = centredScrollColumn(contentPage_, QStringLiteral("stats"), 1000, 32);
    stack_->addWidget(contentPage_);
    // scroll_ is looked up by the object name statsScroll, the same name the stylesheet in restyle
    // targets.
    scroll_ = contentPage_->findChild<QScrollArea *>(QStringLiteral("statsScroll"));
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->setFrameShape(QFrame::StyledPanel);  // the frame is the focus ring (restyle)
    // The filter gives the page Home and End; see eventFilter.
    scroll_->installEventFilter(this);

    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    titleIcon_ = new QLabel(contentPage_);
    titleIcon_->setFixedSize(32, 32);
    title_ = plainLabel(contentPage_, 28, QFont::Bold);
    title_->setObjectName(QStringLiteral("statsTitle"));
    titleRow->addWidget(titleIcon_);
    titleRow->addWidget(title_, 1);
    column->addLayout(titleRow);

    struct CardInfo {
        const char *name;
        const char *icon;
    };
    // This order fixes the indices of cards_ used in fillSummary_, retranslate and restyle: 0
    // finds, 1 photos, 2 latest date, 3 prospections, 4 tracks, 5 average depth.
    const CardInfo cardInfo[6] = {{"statsTotalFindsCard", "inventory_2"},  {"statsTotalPhotosCard", "photo_library"},
                                  {"statsLatestFindCard", "calendar_today"}, {"statsProspectionsCard", "map"},
                                  {"statsTracksCard", "route"},              {"statsAvgDepthCard", "height"}};
    // Two rows of three cards; row * 3 + i walks the indices 0 to 5.
    for (int row = 0; row < 2; ++row) {
        auto *cardsRow = new QHBoxLayout();
        cardsRow->setSpacing(16);
        for (int i = 0; i < 3; ++i) {
            const CardInfo &info = cardInfo[row * 3 + i];
            auto *card = new SummaryCard(QString::fromLatin1(info.name), QString::fromLatin1(info.icon), contentPage_);
            cardsRow->addWidget(card, 1);
            cards_.append(card);
        }
        column->addLayout(cardsRow);
    }

    // Materials: the ring, and 24 px to its right the legend, which scrolls when it is long.
    auto *pieRow = new QWidget(contentPage_);
    auto *pieLayout = new QHBoxLayout(pieRow);
    pieLayout->setContentsMargins(0, 0, 0, 0);
    pieLayout->setSpacing(24);
    donut_ = new DonutChart(pieRow);
    donut_->setObjectName(QStringLiteral("statsMaterialChart"));
    legendScroll_ = new QScrollArea(pieRow);
    legendScroll_->setObjectName(QStringLiteral("statsMaterialLegendScroll"));
    legendScroll_->setFrameShape(QFrame::NoFrame);
    legendScroll_->setWidgetResizable(true);
    legendScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    legendScroll_->setFocusPolicy(Qt::NoFocus);  // the donut is the stop; its description lists the legend
    legend_ = new DonutLegend(legendScroll_);
    legend_->setObjectName(QStringLiteral("statsMaterialLegend"));
    legendScroll_->setWidget(legend_);
    // Both backgrounds left unpainted so the card's fill shows behind the legend.
    legendScroll_->viewport()->setAutoFillBackground(false);
    legend_->setAutoFillBackground(false);
    pieLayout->addWidget(donut_, 0, Qt::AlignVCenter);
    pieLayout->addWidget(legendScroll_, 1);
    // The donut, not the whole row, is the Tab stop whose focus lights the card's ring.
    materials_ = makeSection_(column, QStringLiteral("statsMaterialSection"), QStringLiteral("pie_chart"), pieRow, 300,
                              donut_);

    timelineChart_ = new BarChart(BarChart::Variant::Timeline, contentPage_);
    timelineChart_->setObjectName(QStringLiteral("statsTimelineChart"));
    timeline_ = makeSection_(column, QStringLiteral("statsTimelineSection"), QStringLiteral("timeline"), timelineChart_, 300);

    categoryChart_ = new BarChart(BarChart::Variant::Category, contentPage_);
    categoryChart_->setObjectName(QStringLiteral("statsCategoryChart"));
    categories_ = makeSection_(column, QStringLiteral("statsCategorySection"), QStringLiteral("label"), categoryChart_, 300);

    conditionChart_ = new BarChart(BarChart::Variant::Simple, contentPage_);
    conditionChart_->setObjectName(QStringLiteral("statsConditionChart"));
    conditions_ = makeSection_(column, QStringLiteral("statsConditionSection"), QStringLiteral("star_half"), conditionChart_, 260);

    yearChart_ = new BarChart(BarChart::Variant::Simple, contentPage_);
    yearChart_->setObjectName(QStringLiteral("statsYearChart"));
    years_ = makeSection_(column, QStringLiteral("statsYearSection"), QStringLiteral("calendar_month"), yearChart_, 260);

    depthChart_ = new BarChart(BarChart::Variant::Simple, contentPage_);
    depthChart_->setObjectName(QStringLiteral("statsDepthChart"));
    depths_ = makeSection_(column, QStringLiteral("statsDepthSection"), QStringLiteral("height"), depthChart_, 260);

    areaTable_ = new StatsTable(contentPage_);
    areaTable_->setObjectName(QStringLiteral("statsProspectionsTable"));
    // Height 0 leaves the table cards unfixed, so they grow with their rows.
    areas_ = makeSection_(column, QStringLiteral("statsProspectionsSection"), QStringLiteral("map"), areaTable_, 0);

    trackTable_ = new StatsTable(contentPage_);
    trackTable_->setObjectName(QStringLiteral("statsTracksTable"));
    tracks_ = makeSection_(column, QStringLiteral("statsTracksSection"), QStringLiteral("route"), trackTable_, 0);
    column->addStretch(1);

    // The order must match the titles array in retranslate, which sets titles by position.
    sections_ = {&materials_, &timeline_, &categories_, &conditions_, &years_, &depths_, &areas_, &tracks_};

    connect(context_, &AppContext::languageChanged, this, &StatisticsDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &StatisticsDesktopScreen::restyle);
    retranslate();
    restyle();
    // The loading page is shown until the first load ends.
    stack_->setCurrentWidget(loadingPage_);
    // After the first frame, so the page shows its spinner at once.
    QTimer::singleShot(0, this, [this] { loadStats_(); });
}

StatisticsDesktopScreen::~StatisticsDesktopScreen() = default;

bool StatisticsDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched == scroll_ && type == QEvent::KeyPress) {
        // The scroll area has Page Up/Down and the arrows; Home and End take it to the ends.
        // Keys a chart lets pass arrive here as well.
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            QScrollBar *bar = scroll_->verticalScrollBar();
            bar->setValue(key->key() == Qt::Key_Home ? bar->minimum() : bar->maximum());
            // Consumed, so the scroll area does not handle the key as well.
            return true;
        }
        // Every other key reaches the scroll area as usual.
        return false;
    }
    // For the section stops only focus changes matter.
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return false;
    for (Section *s : std::as_const(sections_)) {
        if (s->stop != watched)
            continue;
        // The card's ring follows the stop's focus; on FocusIn the block with its heading is also
        // brought into view.
        s->card->setFocusShown(type == QEvent::FocusIn);
        if (type == QEvent::FocusIn)
            scrollIntoView_(s->block);
        break;
    }
    // Focus events always go on to the stop itself.
    return false;
}

void StatisticsDesktopScreen::scrollIntoView_(QWidget *block) {
    QWidget *content = scroll_->widget();
    // A block outside the scrolled content is left alone.
    if (!content || !content->isAncestorOf(block))
        return;
    constexpr int kRoom = 24;
    QScrollBar *bar = scroll_->verticalScrollBar();
    // Example: view 600, block top 1000, height 300, scroll value 400; 976 is not above 400 and
    // 348 fits the view, but 1324 exceeds 1000, so the value becomes 1000 + 300 + 24 - 600 = 724.
    const int top = block->mapTo(content, QPoint(0, 0)).y();
    const int view = scroll_->viewport()->height();
    // The heading with it; a block taller than the view shows from its heading down.
    if (top - kRoom < bar->value() || block->height() + 2 * kRoom > view)
        bar->setValue(top - kRoom);
    else if (top + block->height() + kRoom > bar->value() + view)
        bar->setValue(top + block->height() + kRoom - view);
}

// Builds a block of a heading (24 px icon, 20 pt bold title) over a SectionCard with 16 px padding
// around content; the stop, content unless given, gets this screen's event filter so its focus
// drives the card.
StatisticsDesktopScreen::Section StatisticsDesktopScreen::makeSection_(QVBoxLayout *column, const QString &objectName,
                                                                       const QString &iconName, QWidget *content,
                                                                       int cardHeight, QWidget *stop) {
    Section s;
    s.iconName = iconName;
    s.stop = stop ? stop : content;
    s.stop->installEventFilter(this);
    s.block = new QWidget(contentPage_);
    s.block->setObjectName(objectName);
    auto *layout = new QVBoxLayout(s.block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    auto *heading = new QHBoxLayout();
    heading->setSpacing(8);
    s.icon = new QLabel(s.block);
    s.icon->setFixedSize(24, 24);
    s.title = plainLabel(s.block, 20, QFont::Bold);
    s.title->setObjectName(objectName + QStringLiteral("Title"));
    heading->addWidget(s.icon);
    heading->addWidget(s.title, 1);
    layout->addLayout(heading);
    s.card = new SectionCard(s.block, 16);
    s.card->setObjectName(objectName + QStringLiteral("Card"));
    auto *inner = new QVBoxLayout(s.card);
    inner->setContentsMargins(16, 16, 16, 16);
    // Content moves under the card, so CardStopAccessible finds the card among the ancestors of
    // the stop.
    content->setParent(s.card);
    inner->addWidget(content);
    // A height of 0 leaves the card's height to the layout.
    if (cardHeight > 0)
        s.card->setFixedHeight(cardHeight);
    layout->addWidget(s.card);
    column->addWidget(s.block);
    return s;
}

void StatisticsDesktopScreen::loadStats_() {
    // Every reload shows the spinner again, including a retry from the error page.
    isLoading_ = true;
    stack_->setCurrentWidget(loadingPage_);
    DatabaseLease lease;
    try {
        // The UI thread's database opens (and upgrades) the file first; the worker then only reads.
        auto db = context_->databaseProvider()->database();
        db->connection();
        lease = context_->databaseProvider()->leaseWorker();  // refused while a restore runs
    } catch (const std::exception &e) {
        showError_(QString::fromUtf8(e.what()));
        return;
    } catch (...) {
        showError_(QStringLiteral("Exception: unknown error"));
        return;
    }
    // The watcher is parented to the screen and deleted later by its own finished handler.
    auto *watcher = new QFutureWatcher<StatisticsOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        try {
            // result() can rethrow what the task threw; loadStatisticsWithLease catches inside its
            // read, so these handlers cover anything left.
            const StatisticsOutcome outcome = watcher->result();
            if (outcome.data)
                apply_(*outcome.data);
            else
                showError_(outcome.error);
        } catch (const std::exception &e) {
            showError_(QString::fromUtf8(e.what()));
        } catch (...) {
            showError_(QStringLiteral("Exception: unknown error"));
        }
    });
    // The lease moves into the task and on into loadStatisticsWithLease, so it is released on the
    // worker when the read ends; mutable allows moving it out of the capture.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [lease = std::move(lease)]() mutable {
        return loadStatisticsWithLease(std::move(lease));
    }));
}

// loaded(false) is emitted only for failures; the no-data page still counts as loaded(true).
void StatisticsDesktopScreen::showError_(const QString &text) {
    isLoading_ = false;
    stateView_->showError(text);
    stack_->setCurrentWidget(stateView_);
    emit loaded(false);
}

void StatisticsDesktopScreen::apply_(const StatisticsData &data) {
    // Kept so retranslate and restyle can redo texts and colours without reading again.
    data_ = data;
    isLoading_ = false;
    if (data_->totalFinds == 0) {
        // Tracks and areas alone are no statistics.
        stateView_->showEmpty(QStringLiteral("bar_chart"), context_->l10n().statsNoData(), QString());
        stack_->setCurrentWidget(stateView_);
        emit loaded(true);
        return;
    }
    // Shown first, then filled: size hints that change on a hidden page do not all reach the
    // layouts above them. Nothing paints in between.
    stack_->setCurrentWidget(contentPage_);
    fillSummary_();
    fillCharts_();
    fillTables_();
    emit loaded(true);
}

void StatisticsDesktopScreen::fillSummary_() {
    const StatisticsData &d = *data_;
    cards_[0]->setValue(QString::number(d.totalFinds));
    cards_[1]->setValue(QString::number(d.totalPhotos));
    // The date is always written as dd.MM.yyyy, whatever the language; a dash when no date was
    // read.
    cards_[2]->setValue(d.latestFindDate ? d.latestFindDate->toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("-"));
    cards_[3]->setValue(QString::number(d.prospections.size()));
    cards_[4]->setValue(QString::number(d.tracks.size()));
    cards_[5]->setValue(d.avgDepth);
}

void StatisticsDesktopScreen::fillCharts_() {
    const StatisticsData &d = *data_;
    const ShellColors &c = context_->colors();

    QList<DonutEntry> materials;
    for (const auto &e : d.materialCounts.entries())
        materials.append(DonutEntry{e.key, e.count, MaterialHelpers::getMaterialColor(e.key)});
    donut_->setEntries(materials);
    legend_->setEntries(materials);
    // For materials, the timeline and categories only the card hides, leaving the heading; the
    // condition, year and depth sections hide their whole block.
    materials_.card->setVisible(!materials.isEmpty());

    // Month abbreviations from the C locale: the same "Jan" ... "Dec" in every language.
    QList<BarChart::Bar> months;
    for (const TimelineMonth &m : d.timeline)
        months.append(BarChart::Bar{QLocale::c().toString(m.month.date(), QStringLiteral("MMM")), m.count, c.primary});
    timelineChart_->setBars(months);
    timeline_.card->setVisible(!months.isEmpty());

    QList<BarChart::Bar> categories;
    for (const auto &e : d.categoryCounts.entries())
        categories.append(BarChart::Bar{e.key, e.count, kCategoryColors[categories.size() % 8]});
    categoryChart_->setBars(categories);
    categories_.card->setVisible(!categories.isEmpty());

    conditionChart_->setBars(barsOf(d.conditionCounts, kAmber700));
    conditions_.block->setVisible(!d.conditionCounts.isEmpty());
    yearChart_->setBars(barsOf(d.findsByYear, kTeal));
    years_.block->setVisible(!d.findsByYear.isEmpty());
    // Depth bars skip zero counts, and the section shows only if some depth count is positive.
    depthChart_->setBars(barsOf(d.depthDistribution, kBrown400, true));
    depths_.block->setVisible(anyPositive(d.depthDistribution));
}

void StatisticsDesktopScreen::fillTables_() {
    const StatisticsData &d = *data_;
    QList<QStringList> areaRows;
    for (const auto &row : d.areaRows)
        areaRows.append({row.name, row.area, QString::number(row.finds), row.density});
    areaTable_->setRows(areaRows);
    // Rows come from the derived areaRows, but visibility from the prospections list.
    areas_.block->setVisible(!d.prospections.isEmpty());

    QList<QStringList> trackRows;
    for (const auto &row : d.trackTable.rows)
        trackRows.append({row.name, row.distanceText(), row.durationText(), row.speedText()});
    // Total row: label, summed distance and duration, and an empty speed cell.
    const QStringList total{context_->l10n().statsTotal(), d.trackTable.totalDistanceText(),
                            d.trackTable.totalDurationText(), QString()};
    trackTable_->setRows(trackRows, total);
    tracks_.block->setVisible(!d.tracks.isEmpty());
}

void StatisticsDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    title_->setText(t.statsTitle());
    scroll_->setAccessibleName(t.statsTitle());
    // Same order as cardInfo in the constructor.
    const QString labels[6] = {t.statsTotalFinds(),        t.statsTotalPhotos(), t.statsLatestFind(),
                               t.statsProspectionsCount(), t.statsTracksCount(), t.statsAvgDepth()};
    for (int i = 0; i < 6; ++i)
        cards_[i]->setLabel(labels[i]);
    // Same order as sections_.
    const QString titles[8] = {t.statsMaterialBreakdown(), t.statsTimeline(),         t.statsCategoryBreakdown(),
                               t.statsConditionBreakdown(), t.statsByYear(),          t.statsDepthDistribution(),
                               t.statsProspections(),       t.statsTrackStatsTitle()};
    for (int i = 0; i < 8; ++i)
        sections_[i]->title->setText(titles[i]);
    donut_->setAccessibleName(titles[0]);
    legend_->setAccessibleName(titles[0]);
    timelineChart_->setAccessibleName(titles[1]);
    categoryChart_->setAccessibleName(titles[2]);
    conditionChart_->setAccessibleName(titles[3]);
    yearChart_->setAccessibleName(titles[4]);
    depthChart_->setAccessibleName(titles[5]);
    areaTable_->setAccessibleName(titles[6]);
    trackTable_->setAccessibleName(titles[7]);
    areaTable_->setHeaders({t.categoryName(), t.statsArea(), t.statsTotalFinds(), t.statsDensity()});
    trackTable_->setHeaders({t.categoryName(), t.statsTrackDistance(), t.statsTrackDuration(), t.statsTrackSpeed()});
    // Before any data has arrived the state view and the total row are left as they are.
    if (data_) {
        if (data_->totalFinds == 0 && stack_->currentWidget() == stateView_)
            stateView_->showEmpty(QStringLiteral("bar_chart"), t.statsNoData(), QString());
        // The total row exists only once the tables were filled (not on the no-data page).
        trackTable_->setTotalCell(0, t.statsTotal());
    }
}

void StatisticsDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    titleIcon_->setPixmap(ShellIcons::pixmap(QStringLiteral("bar_chart"), 32, c.primary));
    setTextColor(title_, c.onSurface);
    // One accent per summary card, with indices as in cardInfo.
    const QColor accents[6] = {c.primary, QColor(0x4C, 0xAF, 0x50), QColor(0x9C, 0x27, 0xB0),
                               QColor(0x38, 0x8E, 0x3C), QColor(0x19, 0x76, 0xD2), QColor(0x79, 0x55, 0x48)};
    for (int i = 0; i < 6; ++i) {
        cards_[i]->setAccent(accents[i]);
        cards_[i]->restyle(c);
    }
    for (Section *s : sections_) {
        s->icon->setPixmap(ShellIcons::pixmap(s->iconName, 24, c.primary));
        setTextColor(s->title, c.onSurface);
        s->card->setColors(c.sectionCard(), c.sectionBorder(), c.primary);
    }
    const QColor grid = c.dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0);
    for (BarChart *chart : {timelineChart_, categoryChart_, conditionChart_, yearChart_, depthChart_})
        chart->setColors(grid, c.greyText());
    // The timeline's bars take the primary colour of the theme shown.
    if (data_) {
        // Rebuilt from the chart's own bars, because the months took their colour from the theme
        // shown when they were filled.
        QList<BarChart::Bar> bars = timelineChart_->bars();
        for (BarChart::Bar &b : bars)
            b.color = c.primary;
        timelineChart_->setBars(bars);
    }
    // Gap lines take the card's fill, so the seams between sections look cut out of the ring.
    donut_->setGapColor(c.sectionCard());
    legend_->setTextColor(c.onSurface);
    const QColor headerFill = c.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
    const QColor totalText = c.dark ? QColor(0x90, 0xCA, 0xF9) : QColor(0x15, 0x65, 0xC0);
    for (StatsTable *table : {areaTable_, trackTable_})
        table->setColors(c.onSurface, headerFill, c.sectionBorder(), totalText);
    // The state view follows the theme as well, for its error and no-data pages.
    stateView_->setColors(c);
    // The page's focus ring, in the rail's colour and width; the same room kept without it.
    scroll_->setStyleSheet(QStringLiteral("QScrollArea#statsScroll { border: 2px solid transparent; }"
                                          "QScrollArea#statsScroll:focus { border: 2px solid %1; }")
                               .arg(c.primary.name()));
}
