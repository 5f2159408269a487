/*
 * Keeps an in-memory copy of every category row and answers tree queries from it. Each write goes
 * to the database first and then reloads the whole list, which emits changed(). A throwing
 * database call propagates before the reload, so the cached list stays as it was.
 */
#include "providers/categories_provider.h"

CategoriesProvider::CategoriesProvider(QObject *parent) : QObject(parent) {}

// Roots are the categories without a parentId, in the order of the loaded list.
QList<Category> CategoriesProvider::rootCategories() const {
    QList<Category> out;
    for (const Category &c : m_categories)
        if (!c.parentId)
            out.append(c);
    return out;
}

// A linear scan of the cached list; an id with no children, or one not loaded, gives an empty
// list.
QList<Category> CategoriesProvider::childrenOf(qint64 id) const {
    QList<Category> out;
    for (const Category &c : m_categories)
        if (c.parentId && *c.parentId == id)
            out.append(c);
    return out;
}

void CategoriesProvider::loadCategories(AppDatabase &database) {
    m_categories = database.getAllCategories();
    emit changed();
}

qint64 CategoriesProvider::addCategory(AppDatabase &database, const QString &name,
                                       std::optional<qint64> parentId) {
    CategoriesCompanion row;
    row.name = name;
    // Left unset for a root, so the row is stored without a parent.
    if (parentId)
        row.parentId = parentId;
    const qint64 id = database.insertCategory(row);
    // The list is reloaded rather than appended to, so the cache keeps the order the database
    // returns.
    loadCategories(database);
    return id;
}

void CategoriesProvider::updateCategory(AppDatabase &database, const Category &category) {
    database.updateCategory(category);
    loadCategories(database);
}

void CategoriesProvider::deleteCategory(AppDatabase &database, qint64 id) {
    database.deleteCategory(id);
    loadCategories(database);
}
