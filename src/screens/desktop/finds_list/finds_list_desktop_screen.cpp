/*
 * Shows the finds list as a stack of loading, error, welcome and list views; rebuild_ picks one
 * from the shared FindsProvider and the screen's FindsListState. A change of the state first
 * rebuilds the controls and then loads the page, while a change of the provider only rebuilds. The
 * provider also serves other screens, so the screen records when its own load ends and the
 * provider generation at that moment, and shows the list only while that generation holds. Cards
 * are created on demand up to kPageSize and reused across pages. They get first photos read once
 * per provider generation, and their thumbnails are decoded by the screen's own ThumbnailCache.
 */
#include "screens/desktop/finds_list/finds_list_desktop_screen.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "screens/desktop/finds_list/active_filter_row.h"
#include "screens/desktop/finds_list/card_column.h"
#include "screens/desktop/finds_list/find_card.h"
#include "screens/desktop/finds_list/find_thumbnail.h"
#include "screens/desktop/finds_list/finds_exporter.h"
#include "screens/desktop/finds_list/finds_pager.h"
#include "screens/desktop/finds_list/finds_toolbar.h"
#include "screens/desktop/finds_list/list_palette.h"
#include "screens/desktop/finds_list/list_rules.h"
#include "utils/icon_font.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/stat_card.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

using namespace ListPalette;

namespace {

// The thumbnails of a few pages (a 200-pixel-wide decode is about 120 KB).
constexpr qint64 kThumbnailCapBytes = 16ll * 1024 * 1024;

// True when the focus widget is w or one of its descendants; false when no widget of the
// application has focus.
bool holdsFocus(const QWidget *w) {
    const QWidget *f = QApplication::focusWidget();
    return f && (f == w || w->isAncestorOf(f));
}

}  // namespace

