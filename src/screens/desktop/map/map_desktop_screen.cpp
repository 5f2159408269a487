#include "screens/desktop/map/map_desktop_screen.h"

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/finds_provider_release.h"
#include "screens/desktop/map/map_info_card.h"
#include "screens/desktop/map/map_overlay_actions.h"
#include "screens/desktop/map/map_side_panel.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/widget_helpers.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QPointer>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>

namespace {
constexpr LatLng kDefaultCentre{50.0755, 14.4378};
}  // namespace

MapDesktopScreen::MapDesktopScreen(AppContext *context, QWidget *parent, const MapTileServices &services,
                                   const QString &tileCacheFolder)
    : QWidget(parent), context_(context), services_(services), tileCacheFolder_(tileCacheFolder) {
    setObjectName(QStringLiteral("mapScreen"));
    setFocusPolicy(Qt::StrongFocus);
    AccessibleRole::set(this, QAccessible::Pane);  // named "Map", like the map inside it
    initDiskCache_();
    tileProvider_ = std::make_shared<CachingTileProvider>(cacheStore_, QString(), QString());
    tileProvider_->setUserAgent(TileProviders::defaultUserAgent());
    buildUi_();
    connect(context_->findsProvider(), &FindsProvider::changed, this, [this] {
        try {
            onFindsChanged_();
        } catch (const std::exception &e) {
            qWarning("map: finds update failed: %s", e.what());
        }
    });
    connectOverlays_();
    connect(context_, &AppContext::languageChanged, this, &MapDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &MapDesktopScreen::restyle);
    retranslate();
    restyle();
    // Whatever the provider already holds (the finds list's page) is drawn at once.
    ensureMarkers_();
    for (MapOverlayActions *overlay : overlays_)
        overlay->sync();
    refreshOverlayLayers_();
    refreshPanelRows_();
    refreshBody_();
    // The stale clean-up reads every tile file: it starts once the opening view's tiles are in,
    // so its scan does not compete with them, or after a few seconds at the latest.
    if (fileStore_) {
        connect(view_->tileLayer(), &TileLayer::settled, this, [this] {
            const TileLayer *layer = view_->tileLayer();
            if (layer && layer->loadedCount() + layer->failedCount() > 0)
                startTileCleanUp_();
        });
        QTimer::singleShot(kTileCleanUpLatestMs, this, &MapDesktopScreen::startTileCleanUp_);
    } else {
        startTileCleanUp_();
    }
}

MapDesktopScreen::~MapDesktopScreen() {
    if (cacheStore_)
        cacheStore_->close();
    // What this visit loaded goes with it: the provider lets the map's list go (a page the finds
    // list loaded meanwhile stays), and the markers, their index and lookups are freed on a
    // worker, their memory handed back, so the next visit starts where this one did.
    FindsProvider *provider = context_->findsProvider();
    disconnect(provider, nullptr, this, nullptr);
    CatalogueRelease::onWorker(std::exchange(finds_, {}), view_->takeMarkers(), std::exchange(installed_, {}),
                               std::exchange(rowOfId_, {}), std::exchange(markerOfId_, {}));
    provider->releaseMapList();
}

// ---- building ----

