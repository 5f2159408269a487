#include "providers/finds_provider.h"

#include "utils/errors.h"

#include <exception>

FindsProvider::FindsProvider(QObject *parent) : QObject(parent) {}

template <typename Load>
bool FindsProvider::run(Load &&load) {
    m_isLoading = true;
    m_error.reset();
    emit changed();
    try {
        load();
        m_isLoading = false;
        emit changed();
        return true;
    } catch (const KelmoraError &e) {
        m_error = e.text();
    } catch (const std::exception &e) {
        m_error = QString::fromUtf8(e.what());
    } catch (...) {
        m_error = QStringLiteral("Exception: unknown failure");
    }
    m_isLoading = false;
    emit changed();
    return false;
}

void FindsProvider::loadFinds(AppDatabase &database, qint64 limit, qint64 offset,
                              const std::optional<QString> &searchQuery,
                              const std::optional<QString> &materialFilter,
                              std::optional<qint64> categoryFilter, std::optional<bool> favoritesOnly,
                              const QString &sortBy, bool ascending) {
    loadFinds(database, FindQuery{limit, offset, searchQuery, materialFilter, categoryFilter,
                                  favoritesOnly, sortBy, ascending});
}

void FindsProvider::loadFinds(AppDatabase &database, const FindQuery &query) {
    run([&] {
        QList<Find> rows = database.getAllFinds(query);
        m_hasMore = rows.size() == query.limit;
        m_finds = std::move(rows);
    });
}

void FindsProvider::loadAllForMap(AppDatabase &database) {
    run([&] { m_finds = database.getFindsForMap(); });
}
