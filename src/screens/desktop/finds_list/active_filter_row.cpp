/*
 * Shows one closable chip for each active filter of a FindsListState, plus a button that clears
 * them all. Closing a chip or pressing the button only changes the state; the chips change only
 * when showState reads the state again. retranslate and restyle set the button's text and icon
 * apart from that.
 */
#include "screens/desktop/finds_list/active_filter_row.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "l10n/app_localizations.h"
#include "screens/desktop/finds_list/finds_list_state.h"
#include "screens/desktop/finds_list/list_palette.h"
#include "screens/desktop/finds_list/list_rules.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/active_filter_chip.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/shell_colors.h"

using namespace ListPalette;

ActiveFilterRow::ActiveFilterRow(AppContext *context, FindsListState *state, QWidget *parent)
    : QWidget(parent), context_(context), state_(state) {
    setObjectName(QStringLiteral("findsActiveFilters"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    // The chips are created in layout order, so the row reads favourites, material, category.
    auto chip = [this, row](const char *name) {
        auto *c = new ActiveFilterChip(this);
        c->setObjectName(QString::fromLatin1(name));
        row->addWidget(c);
        return c;
    };
    favoritesChip_ = chip("favoritesFilterChip");
    materialChip_ = chip("materialFilterChip");
    categoryChip_ = chip("categoryFilterChip");
    // Each chip's close clears only its own filter in the state.
    connect(favoritesChip_, &ActiveFilterChip::closed, this, [this] { state_->setFavoritesOnly(false); });
    connect(materialChip_, &ActiveFilterChip::closed, this, [this] { state_->setMaterial(std::nullopt); });
    connect(categoryChip_, &ActiveFilterChip::closed, this, [this] { state_->setCategory(std::nullopt); });
    clearButton_ = new QPushButton(this);
    clearButton_->setObjectName(QStringLiteral("clearFiltersButton"));
    clearButton_->setProperty("variant", "text");
    clearButton_->setIconSize(QSize(18, 18));
    clearButton_->setCursor(Qt::PointingHandCursor);
    // Clearing goes straight to the state's slot, with no bookkeeping kept here.
    connect(clearButton_, &QPushButton::clicked, state_, &FindsListState::clearFilters);
    // The stretch pushes the clear button to the right end of the row.
    row->addStretch(1);
    row->addWidget(clearButton_);
}

void ActiveFilterRow::showState(const QList<Category> &categories) {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    // The whole row hides when no filter is on; the chips inside are still updated.
    setVisible(state_->isFilterActive());
    const bool favourites = state_->favoritesOnly();
    favoritesChip_->setVisible(favourites);
    // Favourites always use the star icon in amber.
    if (favourites)
        favoritesChip_->setLook(QStringLiteral("star"), kAmber, t.desktopFindsFavorites(),
                                t.desktopFindsRemoveFilter(t.desktopFindsFavorites()), kAmber, c.onSurface, c.dark);
    const std::optional<QString> &material = state_->material();
    materialChip_->setVisible(material.has_value());
    if (material) {
        // The material's own colour tints its chip, and its icon comes from the same helper.
        const QColor mc = MaterialHelpers::getMaterialColor(*material);
        materialChip_->setLook(MaterialHelpers::getMaterialIcon(*material), mc, *material,
                               t.desktopFindsRemoveFilter(*material), mc, c.onSurface, c.dark);
    }
    const std::optional<qint64> &category = state_->category();
    categoryChip_->setVisible(category.has_value());
    if (category) {
        // The category is held as an id; the chip's text comes from ListRules, looked up among the
        // given categories.
        const QString text = ListRules::categoryChipText(*category, categories);
        categoryChip_->setLook(QStringLiteral("label"), c.primary, text, t.desktopFindsRemoveFilter(text), c.primary,
                               c.onSurface, c.dark);
    }
}

void ActiveFilterRow::retranslate() { clearButton_->setText(context_->l10n().desktopFindsClearFilters()); }

void ActiveFilterRow::restyle() {
    // The icon is rebuilt in the current primary colour, so restyle has to run again after the
    // colours change.
    clearButton_->setIcon(IconFont::icon(QStringLiteral("clear_all"), 18, context_->colors().primary));
}
