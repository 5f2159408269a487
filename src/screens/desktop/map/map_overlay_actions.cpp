/*
 * Drives one overlay kind, tracks or areas, between its provider-backed source, the decoded point
 * data and the screen. load forgets the decoded data and asks the source to reload; each change
 * the source reports ends pending writes once no load is running, calls sync to decode new lists
 * on the worker pool, and emits changed. Writes (toggle, style, delete) go through guardedWrite_
 * with the database and a worker lease, and a failed reload comes back through reloadFailed_,
 * which frees the rows and emits rowsChanged. Decode results are applied only if data_ still
 * accepts the serial taken when the decode started.
 */
#include "screens/desktop/map/map_overlay_actions.h"

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/map_style_dialog.h"
#include "utils/worker_pool.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QPointer>
#include <QWidget>
#include <QtConcurrentRun>

namespace {

// A yes/no question through the program's confirmation dialog; onYes runs only on its confirm
// button, and nothing it throws reaches the event loop.
void askToConfirm(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                  const QString &cancelText, const QString &confirmText, std::function<void()> onYes) {
    QDialog *dialog = confirmationDialog(parent, objectName, title, message, QString(), cancelText, confirmText,
                                         QColor(0xF4, 0x43, 0x36));
    // onYes is moved into the handler, so the connection owns it for as long as the dialog lives.
    QObject::connect(dialog, &QDialog::accepted, dialog, [onYes = std::move(onYes)] {
        try {
            onYes();
        } catch (const std::exception &e) {
            qWarning("map: confirmed action failed: %s", e.what());
        }
    });
    dialog->open();
}

}  // namespace

MapOverlayActions::MapOverlayActions(MapOverlayKind kind, AppContext *context, QWidget *screen)
    : QObject(screen), kind_(kind), context_(context), screen_(screen),
      source_(kind == MapOverlayKind::track ? MapOverlaySource::tracks(context->tracksProvider())
                                            : MapOverlaySource::areas(context->prospectionsProvider())) {
    // While a load is still running, pending writes stay open because their reload has not landed
    // yet; sync runs before changed so listeners see any new decodes already under way.
    source_.onChanged(this, [this] {
        if (!source_.isLoading())
            data_.endWrites();  // the reload after every write so far has landed
        sync();
        emit changed();
    });
}

QString MapOverlayActions::noun_() const {
    return kind_ == MapOverlayKind::track ? QStringLiteral("track") : QStringLiteral("area");
}

// ---- lists ----

void MapOverlayActions::load() {
    // Forgetting first makes the sync after the load decode every list anew; if starting the load
    // throws, sync still runs over the entries the source already holds.
    data_.forget();
    const QString what = noun_() + QStringLiteral("s not loaded");
    try {
        source_.load(context_->databaseProvider()->leaseWorker(), reloadFailed_(what));
    } catch (const std::exception &e) {
        qWarning("map: %s: %s", qPrintable(what), e.what());
        sync();
    }
}

void MapOverlayActions::sync() {
    const QList<MapOverlayEntry> entries = source_.entries();
    // Only lists not decoded yet produce jobs, so a call with nothing new returns without starting
    // a worker.
    const QVector<MapOverlayData::Job> jobs = data_.sync(entries);
    if (jobs.isEmpty())
        return;
    using Result = QVector<MapOverlayData::Decoded>;
    auto *watcher = new QFutureWatcher<Result>(this);
    // Captured now so the finished handler can tell data_ which generation the results belong to.
    const quint64 serial = data_.serial();
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        try {
            // The ids are collected when the results land, not when decoding began, and passed to
            // accept with them.
            QSet<qint64> present;
            for (const MapOverlayEntry &e : source_.entries())
                present.insert(e.id);
            if (!data_.accept(serial, watcher->result(), present))
                return;  // a reload forgot the lists meanwhile and decodes anew
        } catch (const std::exception &e) {
            qWarning("map: point lists not decoded: %s", e.what());
        }
        emit decoded();
    });
    // The worker lambda captures only jobs, by value, and touches no state of this object.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [jobs] {
        Result out;
        out.reserve(jobs.size());
        for (const MapOverlayData::Job &job : jobs)
            out.push_back(MapOverlayData::decode(job));
        return out;
    }));
}

QList<MapListItem> MapOverlayActions::panelItems() const {
    const MapOverlayTexts texts(kind_, context_->l10n());
    QList<MapListItem> items;
    for (const MapOverlayEntry &e : source_.entries())
        items.append({e.id, e.name, texts.points(e.pointCount), e.drawnColor(), e.visible});
    return items;
}

QVector<MapOverlayDrawing> MapOverlayActions::drawings() const {
    QVector<MapOverlayDrawing> out;
    for (const MapOverlayEntry &e : source_.entries()) {
        QVector<LatLng> points = data_.points(e.id);
        // Hidden lists and lists with no decoded points are skipped; an entry without a width
        // draws at 2.0.
        if (e.visible && !points.isEmpty())
            out.push_back({std::move(points), e.drawnColor(), e.width.value_or(2.0), data_.shape(e.id)});
    }
    return out;
}

void MapOverlayActions::extend(LatLngBounds &box) const {
    // The boxes made with the decode: a long track is not walked again here.
    for (const MapOverlayEntry &e : source_.entries()) {
        const LatLngBounds b = data_.box(e.id);
        // Adding the two corners of a visible, non-empty box is enough to grow the fit box to
        // cover it.
        if (e.visible && !b.isEmpty()) {
            box.extend(b.southWest());
            box.extend(b.northEast());
        }
    }
}

