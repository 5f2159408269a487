#pragma once
// Page 5: the two-level category tree with the number of finds in each category; roots and
// subcategories are added, renamed and deleted here, and an empty catalogue can take the
// default tree. Store calls run synchronously on the UI thread; every change ends with a page
// load (the provider's reload, then one count per category).
#include <QHash>
#include <QList>
#include <QWidget>
#include <exception>
#include <memory>
#include <optional>

#include "database/tables/category.h"

class AppContext;
class AppDatabase;
class CenteredStateView;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class RootCategoryTile;
class Spinner;

class CategoriesDesktopScreen : public QWidget {
    Q_OBJECT
public:
    enum class View { Loading, Empty, Error, Tree };

    explicit CategoriesDesktopScreen(AppContext *context, QWidget *parent = nullptr);

    View view() const { return view_; }
    bool isLoading() const { return isLoading_; }
    // Category id -> finds (a root's own and its direct subcategories').
    const QHash<qint64, qint64> &findsCounts() const { return findsCounts_; }
    QList<RootCategoryTile *> tiles() const { return tiles_; }
    RootCategoryTile *tileFor(qint64 rootId) const;
    // The page data load; runs by itself after the first frame and after every change.
    void loadData();
    // How many page loads have run (each change ends with one).
    int loadCount() const { return loadCount_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void retranslate();
    void restyle();
    void buildTreePage_(QWidget *page);
    void syncTiles_();
    void showView_(View view);
    void refreshEmptyState_();
    void showCategoryDialog_(const std::optional<Category> &existing, std::optional<qint64> parentId,
                             const std::optional<QString> &parentName);
    void saveCategory_(const std::optional<Category> &existing, std::optional<qint64> parentId, const QString &name);
    void confirmDelete_(const Category &category);
    void deleteCategory_(qint64 id);
    void loadDefaults_();
    void reportFailure_(const std::exception &error);
    std::shared_ptr<AppDatabase> database_();

    AppContext *context_;
    QStackedWidget *stack_;
    Spinner *spinner_;
    CenteredStateView *state_;
    QWidget *treePage_;
    QLabel *headerIcon_;
    QLabel *rootCount_;
    QPushButton *addButton_;
    QScrollArea *scroll_;
    QVBoxLayout *tilesLayout_;
    QList<RootCategoryTile *> tiles_;
    QHash<qint64, qint64> findsCounts_;
    QString loadError_;
    View view_ = View::Loading;
    bool isLoading_ = true;
    bool started_ = false;
    bool seeding_ = false;
    int loadCount_ = 0;
};