void MapDesktopScreen::buildUi_() {
    body_ = new QStackedLayout(this);
    auto *spinnerPage = new QWidget(this);
    auto *spinnerBox = new QVBoxLayout(spinnerPage);
    spinner_ = new Spinner(spinnerPage);
    spinnerBox->addWidget(spinner_, 0, Qt::AlignCenter);
    body_->addWidget(spinnerPage);

    stateView_ = new CenteredStateView(this);
    stateView_->setObjectName(QStringLiteral("mapStateView"));
    connect(stateView_, &CenteredStateView::buttonClicked, this, [this] {
        if (stateView_->isError()) {
            loadFinds();
        } else if (HomeNavigator *nav = context_->homeNavigator()) {
            nav->navigateToTab(DesktopPage::Import);
        }
    });
    body_->addWidget(stateView_);

    mapPage_ = new QWidget(this);
    mapPage_->installEventFilter(this);
    controller_ = new MapController(this);
    const Find *first = nullptr;
    for (const Find &f : context_->findsProvider()->finds())
        if (LatLng{f.latitude, f.longitude}.isValid()) {
            first = &f;
            break;
        }
    MapViewOptions options;
    options.initialCenter = first ? LatLng{first->latitude, first->longitude} : kDefaultCentre;
    options.initialZoom = 13;
    view_ = new MapView(options, controller_, mapPage_);
    view_->setObjectName(QStringLiteral("mapView"));
    view_->setTileLayer(TileLayer::forStyle(tileStyle_, services_), tileProvider_);
    connect(view_, &MapView::markerTapped, this, &MapDesktopScreen::onMarkerTapped_);
    connect(view_, &MapView::mapTapped, this, [this] { clearSelection_(); });
    view_->setItemNames([this](int marker) { return markerName_(marker); },
                        [this](int count) { return context_->l10n().mapClusterName(count); });

    panel_ = new MapSidePanel(context_->colors(), mapPage_);
    panel_->installEventFilter(this);  // what the overlays cover of the map is not stepped to by keys
    connect(panel_, &MapSidePanel::tileStyleChosen, this, &MapDesktopScreen::setTileStyle);
    connect(panel_, &MapSidePanel::markerStyleChosen, this, &MapDesktopScreen::setMarkerStyle);

    card_ = new MapInfoCard(mapPage_);
    card_->hide();
    card_->installEventFilter(this);
    connect(card_, &MapInfoCard::closeRequested, this, [this] { clearSelection_(); });
    connect(card_, &MapInfoCard::openDetailRequested, this, &MapDesktopScreen::openDetail_);

    buttons_ = new QWidget(mapPage_);
    auto *column = new QVBoxLayout(buttons_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto makeButton = [&](const char *name) {
        auto *b = new QToolButton(buttons_);
        b->setObjectName(QString::fromLatin1(name));  // named in the UI language by retranslate
        b->setFixedSize(40, 40);
        b->setIconSize(QSize(24, 24));
        b->setCursor(Qt::PointingHandCursor);
        column->addWidget(b);
        return b;
    };
    zoomIn_ = makeButton("zoom_in");
    zoomOut_ = makeButton("zoom_out");
    fit_ = makeButton("fit_bounds");
    connect(zoomIn_, &QToolButton::clicked, this, [this] { controller_->move(controller_->center(), controller_->zoom() + 1); });
    connect(zoomOut_, &QToolButton::clicked, this, [this] { controller_->move(controller_->center(), controller_->zoom() - 1); });
    connect(fit_, &QToolButton::clicked, this, &MapDesktopScreen::fitBounds);
    buttons_->adjustSize();
    buttons_->installEventFilter(this);
    body_->addWidget(mapPage_);

    // Tab goes as the page reads: the panel at the left, the map, the card at the top right,
    // the zoom buttons under it.
    QList<QWidget *> chain{panel_->lastInTabOrder(), view_};
    for (const char *name : {"mapInfoCloseButton", "mapOpenDetailButton"})
        if (auto *w = card_->findChild<QWidget *>(QString::fromLatin1(name)))
            chain << w;
    chain << zoomIn_ << zoomOut_ << fit_;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// Tracks and areas: one set of actions per kind, driven by the panel's rows.
void MapDesktopScreen::connectOverlays_() {
    for (MapOverlayKind kind : kMapOverlayKinds) {
        auto *overlay = new MapOverlayActions(kind, context_, this);
        overlays_[int(kind)] = overlay;
        connect(overlay, &MapOverlayActions::changed, this, [this] {
            refreshOverlayLayers_();
            refreshPanelRows_();
            refreshBody_();
        });
        connect(overlay, &MapOverlayActions::rowsChanged, this, &MapDesktopScreen::refreshPanelRows_);
        connect(overlay, &MapOverlayActions::decoded, this, [this] {
            try {
                refreshOverlayLayers_();
            } catch (const std::exception &e) {
                qWarning("map: point lists not drawn: %s", e.what());
            }
            emit pointListsDecoded();
        });
    }
    connect(panel_, &MapSidePanel::flyRequested, this, [this](MapOverlayKind kind, qint64 id) {
        if (const auto points = overlay_(kind)->flyTarget(id))
            fitPointsBounds_(*points);
    });
    connect(panel_, &MapSidePanel::visibilityToggled, this,
            [this](MapOverlayKind kind, qint64 id) { overlay_(kind)->toggle(id); });
    connect(panel_, &MapSidePanel::styleRequested, this,
            [this](MapOverlayKind kind, qint64 id) { overlay_(kind)->showStyle(id); });
    connect(panel_, &MapSidePanel::deleteRequested, this,
            [this](MapOverlayKind kind, qint64 id) { overlay_(kind)->confirmDelete(id); });
}

void MapDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    setAccessibleName(t.desktopNavMap());
    view_->setAccessibleName(t.desktopNavMap());
    // Icon-only buttons: the tooltip is also what a screen reader says.
    for (auto [button, text] : {std::pair{zoomIn_, t.desktopMapZoomIn()}, std::pair{zoomOut_, t.desktopMapZoomOut()},
                                std::pair{fit_, t.desktopMapFitBounds()}}) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
    panel_->setTexts(t);
    panel_->setFindsCount(context_->findsProvider()->finds().size());
    if (selectedFind_)
        card_->showFind(*selectedFind_, t, context_->colors());
    refreshPanelRows_();
    refreshBody_();
}

void MapDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    stateView_->setColors(c);
    panel_->setColors(c);
    FocusRing::attach(view_, c.primary, 0);
    view_->setFocusRingColor(c.primary);
    for (auto [button, icon] : {std::pair{zoomIn_, "add"}, std::pair{zoomOut_, "remove"}, std::pair{fit_, "center_focus_strong"}})
        button->setIcon(IconFont::icon(QString::fromLatin1(icon), 24, c.onPrimaryContainer));
    // One sheet for the three, and none set again unchanged: each setting restyles the buttons.
    const QString buttonSheet = QStringLiteral("QToolButton { background: %1; border: none; border-radius: 20px; }"
                                               "QToolButton:focus { border: 2px solid %2; }")
                                    .arg(c.primaryContainer.name(), c.primary.name());
    if (buttons_->styleSheet() != buttonSheet)
        buttons_->setStyleSheet(buttonSheet);
    if (selectedFind_)
        card_->showFind(*selectedFind_, context_->l10n(), c);
}

