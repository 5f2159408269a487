#pragma once
#include "database/app_database.h"

#include <QList>
#include <QObject>
#include <optional>

// The loaded categories in tree order. Loads and changes pass failures on.
class CategoriesProvider : public QObject {
    Q_OBJECT
public:
    explicit CategoriesProvider(QObject *parent = nullptr);

    const QList<Category> &categories() const { return m_categories; }
    QList<Category> rootCategories() const;
    QList<Category> childrenOf(qint64 id) const;

    void loadCategories(AppDatabase &database);
    // A root when parentId is none; returns the new id.
    qint64 addCategory(AppDatabase &database, const QString &name,
                       std::optional<qint64> parentId = std::nullopt);
    void updateCategory(AppDatabase &database, const Category &category);
    void deleteCategory(AppDatabase &database, qint64 id);

signals:
    void changed();

private:
    QList<Category> m_categories;
};
