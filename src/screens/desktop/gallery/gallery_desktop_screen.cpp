/*
 * Loads every photo off the UI thread in chunks and shows them in a grouped grid, with a type
 * filter, an adjustable column count and a full-size viewer. After the first frame, loadPhotos_
 * resets the page, leases a worker database connection and streams GalleryChunk results through a
 * QFutureWatcher into chunkArrived_, which fills photos_, findCache_ and the grid model. rebuild_
 * then chooses the stacked page from isLoading_, error_ and photos_, and syncs the toolbar, the
 * grid and the viewer. loadGeneration_ makes any chunk of an overtaken load a no-op.
 * selectedPhoto_ drives the viewer, and selectionPending_ keeps it closed until a reload delivers
 * the same photo again.
 */
#include "screens/desktop/gallery/gallery_desktop_screen.h"

#include "providers/finds_provider_release.h"

#include <QFutureWatcher>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/gallery/gallery_filter.h"
#include "screens/desktop/gallery/gallery_loader.h"
#include "screens/desktop/gallery/gallery_toolbar.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/find_link_button.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/zoom_pan_view.h"

// A fixed string, not taken from AppLocalizations, so retranslate leaves this tooltip unchanged.
QString GalleryDesktopScreen::detailButtonToolTip() { return QString::fromUtf8("Přejít na detail nálezu"); }

GalleryDesktopScreen::GalleryDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("galleryScreen"));
    // Strong focus lets the screen receive the +/- keys handled in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_);

    auto *loadingPage = new QWidget(stack_);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    spinner_ = new Spinner(loadingPage);
    loadingLayout->addWidget(spinner_, 0, Qt::AlignCenter);
    // The loading page must be index 0, because rebuild_ selects it with setCurrentIndex(0).
    stack_->addWidget(loadingPage);

    stateView_ = new CenteredStateView(stack_);
    stateView_->setObjectName(QStringLiteral("galleryState"));
    stack_->addWidget(stateView_);
    // One button serves both states: on an error it retries the load; on the empty state it is the
    // import button and switches to the Import tab.
    connect(stateView_, &CenteredStateView::buttonClicked, this, [this] {
        if (stateView_->isError()) {
            loadPhotos_();
        } else if (HomeNavigator *nav = context_->homeNavigator()) {
            nav->navigateToTab(DesktopPage::Import);
        }
    });

    galleryPage_ = new QWidget(stack_);
    auto *column = new QVBoxLayout(galleryPage_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    toolbar_ = new GalleryToolbar(galleryPage_);
    column->addWidget(toolbar_);
    // Owned by the screen and emptied at the start of every load.
    thumbnails_ = new ThumbnailCache(kThumbnailWidth, ThumbnailCache::kDefaultCapBytes,
                                     ThumbnailCache::kDefaultThreads, this);
    model_ = new PhotoGridModel(this);
    // Both callbacks read the localizations at call time, so tile labels follow a language change
    // without being rebuilt here.
    model_->setTypeLabel([this](const std::optional<QString> &type) {
        return PhotoTypeBadge::labelFor(type, context_->l10n());
    });
    model_->setPositionText([this](int number, int count) { return context_->l10n().galleryTilePosition(number, count); });
    grid_ = new PhotoGridView(galleryPage_);
    grid_->setObjectName(QStringLiteral("galleryGrid"));
    grid_->setModel(model_);
    grid_->setThumbnailCache(thumbnails_);
    grid_->setDetailToolTip(detailButtonToolTip());
    column->addWidget(grid_, 1);
    stack_->addWidget(galleryPage_);

    viewer_ = new PhotoViewerOverlay(galleryPage_);
    viewer_->setObjectName(QStringLiteral("galleryViewer"));
    viewer_->setBackdropOpacity(0.9);
    viewer_->zoomView()->setWheelRule(ZoomPanView::WheelRule::StepAtCursor);
    viewer_->fileNameLabel()->setObjectName(QStringLiteral("galleryViewerFileName"));
    viewer_->findLink()->setObjectName(QStringLiteral("galleryViewerFindLink"));

    connect(toolbar_, &GalleryToolbar::filterChosen, this, &GalleryDesktopScreen::setFilter);
    connect(toolbar_, &GalleryToolbar::columnStep, this, &GalleryDesktopScreen::changeGridSize);
    connect(toolbar_, &GalleryToolbar::refreshRequested, this, &GalleryDesktopScreen::loadPhotos_);
    connect(grid_, &PhotoGridView::photoActivated, this, [this](int row) {
        if (const Photo *p = model_->photo(row))
            showPhotoDetail(*p);
    });
    // A header opens the detail only for a find already cached; this path never queries the
    // database.
    connect(grid_, &PhotoGridView::headerActivated, this, [this](int g) {
        const qint64 findId = model_->group(g).findId;
        if (findCache_.cached(findId))
            openDetail_(findId);
    });
    // Unlike a header, this may look the find up in the database through photoFind_, and opens the
    // detail only if the find exists.
    connect(grid_, &PhotoGridView::detailRequested, this, [this](int row) {
        if (const Photo *p = model_->photo(row)) {
            const qint64 findId = p->findId;
            if (photoFind_(*p))
                openDetail_(findId);
        }
    });
    connect(viewer_, &PhotoViewerOverlay::closeRequested, this, &GalleryDesktopScreen::closePhotoDetail);
    connect(viewer_, &PhotoViewerOverlay::previousRequested, this, &GalleryDesktopScreen::showPreviousPhoto);
    connect(viewer_, &PhotoViewerOverlay::nextRequested, this, &GalleryDesktopScreen::showNextPhoto);
    connect(viewer_, &PhotoViewerOverlay::findLinkClicked, this, [this] {
        if (selectedPhoto_ && photoFind_(*selectedPhoto_))
            openDetail_(selectedPhoto_->findId);
    });

    connect(context_, &AppContext::languageChanged, this, &GalleryDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &GalleryDesktopScreen::restyle);
    retranslate();
    restyle();
    rebuild_();
}