bool MapDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == mapPage_ && event->type() == QEvent::Resize)
        placeOverlays_();
    if ((watched == panel_ || watched == card_ || watched == buttons_) &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show ||
         event->type() == QEvent::Hide))
        updateCoveredAreas_();
    return QWidget::eventFilter(watched, event);
}

void MapDesktopScreen::placeOverlays_() {
    const QSize s = mapPage_->size();
    view_->setGeometry(0, 0, s.width(), s.height());
    panel_->setGeometry(0, 0, panel_->width(), s.height());
    panel_->setFixedHeight(s.height());
    card_->adjustSize();
    card_->move(s.width() - 16 - card_->width(), 16);
    buttons_->adjustSize();
    buttons_->move(s.width() - 16 - buttons_->width(), s.height() - 16 - buttons_->height());
    panel_->raise();
    card_->raise();
    buttons_->raise();
}

// ---- start and loads ----

void MapDesktopScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    setFocus();
    if (started_)
        return;
    started_ = true;
    // After the first frame, each on its own.
    QTimer::singleShot(0, this, [this] {
        loadFinds();
        for (MapOverlayActions *overlay : overlays_)
            overlay->load();
    });
}

void MapDesktopScreen::initDiskCache_() {
    // Opening the file store only checks its folder, so it serves the first tiles of the visit:
    // a tile shown within the last 30 days comes from disk, also without network.
    fileStore_ = tileCacheFolder_.isEmpty() ? nullptr : FileTileStore::open(tileCacheFolder_);
    if (fileStore_)
        cacheStore_ = std::make_shared<TwoLevelTileStore>(std::make_shared<MemoryTileStore>(), fileStore_);
    else
        cacheStore_ = std::make_shared<MemoryTileStore>();  // no cache folder: memory for this visit
}

