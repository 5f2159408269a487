#pragma once
// Page 6: a read-only overview of the catalogue. Each time the page is made it reads its figures
// on a worker (its own connection to the catalogue file) and shows them in one step: summary
// cards, the material ring, the timeline and category bars, the condition, year and depth bars,
// and the survey area and track tables.
//
// Keyboard: the page's scroll area is a Tab stop (Page Up/Down, Home/End and the arrows scroll
// it, also while a chart has the focus), then each chart and table, named by its heading and
// described by its figures; the one with the focus wears a ring and is scrolled into view.
#include "screens/desktop/statistics/statistics_data.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class AppContext;
class BarChart;
class CenteredStateView;
class DonutChart;
class DonutLegend;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class SectionCard;
class Spinner;
class StatsTable;
class SummaryCard;

class StatisticsDesktopScreen : public QWidget {
    Q_OBJECT
public:
    explicit StatisticsDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~StatisticsDesktopScreen() override;

    bool isLoading() const { return isLoading_; }
    // Null until a load has succeeded.
    const StatisticsData *data() const { return data_ ? &*data_ : nullptr; }

signals:
    // After a load's result (or error) has been shown.
    void loaded(bool ok);

private:
    void retranslate();
    void restyle();
    struct Section {
        QWidget *block = nullptr;  // heading and card
        QLabel *icon = nullptr;
        QLabel *title = nullptr;
        QString iconName;
        SectionCard *card = nullptr;
        QWidget *stop = nullptr;  // the chart or table that takes the focus
    };

protected:
    // Home and End on the page; a chart or table that takes the focus shows it and comes into view.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:

    void loadStats_();
    void apply_(const StatisticsData &data);
    void showError_(const QString &text);
    Section makeSection_(QVBoxLayout *column, const QString &objectName, const QString &iconName,
                         QWidget *content, int cardHeight, QWidget *stop = nullptr);
    void scrollIntoView_(QWidget *block);
    void fillSummary_();
    void fillCharts_();
    void fillTables_();

    AppContext *context_;
    bool isLoading_ = true;
    std::optional<StatisticsData> data_;

    QStackedLayout *stack_;
    QWidget *loadingPage_;
    Spinner *spinner_;
    CenteredStateView *stateView_;
    QWidget *contentPage_;
    QScrollArea *scroll_;

    QLabel *titleIcon_;
    QLabel *title_;
    QList<SummaryCard *> cards_;
    Section materials_;
    Section timeline_;
    Section categories_;
    Section conditions_;
    Section years_;
    Section depths_;
    Section areas_;
    Section tracks_;
    QList<Section *> sections_;
    DonutChart *donut_;
    DonutLegend *legend_;
    QScrollArea *legendScroll_;
    BarChart *timelineChart_;
    BarChart *categoryChart_;
    BarChart *conditionChart_;
    BarChart *yearChart_;
    BarChart *depthChart_;
    StatsTable *areaTable_;
    StatsTable *trackTable_;
};
