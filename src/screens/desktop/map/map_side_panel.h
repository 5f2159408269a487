#pragma once
// The map's collapsible left panel: the finds count, the Tracks and Survey Areas tabs with one
// shared search, a row per track or area, and the two style menus at its foot. It holds no
// data of its own: the screen hands it the rows and acts on its signals.
#include "map/marker_painter.h"
#include "map/tile_provider.h"
#include "screens/desktop/map/map_list_row.h"
#include "screens/desktop/map/map_overlay_texts.h"
#include "screens/desktop/map/map_panel_tabs.h"

#include <QFrame>
#include <QList>

class AppLocalizations;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QVariantAnimation;
struct ShellColors;

class MapSidePanel : public QFrame {
    Q_OBJECT
public:
    // One tab per kind of overlay, in its order.
    enum Tab { TracksTab = int(MapOverlayKind::track), AreasTab = int(MapOverlayKind::area) };
    static constexpr int kOpenWidth = 280;
    static constexpr int kClosedWidth = 40;

    // Its colours until setColors() gives others.
    explicit MapSidePanel(const ShellColors &colors, QWidget *parent = nullptr);

    void setTexts(const AppLocalizations &l10n);
    void setColors(const ShellColors &colors);
    void setFindsCount(qint64 count);
    void setItems(MapOverlayKind kind, const QList<MapListItem> &items);
    void setTileStyle(MapTileStyle style);
    void setMarkerStyle(MarkerStyle style);

    bool isOpen() const { return open_; }
    void setOpen(bool open, bool animated = true);
    QString searchQuery() const { return query_; }
    int currentTab() const;
    // Rows shown in a tab (after the search).
    QList<MapListRow *> rows(Tab tab) const;
    QLabel *emptyLabel(Tab tab) const { return lists_[tab].empty; }
    QTabBar *tabBar() const { return tabs_; }
    // The panel's last stop in Tab order (what follows the panel is placed after it).
    QWidget *lastInTabOrder() const;
    QMenu *tileMenu() const { return tileMenu_; }
    QMenu *markerMenu() const { return markerMenu_; }

signals:
    void styleRequested(MapOverlayKind kind, qint64 id);
    void visibilityToggled(MapOverlayKind kind, qint64 id);
    void deleteRequested(MapOverlayKind kind, qint64 id);
    void flyRequested(MapOverlayKind kind, qint64 id);
    void tileStyleChosen(MapTileStyle style);
    void markerStyleChosen(MarkerStyle style);

private:
    int openWidth_() const;

    struct List {
        QScrollArea *scroll = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *column = nullptr;
        QLabel *empty = nullptr;
        QList<MapListRow *> rows;
        QList<MapListItem> items;
    };
    void refillList_(MapOverlayKind kind);
    // Rows are made as lists grow: each goes into the Tab order where it sits.
    void orderTabs_();
    void updateTabTexts_();
    void updateStyleButtons_();
    QWidget *makeList_(MapOverlayKind kind);

    bool open_ = true;
    QString query_;
    const AppLocalizations *l10n_ = nullptr;
    void applySheet_(const ShellColors &colors);

    const ShellColors *colors_ = nullptr;
    MapTileStyle tileStyle_ = MapTileStyle::osm;
    MarkerStyle markerStyle_ = MarkerStyle::circles;

    QVariantAnimation *widthAnimation_;
    QStackedWidget *modes_;
    QToolButton *expandButton_;
    QToolButton *collapseButton_;
    QLabel *placeIcon_;
    QLabel *countLabel_;
    MapPanelTabs *tabs_;
    QLineEdit *search_;
    QAction *searchIcon_;
    QStackedWidget *pages_;
    List lists_[2];
    QLabel *tileIcon_;
    QLabel *markerIcon_;
    QPushButton *tileButton_;
    QPushButton *markerButton_;
    QMenu *tileMenu_;
    QMenu *markerMenu_;
    qint64 findsCount_ = 0;
};