// buildViews_ must run before retranslate and restyle, which write into the widgets it creates.
// The first rebuild_ shows the loading view, because no page of this screen has loaded yet.
FindsListDesktopScreen::FindsListDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context), provider_(context->findsProvider()), state_(new FindsListState(this)),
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
    auto pagingKey = [this](Qt::Key key, auto turn) {
        // Qt::SHIFT | key gives Shift+Left and Shift+Right.
        auto *shortcut = new QShortcut(QKeySequence(Qt::SHIFT | key), this);
        // The shortcut fires only while the focus is on this screen or one of its children, so
        // other screens keep these keys.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, turn);
    };
    pagingKey(Qt::Key_Left, [this] { state_->previousPage(); });
    pagingKey(Qt::Key_Right, [this] {
        // The next page is asked for only when the provider reports more finds beyond the current
        // page.
        if (provider_->hasMore())
            state_->nextPage();
    });
    // Every change of what the list asks for: the controls show it at once, then the page loads.
    connect(state_, &FindsListState::changed, this, [this] {
        rebuild_();
        loadFinds_();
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

// The database is fetched from the provider on each use rather than held by the screen.
std::shared_ptr<AppDatabase> FindsListDesktopScreen::database_() { return context_->databaseProvider()->database(); }

bool FindsListDesktopScreen::holdsOwnPage_() const {
    // Once the provider's generation moves past the one recorded at the end of the own load, the
    // provider holds another page, and the screen treats its page as gone.
    return hasOwnPage_ && provider_->generation() == ownGeneration_;
}

// Cards past the current page are hidden, not deleted, so cards_ can be longer than the visible
// list.
QList<FindCard *> FindsListDesktopScreen::visibleCards() const {
    QList<FindCard *> out;
    for (FindCard *card : cards_)
        if (!card->isHidden())
            out << card;
    return out;
}

// Any current widget other than the three named views reports "list".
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

void FindsListDesktopScreen::openSortMenu() { toolbar_->openSortMenu(); }
void FindsListDesktopScreen::openFilterMenu() { toolbar_->openFilterMenu(); }
QMenu *FindsListDesktopScreen::sortMenu() const { return toolbar_->sortMenu(); }
QMenu *FindsListDesktopScreen::filterMenu() const { return toolbar_->filterMenu(); }

// ---------------------------------------------------------------- loads

void FindsListDesktopScreen::loadFinds_() {
    // ownLoadRunning_ is set before each provider call so that the changed signal sent during the
    // call is taken as this screen's load ending. The screen may be gone when the call returns,
    // hence the QPointer test. stepBack gets whether the page came back empty and whether the load
    // failed; while it returns true, the page is loaded again with the state's query. findsLoaded
    // is emitted even after an exception.
    try {
        std::shared_ptr<AppDatabase> db = database_();
        QPointer<FindsListDesktopScreen> self(this);
        do {
            ownLoadRunning_ = true;
            provider_->loadFinds(*db, state_->query());
            if (!self)
                return;
            ownLoadRunning_ = false;
        } while (state_->stepBack(provider_->finds().isEmpty(), provider_->error().has_value()));
    } catch (const std::exception &e) {
        qWarning("finds page load: %s", e.what());
    }
    emit findsLoaded();
}

void FindsListDesktopScreen::loadStats_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        // All three reads happen before any member is assigned, so a failure partway leaves every
        // statistic as it was.
        const qint64 finds = db->countFinds();
        const qint64 photos = db->countPhotos();
        const QList<Find> latest = db->getAllFinds(FindQuery{.limit = 1});
        totalFinds_ = finds;
        totalPhotos_ = photos;
        // The latest date is that of the single find a query limited to one returns; with no finds
        // it is empty, and updateStats_ then shows "-".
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
        // As with the statistics, all three lists are read before any is stored. labelsDirty_
        // makes every card rebuild its labels, since category names and areas come from these
        // lists.
        const QStringList materials = db->getAllMaterials();
        const QList<Category> categories = db->getAllCategories();
        const QList<Prospection> prospections = db->getAllProspections();
        toolbar_->setFilterValues(materials, categories);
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

void FindsListDesktopScreen::openFind_(const Find &find) {
    // The detail steps through the current page from this find's position; a find no longer in the
    // page opens at index 0.
    const QList<Find> &list = provider_->finds();
    int index = int(list.indexOf(find));
    if (index < 0)
        index = 0;
    QPointer<FindsListDesktopScreen> self(this);
    // The pushed detail: it steps through the page, and its last find's card takes the focus back.
    auto detail = std::make_shared<QPointer<QWidget>>();
    context_->openFindDetail(find, list, index, [self, detail](bool) {
        // Whatever the detail answers, the page and the statistics are read again.
        if (!self)
            return;
        // The focus moves back only while it is inside this screen. If currentFindId is missing or
        // not a number, known stays false and the loop stops at its first step.
        if (*detail && holdsFocus(self)) {
            bool known = false;
            const qint64 shown = (*detail)->property("currentFindId").toLongLong(&known);
            for (FindCard *card : self->cards_) {
                if (!known)
                    break;
                if (card->find().id == shown && card->isVisibleTo(self)) {
                    card->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
        // Whatever the detail answered, both loads run again.
        self->loadFinds_();
        self->loadStats_();
    });
    if (PageStack *stack = context_->pageStack())
        *detail = stack->top();
}

void FindsListDesktopScreen::toggleFavorite_(const Find &find) {
    try {
        // The new value is the opposite of the card's copy of the find, which may lag behind the
        // database until the reload below.
        database_()->updateFavorite(find.id, !find.isFavorite);
    } catch (const std::exception &e) {
        // No message: the star stays as it was and the list is not reloaded.
        qWarning("favourite of find %lld: %s", static_cast<long long>(find.id), e.what());
        return;
    }
    loadFinds_();
}

// ---------------------------------------------------------------- building

void FindsListDesktopScreen::buildViews_() {
    // The views are added in the order loading, error, welcome, list. The first one added is
    // current until rebuild_ picks a view.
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
        // Retry loads the same query again; rebuild_ then picks the view from the new outcome.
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
        // Without a navigator the button does nothing.
        connect(importButton_, &QPushButton::clicked, this, [this] {
            if (HomeNavigator *nav = context_->homeNavigator())
                nav->navigateToTab(DesktopPage::Import);
        });
        l->addWidget(importButton_, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(welcomeView_);

    // 4. list
    listView_ = buildListView_();
    stack_->addWidget(listView_);
}

QWidget *FindsListDesktopScreen::buildListView_() {
    auto *view = new QWidget(this);
    view->setObjectName(QStringLiteral("findsListView"));
    auto *col = new QVBoxLayout(view);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(16);

    statsBar_ = new QWidget(view);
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

    toolbar_ = new FindsToolbar(context_, state_, view);
    // Typing only shows or hides the field's clear button (and the welcome view, once empty).
    connect(toolbar_, &FindsToolbar::searchEdited, this, [this] { rebuild_(); });
    connect(toolbar_, &FindsToolbar::exportCsvRequested, exporter_, &FindsExporter::exportCsv);
    connect(toolbar_, &FindsToolbar::exportPdfRequested, exporter_, &FindsExporter::exportPdf);
    col->addWidget(toolbar_);

    activeFilters_ = new ActiveFilterRow(context_, state_, view);
    col->addWidget(activeFilters_);

    showingLabel_ = plainLabel(view, 14);
    showingLabel_->setObjectName(QStringLiteral("findsShowingLabel"));
    col->addWidget(showingLabel_);

    auto *scroll = new QScrollArea(view);
    scroll->setObjectName(QStringLiteral("findsScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The column holds the cards inside the scroll area; its background is left unfilled so the
    // scroll area's background shows through.
    cardBox_ = new CardColumn(scroll);
    cardBox_->setObjectName(QStringLiteral("findsCardBox"));
    cardBox_->setAutoFillBackground(false);
    cardLayout_ = new QVBoxLayout(cardBox_);
    // Room for the lifted shadow on every side; 12 px below each card.
    cardLayout_->setContentsMargins(8, 4, 8, 12);
    cardLayout_->setSpacing(12);
    // The trailing stretch keeps the cards at the top. New cards are inserted at index
    // cards_.size(), so they always stay before the stretch.
    cardLayout_->addStretch(1);
    scroll->setWidget(cardBox_);
    scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll, 1);

    pager_ = new FindsPager(context_, state_, view);
    col->addWidget(pager_);
    return view;
}

// How the view is picked: while the provider shows the map's list, the loading view stays up. Once
// this screen's load ends without an error, page 0 with no finds, no filter and no search gives
// the welcome view. The same empty page with search text gives the list view with no cards, so the
// search field stays in view.
void FindsListDesktopScreen::rebuild_() {
    const QList<Find> &finds = provider_->finds();
    const bool ownPage = holdsOwnPage_();
    const bool focusInside = holdsFocus(this);
    // The index of the focused card is taken before any card is hidden, so the focus can return to
    // that place later.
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
    else if (finds.isEmpty() && state_->page() == 0 && !state_->isFilterActive() && state_->searchText().isEmpty())
        target = welcomeView_;
    else
        target = listView_;

    if (target == errorView_)
        errorText_->setText(QStringLiteral("Error: ") + *provider_->error());
    if (target == listView_) {
        updateStats_();
        toolbar_->showState();
        activeFilters_->showState(categories_);
        showingLabel_->setText(context_->l10n().desktopFindsShowing(finds.size()));
        // Without force, only cards whose find changed, or new cards, refill their labels, unless
        // labelsDirty_ is set.
        updateCards_(false);
        pager_->showState(provider_->hasMore(), this);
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
    // The walk starts at the recorded index, capped at the last card, and goes back to the first
    // visible card. For example, with the focus on card 9 and a new page of 4 finds, cards 9 to 4
    // are hidden and card 3 takes the focus.
    if (target == listView_ && focusedCard_ >= 0 && QApplication::focusWidget() == this) {
        for (int i = std::min(focusedCard_, int(cards_.size()) - 1); i >= 0; --i) {
            if (cards_.at(i)->isVisibleTo(this)) {
                cards_.at(i)->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    // The index is cleared only once the list shows, so it survives loading or error views in
    // between.
    if (target == listView_)
        focusedCard_ = -1;
}

void FindsListDesktopScreen::readFirstPhotos_() {
    // The generation is recorded before the read, so a failed read is not tried again until the
    // provider's generation changes.
    photosGeneration_ = provider_->generation();
    firstPhotos_.clear();
    QList<qint64> ids;
    const QList<Find> &finds = provider_->finds();
    // At most kPageSize ids are asked for, matching the cards a page can show.
    for (qsizetype i = 0; i < finds.size() && i < kPageSize; ++i)
        ids << finds[i].id;
    try {
        // The photos are keyed by find id; if two share a find id, the later one replaces the
        // earlier.
        for (const Photo &photo : database_()->getFirstPhotosForFinds(ids))
            firstPhotos_.insert(photo.findId, photo);
    } catch (const std::exception &e) {
        // The cards show their fall-back thumbnails.
        qWarning("finds page photos: %s", e.what());
    }
}

void FindsListDesktopScreen::updateStats_() {
    // The bar is hidden while the total is zero or less, for example before the statistics have
    // loaded.
    statsBar_->setVisible(totalFinds_ > 0);
    statTotal_->setValue(QString::number(totalFinds_));
    statPhotos_->setValue(QString::number(totalPhotos_));
    statLatest_->setValue(latestFindDate_ ? latestFindDate_->toString(QString::fromLatin1(kDateFormat))
                                          : QStringLiteral("-"));
}

void FindsListDesktopScreen::updateCards_(bool force) {
    const QList<Find> &finds = provider_->finds();
    // Only this screen's page reaches here; a page is never more than kPageSize finds.
    const int shown = int(std::min<qsizetype>(finds.size(), kPageSize));
    // A pending labelsDirty_ is spent here, so one rebuild after a language or theme change
    // refills every card.
    const bool all = force || labelsDirty_;
    labelsDirty_ = false;
    const AppLocalizations &t = context_->l10n();
    const ShellColors &colors = context_->colors();
    if (photosGeneration_ != provider_->generation())
        readFirstPhotos_();
    // Cards are only ever added, never destroyed; a shorter page hides the surplus.
    while (cards_.size() < shown) {
        auto *card = new FindCard(thumbnails_, cardBox_);
        cardLayout_->insertWidget(int(cards_.size()), card);
        connect(card, &FindCard::opened, this, [this, card] { openFind_(card->find()); });
        connect(card, &FindCard::starClicked, this, [this, card] { toggleFavorite_(card->find()); });
        cards_ << card;
        // "fresh" forces the first setFind even when the new card's default find compares equal to
        // the page's find.
        card->setProperty("fresh", true);
        pager_->placeAfter(card);
    }
    // The thumbnail keys of the shown page; the cache keeps these decodes.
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
        // A card keeps its content when its find compares equal and nothing forces a refill. Then
        // only its thumbnail key is compared: the same row with a replaced photo gives a new key,
        // so only setFirstPhoto runs.
        if (all || card->property("fresh").toBool() || !(card->find() == find)) {
            FindCard::Labels labels;
            labels.category = ListRules::categoryLabel(find, categories_, t.categoryUnassigned());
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

// Besides the fixed texts, labelsDirty_ makes the following rebuild_ refill every card's labels in
// the new language.
void FindsListDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    setAccessibleName(t.desktopNavFinds());
    welcomeTitle_->setText(t.desktopFindsWelcome());
    welcomeHint_->setText(t.desktopFindsHint());
    importButton_->setText(t.emptyStateImportButton());
    statTotal_->setLabel(t.desktopFindsTotal());
    statPhotos_->setLabel(t.desktopFindsPhotos());
    statLatest_->setLabel(t.desktopFindsLatest());
    toolbar_->retranslate();
    activeFilters_->retranslate();
    pager_->retranslate();
    labelsDirty_ = true;
    rebuild_();
}

// labelsDirty_ makes the following rebuild_ pass the new colours to every card through setFind.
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
    toolbar_->restyle();
    activeFilters_->restyle();
    setTextColor(showingLabel_, grey);
    pager_->restyle();
    labelsDirty_ = true;
    rebuild_();
}
