/*
 * Builds the finds list's toolbar row and the sort and filter menus it opens. Most controls write
 * straight into FindsListState (search text, sort key, direction, favourites, material, category,
 * refresh), while the two export buttons only emit request signals. showState reads the state back
 * into the controls, so the owner should call it after each state change. Both menus are created
 * once in the constructor and refilled from scratch on each opening, from kSortItems and from the
 * values last given to setFilterValues, then handed to WidgetMenu.
 */
#include "screens/desktop/finds_list/finds_toolbar.h"

#include <functional>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>
#include <utility>

#include "l10n/app_localizations.h"
#include "screens/desktop/finds_list/finds_list_state.h"
#include "screens/desktop/finds_list/list_palette.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/menu_box_button.h"
#include "widgets/desktop/menu_item_button.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_helpers.h"
#include "widgets/desktop/widget_menu.h"

using namespace ListPalette;

namespace {

// One sort choice: the key stored in the state, the icon name, and a pointer to the localisation
// getter, so its label is read in the current language each time.
struct SortItem {
    const char *key;
    const char *icon;
    QString (AppLocalizations::*label)() const;
};
// The order here is the order of the sort menu's rows; sortLabel_ searches the same table.
const SortItem kSortItems[] = {
    {"discoveryDate", "calendar_today", &AppLocalizations::desktopFindsSortByDate},
    {"name", "text_fields", &AppLocalizations::desktopFindsSortByName},
    {"depth", "vertical_align_bottom", &AppLocalizations::desktopFindsSortByDepth},
    {"material", "category", &AppLocalizations::desktopFindsSortByMaterial},
};

// A menu's column of rows, without margins or gaps; the menu takes it over.
std::pair<QWidget *, QVBoxLayout *> menuColumn(const QString &name) {
    // Created without a parent; WidgetMenu::setContent gives it one.
    auto *column = new QWidget();
    column->setObjectName(name);
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return {column, l};
}

}  // namespace

