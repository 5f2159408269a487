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
#include "utils/category_path.h"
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
    const Category *parent = category->parentId ? byId(*category->parentId) : nullptr;
    return CategoryPath::text(category->name, parent ? std::optional(parent->name) : std::nullopt);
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

