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

// The thumbnails of a few pages (a 200-pixel-wide decode is about 120 KB).
constexpr qint64 kThumbnailCapBytes = 16ll * 1024 * 1024;

bool holdsFocus(const QWidget *w) {
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

QToolButton *iconButton(QWidget *parent, const QString &objectName) {
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setProperty("variant", "icon");
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// An icon for a filled button: its ink while enabled, greyed like the button's text when not.
QIcon filledButtonIcon(const QString &name, int size, const ShellColors &c) {
    QIcon icon;
    const QColor disabled = withAlpha(c.onSurface, 0.38);
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(IconFont::pixmap(name, size, c.onPrimary, dpr), QIcon::Normal);
        icon.addPixmap(IconFont::pixmap(name, size, disabled, dpr), QIcon::Disabled);
    }
    return icon;
}

}  // namespace

namespace {

struct SortItem {
    const char *key;
    const char *icon;
    QString (AppLocalizations::*label)() const;
};
const SortItem kSortItems[] = {
    {"discoveryDate", "calendar_today", &AppLocalizations::desktopFindsSortByDate},
    {"name", "text_fields", &AppLocalizations::desktopFindsSortByName},
    {"depth", "vertical_align_bottom", &AppLocalizations::desktopFindsSortByDepth},
    {"material", "category", &AppLocalizations::desktopFindsSortByMaterial},
};

}  // namespace

FindsListDesktopScreen::FindsListDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context), provider_(context->findsProvider()),
      thumbnails_(new ThumbnailCache(FindThumbnail::kDecodeWidth, kThumbnailCapBytes,
                                     ThumbnailCache::kDefaultThreads, this)),
      exporter_(new FindsExporter(context, this)) {
    setObjectName(QStringLiteral("findsListScreen"));
    // It holds the focus for its keys between controls (at the start, while a page loads), so
    // it is named; it is no Tab stop of its own.
    setFocusPolicy(Qt::ClickFocus);
    AccessibleRole::set(this, QAccessible::Pane);
    connect(exporter_, &FindsExporter::finished, this, &FindsListDesktopScreen::exportFinished);
    buildViews_();
    // The paging keys work wherever the focus is inside the screen; a text field keeps its own
    // Shift+arrow selection (it claims those keys before a shortcut sees them).
    previousShortcut_ = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left), this);
    previousShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(previousShortcut_, &QShortcut::activated, this, [this] {
        if (currentPage_ > 0)
            previousPage_();
    });
    nextShortcut_ = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right), this);
    nextShortcut_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(nextShortcut_, &QShortcut::activated, this, [this] {
        if (provider_->hasMore())
            nextPage_();
    });
    connect(provider_, &FindsProvider::changed, this, [this] {
        // The end of this screen's own load: from now on the provider holds its page.
        if (ownLoadRunning_ && !provider_->isLoading() && !provider_->error()) {
            hasOwnPage_ = true;
            ownGeneration_ = provider_->generation();
        }
        rebuild_();
    });
    connect(context_, &AppContext::languageChanged, this, &FindsListDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &FindsListDesktopScreen::restyle);
    retranslate();
    restyle();
    rebuild_();
    // After the first frame: the three loads, and the keyboard focus for the paging keys.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        loadFinds_();
        loadStats_();
        loadFilterValues_();
    });
}

FindsListDesktopScreen::~FindsListDesktopScreen() = default;

std::shared_ptr<AppDatabase> FindsListDesktopScreen::database_() { return context_->databaseProvider()->database(); }

bool FindsListDesktopScreen::holdsOwnPage_() const {
    return hasOwnPage_ && provider_->generation() == ownGeneration_;
}

bool FindsListDesktopScreen::isFilterActive() const {
    return selectedMaterial_.has_value() || selectedCategoryId_.has_value() || showFavoritesOnly_;
}

QList<FindCard *> FindsListDesktopScreen::visibleCards() const {
    QList<FindCard *> out;
    for (FindCard *card : cards_)
        if (!card->isHidden())
            out << card;
    return out;
}

