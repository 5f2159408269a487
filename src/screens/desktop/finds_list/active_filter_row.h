#pragma once
// The row under the finds list's toolbar while a filter is on: a chip per active filter
// (favourites, material, category), each closed by its ×, and "Clear filters" at the end.
#include <QList>
#include <QWidget>

#include "database/tables/category.h"

class ActiveFilterChip;
class AppContext;
class FindsListState;
class QPushButton;

class ActiveFilterRow : public QWidget {
    Q_OBJECT
public:
    ActiveFilterRow(AppContext *context, FindsListState *state, QWidget *parent = nullptr);

    // The chips of the state's filters; the category chip names it among categories.
    void showState(const QList<Category> &categories);
    void retranslate();
    void restyle();

private:
    AppContext *context_;
    FindsListState *state_;
    ActiveFilterChip *favoritesChip_;
    ActiveFilterChip *materialChip_;
    ActiveFilterChip *categoryChip_;
    QPushButton *clearButton_;
};