// ---- actions ----

bool MapOverlayActions::guardedWrite_(const QString &what, const std::function<void(AppDatabase &, DatabaseLease)> &write) {
    // The write gets the UI thread's database plus a separate worker lease for the reload the
    // source starts afterwards; only std::exception is caught.
    try {
        DatabaseProvider *files = context_->databaseProvider();
        const auto db = files->database();
        write(*db, files->leaseWorker());
        return true;
    } catch (const std::exception &e) {
        qWarning("map: %s failed: %s", qPrintable(what), e.what());
    }
    return false;
}

MapOverlaySource::OnFailed MapOverlayActions::reloadFailed_(const QString &what) {
    // The callback may run after this object is gone, so it holds a QPointer: the warning is
    // always logged, but state is touched only while self exists.
    return [self = QPointer<MapOverlayActions>(this), what](const QString &error) {
        qWarning("map: %s: %s", qPrintable(what), qPrintable(error));
        if (!self)
            return;
        // The rows keep what they showed; their switches may be used again.
        self->data_.endWrites();
        self->sync();
        emit self->rowsChanged();
    };
}

std::optional<QVector<LatLng>> MapOverlayActions::flyTarget(qint64 id) {
    const std::optional<MapOverlayEntry> e = source_.entry(id);
    if (!e)
        return std::nullopt;
    QVector<LatLng> points = data_.points(id);
    // When the worker has not reached this list yet, its text is decoded here and stored, so it
    // can be flown to at once; text that fails to decode or has no points gives none.
    if (points.isEmpty()) {
        const auto decoded = MapOverlayData::decodePoints(e->pointsText);
        if (!decoded || decoded->isEmpty())
            return std::nullopt;
        points = *decoded;
        data_.setPoints(id, points);
    }
    if (!e->visible)
        toggle(id);  // brought into view means shown (and saved)
    return points;
}

void MapOverlayActions::toggle(qint64 id) {
    // startWrite refuses an id with a write already pending, so a double click writes once; the id
    // is released here only if the write never started, and otherwise by the source's change or
    // reloadFailed_.
    if (!data_.startWrite(id))
        return;  // a second toggle while the first one's write and reload run
    // Capturing by reference holds because guardedWrite_ calls the lambda before returning.
    const bool started = guardedWrite_(noun_() + QStringLiteral(" visibility"), [&](AppDatabase &db, DatabaseLease lease) {
        source_.toggle(db, id, std::move(lease), reloadFailed_(noun_() + QStringLiteral("s not reloaded")));
    });
    if (!started)
        data_.endWrite(id);
    // Emitted whether or not the write started, so the panel redraws its switches from the
    // provider's flag.
    emit rowsChanged();
}

void MapOverlayActions::showStyle(qint64 id) {
    const std::optional<MapOverlayEntry> e = source_.entry(id);
    if (!e)
        return;
    // Areas pass a fixed green as the dialog's fallback colour, tracks the shared overlay
    // fallback.
    const QColor fallback = kind_ == MapOverlayKind::track ? kMapOverlayFallbackColor : QColor(0x4C, 0xAF, 0x50);
    auto *dialog = new MapStyleDialog(MapOverlayTexts(kind_, context_->l10n()).styleTitle(), e->color, e->width,
                                      fallback, context_->colors(), context_->l10n(), screen_);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const QString reloadWhat = noun_() + QStringLiteral("s not reloaded");
    // Each choice writes at once, so several picks before closing write several times; id is
    // captured by value because the dialog outlives this call.
    connect(dialog, &MapStyleDialog::colorChosen, this, [this, id, reloadWhat](const QString &colour) {
        guardedWrite_(noun_() + QStringLiteral(" colour"), [&](AppDatabase &db, DatabaseLease lease) {
            source_.setColor(db, id, colour, std::move(lease), reloadFailed_(reloadWhat));
        });
    });
    // Only a source with a width gets this signal connected; for the other kind a chosen width is
    // not written.
    if (source_.hasWidth())
        connect(dialog, &MapStyleDialog::widthChosen, this, [this, id, reloadWhat](double width) {
            guardedWrite_(noun_() + QStringLiteral(" width"), [&](AppDatabase &db, DatabaseLease lease) {
                source_.setWidth(db, id, width, std::move(lease), reloadFailed_(reloadWhat));
            });
        });
    dialog->popUp(screen_);
}

void MapOverlayActions::confirmDelete(qint64 id) {
    const std::optional<MapOverlayEntry> e = source_.entry(id);
    if (!e)
        return;
    const MapOverlayTexts texts(kind_, context_->l10n());
    const QString objectName = kind_ == MapOverlayKind::track ? QStringLiteral("deleteTrackDialog")
                                                              : QStringLiteral("deleteAreaDialog");
    // The question is answered later, so the actions may be gone by then; the QPointer check skips
    // the delete in that case.
    QPointer<MapOverlayActions> self(this);
    askToConfirm(screen_, objectName, texts.deleteTitle(), texts.deleteMessage(e->name), texts.deleteCancel(),
                 texts.deleteConfirm(), [self, id] {
                     if (!self)
                         return;
                     self->guardedWrite_(self->noun_() + QStringLiteral(" delete"), [&](AppDatabase &db, DatabaseLease lease) {
                         self->source_.remove(db, id, std::move(lease),
                                              self->reloadFailed_(self->noun_() + QStringLiteral("s not reloaded")));
                         // Runs only if source_.remove returned without throwing, so the decoded
                         // points stay when the delete fails to start.
                         self->data_.remove(id);
                     });
                 });
}
