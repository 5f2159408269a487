// The finds list's views, toolbar and menus: built once, updated by the screen.
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"
#include "widgets/desktop/label_helpers.h"
#include <functional>
#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QtMath>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QShortcut>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>
#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "utils/color_text.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/widget_helpers.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"
#include "screens/desktop/finds_list/card_column.h"
#include "screens/desktop/finds_list/finds_exporter.h"
#include "screens/desktop/finds_list/find_card.h"
#include "screens/desktop/finds_list/find_thumbnail.h"
#include "screens/desktop/finds_list/list_palette.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/active_filter_chip.h"
#include "widgets/desktop/menu_box_button.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/stat_card.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_menu.h"

using namespace ListPalette;

namespace {

// Creates the button through iconToolButton with 24 and turns on auto-raise, which in Qt draws the
// button's frame only while the pointer is over it, so the toolbar's icon buttons look flat at
// rest.
QToolButton *iconButton(QWidget *parent, const QString &objectName) {
    QToolButton *b = iconToolButton(parent, objectName, 24);
    b->setAutoRaise(true);
    return b;
}


// One row of the sort menu: key is the value compared with sortBy_ and passed to onSortChanged_,
// icon is the icon name given to the row, and label is a member-function pointer into
// AppLocalizations, called as (t.*item.label)() each time the menu is filled so the text follows
// the current language.
struct SortItem {
    const char *key;
    const char *icon;
    QString (AppLocalizations::*label)() const;
};
// The array order is the order of the rows in the sort menu; fillSortMenu_ walks it from first to
// last.
const SortItem kSortItems[] = {
    {"discoveryDate", "calendar_today", &AppLocalizations::desktopFindsSortByDate},
    {"name", "text_fields", &AppLocalizations::desktopFindsSortByName},
    {"depth", "vertical_align_bottom", &AppLocalizations::desktopFindsSortByDepth},
    {"material", "category", &AppLocalizations::desktopFindsSortByMaterial},
};

}  // namespace

