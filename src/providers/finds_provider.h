#pragma once
#include "database/app_database.h"

#include <QList>
#include <QObject>
#include <optional>

// The loaded finds: one page of the finds list, or every find for the map. A load notifies
// twice (loading, then loaded or failed); a failure is kept as error() and not passed on.
class FindsProvider : public QObject {
    Q_OBJECT
public:
    explicit FindsProvider(QObject *parent = nullptr);

    const QList<Find> &finds() const { return m_finds; }
    bool isLoading() const { return m_isLoading; }
    // The text of the last failed load; none after a successful one.
    const std::optional<QString> &error() const { return m_error; }
    // Whether the last page came back full.
    bool hasMore() const { return m_hasMore; }

    void loadFinds(AppDatabase &database, qint64 limit = 50, qint64 offset = 0,
                   const std::optional<QString> &searchQuery = std::nullopt,
                   const std::optional<QString> &materialFilter = std::nullopt,
                   std::optional<qint64> categoryFilter = std::nullopt,
                   std::optional<bool> favoritesOnly = std::nullopt,
                   const QString &sortBy = QStringLiteral("discoveryDate"), bool ascending = false);
    void loadFinds(AppDatabase &database, const FindQuery &query);
    // Every find in table order; hasMore() is left as it was.
    void loadAllForMap(AppDatabase &database);

signals:
    void changed();

private:
    template <typename Load>
    bool run(Load &&load);

    QList<Find> m_finds;
    bool m_isLoading = false;
    std::optional<QString> m_error;
    bool m_hasMore = false;
};