FindsToolbar::FindsToolbar(AppContext *context, FindsListState *state, QWidget *parent)
    : QWidget(parent), context_(context), state_(state) {
    setObjectName(QStringLiteral("findsToolbar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // Each icon button is appended to the row as it is made, so the row's order is the order of
    // the calls below.
    auto iconButton = [this, row](const char *name) {
        QToolButton *b = iconToolButton(this, QString::fromLatin1(name), 24);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };

    searchField_ = new QLineEdit(this);
    searchField_->setObjectName(QStringLiteral("searchField"));
    // Both line-edit actions start with empty icons; restyle draws them.
    searchIcon_ = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchClear_ = searchField_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchClear_->setObjectName(QStringLiteral("searchClearButton"));
    searchClear_->setVisible(false);
    // Typing only shows or hides the clear button; Enter or the clear button searches.
    connect(searchField_, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Only stores the text in the state; nothing is loaded here.
        state_->setSearchText(text);
        // Also fires for the clear() calls below, but not for showState's setText, which runs
        // under a signal blocker.
        emit searchEdited();
    });
    connect(searchField_, &QLineEdit::returnPressed, state_, &FindsListState::search);
    connect(searchClear_, &QAction::triggered, this, [this] {
        // clear() emits textChanged first, so the state already holds an empty text when search()
        // runs.
        searchField_->clear();
        state_->search();
    });
    row->addWidget(searchField_, 1);

    refreshButton_ = iconButton("refreshButton");
    connect(refreshButton_, &QToolButton::clicked, this, [this] {
        // The same order as above: the state's search text is emptied before refresh().
        searchField_->clear();
        state_->refresh();
    });

    sortButton_ = new MenuBoxButton(QStringLiteral("sort"), this);
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    connect(sortButton_, &MenuBoxButton::clicked, this, &FindsToolbar::openSortMenu);
    row->addWidget(sortButton_);

    directionButton_ = iconButton("sortDirectionButton");
    // Toggles from the state's current direction, not from anything the button holds.
    connect(directionButton_, &QToolButton::clicked, this, [this] { state_->setAscending(!state_->ascending()); });

    filterButton_ = new MenuBoxButton(QStringLiteral("filter_list"), this);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    connect(filterButton_, &MenuBoxButton::clicked, this, &FindsToolbar::openFilterMenu);
    row->addWidget(filterButton_);

    favoritesButton_ = iconButton("favoritesButton");
    // Checkable only for its look; the click flips the state's flag and showState sets the checked
    // mark back to match it.
    favoritesButton_->setCheckable(true);
    connect(favoritesButton_, &QToolButton::clicked, this,
            [this] { state_->setFavoritesOnly(!state_->favoritesOnly()); });

    csvButton_ = iconButton("exportCsvButton");
    connect(csvButton_, &QToolButton::clicked, this, &FindsToolbar::exportCsvRequested);
    pdfButton_ = iconButton("exportPdfButton");
    connect(pdfButton_, &QToolButton::clicked, this, &FindsToolbar::exportPdfRequested);

    // Each menu is tied to the button that opens it; its content is filled only when it opens.
    sortMenu_ = WidgetMenu::make(this, QStringLiteral("sortMenu"));
    WidgetMenu::setOpener(sortMenu_, sortButton_);
    filterMenu_ = WidgetMenu::make(this, QStringLiteral("filterMenu"));
    WidgetMenu::setOpener(filterMenu_, filterButton_);
    // The scroll height inside is reduced by the menu's own padding in fillFilterMenu_.
    filterMenu_->setMaximumHeight(kFilterMenuMaxHeight);
}

void FindsToolbar::setFilterValues(const QStringList &materials, const QList<Category> &categories) {
    // Only stored: the filter menu shows these values the next time it opens.
    materials_ = materials;
    categories_ = categories;
}

QString FindsToolbar::sortLabel_() const {
    const QString &key = state_->sortBy();
    // Linear search of the four keys; an unknown or empty key falls through to the date label
    // below.
    for (const SortItem &item : kSortItems)
        if (key == QLatin1String(item.key))
            return (context_->l10n().*item.label)();
    return context_->l10n().desktopFindsSortByDate();
}

void FindsToolbar::showState() {
    const AppLocalizations &t = context_->l10n();
    // The field shows the state's search text (typing keeps the two alike).
    if (searchField_->text() != state_->searchText()) {
        const QSignalBlocker quiet(searchField_);
        searchField_->setText(state_->searchText());
    }
    // The clear button appears only while the field holds text.
    searchClear_->setVisible(!searchField_->text().isEmpty());
    sortButton_->setText(sortLabel_());
    sortButton_->setAccessibleName(sortLabel_());
    // The box's size hint depends on its text, so the layout is told to ask again.
    sortButton_->updateGeometry();
    const ShellColors &c = context_->colors();
    const bool ascending = state_->ascending();
    directionButton_->setIcon(IconFont::icon(ascending ? QStringLiteral("arrow_upward") : QStringLiteral("arrow_downward"),
                                             24, c.onSurfaceVariant));
    const QString dir = ascending ? t.desktopFindsAscending() : t.desktopFindsDescending();
    directionButton_->setToolTip(dir);
    directionButton_->setAccessibleName(dir);
    // The filter box is highlighted while any material, category or favourites filter is on, as
    // the state reports it.
    filterButton_->setHighlighted(state_->isFilterActive());
    const bool favourites = state_->favoritesOnly();
    favoritesButton_->setChecked(favourites);
    // On: a filled amber star; off: an outlined star in the variant colour.
    favoritesButton_->setIcon(favourites ? IconFont::icon(QStringLiteral("star"), 24, kAmber)
                                         : IconFont::icon(QStringLiteral("star_border"), 24, c.onSurfaceVariant));
}

void FindsToolbar::retranslate() {
    const AppLocalizations &t = context_->l10n();
    searchField_->setPlaceholderText(t.desktopFindsSearchHint());
    searchField_->setAccessibleName(t.desktopFindsSearchHint());
    // The line edit's icon buttons take their names from these actions.
    searchIcon_->setText(t.desktopFindsSearchHint());
    searchClear_->setText(t.desktopFindsClearSearch());
    searchClear_->setToolTip(t.desktopFindsClearSearch());
    refreshButton_->setToolTip(t.desktopFindsRefresh());
    refreshButton_->setAccessibleName(t.desktopFindsRefresh());
    // The filter box's text changes with the language, so its geometry is refreshed like the sort
    // box's.
    filterButton_->setText(t.desktopFindsFilter());
    filterButton_->setAccessibleName(t.desktopFindsFilter());
    filterButton_->updateGeometry();
    favoritesButton_->setToolTip(t.desktopFindsFavorites());
    favoritesButton_->setAccessibleName(t.desktopFindsFavorites());
    csvButton_->setToolTip(t.desktopFindsExport());
    csvButton_->setAccessibleName(t.desktopFindsExport());
    pdfButton_->setToolTip(t.desktopFindsExportPdf());
    pdfButton_->setAccessibleName(t.desktopFindsExportPdf());
}

void FindsToolbar::restyle() {
    const ShellColors &c = context_->colors();
    searchIcon_->setIcon(IconFont::icon(QStringLiteral("search"), 20, c.onSurfaceVariant));
    searchClear_->setIcon(IconFont::icon(QStringLiteral("close"), 20, c.onSurfaceVariant));
    refreshButton_->setIcon(IconFont::icon(QStringLiteral("refresh"), 24, c.onSurfaceVariant));
    sortButton_->setColors(c);
    filterButton_->setColors(c);
    csvButton_->setIcon(IconFont::icon(QStringLiteral("download"), 24, c.onSurfaceVariant));
    pdfButton_->setIcon(IconFont::icon(QStringLiteral("picture_as_pdf"), 24, c.onSurfaceVariant));
}

void FindsToolbar::openSortMenu() {
    fillSortMenu_();
    // mapToGlobal(0, height) is the button's lower-left corner, so the menu drops down under it;
    // popup returns at once.
    sortMenu_->popup(sortButton_->mapToGlobal(QPoint(0, sortButton_->height())));
}

void FindsToolbar::openFilterMenu() {
    fillFilterMenu_();
    filterMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

void FindsToolbar::fillSortMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    // Plain pointers, not a structured binding: the rows' lambdas capture them.
    QWidget *column = nullptr;
    QVBoxLayout *l = nullptr;
    // The pair is unpacked into the two pointers declared above.
    std::tie(column, l) = menuColumn(QStringLiteral("sortMenuItems"));
    for (const SortItem &item : kSortItems) {
        const QString key = QString::fromLatin1(item.key);
        // The current key's row is drawn bold in the primary colour with a check mark.
        const bool current = key == state_->sortBy();
        auto *b = new MenuItemButton(key, column);
        b->setObjectName(QStringLiteral("sortItem_") + key);
        b->setLook(QString::fromLatin1(item.icon), current ? c.primary : c.onSurfaceVariant, (t.*item.label)(), 14,
                   current ? QFont::Bold : QFont::Normal, current ? c.primary : c.onSurface, current, c.primary);
        b->setMinimumWidth(200);
        // The key is copied into the slot, so each row keeps its own value after the loop ends.
        connect(b, &MenuItemButton::clicked, this, [this, key] {
            // The menu closes before the state changes, so anything reacting to the new sort does
            // not run under an open menu.
            sortMenu_->close();
            state_->setSort(key);
        });
        l->addWidget(b);
    }
    // 10000 is far above four 40 px rows, so the sort column never scrolls.
    WidgetMenu::setContent(sortMenu_, column, 10000);
}

void FindsToolbar::fillFilterMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    QWidget *column = nullptr;
    QVBoxLayout *l = nullptr;
    std::tie(column, l) = menuColumn(QStringLiteral("filterMenuItems"));
    // A bold 12 px section title in the primary colour, padded 16 px at the sides, 10 above and 6
    // below.
    auto header = [&](const QString &text, const QString &name) {
        auto *h = plainLabel(column, 12, QFont::Bold);
        h->setObjectName(name);
        h->setText(text);
        h->setContentsMargins(16, 10, 16, 6);
        setTextColor(h, c.primary);
        l->addWidget(h);
    };
    // The row's value names the choice for assistive tools and tests; the choice itself travels
    // typed.
    auto row = [&](const QString &value, std::function<void()> choose) {
        auto *b = new MenuItemButton(value, column);
        b->setObjectName(QStringLiteral("filterItem"));
        connect(b, &MenuItemButton::clicked, this, [this, choose = std::move(choose)] {
            // The menu closes first, then the state is told of the choice.
            filterMenu_->close();
            choose();
        });
        l->addWidget(b);
        return b;
    };
    // No materials: neither the material header, its rows nor the divider are added.
    if (!materials_.isEmpty()) {
        header(t.desktopFindsFilterMaterial(), QStringLiteral("filterHeaderMaterial"));
        for (const QString &material : materials_) {
            // A row is marked when it equals the state's material, e.g. "Iron" while the filter is
            // "Iron".
            const bool active = state_->material() == material;
            const QColor mc = MaterialHelpers::getMaterialColor(material);
            // The value reads "material:" plus the name, e.g. "material:Iron"; the click itself
            // passes the plain name to chooseMaterial.
            row(QStringLiteral("material:") + material, [this, material] { state_->chooseMaterial(material); })
                ->setLook(MaterialHelpers::getMaterialIcon(material), active ? mc : kGrey, material, 14,
                          active ? QFont::Bold : QFont::Normal, active ? mc : c.onSurface, active, mc);
        }
        // The 1 px divider sits in a holder with 6 px margins above and below; it follows the
        // materials and only appears when there are some.
        auto *holder = new QWidget(column);
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 6, 0, 6);
        auto *line = new QFrame(holder);
        line->setProperty("role", "divider");
        line->setFixedHeight(1);
        hl->addWidget(line);
        l->addWidget(holder);
    }
    if (!categories_.isEmpty()) {
        header(t.desktopFindsFilterCategory(), QStringLiteral("filterHeaderCategory"));
        for (const Category &category : categories_) {
            // A category row is marked when its id equals the state's category.
            const bool active = state_->category() == category.id;
            // Any category with a parent counts as a child: it is drawn 24 px indented, at 13 px
            // and normal weight with an arrow icon, whatever its depth; top-level rows get a
            // folder icon at 14 px, semibold.
            const bool child = category.parentId.has_value();
            const qint64 id = category.id;
            row(QStringLiteral("category:") + QString::number(id), [this, id] { state_->chooseCategory(id); })
                ->setLook(child ? QStringLiteral("subdirectory_arrow_right") : QStringLiteral("folder"),
                          active ? c.primary : c.onSurfaceVariant, category.name, child ? 13 : 14,
                          child ? QFont::Normal : QFont::DemiBold, active ? c.primary : c.onSurface, active,
                          c.primary, child ? 24 : 0);
        }
    }
    // The column is at least 260 px wide, so short names do not make a narrow menu.
    column->setMinimumWidth(260);
    // The menu's own padding (8 px above and below) counts towards its 480 px.
    WidgetMenu::setContent(filterMenu_, column, kFilterMenuMaxHeight - 16);
}
