/*
 * Builds the map's side panel and keeps it in step with what the screen hands it. One stack
 * switches between the open page (header, tabs over one list per overlay kind, search, style
 * drop-downs) and a narrow strip with an expand button. A QVariantAnimation resizes the panel
 * between the two widths. setItems stores each kind's items, and refillList_ shows those matching
 * the search, reusing row widgets. Actions on rows come back out as signals tagged with the kind.
 * setTexts and setColors may come in either order: the work that needs both waits until each has
 * been given.
 */
#include "screens/desktop/map/map_side_panel.h"

#include "l10n/app_localizations.h"
#include "screens/desktop/map/color_dot_button.h"
#include "screens/desktop/map/map_panel_tabs.h"
#include "screens/desktop/map/toggle_switch.h"
#include "utils/icon_font.h"
#include "utils/type_scale.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_menu.h"

#include <QAction>
#include <functional>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {
// A value outside the enum falls past the switch and gets the first style's icon.
QString tileIconName(MapTileStyle s) {
    switch (s) {
    case MapTileStyle::osm: return QStringLiteral("map");
    case MapTileStyle::openTopo: return QStringLiteral("terrain");
    case MapTileStyle::esriSatellite: return QStringLiteral("satellite");
    }
    return QStringLiteral("map");
}
QString markerIconName(MarkerStyle s) {
    switch (s) {
    case MarkerStyle::circles: return QStringLiteral("circle");
    case MarkerStyle::pins: return QStringLiteral("location_on");
    case MarkerStyle::dots: return QStringLiteral("fiber_manual_record");
    }
    return QStringLiteral("circle");
}
QString tileLabel(const AppLocalizations &t, MapTileStyle s) {
    switch (s) {
    case MapTileStyle::osm: return t.mapTileOsm();
    case MapTileStyle::openTopo: return t.mapTileOpenTopo();
    case MapTileStyle::esriSatellite: return t.mapTileSatellite();
    }
    return {};
}
QString markerLabel(const AppLocalizations &t, MarkerStyle s) {
    switch (s) {
    case MarkerStyle::circles: return t.mapMarkerCircles();
    case MarkerStyle::pins: return t.mapMarkerPins();
    case MarkerStyle::dots: return t.mapMarkerDots();
    }
    return {};
}
// The order of these arrays is the order of the menu rows, and the index a row reports back is
// looked up in them.
constexpr MapTileStyle kTileStyles[] = {MapTileStyle::osm, MapTileStyle::openTopo, MapTileStyle::esriSatellite};
constexpr MarkerStyle kMarkerStyles[] = {MarkerStyle::circles, MarkerStyle::pins, MarkerStyle::dots};
constexpr int kStyleRowHeight = 48;
// The arrow label is found again by this object name when the style buttons are redrawn.
const QString kArrowName = QStringLiteral("styleMenuArrow");

// One row per value of a style menu: its icon (primary for the current value) and its label.
struct StyleRow {
    QString value;
    QString icon;
    QString label;
    bool current;
};

