/*
 * Full-page detail of one find: an app bar with back, title, export, edit and delete, and a body
 * holding the info column with its small map, the photos pane, and two overlays inside the body,
 * the photo viewer and a lazily built full-screen map. The screen shows currentFind_ and steps
 * through list_ with Left and Right; a step clears the previous find's state, shows the new find,
 * then posts a LoadEvent so the photos, category and prospection loads run after the repaint. Each
 * load runs through loads_ with a token from loads_.begin and is followed up only when run reports
 * it settled. An application-wide event filter routes keys and keeps Tab inside an open overlay.
 */
#include "screens/desktop/find_detail/find_detail_desktop_screen.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_actions.h"
#include "screens/desktop/find_detail/detail_info_column.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "services/photo_add_task.h"
#include "utils/category_path.h"
#include "utils/icon_font.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// The theme's round icon button, with its focus ring.
QToolButton *barButton(QWidget *parent, const QString &objectName, const QString &icon, const QColor &color) {
    // The icon colour set here is set again by restyle on each theme change.
    QToolButton *b = iconToolButton(parent, objectName, 24);
    b->setIcon(IconFont::icon(icon, 24, color));
    b->setAutoRaise(true);
    return b;
}

// Tooltip and accessible name share the text, so a screen reader announces what the tooltip shows.
void setTip(QWidget *w, const QString &text) {
    w->setToolTip(text);
    w->setAccessibleName(text);
}

// Posted at low priority by a step: it reaches the screen after the window's update request,
// which the step has posted already, so the loads run once the new find is painted.
class LoadEvent : public QEvent {
public:
    // The token taken by startLoads_ travels with the event to event(), which passes it to each
    // load.
    explicit LoadEvent(quint64 token) : QEvent(type()), token(token) {}
    static QEvent::Type type() {
        // Registered once on first use, so every LoadEvent has the same type for event() to
        // compare against.
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    const quint64 token;
};

// The keypad modifier is ignored so that keypad arrows count as plain; any other modifier makes
// the key not plain.
bool plainKey(const QKeyEvent *e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }

// Tab and Backtab over an overlay: the focus goes round the controls inside `allowed` (the
// overlay and the app bar above it) only, in the window's focus chain.
void moveFocusWithin(QWidget *page, const QList<QWidget *> &allowed, bool next) {
    // True when w is one of the allowed widgets or lies inside one.
    const auto within = [&](const QWidget *w) {
        return std::any_of(allowed.cbegin(), allowed.cend(), [w](const QWidget *a) { return a == w || a->isAncestorOf(w); });
    };
    QWidget *from = QApplication::focusWidget();
    // When the focus is outside the page, the walk starts from the page itself.
    if (!from || !page->isAncestorOf(from))
        from = page;
    // Walks the focus chain in the chosen direction until it comes back to the start. If no widget
    // qualifies, the focus stays where it was.
    for (QWidget *w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        // A widget with a focus proxy is skipped, so a proxied widget is never chosen.
        if (within(w) && !w->focusProxy() && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) &&
            w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}
}  // namespace

// ---------------------------------------------------------------- construction

FindDetailDesktopScreen::FindDetailDesktopScreen(AppContext *context, const Find &find, const QList<Find> &list,
                                                 int index, QWidget *parent)
    : QWidget(parent), context_(context), list_(list), currentFind_(find),
      currentIndex_(list.isEmpty() ? 0 : std::clamp(index, 0, int(list.size()) - 1)),
      thumbnails_(std::make_unique<ThumbnailCache>(kThumbnailWidth)) {
    // currentIndex_ was clamped into list_, so index 7 in a 3-find list becomes 2; an empty list
    // gives 0, and hasPreviousFind and hasNextFind then both report false.
    setObjectName(QStringLiteral("findDetailScreen"));
    // It holds the focus for its keys when it opens (named after the find), but is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
    AccessibleRole::set(this, QAccessible::Pane);
    setAutoFillBackground(true);
    // navigateToEdit goes through this member rather than calling the context directly.
    editorOpener_ = [this](const Find &f, std::function<void(bool)> done) {
        context_->openFindEditor(f, std::move(done));
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("detailAppBar"));
    buildAppBar_(bar);
    column->addWidget(bar);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("detailBody"));
    auto *panes = new QHBoxLayout(body_);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    info_ = new DetailInfoColumn(context_, currentFind_, body_);
    connect(info_->smallMap(), &DetailMap::cornerButtonClicked, this, &FindDetailDesktopScreen::openMapFullscreen);
    // The info column takes two thirds of the body's width and the photos pane one third.
    panes->addWidget(info_, 2);
    photosPane_ = new DetailPhotosPane(context_, thumbnails_.get(), body_);
    panes->addWidget(photosPane_, 1);
    column->addWidget(body_, 1);
    connect(photosPane_, &DetailPhotosPane::photoActivated, this, [this](int i) {
        // A tile index is used only when it is within photos_.
        if (i >= 0 && i < photos_.size())
            showPhotoFullscreen(photos_.at(i));
    });
    connect(photosPane_, &DetailPhotosPane::addRequested, this, &FindDetailDesktopScreen::addPhotos);
    // DetailActions reads the find through a callback, so after a step or an edit it sees the find
    // current at call time.
    actions_ = new DetailActions(context_, this, [this]() -> const Find & { return currentFind_; });
    connect(actions_, &DetailActions::deleted, this, [this] { close_(true); });
    connect(actions_, &DetailActions::exportFinished, this, &FindDetailDesktopScreen::exportFinished);
    connect(actions_, &DetailActions::addingChanged, photosPane_, &DetailPhotosPane::setAdding);
    connect(actions_, &DetailActions::photosStored, this, &FindDetailDesktopScreen::photosStored_);