GalleryDesktopScreen::~GalleryDesktopScreen() {
    // Cancelling makes the worker's isCanceled check stop the stream; the watcher is a child and
    // dies with the page.
    load_.cancel();
    // Every photo row and the finds named in the grid go with the page: their memory is handed
    // back once the page and its model are freed.
    CatalogueRelease::returnFreedMemorySoon();
}

void GalleryDesktopScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show starts a load; later shows keep what is already loaded.
    if (started_)
        return;
    started_ = true;
    // After the first frame.
    QTimer::singleShot(0, this, &GalleryDesktopScreen::loadPhotos_);
}

// The checks run in priority order: a load in progress hides a stale error, and an error hides an
// empty list.
QString GalleryDesktopScreen::bodyState() const {
    if (isLoading_)
        return QStringLiteral("loading");
    if (error_)
        return QStringLiteral("error");
    if (photos_.isEmpty())
        return QStringLiteral("empty");
    return QStringLiteral("gallery");
}

AppDatabase *GalleryDesktopScreen::database_() { return context_->databaseProvider()->database().get(); }

QList<Photo> GalleryDesktopScreen::filteredPhotos() const { return GalleryFilter::filtered(photos_, typeFilter_); }

void GalleryDesktopScreen::loadPhotos_() {
    isLoading_ = true;
    error_.reset();
    findCache_.clear();
    // Each load also resets the column count to its default.
    columnCount_ = kDefaultColumns;
    counts_.reset();
    streaming_ = false;
    selectionPending_ = false;
    load_.cancel();  // an overtaken load stops reading
    thumbnails_->clear();  // files may have changed since the last load
    rebuild_();
    // Every callback captures this generation and acts only while it is still the newest one.
    const quint64 generation = ++loadGeneration_;
    DatabaseLease lease;
    try {
        // The worker's own connection, under a lease so a restore waits until it is done.
        lease = context_->databaseProvider()->leaseWorker();
    } catch (const std::exception &e) {
        // A lease failure becomes a failed last chunk, delivered on the next event-loop turn
        // through the normal path, so the error view and photosLoaded follow as for a worker
        // error.
        GalleryChunk failed;
        failed.ok = false;
        failed.last = true;
        failed.error = QString::fromUtf8(e.what());
        QTimer::singleShot(0, this, [this, generation, failed] {
            if (generation == loadGeneration_)
                chunkArrived_(failed);
        });
        return;
    }
    // The watcher belongs to the page: a page that is gone never sees a chunk (and its
    // destructor cancels the worker).
    auto *watcher = new QFutureWatcher<GalleryChunk>(this);
    connect(watcher, &QFutureWatcherBase::resultsReadyAt, this, [this, watcher, generation](int begin, int end) {
        // The generation is checked at every index, so if handling one chunk starts a new load,
        // the rest of the range is dropped. Exceptions are logged here rather than left to escape
        // into the event loop.
        for (int i = begin; i < end && generation == loadGeneration_; ++i) {
            try {
                chunkArrived_(watcher->resultAt(i));
            } catch (const std::exception &e) {
                qWarning("gallery: %s", e.what());
            }
        }
    });
    connect(watcher, &QFutureWatcherBase::finished, watcher, &QObject::deleteLater);
    // Records the filter the worker groups by; groupsOf_ compares against it later.
    loadFilter_ = typeFilter_;
    // The lease moves into the worker and is held until the stream returns. The worker opens its
    // own AppDatabase on the leased file, adds each chunk as a promise result, and polls
    // cancellation between chunks.
    load_ = QtConcurrent::run(WorkerPool::instance(), [lease = std::move(lease), filter = loadFilter_](QPromise<GalleryChunk> &promise) mutable {
        const DatabaseLease held = std::move(lease);
        AppDatabase db(held.filePath());
        GalleryLoader::stream(
            db, filter, [&promise](GalleryChunk &&chunk) { promise.addResult(std::move(chunk)); },
            [&promise] { return promise.isCanceled(); });
    });
    watcher->setFuture(load_);
}