// Builds a fresh column of MenuItemButtons on every call and passes it to WidgetMenu::setContent.
// Each button's click closes the menu and then reports its row index to chosen.
void fillStyleMenu(QMenu *menu, const QWidget *button, const QList<StyleRow> &rows, const ShellColors &c,
                   const std::function<void(int)> &chosen) {
    auto *column = new QWidget();
    column->setObjectName(menu->objectName() + QStringLiteral("Items"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (int i = 0; i < rows.size(); ++i) {
        const StyleRow &r = rows[i];
        auto *b = new MenuItemButton(r.value, column);
        b->setObjectName(menu->objectName() + QStringLiteral("Item_") + r.value);
        b->setCheckMarkShown(false);
        b->setLook(r.icon, r.current ? c.primary : c.onSurfaceVariant, r.label, 14, QFont::Normal, c.onSurface,
                   r.current, c.primary);
        b->setFixedHeight(kStyleRowHeight);
        // With the menu as the connection's context, the click is dropped once the menu is gone.
        // The row index is copied into the lambda.
        QObject::connect(b, &MenuItemButton::clicked, menu, [menu, i, chosen] {
            menu->close();
            chosen(i);
        });
        l->addWidget(b);
    }
    // At least as wide as the button, with 200 as the floor: a 150 px button gives 200, a 260 px
    // one gives 260.
    column->setMinimumWidth(std::max(button->width(), 200));
    WidgetMenu::setContent(menu, column, 10000);
}
}  // namespace

MapSidePanel::MapSidePanel(const ShellColors &colors, QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("mapSidePanel"));
    applySheet_(colors);
    setFixedWidth(openWidth_());
    setAutoFillBackground(false);
    widthAnimation_ = new QVariantAnimation(this);
    widthAnimation_->setDuration(250);
    widthAnimation_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(widthAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { setFixedWidth(v.toInt()); });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    modes_ = new QStackedWidget(this);
    outer->addWidget(modes_);

    // -- open --
    auto *openPage = new QWidget(modes_);
    openPage->setMinimumWidth(openWidth_());  // clipped, not squeezed, while the width animates
    auto *column = new QVBoxLayout(openPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QWidget(openPage);
    header->setObjectName(QStringLiteral("mapPanelHeader"));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 8, 4, 8);
    placeIcon_ = new QLabel(header);
    headerRow->addWidget(placeIcon_);
    countLabel_ = new QLabel(header);
    countLabel_->setObjectName(QStringLiteral("mapFindsCountLabel"));
    countLabel_->setTextFormat(Qt::PlainText);
    headerRow->addWidget(countLabel_, 1);
    collapseButton_ = new QToolButton(header);
    collapseButton_->setObjectName(QStringLiteral("mapPanelCollapseButton"));
    collapseButton_->setAutoRaise(true);
    collapseButton_->setFixedSize(28, 28);
    connect(collapseButton_, &QToolButton::clicked, this, [this] { setOpen(false); });
    headerRow->addWidget(collapseButton_);
    column->addWidget(header);
    auto line = [&](QWidget *in) {
        auto *l = new QFrame(in);
        l->setFrameShape(QFrame::HLine);
        l->setObjectName(QStringLiteral("mapPanelLine"));
        return l;
    };
    column->addWidget(line(openPage));

    tabs_ = new MapPanelTabs(openPage);
    tabs_->setObjectName(QStringLiteral("mapPanelTabs"));
    // Two empty tabs in kMapOverlayKinds order, so index 0 is tracks and 1 areas, matching the
    // pages and the lists_ slots. Their texts come from setTexts.
    tabs_->addTab(QString());
    tabs_->addTab(QString());
    tabs_->setExpanding(true);
    // At a large font size the two tabs share the panel's width, their texts shortened.
    tabs_->setElideMode(Qt::ElideRight);
    tabs_->setUsesScrollButtons(false);
    tabs_->setDrawBase(false);
    column->addWidget(tabs_);

    auto *searchBox = new QWidget(openPage);
    auto *searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(8, 8, 8, 4);
    search_ = new QLineEdit(searchBox);
    search_->setObjectName(QStringLiteral("mapSearchField"));
    search_->setClearButtonEnabled(true);
    // Kept so that setColors can give it the search icon and setTexts its name.
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchRow->addWidget(search_);
    column->addWidget(searchBox);
    // Both lists are filtered on every keystroke, not only the visible one, so switching tabs
    // shows a list already filtered.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString &text) {
        query_ = text;
        for (MapOverlayKind kind : kMapOverlayKinds)
            refillList_(kind);
    });

    pages_ = new QStackedWidget(openPage);
    for (MapOverlayKind kind : kMapOverlayKinds)
        pages_->addWidget(makeList_(kind));
    column->addWidget(pages_, 1);
    // Tab index and page index are the same, so the tab signal can drive the stack directly.
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);

    column->addWidget(line(openPage));
    auto *styles = new QWidget(openPage);
    auto *styleColumn = new QVBoxLayout(styles);
    styleColumn->setContentsMargins(12, 8, 12, 10);
    styleColumn->setSpacing(6);
    // Builds one icon-and-drop-down row and writes its icon, button and menu back through the
    // reference parameters into the panel's members.
    auto styleRow = [&](QLabel *&icon, QPushButton *&button, QMenu *&menu, const char *name) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        icon = new QLabel(styles);
        row->addWidget(icon);
        button = new QPushButton(styles);
        button->setObjectName(QString::fromLatin1(name));
        button->setCursor(Qt::PointingHandCursor);
        // The drop-down arrow at the box's end; the menu opens below the box.
        auto *inside = new QHBoxLayout(button);
        inside->setContentsMargins(0, 0, 4, 0);
        inside->addStretch(1);
        auto *arrow = new QLabel(button);
        arrow->setObjectName(kArrowName);
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(arrow);
        // The menu's object name is the button's with Button replaced by Menu, for example
        // tileStyleButton gives tileStyleMenu. fillStyleMenu builds its item names from it.
        menu = WidgetMenu::make(button, QString::fromLatin1(name).replace(QStringLiteral("Button"), QStringLiteral("Menu")));
        WidgetMenu::setOpener(menu, button);
        connect(button, &QPushButton::clicked, menu, [this, button, menu] {
            updateStyleButtons_();  // as wide as the box is now
            menu->popup(button->mapToGlobal(QPoint(0, button->height())));
        });
        row->addWidget(button, 1);
        styleColumn->addLayout(row);
    };
    styleRow(tileIcon_, tileButton_, tileMenu_, "tileStyleButton");
    styleRow(markerIcon_, markerButton_, markerMenu_, "markerStyleButton");
    column->addWidget(styles);
    modes_->addWidget(openPage);

    // -- collapsed --
    auto *strip = new QWidget(modes_);
    auto *stripColumn = new QVBoxLayout(strip);
    stripColumn->setContentsMargins(2, 8, 2, 0);
    expandButton_ = new QToolButton(strip);
    expandButton_->setObjectName(QStringLiteral("mapPanelExpandButton"));
    expandButton_->setFixedSize(36, 36);
    connect(expandButton_, &QToolButton::clicked, this, [this] { setOpen(true); });
    stripColumn->addWidget(expandButton_, 0, Qt::AlignHCenter);
    stripColumn->addStretch();
    modes_->addWidget(strip);
}

