#pragma once
// The finds list's toolbar: search field, refresh, sort box with its direction, filter box,
// favourites and the two exports, with the sort and filter menus. Its controls change the list's
// state; showState() shows what the state holds.
#include <QList>
#include <QStringList>
#include <QWidget>

#include "database/tables/category.h"

class AppContext;
class FindsListState;
class MenuBoxButton;
class QAction;
class QLineEdit;
class QMenu;
class QToolButton;

class FindsToolbar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kFilterMenuMaxHeight = 480;

    FindsToolbar(AppContext *context, FindsListState *state, QWidget *parent = nullptr);

    // The filter menu's materials and categories (tree order).
    void setFilterValues(const QStringList &materials, const QList<Category> &categories);
    void showState();
    void retranslate();
    void restyle();

    // Opens the sort or filter menu under its button (not blocking).
    void openSortMenu();
    void openFilterMenu();
    QMenu *sortMenu() const { return sortMenu_; }
    QMenu *filterMenu() const { return filterMenu_; }

signals:
    // A key typed in the search field (nothing is searched until Enter).
    void searchEdited();
    void exportCsvRequested();
    void exportPdfRequested();

private:
    QString sortLabel_() const;
    void fillSortMenu_();
    void fillFilterMenu_();

    AppContext *context_;
    FindsListState *state_;
    QStringList materials_;
    QList<Category> categories_;
    QLineEdit *searchField_;
    QAction *searchIcon_;
    QAction *searchClear_;
    QToolButton *refreshButton_;
    MenuBoxButton *sortButton_;
    QToolButton *directionButton_;
    MenuBoxButton *filterButton_;
    QToolButton *favoritesButton_;
    QToolButton *csvButton_;
    QToolButton *pdfButton_;
    QMenu *sortMenu_;
    QMenu *filterMenu_;
};