void MapDesktopScreen::startTileCleanUp_() {
    if (tileCleanUpStarted_)
        return;
    tileCleanUpStarted_ = true;
    if (!fileStore_) {
        QTimer::singleShot(0, this, [this] { emit tileCleanUpFinished(); });
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (auto *levels = dynamic_cast<TwoLevelTileStore *>(cacheStore_.get()))
        levels->primary()->cleanStale(now);
    // The file level's scan reads every file's header: a worker's job, not awaited. Tiles are
    // read and written meanwhile; the scan keeps whatever is fresh when it looks.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        emit tileCleanUpFinished();
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [files = fileStore_, now] {
        try {
            files->cleanStale(now);
        } catch (const std::exception &e) {
            qWarning("map: tile clean-up failed: %s", e.what());
        }
    }));
}

void MapDesktopScreen::loadFinds() {
    isLoading_ = true;
    localError_.reset();
    FindsProvider *provider = context_->findsProvider();
    DatabaseLease lease;
    try {
        lease = context_->databaseProvider()->leaseWorker();  // refused while a restore runs
    } catch (const std::exception &e) {
        localError_ = errorText(e);
        isLoading_ = false;
        refreshBody_();
        emit findsLoaded();
        return;
    }
    waitingForOwnLoad_ = true;
    const MarkerStyle style = markerStyle_;
    const std::optional<qint64> selected = selectedFindId();
    refreshBody_();
    // The markers and their cluster index are built from a light query beside the full one;
    // should the two disagree (a write in between), they are built again from the full rows.
    provider->loadAllForMapInBackground(
        std::move(lease),
        [style, selected](const QString &databasePath) -> std::any {
            AppDatabase database(databasePath);
            auto markers = std::make_shared<MapFindMarkers>(
                MapFindMarkers::build(MapFindMarkers::readRows(database), style, selected));
            database.close();
            return markers;
        },
        [style, selected](const QList<Find> &finds, std::any beside) -> std::any {
            if (auto *early = std::any_cast<std::shared_ptr<MapFindMarkers>>(&beside))
                if (*early && (*early)->madeFrom(finds))
                    return *early;
            return std::make_shared<MapFindMarkers>(MapFindMarkers::build(finds, style, selected));
        });
}

void MapDesktopScreen::onFindsChanged_() {
    FindsProvider *provider = context_->findsProvider();
    bool ownLoadEnded = false;
    if (waitingForOwnLoad_ && !provider->isLoading()) {
        waitingForOwnLoad_ = false;
        isLoading_ = false;
        ownLoadEnded = true;
        if (!provider->error()) {
            finds_ = provider->finds();
            editedFinds_.clear();
            ownGeneration_ = provider->generation();
            rowOfId_.clear();
            if (installed_ && markersGeneration_ == ownGeneration_)
                rowOfId_ = installed_->rowOfId;
            // The first find with a position the map can show.
            for (const Find &f : std::as_const(finds_)) {
                const LatLng p{f.latitude, f.longitude};
                if (p.isValid()) {
                    view_->resetCamera(p, 13);  // also while the map page is not shown yet
                    break;
                }
            }
        }
    }
    ensureMarkers_();
    panel_->setFindsCount(provider->finds().size());
    refreshBody_();
    if (ownLoadEnded)
        emit findsLoaded();
}

void MapDesktopScreen::ensureMarkers_() {
    FindsProvider *provider = context_->findsProvider();
    const quint64 generation = provider->generation();
    if (generation == markersGeneration_ || generation == pendingBuildGeneration_)
        return;
    if (const auto *prepared = std::any_cast<std::shared_ptr<MapFindMarkers>>(&provider->prepared())) {
        if (*prepared && !(*prepared)->consumed) {
            installMarkers_(*prepared, generation);
            return;
        }
    }
    buildMarkers_(generation);
}