QWidget *MapSidePanel::makeList_(MapOverlayKind kind) {
    const bool tracks = kind == MapOverlayKind::track;
    // Fills this kind's lists_ slot and returns the scroll area for the page stack.
    List &l = lists_[int(kind)];
    l.scroll = new QScrollArea(this);
    l.scroll->setObjectName(tracks ? QStringLiteral("mapTracksList") : QStringLiteral("mapAreasList"));
    l.scroll->setWidgetResizable(true);
    l.scroll->setFrameShape(QFrame::NoFrame);
    l.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l.body = new QWidget(l.scroll);
    l.body->setObjectName(QStringLiteral("mapListBody"));
    l.column = new QVBoxLayout(l.body);
    l.column->setContentsMargins(4, 4, 4, 4);
    l.column->setSpacing(0);
    l.empty = new QLabel(l.body);
    l.empty->setObjectName(tracks ? QStringLiteral("mapTracksEmpty") : QStringLiteral("mapAreasEmpty"));
    l.empty->setTextFormat(Qt::PlainText);
    l.empty->setAlignment(Qt::AlignCenter);
    l.empty->setWordWrap(true);
    // The empty label sits before the trailing stretch, and rows are inserted at index
    // rows.size(), which keeps them above it.
    l.column->addWidget(l.empty, 1);
    l.column->addStretch();
    l.scroll->setWidget(l.body);
    return l.scroll;
}

// Wider as text grows, so the tabs and rows keep their texts.
int MapSidePanel::openWidth_() const { return qRound(kOpenWidth * TypeScale::growth(this)); }

void MapSidePanel::setOpen(bool open, bool animated) {
    // A call with the current state does nothing, so an animation already heading there is not
    // restarted.
    if (open_ == open)
        return;
    open_ = open;
    if (open)
        modes_->setCurrentIndex(0);
    // Stopping first lets a reversal start from the current, half-animated width.
    widthAnimation_->stop();
    // The open width is worked out on each call, so a text-size change since the last opening is
    // taken up.
    const int target = open ? openWidth_() : kClosedWidth;
    auto finish = [this] { modes_->setCurrentIndex(open_ ? 0 : 1); };
    if (!animated) {
        setFixedWidth(target);
        finish();
        return;
    }
    widthAnimation_->setStartValue(width());
    widthAnimation_->setEndValue(target);
    // Earlier finished connections are dropped so only one finish runs. finish reads open_, so it
    // follows the latest state either way.
    disconnect(widthAnimation_, &QVariantAnimation::finished, this, nullptr);
    connect(widthAnimation_, &QVariantAnimation::finished, this, finish);
    widthAnimation_->start();
    (open ? collapseButton_ : expandButton_)->setFocus();
}