    // A child of body_, not of the screen, so it covers both panes but never the app bar;
    // layoutOverlays_ sizes it.
    viewer_ = new PhotoViewerOverlay(body_);
    viewer_->setObjectName(QStringLiteral("detailPhotoViewer"));
    viewer_->setBackdropOpacity(0.95);
    viewer_->setCaption(QString(), QString());
    viewer_->setFindLink(QString());
    viewer_->hide();
    connect(viewer_, &PhotoViewerOverlay::closeRequested, this, &FindDetailDesktopScreen::closePhotoFullscreen);
    connect(viewer_, &PhotoViewerOverlay::previousRequested, this, &FindDetailDesktopScreen::showPreviousPhoto);
    connect(viewer_, &PhotoViewerOverlay::nextRequested, this, &FindDetailDesktopScreen::showNextPhoto);
    // A body resize reaches eventFilter, which resizes the overlays with it.
    body_->installEventFilter(this);

    // Escape, Left and Right reach the screen whichever of its children has the focus; a dialog
    // or a page pushed over it receives its own keys.
    qApp->installEventFilter(this);

    connect(context_, &AppContext::languageChanged, this, &FindDetailDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &FindDetailDesktopScreen::restyle);

    retranslate();
    restyle();
    // The find is shown at once with no category or area; the spinner stays until the posted loads
    // settle.
    showFind_();
    photosPane_->setLoading(true);
    startLoads_();
}

FindDetailDesktopScreen::~FindDetailDesktopScreen() = default;

// The database is asked of the provider on each call rather than kept by the screen.
std::shared_ptr<AppDatabase> FindDetailDesktopScreen::database_() { return context_->databaseProvider()->database(); }

PhotoAddTask *FindDetailDesktopScreen::photoAdder() const { return actions_->photoAdder(); }
DetailMap *FindDetailDesktopScreen::smallMap() const { return info_->smallMap(); }

void FindDetailDesktopScreen::buildAppBar_(QWidget *bar) {
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    const QColor ink = context_->colors().onSurface;
    backButton_ = barButton(bar, QStringLiteral("backButton"), QStringLiteral("arrow_back"), ink);
    connect(backButton_, &QToolButton::clicked, this, [this] { close_(false); });
    row->addWidget(backButton_);
    title_ = plainLabel(bar, 22, QFont::Normal);
    title_->setObjectName(QStringLiteral("detailTitle"));
    // The stretch pushes the three action buttons to the right edge.
    row->addWidget(title_, 1);
    exportButton_ = barButton(bar, QStringLiteral("exportButton"), QStringLiteral("file_download"), ink);
    editButton_ = barButton(bar, QStringLiteral("editButton"), QStringLiteral("edit"), ink);
    deleteButton_ = barButton(bar, QStringLiteral("deleteButton"), QStringLiteral("delete"), ink);
    connect(exportButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::exportFind);
    connect(editButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::navigateToEdit);
    connect(deleteButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::confirmDelete);
    row->addWidget(exportButton_);
    row->addWidget(editButton_);
    row->addWidget(deleteButton_);
}

// ---------------------------------------------------------------- showing