// The markers of the provider's list, with the finds saved here since it loaded in their saved
// place and colour; on a worker for a large list. The rows are not read again.
void MapDesktopScreen::buildMarkers_(quint64 generation) {
    QList<Find> list = context_->findsProvider()->finds();
    const qsizetype size = list.size();
    auto build = [list = std::move(list), edited = editedFinds_, style = markerStyle_, selected = selectedFindId()]() mutable {
        if (!edited.isEmpty())
            for (Find &f : list)  // a copy of its own, made on the thread that builds
                if (const auto e = edited.constFind(f.id); e != edited.cend())
                    f = *e;
        return std::make_shared<MapFindMarkers>(MapFindMarkers::build(list, style, selected));
    };
    if (size < kMarkerBuildOnWorkerFrom) {
        installMarkers_(build(), generation);
        return;
    }
    pendingBuildGeneration_ = generation;
    const quint64 serial = ++markerBuilds_;
    auto *watcher = new QFutureWatcher<std::shared_ptr<MapFindMarkers>>(this);
    connect(watcher, &QFutureWatcher<std::shared_ptr<MapFindMarkers>>::finished, this, [this, watcher, generation, serial] {
        watcher->deleteLater();
        if (serial != markerBuilds_)
            return;  // a later build replaces this one
        pendingBuildGeneration_ = ~quint64(0);
        if (context_->findsProvider()->generation() != generation)
            return;  // the list moved on meanwhile
        try {
            installMarkers_(watcher->result(), generation);
        } catch (const std::exception &e) {
            qWarning("map: markers not built: %s", e.what());
        }
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), std::move(build)));
}

void MapDesktopScreen::installMarkers_(const std::shared_ptr<MapFindMarkers> &markers, quint64 generation) {
    markersGeneration_ = generation;
    // The markers of a whole catalogue replaced (a reload after a delete) are freed off this thread.
    if (view_->markers().size() >= kMarkerBuildOnWorkerFrom)
        CatalogueRelease::onWorker(view_->takeMarkers(), std::exchange(installed_, {}));
    installed_ = markers;
    markerOfId_ = markers->markerOfId;
    // Lookups from a marker tap belong to the screen's own load only (earlier lists do nothing).
    if (generation == ownGeneration_)
        rowOfId_ = markers->rowOfId;
    // The view takes the markers and their index over; what is left keeps the lookups.
    markers->consumed = true;
    view_->setMarkers({std::exchange(markers->markers, {}), std::exchange(markers->units, {}),
                       std::exchange(markers->clusters, {})});
    if (markers->style != markerStyle_)
        view_->setMarkerLook(MarkerStyles::look(markerStyle_));
    selectedMarker_ = markers->selectedMarker;  // the only marker that may carry a highlight
    applyMarkerSelection_();
    refreshBody_();
    // What the load and this hand-over freed here and on the workers goes back to the system,
    // so the visit's memory does not depend on where those threads' allocations landed.
    if (view_->markers().size() >= kMarkerBuildOnWorkerFrom)
        CatalogueRelease::returnFreedMemorySoon();
}

void MapDesktopScreen::applyMarkerSelection_() {
    const std::optional<int> want =
        selectedFind_ && markerOfId_.contains(selectedFind_->id) ? std::optional<int>(markerOfId_.value(selectedFind_->id))
                                                                 : std::nullopt;
    // Only the marker highlighted last (or built highlighted) may carry a stale highlight.
    if (selectedMarker_ && (!want || *want != *selectedMarker_))
        view_->setMarkerSelected(*selectedMarker_, false);
    if (want)
        view_->setMarkerSelected(*want, true);
    selectedMarker_ = want;
}

// ---- body and layers ----

QString MapDesktopScreen::bodyState() const {
    switch (body_->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return stateView_->isError() ? QStringLiteral("error") : QStringLiteral("empty");
    default: return QStringLiteral("map");
    }
}