int MapSidePanel::currentTab() const { return tabs_->currentIndex(); }

QList<MapListRow *> MapSidePanel::rows(Tab tab) const {
    QList<MapListRow *> out;
    // Only rows that show an item are returned; hidden rows are spares that refillList_ keeps.
    for (MapListRow *r : lists_[tab].rows)
        if (!r->isHidden())
            out << r;
    return out;
}

void MapSidePanel::setTexts(const AppLocalizations &l10n) {
    l10n_ = &l10n;
    search_->setPlaceholderText(l10n.mapSidePanelSearch());
    search_->setAccessibleName(l10n.mapSidePanelSearch());
    // The line edit's icon buttons take their names from their actions.
    searchIcon_->setText(l10n.mapSidePanelSearch());
    // The clear button's action is Qt's own and is found by its object name; if no action has that
    // name, these texts are not set.
    if (auto *clear = search_->findChild<QAction *>(QStringLiteral("_q_qlineeditclearaction"))) {
        clear->setText(l10n.desktopFindsClearSearch());
        clear->setToolTip(l10n.desktopFindsClearSearch());
    }
    collapseButton_->setToolTip(l10n.desktopMapClose());
    collapseButton_->setAccessibleName(l10n.desktopMapClose());
    const QString panelName = l10n.mapSidePanelTracks() + QStringLiteral(" / ") + l10n.mapSidePanelProspections();
    expandButton_->setToolTip(panelName);
    expandButton_->setAccessibleName(panelName);
    tileButton_->setToolTip(l10n.mapTileStyle());
    tileButton_->setAccessibleName(l10n.mapTileStyle());
    markerButton_->setToolTip(l10n.mapMarkerStyle());
    markerButton_->setAccessibleName(l10n.mapMarkerStyle());
    // Run again with the stored count, so the label takes the new language's word.
    setFindsCount(findsCount_);
    updateTabTexts_();
    updateStyleButtons_();
    for (MapOverlayKind kind : kMapOverlayKinds)
        refillList_(kind);
}

