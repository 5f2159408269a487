/*
 * Runs the category page as a stack of three pages: a spinner, one state view shared by the error
 * and empty cases, and the tile tree. showView_ picks the page from view_. loadData reloads the
 * categories provider, then asks the store for one finds count per category. The provider's
 * changed signal drives syncTiles_, which keeps one RootCategoryTile per root. Dialog answers
 * arrive through each dialog's finished signal and go to saveCategory_ or deleteCategory_; the
 * empty page's secondary button goes to loadDefaults_. Each of these writes to the store, reports
 * any failure on the message bar and ends with loadData.
 */
#include "screens/desktop/categories/categories_desktop_screen.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/categories_provider.h"
#include "screens/desktop/categories/category_dialog.h"
#include "widgets/desktop/dialogs.h"
#include "screens/desktop/categories/popup_dialog.h"
#include "screens/desktop/categories/root_category_tile.h"
#include "screens/desktop/categories/root_tile_header.h"
#include "screens/desktop/categories/tile_column.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/spinner.h"

namespace {
const QColor kRed(0xF4, 0x43, 0x36);
const QColor kOrange(0xFF, 0x98, 0x00);
constexpr int kTileSpacing = 8;

// Prefers the app's own error text; any other exception falls back to what(), read as UTF-8.
QString errorText(const std::exception &e) {
    if (const auto *k = dynamic_cast<const KelmoraError *>(&e))
        return k->text();
    return QString::fromUtf8(e.what());
}

// The Debian icon font predates a few newer ligatures.
QString loadDefaultsIcon() {
    return IconFont::hasIcon(QStringLiteral("auto_fix_high")) ? QStringLiteral("auto_fix_high")
                                                              : QStringLiteral("auto_awesome");
}
}  // namespace

CategoriesDesktopScreen::CategoriesDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("categoriesScreen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    // Pages are added in the order loading, state, tree, so index 0 is the spinner page that
    // showView_ selects for View::Loading.
    auto *loadingPage = new QWidget(stack_);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    spinner_ = new Spinner(loadingPage);
    spinner_->setObjectName(QStringLiteral("categoriesSpinner"));
    loadingLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    stack_->addWidget(loadingPage);

    state_ = new CenteredStateView(stack_);
    state_->setObjectName(QStringLiteral("categoriesStateView"));
    state_->setEmptyIconSize(80);
    state_->titleLabel()->setFont(TypeScale::font(state_->titleLabel()->font(), 20, QFont::Bold));
    state_->messageLabel()->setObjectName(QStringLiteral("categoriesErrorText"));
    stack_->addWidget(state_);
    // One state view serves both Error and Empty, so its main button means retry on an error and
    // add a root on an empty tree; in any other view a click does nothing.
    connect(state_, &CenteredStateView::buttonClicked, this, [this] {
        if (view_ == View::Error)
            loadData();
        else if (view_ == View::Empty)
            showCategoryDialog_(std::nullopt, std::nullopt, std::nullopt);
    });
    // Goes straight to loadDefaults_, which checks the view and the seeding_ flag itself.
    connect(state_, &CenteredStateView::secondaryButtonClicked, this, [this] { loadDefaults_(); });

    treePage_ = new QWidget(stack_);
    buildTreePage_(treePage_);
    stack_->addWidget(treePage_);
    stack_->setCurrentIndex(0);

    // Tiles are rebuilt only from the provider's changed signal, not directly by loadData, so the
    // tree follows every provider reload wherever it is started.
    connect(context_->categoriesProvider(), &CategoriesProvider::changed, this, &CategoriesDesktopScreen::syncTiles_);
    connect(context_, &AppContext::languageChanged, this, &CategoriesDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &CategoriesDesktopScreen::restyle);
    // Run once here so the header has its texts and icons before the first show; tiles_ is still
    // empty at this point.
    retranslate();
    restyle();
}