void FindDetailDesktopScreen::showFind_() {
    title_->setText(currentFind_.name);
    setAccessibleName(currentFind_.name);
    // The opener reads it when the page closes, to give the focus to the find shown last.
    setProperty("currentFindId", currentFind_.id);
    // categoryName_ is empty after a step until loadCategoryName_ settles.
    info_->showFind(currentFind_, categoryName_);
    updateArea_();
}

void FindDetailDesktopScreen::updateArea_() {
    // The full-screen map exists only after it was first opened, so it may be absent.
    info_->smallMap()->setArea(prospection_);
    if (fullMap_)
        fullMap_->setArea(prospection_);
}

void FindDetailDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    setTip(backButton_, backButtonText(context_->languageCode()));
    setTip(exportButton_, t.desktopDetailExport());
    setTip(editButton_, t.desktopDetailEdit());
    setTip(deleteButton_, t.desktopDetailDelete());
    viewer_->setTexts(t.desktopDetailPhotoClose(), t.desktopDetailPhotoPrevious(), t.desktopDetailPhotoNext());
    // When the full-screen map does not exist yet, openMapFullscreen sets these texts as it builds
    // it.
    if (fullMap_) {
        setTip(fullMap_->cornerButton(), t.desktopDetailMapClose());
        fullMap_->view()->setAccessibleName(t.desktopDetailLocation());
    }
    photosPane_->retranslate();
    info_->retranslate();
}

void FindDetailDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c.surface);
    setPalette(pal);
    const QColor ink = c.onSurface;
    backButton_->setIcon(IconFont::icon(QStringLiteral("arrow_back"), 24, ink));
    exportButton_->setIcon(IconFont::icon(QStringLiteral("file_download"), 24, ink));
    editButton_->setIcon(IconFont::icon(QStringLiteral("edit"), 24, ink));
    deleteButton_->setIcon(IconFont::icon(QStringLiteral("delete"), 24, ink));
    FocusRing::attach(this, c.primary, 0);
    if (fullMap_)
        FocusRing::attach(fullMap_->view(), c.primary, 0, nullptr, Qt::black);
    info_->restyle();
    photosPane_->restyle();
}

void FindDetailDesktopScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutOverlays_();
}

void FindDetailDesktopScreen::layoutOverlays_() {
    // Both overlays are children of body_, so the body's own rect covers it exactly.
    viewer_->setGeometry(body_->rect());
    if (fullMapOverlay_)
        fullMapOverlay_->setGeometry(body_->rect());
}

// ---------------------------------------------------------------- loads

void FindDetailDesktopScreen::startLoads_() {
    // After the frame that shows the new find: the loads then never delay the step's repaint.
    QCoreApplication::postEvent(this, new LoadEvent(loads_.begin(currentFind_.id)), Qt::LowEventPriority);
}

bool FindDetailDesktopScreen::event(QEvent *event) {
    if (event->type() == LoadEvent::type()) {
        const quint64 token = static_cast<LoadEvent *>(event)->token;
        // The three loads run in this order; an exception in one stops the rest, is logged, and
        // the event is still consumed.
        try {
            loadPhotos_(token);
            loadCategoryName_(token);
            loadProspection_(token);
        } catch (const std::exception &e) {
            qWarning("detail loads: %s", e.what());
        }
        return true;
    }
    return QWidget::event(event);
}

void FindDetailDesktopScreen::loadPhotos_(quint64 token) {
    const qint64 id = currentFind_.id;
    // The photos are stored in photos_ by the apply step; when run does not report the load
    // settled, the pane and viewer are left untouched.
    const bool settled = loads_.run(
        token, "photos",
        [&] {
            // loadingPhotos_ is set while the fetch runs and cleared only once the load settles.
            loadingPhotos_ = true;
            return database_()->getPhotosForFind(id);
        },
        [&](QList<Photo> photos) { photos_ = std::move(photos); });
    if (!settled)
        return;
    loadingPhotos_ = false;
    photosPane_->setPhotos(photos_);
    photosPane_->setLoading(false);
    // After a reload, such as one following the editor, an open viewer is checked against the new
    // list.
    if (fullscreenPhoto_) {
        // The open photo is gone (deleted in the editor): the viewer closes.
        auto it = std::find_if(photos_.cbegin(), photos_.cend(),
                               [&](const Photo &p) { return p.id == fullscreenPhoto_->id; });
        if (it == photos_.cend())
            closePhotoFullscreen();
        else
            viewer_->setStepButtonsVisible(photos_.size() > 1);
    }
    emit photosLoaded();
}

