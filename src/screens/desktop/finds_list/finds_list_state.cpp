/*
 * Keeps the finds list's FindQuery and its page number in step, and reports each change through
 * the changed signal. The setters each write one query field and then call fromFirstPage_, which
 * resets the page to 0 and emits changed; setSearchText alone stores text silently, and search
 * later turns it into a reload. nextPage and previousPage move one page and emit changed. stepBack
 * moves without a signal so the caller can reload itself. setPage_ writes the page and the offset
 * together, so the offset always equals page times kPageSize.
 */
#include "screens/desktop/finds_list/finds_list_state.h"

// The limit is fixed at kPageSize (5), and setPage_(0) sets offset 0, so the first query asks for
// finds 0 to 4; no changed is emitted during construction.
FindsListState::FindsListState(QObject *parent) : QObject(parent) {
    query_.limit = kPageSize;
    setPage_(0);
}

// favoritesOnly() reads the optional with value_or(false), so a reset favourites field counts as
// inactive here.
bool FindsListState::isFilterActive() const {
    return query_.materialFilter.has_value() || query_.categoryFilter.has_value() || favoritesOnly();
}

// An empty field becomes nullopt, so the query carries no search at all rather than a search for
// the empty string.
void FindsListState::setSearchText(const QString &text) {
    // Sent as typed: spaces only is a search for spaces.
    query_.searchQuery = text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The text was already stored by setSearchText; this only sends the list back to page 0 and emits
// changed, so the next load uses it.
void FindsListState::search() { fromFirstPage_(); }

void FindsListState::setSort(const QString &key) {
    query_.sortBy = key;
    fromFirstPage_();
}

void FindsListState::setAscending(bool ascending) {
    query_.ascending = ascending;
    fromFirstPage_();
}

void FindsListState::setMaterial(const std::optional<QString> &material) {
    query_.materialFilter = material;
    fromFirstPage_();
}

void FindsListState::setCategory(std::optional<qint64> categoryId) {
    query_.categoryFilter = categoryId;
    fromFirstPage_();
}

void FindsListState::setFavoritesOnly(bool on) {
    // The query asks for favourites only or for everything, never for non-favourites.
    query_.favoritesOnly = on ? std::optional<bool>(true) : std::nullopt;
    fromFirstPage_();
}

void FindsListState::chooseMaterial(const QString &material) {
    // Toggle by comparison: with "Iron" active, choosing "Iron" gives nullopt (filter off) and
    // choosing "Gold" replaces it; either way setMaterial returns to page 0.
    setMaterial(query_.materialFilter == material ? std::nullopt : std::optional<QString>(material));
}

void FindsListState::chooseCategory(qint64 categoryId) {
    setCategory(query_.categoryFilter == categoryId ? std::nullopt : std::optional<qint64>(categoryId));
}

void FindsListState::clearFilters() {
    query_.materialFilter.reset();
    query_.categoryFilter.reset();
    query_.favoritesOnly.reset();
    fromFirstPage_();
}

void FindsListState::refresh() {
    query_.searchQuery.reset();
    query_.materialFilter.reset();
    query_.categoryFilter.reset();
    fromFirstPage_();
}

// Example: page 2 (offset 10) becomes page 3 (offset 15) and emits changed; no upper bound is
// checked here.
void FindsListState::nextPage() {
    setPage_(page_ + 1);
    emit changed();
}

// On page 0 this returns before setPage_ and emits nothing, so no reload is asked for.
void FindsListState::previousPage() {
    if (page_ <= 0)
        return;
    setPage_(page_ - 1);
    emit changed();
}

// Example: page 3 loads empty without error, so the page becomes 2 (offset 10) and true is
// returned; on page 0 an empty result returns false, so an empty catalogue stays on the first
// page.
bool FindsListState::stepBack(bool pageEmpty, bool failed) {
    // A failed load shows its error instead of walking back through pages it cannot read.
    if (!pageEmpty || failed || page_ == 0)
        return false;
    setPage_(page_ - 1);
    return true;
}

void FindsListState::fromFirstPage_() {
    setPage_(0);
    emit changed();
}

// page is widened to qint64 before the multiply, so the offset is computed in 64 bits.
void FindsListState::setPage_(int page) {
    page_ = page;
    query_.offset = qint64(page) * kPageSize;
}