void GalleryDesktopScreen::chunkArrived_(const GalleryChunk &chunk) {
    // A failed chunk ends the load, drops any pending selection and still emits photosLoaded.
    if (!chunk.ok) {
        isLoading_ = false;
        error_ = chunk.error;
        selectionPending_ = false;
        loadEnded_();
        rebuild_();
        emit photosLoaded();
        return;
    }
    // isLoading_ stays true only until the first chunk, so that chunk replaces the previous data
    // and later chunks append.
    const bool first = isLoading_;
    if (first) {
        isLoading_ = false;
        photos_ = chunk.photos;
        findCache_.replace(chunk.finds);
        // The viewer stays on its photo when it comes in again (a refresh from an open viewer).
        selectionPending_ = selectedPhoto_.has_value();
        model_->setGroups(groupsOf_(chunk));
    } else {
        photos_.append(chunk.photos);
        findCache_.merge(chunk.finds);
        model_->appendGroups(groupsOf_(chunk));
    }
    if (chunk.counts) {
        counts_ = chunk.counts;
        // Room for the whole load at once: no large copy of the list while the last chunks come in.
        photos_.reserve(qsizetype(counts_->all));
    }
    // After a reload with the viewer open, each chunk is searched for the selected id, and the
    // fresh copy of that photo replaces the old one. If the last chunk arrives without it, the
    // selection is dropped and the viewer stays closed.
    if (selectionPending_) {
        for (const Photo &p : chunk.photos)
            if (p.id == selectedPhoto_->id) {
                selectedPhoto_ = p;
                selectionPending_ = false;
                break;
            }
        if (selectionPending_ && chunk.last) {
            selectedPhoto_.reset();
            selectionPending_ = false;
        }
    }
    // While more chunks are expected, rebuild_ shows the whole load's counts instead of what has
    // arrived so far.
    streaming_ = !chunk.last;
    if (chunk.last)
        loadEnded_();
    rebuild_();
    // Focus moves to the grid on the first chunk only, so later chunks do not take focus from
    // other controls.
    if (first)
        grid_->setFocus(Qt::OtherFocusReason);
    if (chunk.last)
        emit photosLoaded();
}