void FindDetailDesktopScreen::loadCategoryName_(quint64 token) {
    // Copied before run, since the fetch lambda captures by reference.
    const std::optional<qint64> categoryId = currentFind_.categoryId;
    const bool settled = loads_.run(
        token, "category",
        [&]() -> std::optional<QString> {
            // No category id or a category not found gives no name.
            if (!categoryId)
                return std::nullopt;
            const std::optional<Category> category = database_()->getCategoryById(*categoryId);
            if (!category)
                return std::nullopt;
            std::optional<QString> parentName;
            // The parent's name is added only when the parent is found; otherwise the category's
            // name stands alone.
            if (category->parentId) {
                if (auto parent = database_()->getCategoryById(*category->parentId))
                    parentName = parent->name;
            }
            return CategoryPath::text(category->name, parentName);
        },
        [&](const std::optional<QString> &name) {
            // Only a changed name reaches the info column, so a reload with the same category
            // leaves it alone.
            if (name != categoryName_) {
                categoryName_ = name;
                info_->setCategoryName(name);
            }
        });
    if (settled)
        emit categoryLoaded();
}

void FindDetailDesktopScreen::loadProspection_(quint64 token) {
    const std::optional<qint64> areaId = currentFind_.prospectionId;
    const bool settled = loads_.run(
        token, "prospection",
        [&]() -> std::optional<Prospection> {
            return areaId ? database_()->getProspectionById(*areaId) : std::nullopt;
        },
        [&](std::optional<Prospection> area) {
            prospection_ = std::move(area);
            // The area goes to both maps at once.
            updateArea_();
        });
    if (settled)
        emit prospectionLoaded();
}

// ---------------------------------------------------------------- stepping and keys

bool FindDetailDesktopScreen::hasPreviousFind() const { return !list_.isEmpty() && currentIndex_ > 0; }
// With 3 finds, index 0 has no previous and index 2 no next.
bool FindDetailDesktopScreen::hasNextFind() const {
    return !list_.isEmpty() && currentIndex_ < list_.size() - 1;
}

void FindDetailDesktopScreen::navigateToFind(int index) {
    // An index outside the list is ignored.
    if (index < 0 || index >= list_.size())
        return;
    currentIndex_ = index;
    currentFind_ = list_.at(index);
    // Nothing of the previous find stays on screen while the new one loads.
    fullscreenPhoto_.reset();
    viewer_->closeViewer();
    loadingPhotos_ = true;
    photos_.clear();
    categoryName_.reset();
    prospection_.reset();
    // Closing the map returns the focus to the small map's corner button, so a step from the
    // full-screen map lands there.
    closeMapFullscreen();
    photosPane_->clearForNextFind();
    showFind_();
    // Loads are posted after showFind_, so the new find is painted first.
    startLoads_();
    centerMapOnFind_();
}

void FindDetailDesktopScreen::centerMapOnFind_() {
    QPointer<FindDetailDesktopScreen> self(this);
    // The small map is centred on a later turn of the event loop; the QPointer guards against a
    // screen already destroyed.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->info_->smallMap()->centreOnLocation();
    });
}

bool FindDetailDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    // Returns false so that body_ still handles its own resize.
    if (watched == body_ && event->type() == QEvent::Resize) {
        layoutOverlays_();
        return false;
    }
    // The filter sees every object's events, so all but key presses pass through untouched here.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    // Only keys aimed at this visible screen or its children are taken; a dialog or page pushed
    // above is not a child and keeps its keys.
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Over an overlay Tab stays on it: what it covers takes no focus.
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        // The full-screen map wins over the viewer, since the viewer is hidden while the map is
        // open.
        QWidget *overlay = mapFullscreen_ && fullMapOverlay_ ? fullMapOverlay_ : fullscreenPhoto_ ? viewer_ : nullptr;
        if (!overlay)
            return false;
        const bool next = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // The app bar, as the back button's parent, stays reachable alongside the overlay.
        moveFocusWithin(this, {backButton_->parentWidget(), overlay}, next);
        // Tab is consumed even when no control qualifies, so focus never slips behind the overlay.
        return true;
    }
    // Keys with modifiers other than the keypad pass on to their widget.
    if (!plainKey(key))
        return false;
    try {
        // An exception while handling a key is logged and the key counts as handled.
        return handleKey_(key->key());
    } catch (const std::exception &e) {
        qWarning("detail key: %s", e.what());
        return true;
    }
}

