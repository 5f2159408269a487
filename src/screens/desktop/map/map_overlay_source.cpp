/*
 * Builds a MapOverlaySource by capturing a provider pointer in one std::function member per call,
 * so tracks and areas are driven through the same calls. make takes the member functions whose
 * names differ between the two providers and wires the shared ones (isLoading, changed,
 * toggleVisibility, updateColor) by name. tracks adds the width setter that only TracksProvider
 * gets here, which is what hasWidth reports. The lambdas hold the raw provider pointer, so the
 * provider must outlive the source.
 */
#include "screens/desktop/map/map_overlay_source.h"

#include "database/app_database.h"
#include "database/database_provider.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"

#include <QObject>

namespace {
template <class Row>
MapOverlayEntry entryOf(const Row &row) {
    MapOverlayEntry e{row.id, row.name, row.pointsJson, row.pointCount, row.color, row.isVisible, std::nullopt};
    // The requires-expression is checked at compile time. Rows without a strokeWidth member leave
    // width empty, which is how areas come out with no width.
    if constexpr (requires { row.strokeWidth; })
        e.width = row.strokeWidth;
    return e;
}
}  // namespace

template <class Provider, class Row>
MapOverlaySource MapOverlaySource::make(Provider *provider, const QList<Row> &(Provider::*rows)() const,
                                        void (Provider::*load)(DatabaseLease, OnFailed),
                                        void (Provider::*remove)(AppDatabase &, qint64, DatabaseLease, OnFailed)) {
    MapOverlaySource s;
    // The rows are converted again on every call, so entries() reflects the provider's current
    // list, not a copy taken at make time.
    s.entries_ = [provider, rows] {
        QList<MapOverlayEntry> out;
        for (const Row &row : (provider->*rows)())
            out.append(entryOf(row));
        return out;
    };
    s.isLoading_ = [provider] { return provider->isLoading(); };
    s.onChanged_ = [provider](QObject *receiver, std::function<void()> then) {
        QObject::connect(provider, &Provider::changed, receiver, std::move(then));
    };
    s.load_ = [provider, load](DatabaseLease lease, OnFailed onFailed) {
        (provider->*load)(std::move(lease), std::move(onFailed));
    };
    s.toggle_ = [provider](AppDatabase &db, qint64 id, DatabaseLease reload, OnFailed onFailed) {
        provider->toggleVisibility(db, id, std::move(reload), std::move(onFailed));
    };
    s.setColor_ = [provider](AppDatabase &db, qint64 id, const QString &color, DatabaseLease reload, OnFailed onFailed) {
        provider->updateColor(db, id, color, std::move(reload), std::move(onFailed));
    };
    s.remove_ = [provider, remove](AppDatabase &db, qint64 id, DatabaseLease reload, OnFailed onFailed) {
        (provider->*remove)(db, id, std::move(reload), std::move(onFailed));
    };
    return s;
}

MapOverlaySource MapOverlaySource::tracks(TracksProvider *provider) {
    MapOverlaySource s = make(provider, &TracksProvider::tracks, &TracksProvider::loadTracksInBackground,
                              &TracksProvider::deleteTrack);
    s.setWidth_ = [provider](AppDatabase &db, qint64 id, double width, DatabaseLease reload, OnFailed onFailed) {
        provider->updateStrokeWidth(db, id, width, std::move(reload), std::move(onFailed));
    };
    return s;
}

MapOverlaySource MapOverlaySource::areas(ProspectionsProvider *provider) {
    return make(provider, &ProspectionsProvider::prospections, &ProspectionsProvider::loadProspectionsInBackground,
                &ProspectionsProvider::deleteProspection);
}

std::optional<MapOverlayEntry> MapOverlaySource::entry(qint64 id) const {
    // A linear scan over a freshly built entry list; an id that is not there gives nullopt.
    for (const MapOverlayEntry &e : entries_())
        if (e.id == id)
            return e;
    return std::nullopt;
}
