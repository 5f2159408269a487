#pragma once
// Page 0: the catalogue five finds at a time, with search, material / category / favourites
// filters, four sort keys in either direction, paging (buttons, Shift+Left / Shift+Right), a
// statistics bar and the CSV / PDF export of the whole catalogue.
//
// The screen keeps nothing between visits: the home screen makes it anew, and after its first
// frame it loads the page, the statistics and the filter values. The page itself lives in
// FindsProvider, which other screens share; the screen shows whatever list the provider holds.
#include "database/database_provider.h"
#include <QAbstractButton>
#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

#include "database/tables/category.h"
#include "database/tables/find.h"
#include "database/tables/photo.h"
#include "database/tables/prospection.h"


class AppContext;
class AppDatabase;
class FindsProvider;
class ActiveFilterChip;
class FindCard;
class MenuBoxButton;
class FindsExporter;
class StatCard;
class ThumbnailCache;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
class Spinner;
struct ShellColors;

class FindsListDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;
    static constexpr int kFilterMenuMaxHeight = 480;

    explicit FindsListDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~FindsListDesktopScreen() override;

    // State, as the controls show it.
    int currentPage() const { return currentPage_; }
    QString sortBy() const { return sortBy_; }
    bool sortAscending() const { return sortAscending_; }
    std::optional<QString> selectedMaterial() const { return selectedMaterial_; }
    std::optional<qint64> selectedCategoryId() const { return selectedCategoryId_; }
    bool showFavoritesOnly() const { return showFavoritesOnly_; }
    qint64 totalFinds() const { return totalFinds_; }
    qint64 totalPhotos() const { return totalPhotos_; }
    std::optional<QDateTime> latestFindDate() const { return latestFindDate_; }
    bool isFilterActive() const;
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
    QMenu *sortMenu() const { return sortMenu_; }
    QMenu *filterMenu() const { return filterMenu_; }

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

protected:
    void keyPressEvent(QKeyEvent *event) override;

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
    void onSearchChanged_();
    void onSortChanged_(const std::optional<QString> &key);
    void toggleSortOrder_();
    void clearFilters_();
    void nextPage_();
    void previousPage_();
    void refresh_();
    void toggleFavoritesFilter_();
    void onFilterChosen_(const QString &value);
    void openFind_(const Find &find);
    void toggleFavorite_(const Find &find);
    QString getSortLabel_() const;
    QString getCategoryLabel_(const Find &find) const;

    // building
    void buildViews_();
    QWidget *buildToolbar_();
    void rebuild_();
    void updateCards_(bool force);
    void updateActiveFilters_();
    void updateToolbar_();
    void updateStats_();
    void updatePager_();
    // Keeps the pager after the cards in Tab order.
    void placePagerAfter_(QWidget *card);
    void fillSortMenu_();
    void fillFilterMenu_();

    AppContext *context_;
    FindsProvider *provider_;

    // state
    QString sortBy_ = QStringLiteral("discoveryDate");
    bool sortAscending_ = false;
    std::optional<QString> selectedMaterial_;
    std::optional<qint64> selectedCategoryId_;
    bool showFavoritesOnly_ = false;
    int currentPage_ = 0;
    qint64 totalFinds_ = 0;
    qint64 totalPhotos_ = 0;
    std::optional<QDateTime> latestFindDate_;
    QStringList materials_;
    QList<Category> categories_;
    QList<Prospection> prospections_;
    bool labelsDirty_ = true;
    bool inLoad_ = false;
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
    QLineEdit *searchField_;
    QAction *searchIcon_;
    QAction *searchClear_;
    QToolButton *refreshButton_;
    MenuBoxButton *sortButton_;
    QToolButton *directionButton_;
    MenuBoxButton *filterButton_;
    QToolButton *favoritesButton_;
    QToolButton *csvButton_;
    QToolButton *pdfButton_;
    QMenu *sortMenu_;
    QMenu *filterMenu_;
    QWidget *activeFilters_;
    QHBoxLayout *activeFiltersLayout_;
    ActiveFilterChip *favoritesChip_;
    ActiveFilterChip *materialChip_;
    ActiveFilterChip *categoryChip_;
    QPushButton *clearFiltersButton_;
    QLabel *showingLabel_;
    QScrollArea *scroll_;
    QWidget *cardBox_;
    QVBoxLayout *cardLayout_;
    QList<FindCard *> cards_;
    int focusedCard_ = -1;  // the card that had the focus when the list view went away
    ThumbnailCache *thumbnails_;
    QShortcut *previousShortcut_;
    QShortcut *nextShortcut_;
    QWidget *pager_;
    QPushButton *previousButton_;
    QLabel *pageLabel_;
    QPushButton *nextButton_;
    FindsExporter *exporter_;
};