void MapDesktopScreen::refreshBody_() {
    FindsProvider *provider = context_->findsProvider();
    const AppLocalizations &t = context_->l10n();
    const bool noFinds = provider->finds().isEmpty();
    if (isLoading_ && noFinds) {
        body_->setCurrentIndex(0);
    } else if (localError_ || provider->error()) {
        stateView_->showError(localError_ ? *localError_ : *provider->error());
        body_->setCurrentIndex(1);
    } else if (noFinds && overlay_(MapOverlayKind::track)->isEmpty() && overlay_(MapOverlayKind::area)->isEmpty()) {
        stateView_->showEmpty(QStringLiteral("map"), t.desktopMapNoFinds(), t.desktopMapNoFindsHint(),
                              QStringLiteral("upload"), t.emptyStateImportButton());
        body_->setCurrentIndex(1);
    } else {
        body_->setCurrentIndex(2);
    }
    card_->setVisible(selectedFind_.has_value());
    if (selectedFind_)
        placeOverlays_();
}

void MapDesktopScreen::refreshOverlayLayers_() {
    QVector<MapPolygon> polygons;
    for (MapOverlayDrawing &d : overlay_(MapOverlayKind::area)->drawings()) {
        QColor fill = d.color;
        fill.setAlphaF(d.color.alphaF() * 0.15);
        polygons.push_back({std::move(d.points), d.color, d.width, fill, std::move(d.shape)});
    }
    view_->setPolygons(polygons);
    QVector<MapPolyline> lines;
    for (MapOverlayDrawing &d : overlay_(MapOverlayKind::track)->drawings())
        lines.push_back({std::move(d.points), d.color, d.width, std::move(d.shape)});
    view_->setPolylines(lines);
}

void MapDesktopScreen::refreshPanelRows_() {
    for (MapOverlayActions *overlay : overlays_)
        panel_->setItems(overlay->kind(), overlay->panelItems());
}

std::optional<QVector<LatLng>> MapDesktopScreen::overlayPoints_(MapOverlayKind kind, qint64 id) const {
    const MapOverlayData &data = overlay_(kind)->data();
    return data.contains(id) ? std::optional(data.points(id)) : std::nullopt;
}

// ---- styles ----

void MapDesktopScreen::setTileStyle(MapTileStyle style) {
    tileStyle_ = style;
    panel_->setTileStyle(style);
    view_->setTileLayer(TileLayer::forStyle(style, services_), tileProvider_);
}

void MapDesktopScreen::setMarkerStyle(MarkerStyle style) {
    markerStyle_ = style;
    panel_->setMarkerStyle(style);
    view_->setMarkerLook(MarkerStyles::look(style));
}

// ---- selection ----

std::optional<qint64> MapDesktopScreen::selectedFindId() const {
    return selectedFind_ ? std::optional<qint64>(selectedFind_->id) : std::nullopt;
}

void MapDesktopScreen::onMarkerTapped_(const QString &key) {
    const std::optional<qint64> id = MapMarkerKeys::findId(key);
    if (!id)
        return;
    const auto row = rowOfId_.constFind(*id);
    if (row == rowOfId_.constEnd() || *row < 0 || *row >= finds_.size())
        return;
    const auto edited = editedFinds_.constFind(*id);
    selectFind_(edited != editedFinds_.constEnd() ? *edited : finds_[*row]);
}

void MapDesktopScreen::selectFind_(const Find &find) {
    selectedFind_ = find;
    applyMarkerSelection_();
    card_->showFind(find, context_->l10n(), context_->colors());
    card_->show();
    placeOverlays_();
    controller_->move({find.latitude, find.longitude}, 15);
}

void MapDesktopScreen::clearSelection_() {
    if (!selectedFind_)
        return;
    selectedFind_.reset();
    applyMarkerSelection_();
    card_->hide();
}

void MapDesktopScreen::openDetail_() {
    if (!selectedFind_)
        return;
    QPointer<MapDesktopScreen> self(this);
    context_->openFindDetail(*selectedFind_, {}, 0, [self](bool result) {
        if (!self)
            return;
        try {
            if (result) {
                self->clearSelection_();
                self->loadFinds();
            } else {
                self->refreshSelectedFind_();
            }
        } catch (const std::exception &e) {
            qWarning("map: reload after the detail failed: %s", e.what());
        }
    });
}