bool FindDetailDesktopScreen::handleKey_(int key) {
    switch (key) {
    // Escape closes the innermost layer first: the map, then the photo, then the page.
    case Qt::Key_Escape:
        if (mapFullscreen_)
            closeMapFullscreen();
        else if (fullscreenPhoto_)
            closePhotoFullscreen();
        else
            close_(false);
        return true;
    // Left and Right step photos in the viewer and finds otherwise; the key is consumed even at
    // the end of the list.
    case Qt::Key_Left:
        if (fullscreenPhoto_)
            showPreviousPhoto();
        else if (hasPreviousFind())
            navigateToFind(currentIndex_ - 1);
        return true;
    case Qt::Key_Right:
        if (fullscreenPhoto_)
            showNextPhoto();
        else if (hasNextFind())
            navigateToFind(currentIndex_ + 1);
        return true;
    default:
        return false;
    }
}

void FindDetailDesktopScreen::close_(bool result) {
    // The result is true only after a deletion; without a page stack nothing happens.
    if (PageStack *stack = context_->pageStack())
        stack->popPage(this, result);
}

// ---------------------------------------------------------------- viewer and full-screen map

void FindDetailDesktopScreen::showPhotoFullscreen(const Photo &photo) {
    fullscreenPhoto_ = photo;
    showViewerPhoto_();
}

void FindDetailDesktopScreen::showViewerPhoto_() {
    // The viewer is sized before the photo is shown in it.
    viewer_->setStepButtonsVisible(photos_.size() > 1);
    layoutOverlays_();
    const QString path = fullscreenPhoto_->localPath;
    // The thumbnail cache's image for the path is passed along with the path.
    viewer_->showPhoto(path, thumbnails_->lookup(path).image);
    // Stepping photos with the arrow keys while the map is full screen keeps the map above the
    // viewer.
    if (fullMapOverlay_ && mapFullscreen_)
        fullMapOverlay_->raise();
}

