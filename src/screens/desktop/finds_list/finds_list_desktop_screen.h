#pragma once
// Page 0: the catalogue five finds at a time, with search, material / category / favourites
// filters, four sort keys in either direction, paging (buttons, Shift+Left / Shift+Right), a
// statistics bar and the CSV / PDF export of the whole catalogue.
//
// The screen keeps nothing between visits: the home screen makes it anew, and after its first
// frame it loads the page, the statistics and the filter values. What it asks for lives in its
// FindsListState, which the toolbar, the chips and the pager change; the page itself lives in
// FindsProvider, which other screens share.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <optional>

#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"
#include "screens/desktop/finds_list/finds_list_state.h"
#include "screens/desktop/finds_list/finds_toolbar.h"

class ActiveFilterRow;
class AppContext;
class AppDatabase;
class FindCard;
class FindsExporter;
class FindsPager;
class FindsProvider;
class QLabel;
class QMenu;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
class StatCard;
class ThumbnailCache;

class FindsListDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = FindsListState::kPageSize;
    static constexpr int kFilterMenuMaxHeight = FindsToolbar::kFilterMenuMaxHeight;

    explicit FindsListDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~FindsListDesktopScreen() override;

    // State, as the controls show it.
    int currentPage() const { return state_->page(); }
    QString sortBy() const { return state_->sortBy(); }
    bool sortAscending() const { return state_->ascending(); }
    std::optional<QString> selectedMaterial() const { return state_->material(); }
    std::optional<qint64> selectedCategoryId() const { return state_->category(); }
    bool showFavoritesOnly() const { return state_->favoritesOnly(); }
    bool isFilterActive() const { return state_->isFilterActive(); }
    qint64 totalFinds() const { return totalFinds_; }
    qint64 totalPhotos() const { return totalPhotos_; }
    std::optional<QDateTime> latestFindDate() const { return latestFindDate_; }
    QList<FindCard *> visibleCards() const;
    // Every card made so far, shown or not: never more than a page, reused from page to page.
    int cardCount() const { return int(cards_.size()); }
    // The thumbnails of the cards, decoded on its workers.
    ThumbnailCache *thumbnails() const { return thumbnails_; }
    // "loading", "error", "welcome" or "list".
    QString bodyState() const;

    // Opens the sort or filter menu under its button (not blocking).
    void openSortMenu();
    void openFilterMenu();
    QMenu *sortMenu() const;
    QMenu *filterMenu() const;

    void retranslate();
    void restyle();

signals:
    // After each page load has settled (the step back from an empty page included).
    void findsLoaded();
    // After the statistics or the filter values were stored.
    void statsLoaded();
    void filterValuesLoaded();
    // An export ended (the message bar shows the outcome).
    void exportFinished(bool ok);

private:
    // loads
    void loadFinds_();
    void loadStats_();
    void loadFilterValues_();
    std::shared_ptr<AppDatabase> database_();
    // Whether the provider's list is this screen's own page (another screen's list, such as all
    // finds from the map, is never shown).
    bool holdsOwnPage_() const;
    void readFirstPhotos_();
    // actions
    void openFind_(const Find &find);
    void toggleFavorite_(const Find &find);

    // building
    void buildViews_();
    QWidget *buildListView_();
    void rebuild_();
    void updateCards_(bool force);
    void updateStats_();

    AppContext *context_;
    FindsProvider *provider_;
    FindsListState *state_;

    qint64 totalFinds_ = 0;
    qint64 totalPhotos_ = 0;
    std::optional<QDateTime> latestFindDate_;
    QList<Category> categories_;
    QList<Prospection> prospections_;
    bool labelsDirty_ = true;
    // The provider's generation of the last page this screen loaded itself.
    bool ownLoadRunning_ = false;
    bool hasOwnPage_ = false;
    quint64 ownGeneration_ = 0;
    // The first photo of each find of the page, read with the page.
    quint64 photosGeneration_ = ~quint64(0);
    QHash<qint64, Photo> firstPhotos_;

    // views
    QStackedLayout *stack_;
    QWidget *loadingView_;
    QWidget *errorView_;
    QWidget *welcomeView_;
    QWidget *listView_;
    // error
    QLabel *errorIcon_;
    QLabel *errorText_;
    QPushButton *retryButton_;
    // welcome
    QLabel *welcomeIcon_;
    QLabel *welcomeTitle_;
    QLabel *welcomeHint_;
    QPushButton *importButton_;
    // list
    QWidget *statsBar_;
    StatCard *statTotal_;
    StatCard *statPhotos_;
    StatCard *statLatest_;
    FindsToolbar *toolbar_;
    ActiveFilterRow *activeFilters_;
    QLabel *showingLabel_;
    QWidget *cardBox_;
    QVBoxLayout *cardLayout_;
    QList<FindCard *> cards_;
    int focusedCard_ = -1;  // the card that had the focus when the list view went away
    ThumbnailCache *thumbnails_;
    FindsPager *pager_;
    FindsExporter *exporter_;
};