void CategoriesDesktopScreen::buildTreePage_(QWidget *page) {
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(page);
    header->setObjectName(QStringLiteral("categoriesHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(24, 16, 24, 8);
    row->setSpacing(12);
    headerIcon_ = new QLabel(header);
    headerIcon_->setFixedSize(24, 24);
    row->addWidget(headerIcon_);
    rootCount_ = plainLabel(header, 16, QFont::Medium);
    rootCount_->setObjectName(QStringLiteral("categoriesRootCount"));
    row->addWidget(rootCount_);
    row->addStretch(1);
    addButton_ = new QPushButton(header);
    addButton_->setObjectName(QStringLiteral("categoriesAdd"));
    addButton_->setProperty("variant", QStringLiteral("filled"));
    addButton_->setCursor(Qt::PointingHandCursor);
    connect(addButton_, &QPushButton::clicked, this,
            [this] { showCategoryDialog_(std::nullopt, std::nullopt, std::nullopt); });
    row->addWidget(addButton_);
    column->addWidget(header);

    scroll_ = new QScrollArea(page);
    scroll_->setObjectName(QStringLiteral("categoriesScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *content = new TileColumn(scroll_);
    content->setObjectName(QStringLiteral("categoriesContent"));
    tilesLayout_ = new QVBoxLayout(content);
    // Room for the cards' shadows at the sides.
    tilesLayout_->setContentsMargins(24, 8, 24, 24);
    tilesLayout_->setSpacing(kTileSpacing);
    // The stretch stays the last item, because syncTiles_ inserts tiles at indices 0 to n-1 in
    // front of it, which keeps them packed at the top of the scroll area.
    tilesLayout_->addStretch(1);
    scroll_->setWidget(content);
    column->addWidget(scroll_, 1);
}

// Linear search over the root tiles only; a subcategory id or an unknown id gives nullptr.
RootCategoryTile *CategoriesDesktopScreen::tileFor(qint64 rootId) const {
    for (RootCategoryTile *tile : tiles_)
        if (tile->category().id == rootId)
            return tile;
    return nullptr;
}

void CategoriesDesktopScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show starts a load; later shows keep whatever the page already holds.
    if (started_)
        return;
    started_ = true;
    // After the first frame, so the page appears before the store is read.
    QPointer<CategoriesDesktopScreen> self(this);
    // The timer is tied to this widget and the QPointer is checked again, so a page destroyed
    // before the tick starts no load.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->loadData();
    });
}

std::shared_ptr<AppDatabase> CategoriesDesktopScreen::database_() { return context_->databaseProvider()->database(); }

void CategoriesDesktopScreen::loadData() {
    // Counts every call, including loads that fail.
    ++loadCount_;
    isLoading_ = true;
    // The store answers synchronously, so nothing paints between here and the end of the load:
    // the spinner stays for the first load only, and a reload keeps the tree in place (hiding
    // and showing every row would cost more than the load itself).
    if (view_ == View::Loading)
        showView_(View::Loading);
    // Counts are gathered in a local hash and swapped in only after every query succeeded, so a
    // failure leaves findsCounts_ at the last good load.
    QHash<qint64, qint64> counts;
    try {
        std::shared_ptr<AppDatabase> db = database_();
        CategoriesProvider *provider = context_->categoriesProvider();
        provider->loadCategories(*db);
        const QList<Category> &all = provider->categories();
        counts.reserve(all.size());
        for (const Category &c : all)
            counts.insert(c.id, db->getFindsCountByCategory(c.id, !c.parentId));
    } catch (const std::exception &e) {
        // On failure the tiles and counts stay as they were; only the view switches to the error
        // page, whose button calls loadData again.
        isLoading_ = false;
        loadError_ = errorText(e);
        qWarning("categories load: %s", e.what());
        showView_(View::Error);
        return;
    }
    loadError_.clear();
    findsCounts_ = std::move(counts);
    isLoading_ = false;
    const AppLocalizations &l = context_->l10n();
    // syncTiles_ reads findsCounts_ whenever the provider signals a change; if that happened
    // inside loadCategories, the tiles were given the previous counts, so each tile gets the fresh
    // ones here.
    for (RootCategoryTile *tile : tiles_)
        tile->setCounts(findsCounts_, l);
    // An empty category list shows the empty page, otherwise the tree, also after an earlier
    // error.
    showView_(context_->categoriesProvider()->categories().isEmpty() ? View::Empty : View::Tree);
}

void CategoriesDesktopScreen::syncTiles_() {
    CategoriesProvider *provider = context_->categoriesProvider();
    const QList<Category> roots = provider->rootCategories();
    const AppLocalizations &l = context_->l10n();
    // Existing tiles are keyed by root id and taken out as they are reused; whatever is left
    // afterwards belongs to roots that no longer exist and is deleted.
    QHash<qint64, RootCategoryTile *> old;
    for (RootCategoryTile *tile : tiles_)
        old.insert(tile->category().id, tile);
    QList<RootCategoryTile *> next;
    next.reserve(roots.size());
    QWidget *content = scroll_->widget();
    for (const Category &root : roots) {
        RootCategoryTile *tile = old.take(root.id);
        if (!tile) {
            // A new tile is parented to the scroll content but is not in the layout yet; since
            // next then differs from tiles_, the reorder below inserts it.
            tile = new RootCategoryTile(content);
            tile->restyle(context_->colors());
            tile->retranslate(l);
            connect(tile, &RootCategoryTile::editRequested, this,
                    [this](const Category &c) { showCategoryDialog_(c, std::nullopt, std::nullopt); });
            connect(tile, &RootCategoryTile::deleteRequested, this, &CategoriesDesktopScreen::confirmDelete_);
            connect(tile, &RootCategoryTile::addSubcategoryRequested, this,
                    [this](const Category &r) { showCategoryDialog_(std::nullopt, r.id, r.name); });
            // Reading tile->category() at click time rather than capturing a Category gives the
            // root's current id and name, which later setData calls may have changed.
            connect(tile, &RootCategoryTile::editChildRequested, this, [this, tile](const Category &c) {
                showCategoryDialog_(c, tile->category().id, tile->category().name);
            });
            connect(tile, &RootCategoryTile::deleteChildRequested, this, &CategoriesDesktopScreen::confirmDelete_);
        }
        // Reused tiles get setData too, so a renamed root, changed children or new counts show
        // without replacing the tile.
        tile->setData(root, provider->childrenOf(root.id), findsCounts_, l);
        next.append(tile);
    }
    for (RootCategoryTile *gone : std::as_const(old))
        delete gone;
    // Put the tiles in list order when it changed (a rename can move a root).
    if (next != tiles_) {
        // Example: tiles_ [A, B] and next [B, A]: both are removed, then B is inserted at index 0
        // and A at 1, ahead of the stretch. When next equals tiles_ pointer for pointer, the
        // layout is left alone.
        for (RootCategoryTile *tile : next)
            tilesLayout_->removeWidget(tile);
        for (int i = 0; i < next.size(); ++i)
            tilesLayout_->insertWidget(i, next[i]);
    }
    tiles_ = std::move(next);
    // The number shown is the count of roots, not of all categories.
    rootCount_->setText(QString::number(tiles_.size()));
    rootCount_->setAccessibleName(QString::number(tiles_.size()));
}

void CategoriesDesktopScreen::showView_(View view) {
    // Set before the page switch so the state view's button handler and retranslate act on the
    // page that is showing.
    view_ = view;
    switch (view) {
    case View::Loading:
        stack_->setCurrentIndex(0);
        break;
    case View::Error:
        state_->showError(loadError_);
        stack_->setCurrentWidget(state_);
        break;
    case View::Empty:
        refreshEmptyState_();
        stack_->setCurrentWidget(state_);
        break;
    case View::Tree:
        stack_->setCurrentWidget(treePage_);
        break;
    }
}

// Rebuilt whenever the empty page is shown, so it picks up the current language and the seeding_
// flag; the secondary button stays disabled while defaults are being written.
void CategoriesDesktopScreen::refreshEmptyState_() {
    const AppLocalizations &l = context_->l10n();
    state_->showEmpty(QStringLiteral("category_outlined"), l.categoriesEmpty(), l.categoriesEmptyHint(),
                      QStringLiteral("add"), l.categoryAdd());
    state_->setSecondaryButton(loadDefaultsIcon(), l.categoryLoadDefaults());
    state_->button()->setObjectName(QStringLiteral("categoriesAdd"));
    state_->secondaryButton()->setObjectName(QStringLiteral("categoriesLoadDefaults"));
    state_->secondaryButton()->setEnabled(!seeding_);
}

void CategoriesDesktopScreen::showCategoryDialog_(const std::optional<Category> &existing,
                                                  std::optional<qint64> parentId,
                                                  const std::optional<QString> &parentName) {
    // Three shapes of request reach here: all empty adds a root, a parent id and name add a
    // subcategory, and an existing category renames it (with its root's id and name when it is a
    // child).
    CategoryDialog::Request request{existing, parentId, parentName};
    QDialog *dialog = CategoryDialog::build(this, context_->l10n(), context_->colors(),
                                            context_->categoriesProvider()->categories(), request);
    QPointer<CategoriesDesktopScreen> self(this);
    // existing and parentId are captured by value because the caller's arguments may not outlive
    // the dialog; the name is read back from the dialog when it finishes.
    connect(dialog, &QDialog::finished, this, [self, dialog, existing, parentId](int result) {
        // Escape and a click outside reject; a page that is gone takes no answer.
        if (!self || result != QDialog::Accepted)
            return;
        self->saveCategory_(existing, parentId, CategoryDialog::acceptedName(dialog));
    });
    PopupDialog::open(dialog);
}

void CategoriesDesktopScreen::saveCategory_(const std::optional<Category> &existing, std::optional<qint64> parentId,
                                            const QString &name) {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        CategoriesProvider *provider = context_->categoriesProvider();
        // A rename copies the category with only its name changed, so its parent stays; parentId
        // matters only when adding.
        if (existing)
            provider->updateCategory(*db, existing->copyWith({.name = name}));
        else
            provider->addCategory(*db, name, parentId);
    } catch (const std::exception &e) {
        // A failed write is reported, and loadData still runs so the page shows what the store
        // holds.
        reportFailure_(e);
    }
    loadData();
}