void FindDetailDesktopScreen::closePhotoFullscreen() {
    if (!fullscreenPhoto_)
        return;
    const qint64 closed = fullscreenPhoto_->id;
    fullscreenPhoto_.reset();
    viewer_->closeViewer();
    // The focus goes back to the photo's tile, so the keyboard user is where they were.
    const QList<PhotoTile *> tiles = photosPane_->tiles();
    // Tile i shows photo i since the pane was filled from photos_; after a step tiles() is empty,
    // so the focus falls back to the screen.
    for (int i = 0; i < photos_.size() && i < tiles.size(); ++i) {
        if (photos_.at(i).id == closed) {
            tiles.at(i)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void FindDetailDesktopScreen::showNextPhoto() {
    if (!fullscreenPhoto_)
        return;
    // No wrap: with 3 photos and the last one open, nothing happens.
    for (int i = 0; i + 1 < photos_.size(); ++i) {
        if (photos_.at(i).id == fullscreenPhoto_->id) {
            fullscreenPhoto_ = photos_.at(i + 1);
            showViewerPhoto_();
            return;
        }
    }
}

void FindDetailDesktopScreen::showPreviousPhoto() {
    if (!fullscreenPhoto_)
        return;
    // Starts at 1, so the first photo has no previous and nothing happens.
    for (int i = 1; i < photos_.size(); ++i) {
        if (photos_.at(i).id == fullscreenPhoto_->id) {
            fullscreenPhoto_ = photos_.at(i - 1);
            showViewerPhoto_();
            return;
        }
    }
}

void FindDetailDesktopScreen::openMapFullscreen() {
    const LatLng here{currentFind_.latitude, currentFind_.longitude};
    // Built once and reused; closing only hides it.
    if (!fullMapOverlay_) {
        fullMapOverlay_ = new QWidget(body_);
        fullMapOverlay_->setObjectName(QStringLiteral("fullscreenMapOverlay"));
        fullMapOverlay_->setAutoFillBackground(true);
        QPalette pal = fullMapOverlay_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        fullMapOverlay_->setPalette(pal);
        auto *l = new QVBoxLayout(fullMapOverlay_);
        l->setContentsMargins(0, 0, 0, 0);
        // Shares the context's detail tile provider with the small map.
        fullMap_ = new DetailMap(here, context_->tileServices(), context_->detailTileProvider(),
                                 QStringLiteral("fullscreen_exit"), 16, fullMapOverlay_);
        fullMap_->setObjectName(QStringLiteral("fullscreenMap"));
        fullMap_->cornerButton()->setObjectName(QStringLiteral("mapCloseButton"));
        setTip(fullMap_->cornerButton(), context_->l10n().desktopDetailMapClose());
        fullMap_->view()->setAccessibleName(context_->l10n().desktopDetailLocation());
        // On the black ground the ring has a dark halo: the map may be light or dark.
        FocusRing::attach(fullMap_->view(), context_->colors().primary, 0, nullptr, Qt::black);
        connect(fullMap_, &DetailMap::cornerButtonClicked, this, &FindDetailDesktopScreen::closeMapFullscreen);
        l->addWidget(fullMap_);
    }
    mapFullscreen_ = true;
    // The location and area are set on every opening, since the find or its area may have changed
    // since the last.
    fullMap_->setLocation(here);
    fullMap_->setArea(prospection_);
    layoutOverlays_();
    fullMapOverlay_->show();
    fullMapOverlay_->raise();
    fullMap_->centreOnLocation();
    // The focus goes to the close button, so Escape or Enter leaves the map straight away.
    fullMap_->cornerButton()->setFocus(Qt::OtherFocusReason);
    // The map is opaque: what it covers is hidden, so assistive technology no longer shows it.
    info_->hide();
    photosPane_->hide();
    // fullscreenPhoto_ is kept, so closing the map shows the viewer again.
    viewer_->hide();
}

void FindDetailDesktopScreen::closeMapFullscreen() {
    if (!mapFullscreen_)
        return;
    mapFullscreen_ = false;
    info_->show();
    photosPane_->show();
    if (fullscreenPhoto_)
        viewer_->show();
    if (fullMapOverlay_)
        fullMapOverlay_->hide();
    // The focus returns to the small map's button that opened the full-screen map.
    info_->smallMap()->cornerButton()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- actions

void FindDetailDesktopScreen::confirmDelete() { actions_->confirmDelete(); }
void FindDetailDesktopScreen::exportFind() { actions_->exportFind(); }
void FindDetailDesktopScreen::addPhotos() { actions_->addPhotos(); }

void FindDetailDesktopScreen::photosStored_(const PhotoAddOutcome &outcome) {
    // The current serial: a step's loads still waiting for their turn must not be dropped.
    if (outcome.findId == currentFind_.id) {
        try {
            loadPhotos_(loads_.current());
        } catch (const std::exception &e) {
            qWarning("photos after adding: %s", e.what());
        }
    }
    emit photosAdded(outcome.stored);
}

void FindDetailDesktopScreen::navigateToEdit() {
    QPointer<FindDetailDesktopScreen> self(this);
    // The id is captured so a result arriving after the screen has gone or stepped to another find
    // is dropped.
    const qint64 id = currentFind_.id;
    editorOpener_(currentFind_, [self, id](bool saved) {
        if (!self || self->currentFind_.id != id)
            return;
        try {
            if (!saved) {
                // Photos added, retyped or deleted in the editor are stored already.
                self->loadPhotos_(self->loads_.begin(id));
                return;
            }
            // A saved edit rereads the find; if it is no longer found, nothing changes.
            std::optional<Find> fresh = self->database_()->getFindById(id);
            if (!fresh)
                return;
            self->applyEdited_(*fresh);
        } catch (const std::exception &e) {
            qDebug("Error refreshing find: %s", e.what());
        }
    });
}

void FindDetailDesktopScreen::applyEdited_(const Find &fresh) {
    // list_ holds its own copy, which is updated so stepping back later shows the edited find.
    for (Find &f : list_) {
        if (f.id == fresh.id) {
            f = fresh;
            break;
        }
    }
    // Compared before currentFind_ is overwritten, since afterwards the old position is gone.
    const bool moved = fresh.latitude != currentFind_.latitude || fresh.longitude != currentFind_.longitude;
    currentFind_ = fresh;
    showFind_();
    // These loads run at once rather than through a posted LoadEvent.
    const quint64 token = loads_.begin(fresh.id);
    loadPhotos_(token);
    loadCategoryName_(token);
    if (moved) {
        // The full-screen map gets the new position only if it was ever built; the small map is
        // centred again either way.
        if (fullMap_)
            fullMap_->setLocation(LatLng{fresh.latitude, fresh.longitude});
        info_->smallMap()->centreOnLocation();
    }
}