// Builds the four views into one QStackedLayout in the order loading, error, welcome, list, so
// they sit at indexes 0 to 3. The list view's toolbar is built in the middle of this method, and
// the two menus are made only at the end, because setOpener needs sortButton_ and filterButton_,
// which buildToolbar_ creates.
void FindsListDesktopScreen::buildViews_() {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    // 1. loading
    loadingView_ = new QWidget(this);
    loadingView_->setObjectName(QStringLiteral("findsLoadingView"));
    {
        // Two equal stretches above and below centre the spinner vertically in the loading view.
        auto *l = new QVBoxLayout(loadingView_);
        l->addStretch(1);
        l->addWidget(new Spinner(loadingView_, 40), 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(loadingView_);

    // 2. error
    errorView_ = new QWidget(this);
    errorView_->setObjectName(QStringLiteral("findsErrorView"));
    {
        auto *l = new QVBoxLayout(errorView_);
        l->setSpacing(16);
        l->addStretch(1);
        errorIcon_ = iconLabel(errorView_, 64);
        l->addWidget(errorIcon_, 0, Qt::AlignCenter);
        errorText_ = plainLabel(errorView_, 16);
        errorText_->setObjectName(QStringLiteral("findsErrorText"));
        errorText_->setWordWrap(true);
        errorText_->setAlignment(Qt::AlignCenter);
        l->addWidget(errorText_);
        retryButton_ = new QPushButton(errorView_);
        retryButton_->setObjectName(QStringLiteral("findsRetryButton"));
        retryButton_->setProperty("variant", "filled");
        retryButton_->setText(QStringLiteral("Retry"));
        // Retry reloads with the query as it stands; no filter, sort or page is reset first.
        connect(retryButton_, &QPushButton::clicked, this, [this] { loadFinds_(); });
        l->addWidget(retryButton_, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(errorView_);

    // 3. welcome
    welcomeView_ = new QWidget(this);
    welcomeView_->setObjectName(QStringLiteral("findsWelcomeView"));
    {
        auto *l = new QVBoxLayout(welcomeView_);
        l->setSpacing(16);
        l->setContentsMargins(32, 32, 32, 32);
        l->addStretch(1);
        welcomeIcon_ = iconLabel(welcomeView_, 120);
        l->addWidget(welcomeIcon_, 0, Qt::AlignCenter);
        welcomeTitle_ = plainLabel(welcomeView_, 24, QFont::Bold);
        welcomeTitle_->setObjectName(QStringLiteral("findsWelcomeTitle"));
        welcomeTitle_->setAlignment(Qt::AlignCenter);
        welcomeTitle_->setWordWrap(true);
        l->addWidget(welcomeTitle_);
        welcomeHint_ = plainLabel(welcomeView_, 16);
        welcomeHint_->setObjectName(QStringLiteral("findsWelcomeHint"));
        welcomeHint_->setAlignment(Qt::AlignCenter);
        welcomeHint_->setWordWrap(true);
        l->addWidget(welcomeHint_);
        l->addSpacing(8);
        importButton_ = new QPushButton(welcomeView_);
        importButton_->setObjectName(QStringLiteral("findsImportButton"));
        importButton_->setProperty("variant", "filled");
        importButton_->setIconSize(QSize(20, 20));
        importButton_->setCursor(Qt::PointingHandCursor);
        connect(importButton_, &QPushButton::clicked, this, [this] {
            // homeNavigator() is checked for null; without a navigator the click does nothing.
            if (HomeNavigator *nav = context_->homeNavigator())
                nav->navigateToTab(DesktopPage::Import);
        });
        l->addWidget(importButton_, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(welcomeView_);

    // 4. list
    listView_ = new QWidget(this);
    listView_->setObjectName(QStringLiteral("findsListView"));
    auto *col = new QVBoxLayout(listView_);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(16);

    // The three stat cards are each added with stretch 1, so they split the bar's width equally.
    statsBar_ = new QWidget(listView_);
    statsBar_->setObjectName(QStringLiteral("findsStatsBar"));
    {
        auto *row = new QHBoxLayout(statsBar_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        statTotal_ = new StatCard(QStringLiteral("statTotal"), QStringLiteral("inventory_2"), statsBar_);
        statPhotos_ = new StatCard(QStringLiteral("statPhotos"), QStringLiteral("photo_library"), statsBar_);
        statLatest_ = new StatCard(QStringLiteral("statLatest"), QStringLiteral("calendar_today"), statsBar_);
        row->addWidget(statTotal_, 1);
        row->addWidget(statPhotos_, 1);
        row->addWidget(statLatest_, 1);
    }
    col->addWidget(statsBar_);
    // exporter_ must already exist when this runs, since buildToolbar_ connects the export buttons
    // to it.
    col->addWidget(buildToolbar_());

    // The chips and the clear button are all created here, once; which of them show is left to
    // later updates rather than to this layout.
    activeFilters_ = new QWidget(listView_);
    activeFilters_->setObjectName(QStringLiteral("findsActiveFilters"));
    activeFiltersLayout_ = new QHBoxLayout(activeFilters_);
    activeFiltersLayout_->setContentsMargins(0, 0, 0, 0);
    activeFiltersLayout_->setSpacing(8);
    favoritesChip_ = new ActiveFilterChip(activeFilters_);
    favoritesChip_->setObjectName(QStringLiteral("favoritesFilterChip"));
    materialChip_ = new ActiveFilterChip(activeFilters_);
    materialChip_->setObjectName(QStringLiteral("materialFilterChip"));
    categoryChip_ = new ActiveFilterChip(activeFilters_);
    categoryChip_->setObjectName(QStringLiteral("categoryFilterChip"));
    // Each chip's close clears only its own filter, goes back to page 0, updates the controls
    // through rebuild_ and then reloads; the other filters and the search text stay as they were.
    connect(favoritesChip_, &ActiveFilterChip::closed, this, [this] {
        showFavoritesOnly_ = false;
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    connect(materialChip_, &ActiveFilterChip::closed, this, [this] {
        selectedMaterial_.reset();
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    connect(categoryChip_, &ActiveFilterChip::closed, this, [this] {
        selectedCategoryId_.reset();
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    clearFiltersButton_ = new QPushButton(activeFilters_);
    clearFiltersButton_->setObjectName(QStringLiteral("clearFiltersButton"));
    clearFiltersButton_->setProperty("variant", "text");
    clearFiltersButton_->setIconSize(QSize(18, 18));
    clearFiltersButton_->setCursor(Qt::PointingHandCursor);
    connect(clearFiltersButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::clearFilters_);
    // Chips sit on the left, and the stretch before the clear button pushes that button to the
    // right end of the row.
    activeFiltersLayout_->addWidget(favoritesChip_);
    activeFiltersLayout_->addWidget(materialChip_);
    activeFiltersLayout_->addWidget(categoryChip_);
    activeFiltersLayout_->addStretch(1);
    activeFiltersLayout_->addWidget(clearFiltersButton_);
    col->addWidget(activeFilters_);

    showingLabel_ = plainLabel(listView_, 14);
    showingLabel_->setObjectName(QStringLiteral("findsShowingLabel"));
    col->addWidget(showingLabel_);

    // With widgetResizable on and no horizontal scroll bar, the card column takes the viewport's
    // width and only scrolls vertically; NoFocus keeps the scroll area itself out of the Tab
    // order.
    scroll_ = new QScrollArea(listView_);
    scroll_->setObjectName(QStringLiteral("findsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setFocusPolicy(Qt::NoFocus);
    cardBox_ = new CardColumn(scroll_);
    cardBox_->setObjectName(QStringLiteral("findsCardBox"));
    cardBox_->setAutoFillBackground(false);
    cardLayout_ = new QVBoxLayout(cardBox_);
    // Room for the lifted shadow on every side; 12 px below each card.
    cardLayout_->setContentsMargins(8, 4, 8, 12);
    cardLayout_->setSpacing(12);
    // The layout starts with one stretch, so when the cards are too few to fill the viewport they
    // stay packed at the top.
    cardLayout_->addStretch(1);
    scroll_->setWidget(cardBox_);
    // With autofill off, the viewport paints no background of its own, so whatever lies behind the
    // scroll area shows through around the cards.
    scroll_->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll_, 1);

    pager_ = new QWidget(listView_);
    pager_->setObjectName(QStringLiteral("findsPager"));
    {
        auto *row = new QHBoxLayout(pager_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        previousButton_ = new QPushButton(pager_);
        previousButton_->setObjectName(QStringLiteral("previousPageButton"));
        previousButton_->setProperty("variant", "filled");
        previousButton_->setIconSize(QSize(24, 24));
        connect(previousButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::previousPage_);
        pageLabel_ = plainLabel(pager_, 16);
        pageLabel_->setObjectName(QStringLiteral("pageLabel"));
        nextButton_ = new QPushButton(pager_);
        nextButton_->setObjectName(QStringLiteral("nextPageButton"));
        nextButton_->setProperty("variant", "filled");
        nextButton_->setIconSize(QSize(24, 24));
        connect(nextButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::nextPage_);
        // Stretches on both sides centre the previous button, the page label and the next button
        // in the pager row.
        row->addStretch(1);
        row->addWidget(previousButton_);
        row->addWidget(pageLabel_);
        row->addWidget(nextButton_);
        row->addStretch(1);
    }
    col->addWidget(pager_);
    stack_->addWidget(listView_);

    // Both menus are made once and refilled on every opening; setOpener links each menu to the
    // button that opens it.
    sortMenu_ = WidgetMenu::make(this, QStringLiteral("sortMenu"));
    WidgetMenu::setOpener(sortMenu_, sortButton_);
    filterMenu_ = WidgetMenu::make(this, QStringLiteral("filterMenu"));
    WidgetMenu::setOpener(filterMenu_, filterButton_);
    // The filter menu's height is capped, so a long list of materials and categories has to fit
    // within kFilterMenuMaxHeight.
    filterMenu_->setMaximumHeight(kFilterMenuMaxHeight);
}

// Lays out search, refresh, sort key, sort direction, filter, favourites and the two exports in
// one row; only the search field gets stretch, so it takes the spare width.
QWidget *FindsListDesktopScreen::buildToolbar_() {
    auto *bar = new QWidget(listView_);
    bar->setObjectName(QStringLiteral("findsToolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    searchField_ = new QLineEdit(bar);
    searchField_->setObjectName(QStringLiteral("searchField"));
    // Both line-edit actions start with an empty icon, and the clear action starts hidden until
    // text is typed.
    searchIcon_ = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchClear_ = searchField_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchClear_->setObjectName(QStringLiteral("searchClearButton"));
    searchClear_->setVisible(false);
    // Typing only shows or hides the clear button; Enter or the clear button searches.
    connect(searchField_, &QLineEdit::textChanged, this, [this] { rebuild_(); });
    connect(searchField_, &QLineEdit::returnPressed, this, &FindsListDesktopScreen::onSearchChanged_);
    // The field is emptied before onSearchChanged_ runs, so the search that follows is run with no
    // text.
    connect(searchClear_, &QAction::triggered, this, [this] {
        searchField_->clear();
        onSearchChanged_();
    });
    row->addWidget(searchField_, 1);

    refreshButton_ = iconButton(bar, QStringLiteral("refreshButton"));
    connect(refreshButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::refresh_);
    row->addWidget(refreshButton_);

    sortButton_ = new MenuBoxButton(QStringLiteral("sort"), bar);
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    connect(sortButton_, &MenuBoxButton::clicked, this, &FindsListDesktopScreen::openSortMenu);
    row->addWidget(sortButton_);

    directionButton_ = iconButton(bar, QStringLiteral("sortDirectionButton"));
    connect(directionButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::toggleSortOrder_);
    row->addWidget(directionButton_);

    filterButton_ = new MenuBoxButton(QStringLiteral("filter_list"), bar);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    connect(filterButton_, &MenuBoxButton::clicked, this, &FindsListDesktopScreen::openFilterMenu);
    row->addWidget(filterButton_);

    favoritesButton_ = iconButton(bar, QStringLiteral("favoritesButton"));
    // The favourites button is checkable, so clicked arrives after Qt has already flipped its
    // checked state.
    favoritesButton_->setCheckable(true);
    connect(favoritesButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::toggleFavoritesFilter_);
    row->addWidget(favoritesButton_);

    csvButton_ = iconButton(bar, QStringLiteral("exportCsvButton"));
    // The export buttons call the exporter directly; the screen is not between the click and the
    // export.
    connect(csvButton_, &QToolButton::clicked, exporter_, &FindsExporter::exportCsv);
    row->addWidget(csvButton_);

    pdfButton_ = iconButton(bar, QStringLiteral("exportPdfButton"));
    connect(pdfButton_, &QToolButton::clicked, exporter_, &FindsExporter::exportPdf);
    row->addWidget(pdfButton_);
    return bar;
}

// Refills the menu before each opening, so the current key's highlight and the labels' language
// are up to date. popup() returns at once, unlike exec(), and places the menu at the button's
// bottom-left corner, mapped to global coordinates.
void FindsListDesktopScreen::openSortMenu() {
    fillSortMenu_();
    sortMenu_->popup(sortButton_->mapToGlobal(QPoint(0, sortButton_->height())));
}

void FindsListDesktopScreen::openFilterMenu() {
    fillFilterMenu_();
    filterMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

// Builds a new column widget with no parent on each call, one MenuItemButton per kSortItems entry,
// and hands it to the menu with setContent.
void FindsListDesktopScreen::fillSortMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("sortMenuItems"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const SortItem &item : kSortItems) {
        const QString key = QString::fromLatin1(item.key);
        // Only the row whose key equals sortBy_ gets the primary colour, bold weight and the
        // active flag; every other row uses the plain surface colours.
        const bool current = key == sortBy_;
        auto *b = new MenuItemButton(key, column);
        b->setObjectName(QStringLiteral("sortItem_") + key);
        b->setLook(QString::fromLatin1(item.icon), current ? c.primary : c.onSurfaceVariant, (t.*item.label)(), 14,
                   current ? QFont::Bold : QFont::Normal, current ? c.primary : c.onSurface, current, c.primary);
        b->setMinimumWidth(200);
        // The key is captured by value, so each row's lambda keeps its own key; the menu closes
        // before onSortChanged_ runs.
        connect(b, &MenuItemButton::clicked, this, [this, key] {
            sortMenu_->close();
            onSortChanged_(key);
        });
        l->addWidget(b);
    }
    WidgetMenu::setContent(sortMenu_, column, 10000);
}

// Builds a new column with a material section and a category section; each section appears only
// when its list is not empty, so with neither the menu holds an empty column. Each row's value
// names its kind and value, for example "material:Bronze" or "category:12", and pick passes that
// value to onFilterChosen_.
void FindsListDesktopScreen::fillFilterMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("filterMenuItems"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto header = [&](const QString &text, const QString &name) {
        auto *h = plainLabel(column, 12, QFont::Bold);
        h->setObjectName(name);
        h->setText(text);
        h->setContentsMargins(16, 10, 16, 6);
        setTextColor(h, c.primary);
        l->addWidget(h);
    };
    // pick reads the button's value once and captures it by value, so each row reports its own
    // choice after closing the menu.
    auto pick = [this](MenuItemButton *b) {
        const QString value = b->value();
        connect(b, &MenuItemButton::clicked, this, [this, value] {
            filterMenu_->close();
            onFilterChosen_(value);
        });
    };
    if (!materials_.isEmpty()) {
        header(t.desktopFindsFilterMaterial(), QStringLiteral("filterHeaderMaterial"));
        for (const QString &material : materials_) {
            // Comparing the optional with a QString is false when no material is selected, so then
            // no row is drawn as active.
            const bool active = selectedMaterial_ == material;
            const QColor mc = MaterialHelpers::getMaterialColor(material);
            auto *b = new MenuItemButton(QStringLiteral("material:") + material, column);
            b->setObjectName(QStringLiteral("filterItem"));
            // An active material row takes its material's own colour for the icon, text and
            // highlight, while inactive rows show a grey icon.
            b->setLook(MaterialHelpers::getMaterialIcon(material), active ? mc : kGrey, material, 14,
                       active ? QFont::Bold : QFont::Normal, active ? mc : c.onSurface, active, mc);
            pick(b);
            l->addWidget(b);
        }
        // The 1 px divider is wrapped in a holder whose 6 px top and bottom margins give it space,
        // since the fixed-height frame has none of its own; it is only added after the material
        // rows.
        auto *divider = new QFrame(column);
        divider->setProperty("role", "divider");
        divider->setFixedHeight(1);
        auto *holder = new QWidget(column);
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 6, 0, 6);
        hl->addWidget(divider);
        l->addWidget(holder);
    }
    if (!categories_.isEmpty()) {
        header(t.desktopFindsFilterCategory(), QStringLiteral("filterHeaderCategory"));
        for (const Category &category : categories_) {
            const bool active = selectedCategoryId_ == category.id;
            // A category with a parentId is drawn as a child row: an arrow icon, size 13, normal
            // weight and 24 px indent, while a top-level row gets a folder icon, size 14, DemiBold
            // and no indent. The rows follow the order of categories_ as stored.
            const bool child = category.parentId.has_value();
            auto *b = new MenuItemButton(QStringLiteral("category:") + QString::number(category.id), column);
            b->setObjectName(QStringLiteral("filterItem"));
            b->setLook(child ? QStringLiteral("subdirectory_arrow_right") : QStringLiteral("folder"),
                       active ? c.primary : c.onSurfaceVariant, category.name, child ? 13 : 14,
                       child ? QFont::Normal : QFont::DemiBold, active ? c.primary : c.onSurface, active, c.primary,
                       child ? 24 : 0);
            pick(b);
            l->addWidget(b);
        }
    }
    // The column is given a minimum width of 260 px.
    column->setMinimumWidth(260);
    // The menu's own padding (8 px above and below) counts towards its 480 px.
    WidgetMenu::setContent(filterMenu_, column, kFilterMenuMaxHeight - 16);
}