QList<PhotoGroup> GalleryDesktopScreen::groupsOf_(const GalleryChunk &chunk) const {
    // The worker grouped under the filter of the load's start; a filter chosen since regroups.
    if (loadFilter_ == typeFilter_)
        return chunk.groups;
    // If the filter changed during the load, the worker's groups are stale, so this chunk's photos
    // are regrouped locally under the current filter.
    return GalleryLoader::groups(chunk.photos, typeFilter_, findCache_.all());
}

void GalleryDesktopScreen::loadEnded_() {
    streaming_ = false;
    // The future's copies of the chunks go with it.
    load_ = QFuture<GalleryChunk>();
}

void GalleryDesktopScreen::rebuildGrid_() {
    // Regroups every loaded photo, not just the last chunk, under the current filter.
    model_->setGroups(GalleryLoader::groups(photos_, typeFilter_, findCache_.all()));
}

void GalleryDesktopScreen::rebuild_() {
    const AppLocalizations &t = context_->l10n();
    if (isLoading_) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (error_) {
        stateView_->showError(*error_);
        stack_->setCurrentWidget(stateView_);
        return;
    }
    if (photos_.isEmpty()) {
        stateView_->showEmpty(QStringLiteral("photo_library"), t.desktopGalleryNoPhotos(), t.desktopGalleryNoPhotosHint(),
                              QStringLiteral("upload"), t.emptyStateImportButton());
        stack_->setCurrentWidget(stateView_);
        return;
    }
    stack_->setCurrentWidget(galleryPage_);
    // While photos still come in, the counts of the whole load (blank until they are known).
    int shown = int(model_->photoCount()), total = int(photos_.size());
    if (streaming_) {
        shown = counts_ ? int(GalleryLoader::shownBy(*counts_, typeFilter_)) : -1;
        total = counts_ ? int(counts_->all) : -1;
    }
    toolbar_->display(shown, total, typeFilter_, columnCount_, context_->l10n().desktopGalleryColumns(columnCount_),
                      kMinColumns, kMaxColumns);
    grid_->setColumnCount(columnCount_);
    updateViewer_();
}