// Set before the children exist, the sheet is taken up as each is polished; set again later, it
// would restyle every child already there.
void MapSidePanel::applySheet_(const ShellColors &colors) {
    // Colours go into the sheet as rgba(...) text, because QColor::name() drops the alpha; the
    // 0.95 and 0.5 are written out literally.
    QColor surface = colors.surface;
    surface.setAlphaF(0.95);
    QColor border = colors.outline;
    border.setAlphaF(0.5);
    QColor lineColor = colors.outlineVariant;
    // The six-argument arg fills %1 to %6 and leaves %7 for the second arg, the font size from
    // TypeScale.
    const QString sheet = QStringLiteral(
        "#mapSidePanel { background: %1; border-right: 1px solid %5; }"
        "#mapListBody { background: transparent; }"
        "QScrollArea { background: transparent; }"
        "#mapPanelLine { color: %5; }"
        "#mapFindsCountLabel { font-weight: bold; font-size: %7; color: %2; }"
        "#mapSearchField { border: 1px solid %3; border-radius: 8px; padding: 4px 6px; }"
        "#mapSearchField:focus { border: 2px solid %6; padding: 3px 5px; }"
        "#mapPanelExpandButton { background: %4; border: none; border-radius: 8px; }"
        "#tileStyleButton, #markerStyleButton { text-align: left; border: 1px solid %3;"
        " border-radius: 6px; padding: 4px 28px 4px 8px; background: transparent; color: %2; }"
        "#tileStyleButton:focus, #markerStyleButton:focus { border: 2px solid %6;"
        " padding: 3px 27px 3px 7px; }")
        .arg(QStringLiteral("rgba(%1,%2,%3,0.95)").arg(surface.red()).arg(surface.green()).arg(surface.blue()),
             colors.onSurface.name(),
             QStringLiteral("rgba(%1,%2,%3,0.5)").arg(border.red()).arg(border.green()).arg(border.blue()),
             colors.primaryContainer.name(), lineColor.name(), colors.primary.name())
        .arg(TypeScale::css(14));
    // Skipped when unchanged, so a setColors with the same colours does not restyle the children.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

void MapSidePanel::setColors(const ShellColors &colors) {
    // Only a pointer is kept, and rows made later read it, so the ShellColors passed must outlive
    // the panel; the same holds for l10n_ in setTexts.
    colors_ = &colors;
    applySheet_(colors);
    placeIcon_->setPixmap(IconFont::pixmap(QStringLiteral("place"), 20, colors.primary, devicePixelRatioF()));
    collapseButton_->setIcon(IconFont::icon(QStringLiteral("chevron_left"), 20, colors.onSurface));
    FocusRing::attach(collapseButton_, colors.primary, collapseButton_->width() / 2.0);
    FocusRing::attach(expandButton_, colors.primary, 8);
    tabs_->setFocusColor(colors.primary);
    expandButton_->setIcon(IconFont::icon(QStringLiteral("chevron_right"), 24, colors.onPrimaryContainer));
    expandButton_->setIconSize(QSize(24, 24));
    searchIcon_->setIcon(IconFont::icon(QStringLiteral("search"), 18, colors.onSurfaceVariant));
    tileIcon_->setPixmap(IconFont::pixmap(QStringLiteral("layers"), 18, colors.onSurfaceVariant, devicePixelRatioF()));
    markerIcon_->setPixmap(IconFont::pixmap(QStringLiteral("location_on"), 18, colors.onSurfaceVariant, devicePixelRatioF()));
    for (List &l : lists_) {
        l.empty->setStyleSheet(QStringLiteral("color: %1; font-size: %2; padding: 24px;").arg(colors.greyText().name(), TypeScale::css(13)));
        for (MapListRow *r : l.rows)
            r->setColors(colors);
    }
    updateStyleButtons_();
}

void MapSidePanel::setFindsCount(qint64 count) {
    findsCount_ = count;
    // Before setTexts there is no wording yet, so only the count is stored, and setTexts writes
    // the label.
    if (l10n_)
        countLabel_->setText(QString::number(count) + QLatin1Char(' ') + l10n_->desktopMapFindsCount());
}

void MapSidePanel::updateTabTexts_() {
    if (!l10n_)
        return;
    // The counts are of every row, whatever the search.
    for (MapOverlayKind kind : kMapOverlayKinds)
        tabs_->setTabText(int(kind), MapOverlayTexts(kind, *l10n_).tab() + QStringLiteral(" (") +
                                         QString::number(lists_[int(kind)].items.size()) + QLatin1Char(')'));
}

void MapSidePanel::setItems(MapOverlayKind kind, const QList<MapListItem> &items) {
    lists_[int(kind)].items = items;
    updateTabTexts_();
    refillList_(kind);
}

void MapSidePanel::refillList_(MapOverlayKind kind) {
    List &l = lists_[int(kind)];
    // Matching is a lower-cased substring test on the name; an empty query shows every item.
    const QString needle = query_.toLower();
    QList<const MapListItem *> shown;
    for (const MapListItem &item : l.items)
        if (needle.isEmpty() || item.name.toLower().contains(needle))
            shown << &item;
    // Rows are kept and refilled; only a longer list makes new ones.
    bool newRows = false;
    // Rows are never deleted. With 5 rows and 3 matches, rows 3 and 4 are hidden; only when 7
    // match are two new rows made.
    while (l.rows.size() < shown.size()) {
        auto *row = new MapListRow(l.body);
        if (colors_)
            row->setColors(*colors_);
        // Inserted at its own index, so the rows stay in order above the empty label and the
        // trailing stretch.
        l.column->insertWidget(l.rows.size(), row);
        connect(row, &MapListRow::styleRequested, this, [this, kind](qint64 id) { emit styleRequested(kind, id); });
        connect(row, &MapListRow::visibilityToggled, this, [this, kind](qint64 id) { emit visibilityToggled(kind, id); });
        connect(row, &MapListRow::deleteRequested, this, [this, kind](qint64 id) { emit deleteRequested(kind, id); });
        connect(row, &MapListRow::flyRequested, this, [this, kind](qint64 id) { emit flyRequested(kind, id); });
        l.rows << row;
        newRows = true;
    }
    // The tab chain is rebuilt only when rows were added, since hidden rows keep their place in
    // it.
    if (newRows)
        orderTabs_();
    const std::optional<MapOverlayTexts> texts =
        l10n_ ? std::optional<MapOverlayTexts>(std::in_place, kind, *l10n_) : std::nullopt;
    for (int i = 0; i < l.rows.size(); ++i) {
        MapListRow *row = l.rows[i];
        if (i < shown.size()) {
            row->setItem(*shown[i], texts ? texts->styleHint() : QString());
            if (texts)
                row->deleteButton()->setToolTip(texts->deleteConfirm());
            // The delete button's name is its tooltip plus the item's name, so a screen reader can
            // tell the rows' buttons apart. Before setTexts the tooltip may still be empty.
            row->deleteButton()->setAccessibleName(row->deleteButton()->toolTip() + QLatin1Char(' ') + shown[i]->name);
            row->show();
        } else {
            row->hide();
        }
    }
    l.empty->setVisible(shown.isEmpty());
    // When the search matches nothing an em dash is shown, not the no-items text.
    if (shown.isEmpty() && texts)
        l.empty->setText(!query_.isEmpty() ? QStringLiteral("\u2014") : texts->emptyList());
}

// The last widget of the chain that orderTabs_ builds.
QWidget *MapSidePanel::lastInTabOrder() const { return expandButton_; }

void MapSidePanel::orderTabs_() {
    // Every row's widgets go in, hidden rows too; Qt's focus chain passes over hidden widgets.
    QList<QWidget *> chain{search_};
    for (const List &l : lists_)
        for (MapListRow *r : l.rows)
            chain << r << r->dot() << r->visibilitySwitch() << r->deleteButton();
    chain << tileButton_ << markerButton_ << expandButton_;
    // Each neighbouring pair is linked, giving search, then the rows in list order, the two style
    // buttons, and the expand button.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void MapSidePanel::setTileStyle(MapTileStyle style) {
    tileStyle_ = style;
    updateStyleButtons_();
}

void MapSidePanel::setMarkerStyle(MarkerStyle style) {
    markerStyle_ = style;
    updateStyleButtons_();
}

// Needs both texts and colours. Whichever of setTexts and setColors comes first returns here, and
// the second does the work.
void MapSidePanel::updateStyleButtons_() {
    if (!l10n_ || !colors_)
        return;
    const ShellColors &c = *colors_;
    tileButton_->setText(tileLabel(*l10n_, tileStyle_));
    tileButton_->setIcon(IconFont::icon(tileIconName(tileStyle_), 18, c.primary));
    markerButton_->setText(markerLabel(*l10n_, markerStyle_));
    markerButton_->setIcon(IconFont::icon(markerIconName(markerStyle_), 18, c.primary));
    for (QPushButton *b : {tileButton_, markerButton_})
        if (auto *arrow = b->findChild<QLabel *>(kArrowName))
            arrow->setPixmap(IconFont::pixmap(QStringLiteral("arrow_drop_down"), 20, c.onSurface, devicePixelRatioF()));
    // Filled ahead, so the menus are ready however they are opened.
    QList<StyleRow> tiles;
    // Each row's value is the enum's integer, which ends up in the item's object name.
    for (MapTileStyle s : kTileStyles)
        tiles << StyleRow{QString::number(int(s)), tileIconName(s), tileLabel(*l10n_, s), s == tileStyle_};
    // The callback sets the style before emitting, and setTileStyle refills both menus through
    // updateStyleButtons_.
    fillStyleMenu(tileMenu_, tileButton_, tiles, c, [this](int i) {
        setTileStyle(kTileStyles[i]);
        emit tileStyleChosen(kTileStyles[i]);
    });
    QList<StyleRow> markers;
    for (MarkerStyle s : kMarkerStyles)
        markers << StyleRow{QString::number(int(s)), markerIconName(s), markerLabel(*l10n_, s), s == markerStyle_};
    fillStyleMenu(markerMenu_, markerButton_, markers, c, [this](int i) {
        setMarkerStyle(kMarkerStyles[i]);
        emit markerStyleChosen(kMarkerStyles[i]);
    });
}
