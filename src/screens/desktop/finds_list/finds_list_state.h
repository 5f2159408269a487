#pragma once
// What the finds list asks for: one FindQuery (search text, filters, sort, the page's offset)
// and the page, with the rules that move them. No widgets: the toolbar, the chips and the pager
// call the setters, the screen observes `changed` and reloads.
//
// Every setter stands for a person's action: it goes back to the first page and emits changed,
// even when the value is the one held (Enter in the search field searches again). Typing alone
// is kept without a signal; the next load reads it.
#include "database/app_database.h"

#include <QObject>
#include <QString>
#include <optional>

class FindsListState : public QObject {
    Q_OBJECT
public:
    static constexpr int kPageSize = 5;

    explicit FindsListState(QObject *parent = nullptr);

    // The query of the current page: kPageSize finds from page() * kPageSize.
    const FindQuery &query() const { return query_; }
    int page() const { return page_; }
    QString searchText() const { return query_.searchQuery.value_or(QString()); }
    const QString &sortBy() const { return query_.sortBy; }
    bool ascending() const { return query_.ascending; }
    const std::optional<QString> &material() const { return query_.materialFilter; }
    const std::optional<qint64> &category() const { return query_.categoryFilter; }
    bool favoritesOnly() const { return query_.favoritesOnly.value_or(false); }
    // Material, category or favourites; the search text is no filter.
    bool isFilterActive() const;

    // The text as typed: no page change, no signal.
    void setSearchText(const QString &text);
    // Enter or the field's clear button: the typed text is searched for.
    void search();
    // One of "discoveryDate", "name", "depth", "material".
    void setSort(const QString &key);
    void setAscending(bool ascending);
    void setMaterial(const std::optional<QString> &material);
    void setCategory(std::optional<qint64> categoryId);
    void setFavoritesOnly(bool on);
    // A filter menu choice: the active one again removes it, another one replaces it.
    void chooseMaterial(const QString &material);
    void chooseCategory(qint64 categoryId);
    // Material, category and favourites off; the search text stays.
    void clearFilters();
    // The refresh button: search text, material and category go; favourites and sort stay.
    void refresh();
    // Previous does nothing on the first page; whether there is a next page is the loaded
    // page's to say (the caller asks before).
    void nextPage();
    void previousPage();

    // After a page load: a page after the first that came back empty (the last full page
    // offered Next, or its last find went) steps back one page, without a signal, and true
    // says to load again. A failed load never steps.
    bool stepBack(bool pageEmpty, bool failed);

signals:
    void changed();

private:
    // The one way a change ends: the first page, then the signal.
    void fromFirstPage_();
    void setPage_(int page);

    FindQuery query_;
    int page_ = 0;
};