QString FindsListDesktopScreen::bodyState() const {
    QWidget *w = stack_->currentWidget();
    if (w == loadingView_)
        return QStringLiteral("loading");
    if (w == errorView_)
        return QStringLiteral("error");
    if (w == welcomeView_)
        return QStringLiteral("welcome");
    return QStringLiteral("list");
}

QColor FindsListDesktopScreen::parseHexColor(const QString &text) {
    return ColorText::read(text, kGreen);
}

QString FindsListDesktopScreen::formatPosition(double latitude, double longitude) {
    return QString::number(latitude, 'f', 4) + QStringLiteral(", ") + QString::number(longitude, 'f', 4);
}

QString FindsListDesktopScreen::categoryChipText(qint64 id, const QList<Category> &categories) {
    auto byId = [&](qint64 wanted) -> const Category * {
        for (const Category &c : categories)
            if (c.id == wanted)
                return &c;
        return nullptr;
    };
    const Category *category = byId(id);
    if (!category)
        return QStringLiteral("?");
    if (category->parentId) {
        if (const Category *parent = byId(*category->parentId))
            return parent->name + QStringLiteral(" \u203A ") + category->name;
    }
    return category->name;
}

QString FindsListDesktopScreen::getCategoryLabel_(const Find &find) const {
    if (find.categoryId) {
        for (const Category &c : categories_)
            if (c.id == *find.categoryId)
                return categoryChipText(c.id, categories_);
    }
    return context_->l10n().categoryUnassigned();
}

QString FindsListDesktopScreen::getSortLabel_() const {
    const AppLocalizations &t = context_->l10n();
    if (sortBy_ == QLatin1String("name"))
        return t.desktopFindsSortByName();
    if (sortBy_ == QLatin1String("depth"))
        return t.desktopFindsSortByDepth();
    if (sortBy_ == QLatin1String("material"))
        return t.desktopFindsSortByMaterial();
    return t.desktopFindsSortByDate();
}

// ---------------------------------------------------------------- loads

void FindsListDesktopScreen::loadFinds_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        QPointer<FindsListDesktopScreen> self(this);
        for (;;) {
            const QString search = searchField_->text();
            ownLoadRunning_ = true;
            provider_->loadFinds(*db, kPageSize, qint64(currentPage_) * kPageSize,
                                 search.isEmpty() ? std::nullopt : std::optional<QString>(search),
                                 selectedMaterial_, selectedCategoryId_,
                                 showFavoritesOnly_ ? std::optional<bool>(true) : std::nullopt, sortBy_,
                                 sortAscending_);
            if (!self)
                return;
            ownLoadRunning_ = false;
            // An empty page after the first (the last full page offered Next, or its last find
            // was deleted): step back until a page has finds. A failed load shows its error
            // instead of walking back through pages it cannot read.
            if (provider_->finds().isEmpty() && currentPage_ > 0 && !provider_->error()) {
                --currentPage_;
                rebuild_();
                continue;
            }
            break;
        }
    } catch (const std::exception &e) {
        qWarning("finds page load: %s", e.what());
    }
    emit findsLoaded();
}

void FindsListDesktopScreen::loadStats_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        const qint64 finds = db->countFinds();
        const qint64 photos = db->countPhotos();
        const QList<Find> latest = db->getAllFinds(1, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   QStringLiteral("discoveryDate"), false);
        totalFinds_ = finds;
        totalPhotos_ = photos;
        latestFindDate_ = latest.isEmpty() ? std::nullopt : std::optional<QDateTime>(latest.first().discoveryDate);
        rebuild_();
        emit statsLoaded();
    } catch (const std::exception &e) {
        // Nothing is shown: the bar keeps what it held.
        qWarning("finds statistics: %s", e.what());
    }
}

void FindsListDesktopScreen::loadFilterValues_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        const QStringList materials = db->getAllMaterials();
        const QList<Category> categories = db->getAllCategories();
        const QList<Prospection> prospections = db->getAllProspections();
        materials_ = materials;
        categories_ = categories;
        prospections_ = prospections;
        labelsDirty_ = true;
        rebuild_();
        emit filterValuesLoaded();
    } catch (const std::exception &e) {
        qWarning("finds filter values: %s", e.what());
    }
}

// ---------------------------------------------------------------- actions

