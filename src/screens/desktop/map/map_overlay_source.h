#pragma once
// One kind's provider (TracksProvider or ProspectionsProvider) behind one face: its rows as
// entries, its load and its writes. The two providers differ only in names; the actions on
// them are written once against this.
#include "database/database_provider.h"
#include "screens/desktop/map/map_overlay_data.h"

#include <QList>
#include <functional>
#include <optional>

class AppDatabase;
class ProspectionsProvider;
class QObject;
class TracksProvider;

class MapOverlaySource {
public:
    using OnFailed = std::function<void(const QString &error)>;

    static MapOverlaySource tracks(TracksProvider *provider);
    static MapOverlaySource areas(ProspectionsProvider *provider);

    QList<MapOverlayEntry> entries() const { return entries_(); }
    std::optional<MapOverlayEntry> entry(qint64 id) const;
    // A load or a change's reload on a worker is running.
    bool isLoading() const { return isLoading_(); }
    bool hasWidth() const { return bool(setWidth_); }
    // then runs after every change of the rows, as long as receiver lives.
    void onChanged(QObject *receiver, std::function<void()> then) const { onChanged_(receiver, std::move(then)); }

    // As the providers' own calls: a load on a worker, and writes on the given connection
    // whose reload runs over the lease. The writes throw what the provider throws.
    void load(DatabaseLease lease, OnFailed onFailed) const { load_(std::move(lease), std::move(onFailed)); }
    void toggle(AppDatabase &db, qint64 id, DatabaseLease reload, OnFailed onFailed) const {
        toggle_(db, id, std::move(reload), std::move(onFailed));
    }
    void setColor(AppDatabase &db, qint64 id, const QString &color, DatabaseLease reload, OnFailed onFailed) const {
        setColor_(db, id, color, std::move(reload), std::move(onFailed));
    }
    // Only where hasWidth(): the areas have none.
    void setWidth(AppDatabase &db, qint64 id, double width, DatabaseLease reload, OnFailed onFailed) const {
        setWidth_(db, id, width, std::move(reload), std::move(onFailed));
    }
    void remove(AppDatabase &db, qint64 id, DatabaseLease reload, OnFailed onFailed) const {
        remove_(db, id, std::move(reload), std::move(onFailed));
    }

private:
    template <class Provider, class Row>
    static MapOverlaySource make(Provider *provider, const QList<Row> &(Provider::*rows)() const,
                                 void (Provider::*load)(DatabaseLease, OnFailed),
                                 void (Provider::*remove)(AppDatabase &, qint64, DatabaseLease, OnFailed));

    std::function<QList<MapOverlayEntry>()> entries_;
    std::function<bool()> isLoading_;
    std::function<void(QObject *, std::function<void()>)> onChanged_;
    std::function<void(DatabaseLease, OnFailed)> load_;
    std::function<void(AppDatabase &, qint64, DatabaseLease, OnFailed)> toggle_;
    std::function<void(AppDatabase &, qint64, const QString &, DatabaseLease, OnFailed)> setColor_;
    std::function<void(AppDatabase &, qint64, double, DatabaseLease, OnFailed)> setWidth_;
    std::function<void(AppDatabase &, qint64, DatabaseLease, OnFailed)> remove_;
};