void CategoriesDesktopScreen::confirmDelete_(const Category &category) {
    const AppLocalizations &l = context_->l10n();
    // Finds count from the last successful load; 0 when the id has no entry.
    const qint64 count = findsCounts_.value(category.id, 0);
    const qsizetype children = context_->categoriesProvider()->childrenOf(category.id).size();
    QDialog *dialog = confirmationDialog(this, QStringLiteral("categoryDeleteDialog"), l.categoryDeleteTitle(),
                                         l.categoryDeleteMessage(category.name, count),
                                         children > 0 ? l.categoryDeleteChildrenWarning(children) : QString(),
                                         l.categoryCancel(), l.categoryDeleteConfirm(), kRed);
    dialog->setAccessibleName(l.categoryDeleteTitle());
    // The subcategory warning reads in orange, apart from the red of the button.
    if (auto *warning = dialog->findChild<QLabel *>(QStringLiteral("dialogWarning")))
        setTextColor(warning, kOrange);
    PopupDialog::makeDismissible(dialog);
    // The keyboard starts on the harmless answer.
    if (auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton")))
        cancel->setFocus();
    QPointer<CategoriesDesktopScreen> self(this);
    const qint64 id = category.id;
    // Only the id is captured, so the delete does not rely on the Category argument outliving the
    // dialog.
    connect(dialog, &QDialog::finished, this, [self, id](int result) {
        if (self && result == QDialog::Accepted)
            self->deleteCategory_(id);
    });
    PopupDialog::open(dialog);
}

void CategoriesDesktopScreen::deleteCategory_(qint64 id) {
    try {
        context_->categoriesProvider()->deleteCategory(*database_(), id);
    } catch (const std::exception &e) {
        reportFailure_(e);
    }
    loadData();
}

void CategoriesDesktopScreen::loadDefaults_() {
    // Offered only on an empty tree, and once until the load after it has ended.
    if (seeding_ || view_ != View::Empty)
        return;
    // loadData is synchronous and reaching the empty page reads seeding_ through
    // refreshEmptyState_, so the flag stays set until loadData returns; the button is then enabled
    // again by hand.
    seeding_ = true;
    state_->secondaryButton()->setEnabled(false);
    try {
        database_()->seedDefaultCategories();
    } catch (const std::exception &e) {
        reportFailure_(e);
    }
    loadData();
    seeding_ = false;
    state_->secondaryButton()->setEnabled(true);
}

void CategoriesDesktopScreen::reportFailure_(const std::exception &error) {
    qWarning("categories change: %s", error.what());
    // Without a message bar the failure is only logged.
    if (MessageBar *bar = context_->messageBar())
        bar->error(errorText(error));
}

void CategoriesDesktopScreen::retranslate() {
    const AppLocalizations &l = context_->l10n();
    addButton_->setText(l.categoryAdd());
    addButton_->setAccessibleName(l.categoryAdd());
    for (RootCategoryTile *tile : tiles_)
        tile->retranslate(l);
    // Only the empty page holds translated texts; in other views refreshEmptyState_ runs when
    // showView_ next switches to Empty.
    if (view_ == View::Empty)
        refreshEmptyState_();
}

void CategoriesDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    headerIcon_->setPixmap(ShellIcons::pixmap(QStringLiteral("account_tree_outlined"), 24, c.primary));
    setTextColor(rootCount_, c.onSurface);
    addButton_->setIcon(ShellIcons::icon(QStringLiteral("add"), 18, c.onPrimary));
    state_->setColors(c);
    // Tiles created later are styled in syncTiles_, so this reaches only the ones already present.
    for (RootCategoryTile *tile : tiles_)
        tile->restyle(c);
}