void FindsListDesktopScreen::onSearchChanged_() {
    currentPage_ = 0;
    loadFinds_();
}

void FindsListDesktopScreen::onSortChanged_(const std::optional<QString> &key) {
    if (!key)
        return;
    sortBy_ = *key;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::toggleSortOrder_() {
    sortAscending_ = !sortAscending_;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::clearFilters_() {
    selectedMaterial_.reset();
    selectedCategoryId_.reset();
    showFavoritesOnly_ = false;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::nextPage_() {
    ++currentPage_;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::previousPage_() {
    if (currentPage_ <= 0)
        return;
    --currentPage_;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::refresh_() {
    searchField_->clear();
    selectedMaterial_.reset();
    selectedCategoryId_.reset();
    currentPage_ = 0;
    loadFinds_();
}

void FindsListDesktopScreen::toggleFavoritesFilter_() {
    showFavoritesOnly_ = !showFavoritesOnly_;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::onFilterChosen_(const QString &value) {
    const QStringList parts = value.split(QLatin1Char(':'));
    if (parts.size() < 2)
        return;
    const QString kind = parts.first();
    // A material may hold colons of its own: everything after the first one is the argument.
    const QString argument = parts.mid(1).join(QLatin1Char(':'));
    currentPage_ = 0;
    if (kind == QLatin1String("material")) {
        if (selectedMaterial_ == argument)
            selectedMaterial_.reset();
        else
            selectedMaterial_ = argument;
    } else if (kind == QLatin1String("category")) {
        bool ok = false;
        const qint64 id = argument.toLongLong(&ok, 10);
        const std::optional<qint64> chosen = ok ? std::optional<qint64>(id) : std::nullopt;
        if (chosen == selectedCategoryId_)
            selectedCategoryId_.reset();
        else
            selectedCategoryId_ = chosen;
    }
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::openFind_(const Find &find) {
    const QList<Find> &list = provider_->finds();
    int index = int(list.indexOf(find));
    if (index < 0)
        index = 0;
    QPointer<FindsListDesktopScreen> self(this);
    context_->openFindDetail(find, list, index, [self](bool) {
        // Whatever the detail answers, the page and the statistics are read again.
        if (!self)
            return;
        self->loadFinds_();
        self->loadStats_();
    });
}

void FindsListDesktopScreen::toggleFavorite_(const Find &find) {
    try {
        database_()->updateFavorite(find.id, !find.isFavorite);
    } catch (const std::exception &e) {
        // No message: the star stays as it was and the list is not reloaded.
        qWarning("favourite of find %lld: %s", static_cast<long long>(find.id), e.what());
        return;
    }
    loadFinds_();
}

// ---------------------------------------------------------------- keys

void FindsListDesktopScreen::keyPressEvent(QKeyEvent *event) {
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_Left) {
        if (currentPage_ > 0)
            previousPage_();
        event->accept();
        return;
    }
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_Right) {
        if (provider_->hasMore())
            nextPage_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- building

void FindsListDesktopScreen::buildViews_() {
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    // 1. loading
    loadingView_ = new QWidget(this);
    loadingView_->setObjectName(QStringLiteral("findsLoadingView"));
    {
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
            if (HomeNavigator *nav = context_->homeNavigator())
                nav->navigateToTab(3);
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
    col->addWidget(buildToolbar_());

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
    activeFiltersLayout_->addWidget(favoritesChip_);
    activeFiltersLayout_->addWidget(materialChip_);
    activeFiltersLayout_->addWidget(categoryChip_);
    activeFiltersLayout_->addStretch(1);
    activeFiltersLayout_->addWidget(clearFiltersButton_);
    col->addWidget(activeFilters_);

    showingLabel_ = plainLabel(listView_, 14);
    showingLabel_->setObjectName(QStringLiteral("findsShowingLabel"));
    col->addWidget(showingLabel_);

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
    cardLayout_->addStretch(1);
    scroll_->setWidget(cardBox_);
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
        row->addStretch(1);
        row->addWidget(previousButton_);
        row->addWidget(pageLabel_);
        row->addWidget(nextButton_);
        row->addStretch(1);
    }
    col->addWidget(pager_);
    stack_->addWidget(listView_);

    sortMenu_ = WidgetMenu::make(this, QStringLiteral("sortMenu"));
    WidgetMenu::setOpener(sortMenu_, sortButton_);
    filterMenu_ = WidgetMenu::make(this, QStringLiteral("filterMenu"));
    WidgetMenu::setOpener(filterMenu_, filterButton_);
    filterMenu_->setMaximumHeight(kFilterMenuMaxHeight);
}

QWidget *FindsListDesktopScreen::buildToolbar_() {
    auto *bar = new QWidget(listView_);
    bar->setObjectName(QStringLiteral("findsToolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    searchField_ = new QLineEdit(bar);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchIcon_ = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchClear_ = searchField_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchClear_->setObjectName(QStringLiteral("searchClearButton"));
    searchClear_->setVisible(false);
    // Typing only shows or hides the clear button; Enter or the clear button searches.
    connect(searchField_, &QLineEdit::textChanged, this, [this] { rebuild_(); });
    connect(searchField_, &QLineEdit::returnPressed, this, &FindsListDesktopScreen::onSearchChanged_);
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
    favoritesButton_->setCheckable(true);
    connect(favoritesButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::toggleFavoritesFilter_);
    row->addWidget(favoritesButton_);

    csvButton_ = iconButton(bar, QStringLiteral("exportCsvButton"));
    connect(csvButton_, &QToolButton::clicked, exporter_, &FindsExporter::exportCsv);
    row->addWidget(csvButton_);

    pdfButton_ = iconButton(bar, QStringLiteral("exportPdfButton"));
    connect(pdfButton_, &QToolButton::clicked, exporter_, &FindsExporter::exportPdf);
    row->addWidget(pdfButton_);
    return bar;
}

void FindsListDesktopScreen::openSortMenu() {
    fillSortMenu_();
    sortMenu_->popup(sortButton_->mapToGlobal(QPoint(0, sortButton_->height())));
}

void FindsListDesktopScreen::openFilterMenu() {
    fillFilterMenu_();
    filterMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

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
        const bool current = key == sortBy_;
        auto *b = new MenuItemButton(key, column);
        b->setObjectName(QStringLiteral("sortItem_") + key);
        b->setLook(QString::fromLatin1(item.icon), current ? c.primary : c.onSurfaceVariant, (t.*item.label)(), 14,
                   current ? QFont::Bold : QFont::Normal, current ? c.primary : c.onSurface, current, c.primary);
        b->setMinimumWidth(200);
        connect(b, &MenuItemButton::clicked, this, [this, key] {
            sortMenu_->close();
            onSortChanged_(key);
        });
        l->addWidget(b);
    }
    WidgetMenu::setContent(sortMenu_, column, 10000);
}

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
            const bool active = selectedMaterial_ == material;
            const QColor mc = MaterialHelpers::getMaterialColor(material);
            auto *b = new MenuItemButton(QStringLiteral("material:") + material, column);
            b->setObjectName(QStringLiteral("filterItem"));
            b->setLook(MaterialHelpers::getMaterialIcon(material), active ? mc : kGrey, material, 14,
                       active ? QFont::Bold : QFont::Normal, active ? mc : c.onSurface, active, mc);
            pick(b);
            l->addWidget(b);
        }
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
    column->setMinimumWidth(260);
    // The menu's own padding (8 px above and below) counts towards its 480 px.
    WidgetMenu::setContent(filterMenu_, column, kFilterMenuMaxHeight - 16);
}

void FindsListDesktopScreen::rebuild_() {
    const QList<Find> &finds = provider_->finds();
    const bool ownPage = holdsOwnPage_();
    const bool focusInside = holdsFocus(this);
    if (auto *card = qobject_cast<FindCard *>(QApplication::focusWidget()); card && cards_.contains(card))
        focusedCard_ = int(cards_.indexOf(card));
    QWidget *target;
    // Another screen's list (all finds from the map, the import's 50 newest) is never shown:
    // the screen waits for its own page.
    if (provider_->isLoading() && (finds.isEmpty() || !ownPage))
        target = loadingView_;
    else if (provider_->error())
        target = errorView_;
    else if (!ownPage)
        target = loadingView_;
    else if (finds.isEmpty() && currentPage_ == 0 && !isFilterActive() && searchField_->text().isEmpty())
        target = welcomeView_;
    else
        target = listView_;

    if (target == errorView_)
        errorText_->setText(QStringLiteral("Error: ") + *provider_->error());
    if (target == listView_) {
        updateStats_();
        updateToolbar_();
        updateActiveFilters_();
        showingLabel_->setText(context_->l10n().desktopFindsShowing(finds.size()));
        updateCards_(false);
        updatePager_();
    }
    // The search field keeps the focus while the view under it stays.
    if (stack_->currentWidget() != target)
        stack_->setCurrentWidget(target);
    // A focused control that went away (a view switched, a card of a shorter page hidden) hands
    // the focus to the screen, not to the next control of the window, so the keys keep working.
    // A card that had it (the one opened, while the page reloads) gets it back once the list
    // shows again, or the nearest card before it.
    if (focusInside) {
        const QWidget *f = QApplication::focusWidget();
        if (!holdsFocus(this) || !f->isVisible())
            setFocus(Qt::OtherFocusReason);
    }
    if (target == listView_ && focusedCard_ >= 0 && QApplication::focusWidget() == this) {
        for (int i = std::min(focusedCard_, int(cards_.size()) - 1); i >= 0; --i) {
            if (cards_.at(i)->isVisibleTo(this)) {
                cards_.at(i)->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    if (target == listView_)
        focusedCard_ = -1;
}

void FindsListDesktopScreen::readFirstPhotos_() {
    photosGeneration_ = provider_->generation();
    firstPhotos_.clear();
    QList<qint64> ids;
    const QList<Find> &finds = provider_->finds();
    for (qsizetype i = 0; i < finds.size() && i < kPageSize; ++i)
        ids << finds[i].id;
    try {
        for (const Photo &photo : database_()->getFirstPhotosForFinds(ids))
            firstPhotos_.insert(photo.findId, photo);
    } catch (const std::exception &e) {
        // The cards show their fall-back thumbnails.
        qWarning("finds page photos: %s", e.what());
    }
}

void FindsListDesktopScreen::updateStats_() {
    statsBar_->setVisible(totalFinds_ > 0);
    statTotal_->setValue(QString::number(totalFinds_));
    statPhotos_->setValue(QString::number(totalPhotos_));
    statLatest_->setValue(latestFindDate_ ? latestFindDate_->toString(QString::fromLatin1(kDateFormat))
                                          : QStringLiteral("-"));
}

void FindsListDesktopScreen::updateToolbar_() {
    const AppLocalizations &t = context_->l10n();
    searchClear_->setVisible(!searchField_->text().isEmpty());
    sortButton_->setText(getSortLabel_());
    sortButton_->setAccessibleName(getSortLabel_());
    sortButton_->updateGeometry();
    const ShellColors &c = context_->colors();
    directionButton_->setIcon(IconFont::icon(sortAscending_ ? QStringLiteral("arrow_upward")
                                                            : QStringLiteral("arrow_downward"),
                                             24, c.onSurfaceVariant));
    const QString dir = sortAscending_ ? t.desktopFindsAscending() : t.desktopFindsDescending();
    directionButton_->setToolTip(dir);
    directionButton_->setAccessibleName(dir);
    filterButton_->setHighlighted(isFilterActive());
    favoritesButton_->setChecked(showFavoritesOnly_);
    favoritesButton_->setIcon(showFavoritesOnly_ ? IconFont::icon(QStringLiteral("star"), 24, kAmber)
                                                 : IconFont::icon(QStringLiteral("star_border"), 24, c.onSurfaceVariant));
}

void FindsListDesktopScreen::updateActiveFilters_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    activeFilters_->setVisible(isFilterActive());
    favoritesChip_->setVisible(showFavoritesOnly_);
    if (showFavoritesOnly_)
        favoritesChip_->setLook(QStringLiteral("star"), kAmber, t.desktopFindsFavorites(),
                                t.desktopFindsRemoveFilter(t.desktopFindsFavorites()), kAmber, c.onSurface, c.dark);
    materialChip_->setVisible(selectedMaterial_.has_value());
    if (selectedMaterial_) {
        const QColor mc = MaterialHelpers::getMaterialColor(*selectedMaterial_);
        materialChip_->setLook(MaterialHelpers::getMaterialIcon(*selectedMaterial_), mc, *selectedMaterial_,
                               t.desktopFindsRemoveFilter(*selectedMaterial_), mc, c.onSurface, c.dark);
    }
    categoryChip_->setVisible(selectedCategoryId_.has_value());
    if (selectedCategoryId_) {
        const QString category = categoryChipText(*selectedCategoryId_, categories_);
        categoryChip_->setLook(QStringLiteral("label"), c.primary, category, t.desktopFindsRemoveFilter(category),
                               c.primary, c.onSurface, c.dark);
    }
}

void FindsListDesktopScreen::updateCards_(bool force) {
    const QList<Find> &finds = provider_->finds();
    // Only this screen's page reaches here; a page is never more than kPageSize finds.
    const int shown = int(std::min<qsizetype>(finds.size(), kPageSize));
    const bool all = force || labelsDirty_;
    labelsDirty_ = false;
    const AppLocalizations &t = context_->l10n();
    const ShellColors &colors = context_->colors();
    if (photosGeneration_ != provider_->generation())
        readFirstPhotos_();
    while (cards_.size() < shown) {
        auto *card = new FindCard(thumbnails_, cardBox_);
        cardLayout_->insertWidget(int(cards_.size()), card);
        connect(card, &FindCard::opened, this, [this, card] { openFind_(card->find()); });
        connect(card, &FindCard::starClicked, this, [this, card] { toggleFavorite_(card->find()); });
        cards_ << card;
        card->setProperty("fresh", true);
        placePagerAfter_(card);
    }
    QSet<QString> wanted;
    for (int i = 0; i < cards_.size(); ++i) {
        FindCard *card = cards_[i];
        if (i >= shown) {
            card->hide();
            continue;
        }
        const Find &find = finds[i];
        const auto photo = firstPhotos_.constFind(find.id);
        const std::optional<Photo> first =
            photo == firstPhotos_.constEnd() ? std::nullopt : std::optional<Photo>(*photo);
        if (first)
            wanted.insert(FindThumbnail::keyOf(*first));
        if (all || card->property("fresh").toBool() || !(card->find() == find)) {
            FindCard::Labels labels;
            labels.category = getCategoryLabel_(find);
            labels.hasCategory = find.categoryId.has_value();
            if (find.prospectionId) {
                for (const Prospection &p : prospections_)
                    if (p.id == *find.prospectionId) {
                        labels.area = p;
                        break;
                    }
            }
            labels.notesPrefix = t.desktopDetailNotes();
            labels.favoritesTip = t.desktopFindsFavorites();
            card->setFind(find, first, labels, colors);
            card->setProperty("fresh", false);
        } else if (card->thumbnail()->key() != (first ? FindThumbnail::keyOf(*first) : QString())) {
            // The same row with other photos (added or deleted in the detail or the editor).
            card->setFirstPhoto(first, colors);
        }
        card->show();
    }
    // Decodes still queued for pages turned past are dropped.
    thumbnails_->setWanted(wanted);
}

void FindsListDesktopScreen::placePagerAfter_(QWidget *card) {
    // A card made after the pager would follow it in Tab order, though it stands above it.
    QWidget *end = card;
    for (QWidget *w = card->nextInFocusChain(); w != card && card->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)  // Qt orders only widgets that take the focus
            end = w;
    QWidget::setTabOrder(end, previousButton_);
    QWidget::setTabOrder(previousButton_, nextButton_);
}

void FindsListDesktopScreen::updatePager_() {
    const AppLocalizations &t = context_->l10n();
    pager_->setVisible(currentPage_ >= 1 || provider_->hasMore());
    const bool previous = currentPage_ >= 1;
    const bool next = provider_->hasMore();
    // A pager button that turns off while focused hands the focus to its twin (or the screen),
    // not to whatever control Qt finds next (the search field would keep the paging keys).
    if (!previous && previousButton_->hasFocus())
        (next ? static_cast<QWidget *>(nextButton_) : this)->setFocus(Qt::OtherFocusReason);
    if (!next && nextButton_->hasFocus())
        (previous ? static_cast<QWidget *>(previousButton_) : this)->setFocus(Qt::OtherFocusReason);
    previousButton_->setEnabled(previous);
    nextButton_->setEnabled(next);
    pageLabel_->setText(t.desktopFindsPage(currentPage_ + 1));
}

void FindsListDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    setAccessibleName(t.desktopNavFinds());
    welcomeTitle_->setText(t.desktopFindsWelcome());
    welcomeHint_->setText(t.desktopFindsHint());
    importButton_->setText(t.emptyStateImportButton());
    statTotal_->setLabel(t.desktopFindsTotal());
    statPhotos_->setLabel(t.desktopFindsPhotos());
    statLatest_->setLabel(t.desktopFindsLatest());
    searchField_->setPlaceholderText(t.desktopFindsSearchHint());
    searchField_->setAccessibleName(t.desktopFindsSearchHint());
    // The line edit's icon buttons take their names from these actions.
    searchIcon_->setText(t.desktopFindsSearchHint());
    searchClear_->setText(t.desktopFindsClearSearch());
    searchClear_->setToolTip(t.desktopFindsClearSearch());
    refreshButton_->setToolTip(t.desktopFindsRefresh());
    refreshButton_->setAccessibleName(t.desktopFindsRefresh());
    filterButton_->setText(t.desktopFindsFilter());
    filterButton_->setAccessibleName(t.desktopFindsFilter());
    filterButton_->updateGeometry();
    favoritesButton_->setToolTip(t.desktopFindsFavorites());
    favoritesButton_->setAccessibleName(t.desktopFindsFavorites());
    csvButton_->setToolTip(t.desktopFindsExport());
    csvButton_->setAccessibleName(t.desktopFindsExport());
    pdfButton_->setToolTip(t.desktopFindsExportPdf());
    pdfButton_->setAccessibleName(t.desktopFindsExportPdf());
    clearFiltersButton_->setText(t.desktopFindsClearFilters());
    previousButton_->setToolTip(t.desktopFindsPrevious() + QStringLiteral(" (Shift+\u2190)"));
    previousButton_->setAccessibleName(t.desktopFindsPrevious());
    nextButton_->setToolTip(t.desktopFindsNext() + QStringLiteral(" (Shift+\u2192)"));
    nextButton_->setAccessibleName(t.desktopFindsNext());
    labelsDirty_ = true;
    rebuild_();
}

void FindsListDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    const QColor grey = c.greyText();
    setLabelIcon(errorIcon_, QStringLiteral("error_outline"), 64, kRed);
    setTextColor(errorText_, c.onSurface);
    setLabelIcon(welcomeIcon_, QStringLiteral("explore"), 120, grey);
    setTextColor(welcomeTitle_, c.onSurface);
    setTextColor(welcomeHint_, grey);
    importButton_->setIcon(IconFont::icon(QStringLiteral("upload"), 20, c.onPrimary));
    statTotal_->setAccent(c.primary, c);
    statPhotos_->setAccent(kTeal, c);
    statLatest_->setAccent(kPurple, c);
    searchIcon_->setIcon(IconFont::icon(QStringLiteral("search"), 20, c.onSurfaceVariant));
    searchClear_->setIcon(IconFont::icon(QStringLiteral("close"), 20, c.onSurfaceVariant));
    refreshButton_->setIcon(IconFont::icon(QStringLiteral("refresh"), 24, c.onSurfaceVariant));
    sortButton_->setColors(c);
    filterButton_->setColors(c);
    csvButton_->setIcon(IconFont::icon(QStringLiteral("download"), 24, c.onSurfaceVariant));
    pdfButton_->setIcon(IconFont::icon(QStringLiteral("picture_as_pdf"), 24, c.onSurfaceVariant));
    clearFiltersButton_->setIcon(IconFont::icon(QStringLiteral("clear_all"), 18, c.primary));
    setTextColor(showingLabel_, grey);
    setTextColor(pageLabel_, c.onSurface);
    previousButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_left"), 24, c));
    nextButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_right"), 24, c));
    labelsDirty_ = true;
    rebuild_();
}

