/*
 * Shows one subcategory with its finds count and emits the stored category when rename or delete
 * is pressed. setCategory() binds the data, retranslate() rebuilds the texts from the stored
 * count, and restyle() sets icons and colours. The three are independent, so a new row can take
 * them in any order.
 */
#include "screens/desktop/categories/subcategory_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// Same as the tile's row divider indent, so the row content and the dividers start at one edge.
constexpr int kIndent = 56;
constexpr int kIconSize = 18;
const QColor kRed(0xF4, 0x43, 0x36);
}  // namespace

SubcategoryRow::SubcategoryRow(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("subcategoryRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kIndent, 6, 12, 6);
    row->setSpacing(12);
    icon_ = new QLabel(this);
    icon_->setFixedSize(kIconSize, kIconSize);
    row->addWidget(icon_);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    name_ = plainLabel(this, 14, QFont::Medium);
    name_->setObjectName(QStringLiteral("subcategoryName"));
    count_ = plainLabel(this, 12);
    count_->setObjectName(QStringLiteral("subcategoryCount"));
    texts->addWidget(name_);
    texts->addWidget(count_);
    row->addLayout(texts, 1);
    edit_ = iconToolButton(this, QStringLiteral("subcategoryEdit"), kIconSize);
    delete_ = iconToolButton(this, QStringLiteral("subcategoryDelete"), kIconSize);
    row->addWidget(edit_);
    row->addWidget(delete_);
    // The lambdas read category_ at click time, so a reused row reports its current category.
    connect(edit_, &QToolButton::clicked, this, [this] { emit editRequested(category_); });
    connect(delete_, &QToolButton::clicked, this, [this] { emit deleteRequested(category_); });
}

void SubcategoryRow::setCategory(const Category &category, qint64 findsCount, const AppLocalizations &l10n) {
    category_ = category;
    // Kept so retranslate() can rebuild the count text in a new language.
    count_value_ = findsCount;
    name_->setText(category.name);
    count_->setText(l10n.categoryFindsCount(findsCount));
    // The buttons' names are the same on every row; the description says which row.
    edit_->setAccessibleDescription(category.name);
    delete_->setAccessibleDescription(category.name);
}

void SubcategoryRow::retranslate(const AppLocalizations &l10n) {
    // Before any setCategory() this shows the text for 0 finds.
    count_->setText(l10n.categoryFindsCount(count_value_));
    edit_->setToolTip(l10n.categoryEdit());
    edit_->setAccessibleName(l10n.categoryEdit());
    delete_->setToolTip(l10n.categoryDelete());
    delete_->setAccessibleName(l10n.categoryDelete());
}

void SubcategoryRow::restyle(const ShellColors &colors) {
    // The colours live in the pixmaps and icons, so every theme change needs restyle() again.
    icon_->setPixmap(ShellIcons::pixmap(QStringLiteral("subdirectory_arrow_right"), kIconSize, colors.greyText()));
    setTextColor(name_, colors.onSurface);
    setTextColor(count_, colors.greyText());
    edit_->setIcon(ShellIcons::icon(QStringLiteral("edit_outlined"), kIconSize, colors.onSurfaceVariant));
    // The delete icon is the same red in every theme.
    delete_->setIcon(ShellIcons::icon(QStringLiteral("delete_outline"), kIconSize, kRed));
}