void GalleryDesktopScreen::updateViewer_() {
    // The viewer closes, and focus returns to the grid, when nothing is selected, a reload has not
    // yet delivered the selected photo, or the grid itself is not showing.
    if (!selectedPhoto_ || selectionPending_ || bodyState() != QLatin1String("gallery")) {
        if (viewer_->isOpen()) {
            viewer_->closeViewer();
            grid_->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    const Photo &photo = *selectedPhoto_;
    // Stepping buttons depend on all loaded photos, although stepPhoto_ walks the filtered list.
    viewer_->setStepButtonsVisible(photos_.size() > 1);
    viewer_->setCaption(photo.filename, photo.localPath);
    const std::optional<Find> find = photoFind_(photo);
    viewer_->setFindLink(find ? find->name : QString());
    // The image reloads only when the photo changed or the viewer was closed, so repeated rebuild_
    // calls do not reload it. Any cached thumbnail is passed along with the path.
    if (viewer_->path() != photo.localPath || !viewer_->isOpen())
        viewer_->showPhoto(photo.localPath, thumbnails_->lookup(photo.localPath).image);
}

std::optional<Find> GalleryDesktopScreen::photoFind_(const Photo &photo) {
    AppDatabase *db = nullptr;
    // The database is asked for only when the find is not cached; if opening it fails, the lookup
    // runs with a null database.
    if (!findCache_.contains(photo.findId)) {
        try {
            db = database_();
        } catch (const std::exception &e) {
            qWarning("gallery: %s", e.what());
        }
    }
    const bool wasKnown = findCache_.contains(photo.findId);
    std::optional<Find> find = findCache_.lookup(photo.findId, db);
    // When this lookup newly cached the id, the grid's group name is updated, and cleared if the
    // find does not exist.
    if (!wasKnown && findCache_.contains(photo.findId))
        model_->setFindName(photo.findId, find ? std::optional<QString>(find->name) : std::nullopt);
    return find;
}

void GalleryDesktopScreen::openDetail_(qint64 findId) {
    const std::optional<Find> find = findCache_.cached(findId);
    if (!find)
        return;
    // The detail's callback can arrive after this page is destroyed; the QPointer turns it into a
    // no-op.
    QPointer<GalleryDesktopScreen> self(this);
    // The gallery neither waits for the detail nor reloads after it; a find the detail deleted
    // is named by its id from then on.
    context_->openFindDetail(*find, {}, 0, [self, findId](bool deleted) {
        if (!self || !deleted)
            return;
        try {
            // A deleted find leaves the cache, its group shows no name, and the viewer's find link
            // is blanked.
            self->findCache_.forget(findId);
            self->model_->setFindName(findId, std::nullopt);
            self->updateViewer_();
        } catch (const std::exception &e) {
            qWarning("gallery: %s", e.what());
        }
    });
}

void GalleryDesktopScreen::setFilter(const std::optional<QString> &type) {
    // loadFilter_ is left alone, so chunks still streaming are regrouped by groupsOf_.
    typeFilter_ = type;
    rebuildGrid_();
    rebuild_();
}

void GalleryDesktopScreen::changeGridSize(int step) {
    // For example, at kMaxColumns a step of +1 clamps back to kMaxColumns, and only a redraw
    // follows.
    columnCount_ = std::clamp(columnCount_ + step, kMinColumns, kMaxColumns);
    rebuild_();
}

void GalleryDesktopScreen::showPhotoDetail(const Photo &photo) {
    selectedPhoto_ = photo;
    rebuild_();
}

void GalleryDesktopScreen::closePhotoDetail() {
    selectedPhoto_.reset();
    rebuild_();
}

void GalleryDesktopScreen::stepPhoto_(int step) {
    if (!selectedPhoto_)
        return;
    // Stepping follows the filtered order and does not wrap. In a three-photo list, stepping +1
    // from index 2 gives 3, which is out of range, so nothing changes.
    const QList<Photo> list = filteredPhotos();
    int at = -1;
    for (int i = 0; i < int(list.size()); ++i)
        if (list[i].id == selectedPhoto_->id) {
            at = i;
            break;
        }
    // A photo the filter hides has no neighbours to step to.
    if (at < 0)
        return;
    const int to = at + step;
    if (to < 0 || to >= int(list.size()))
        return;
    selectedPhoto_ = list[to];
    rebuild_();
}

void GalleryDesktopScreen::showNextPhoto() { stepPhoto_(+1); }

void GalleryDesktopScreen::showPreviousPhoto() { stepPhoto_(-1); }

void GalleryDesktopScreen::keyPressEvent(QKeyEvent *event) {
    // The keypad flag is no modifier; every other modifier makes the key someone else's.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (bodyState() == QLatin1String("gallery") && mods == Qt::NoModifier) {
        switch (event->key()) {
        // Plus and equals both give fewer, wider columns; minus gives more. The key is accepted
        // even at the limit, so it never reaches the parent.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (columnCount_ > kMinColumns)
                changeGridSize(-1);
            event->accept();
            return;
        case Qt::Key_Minus:
            if (columnCount_ < kMaxColumns)
                changeGridSize(+1);
            event->accept();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void GalleryDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    toolbar_->retranslate(t);
    viewer_->setTexts(t.desktopGalleryClose(), t.desktopGalleryPrevious(), t.desktopGalleryNext());
    model_->setCountNoun(t.desktopGalleryPhotosCount());
    grid_->setAccessibleName(t.desktopNavGallery());
    // rebuild_ is skipped while loading, because the loading page shows only a spinner.
    if (!isLoading_)
        rebuild_();
    // Tile texts come from the model's callbacks at paint time, so a repaint is enough to show the
    // new language.
    grid_->viewport()->update();
}

void GalleryDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    toolbar_->restyle(c);
    stateView_->setColors(c);
    // Maps the shell colours onto the delegate's palette; the focus ring uses the primary colour.
    PhotoGridDelegate::Colors gc;
    gc.dark = c.dark;
    gc.primary = c.primary;
    gc.text = c.onSurface;
    gc.grey = c.greyText();
    gc.focus = c.primary;
    grid_->gridDelegate()->setColors(gc);
    grid_->viewport()->update();
}