void MapDesktopScreen::refreshSelectedFind_() {
    // The detail may have saved an edit: the one find is read again, not the whole catalogue.
    if (!selectedFind_)
        return;
    const std::optional<Find> saved = context_->databaseProvider()->database()->getFindById(selectedFind_->id);
    if (!saved) {
        clearSelection_();
        return;
    }
    if (*saved == *selectedFind_)
        return;
    editedFinds_.insert(saved->id, *saved);  // a later tap on its marker shows it too
    if (saved->material != selectedFind_->material)
        if (const auto marker = markerOfId_.constFind(saved->id); marker != markerOfId_.constEnd())
            view_->setMarkerColor(*marker, MaterialHelpers::getMaterialColor(saved->material));
    // A moved find moves its marker: the markers and their clusters are made again.
    if (saved->latitude != selectedFind_->latitude || saved->longitude != selectedFind_->longitude)
        buildMarkers_(context_->findsProvider()->generation());
    selectedFind_ = *saved;
    card_->showFind(*saved, context_->l10n(), context_->colors());
    placeOverlays_();
}

// The overlays lie on the map page as the view does, from its top left corner.
void MapDesktopScreen::updateCoveredAreas_() {
    QVector<QRect> areas;
    for (const QWidget *w : {static_cast<QWidget *>(panel_), static_cast<QWidget *>(card_), buttons_})
        if (!w->isHidden())
            areas << w->geometry();
    view_->setCoveredAreas(areas);
}

QString MapDesktopScreen::markerName_(int markerIndex) const {
    const QVector<MapMarker> &markers = view_->markers();
    if (markerIndex < 0 || markerIndex >= markers.size())
        return {};
    const std::optional<qint64> id = MapMarkerKeys::findId(markers[markerIndex].key);
    if (!id)
        return {};
    if (const auto edited = editedFinds_.constFind(*id); edited != editedFinds_.constEnd())
        return edited->name;
    if (const auto row = rowOfId_.constFind(*id); row != rowOfId_.constEnd() && *row >= 0 && *row < finds_.size())
        return finds_[*row].name;
    // Markers of a list the provider held before the screen's own load.
    const QList<Find> &list = context_->findsProvider()->finds();
    if (installed_)
        if (const auto row = installed_->rowOfId.constFind(*id);
            row != installed_->rowOfId.constEnd() && *row >= 0 && *row < list.size() && list[*row].id == *id)
            return list[*row].name;
    return {};
}

// ---- camera ----

void MapDesktopScreen::fitBounds() {
    const QList<Find> &finds = context_->findsProvider()->finds();
    if (finds.isEmpty())
        return;
    LatLngBounds box;
    for (const Find &f : finds)
        box.extend({f.latitude, f.longitude});
    for (MapOverlayActions *overlay : overlays_)
        overlay->extend(box);
    if (box.isEmpty())
        return;  // no find with a position the map can show
    controller_->fitCamera(box, 50, MapGeometry::kMaxZoom, 0);
}

void MapDesktopScreen::fitPointsBounds_(const QVector<LatLng> &positions, bool retry) {
    if (positions.isEmpty())
        return;
    const LatLngBounds box = LatLngBounds::fromPoints(positions);
    if (box.isEmpty())
        return;
    const LatLng sw = box.southWest(), ne = box.northEast();
    const bool ok = (ne.lat - sw.lat >= 0.0001 || ne.lon - sw.lon >= 0.0001)
                        ? controller_->fitCamera(box, 60, MapGeometry::kMaxZoom, 0)
                        : controller_->move(sw, 15);
    if (!ok && retry) {
        // Not laid out yet: once more after the next frame.
        QPointer<MapDesktopScreen> self(this);
        QTimer::singleShot(0, this, [self, positions] {
            if (self)
                self->fitPointsBounds_(positions, false);
        });
    }
}
