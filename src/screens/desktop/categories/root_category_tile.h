#pragma once
// One root category as a card: its header, and while expanded its subcategory rows under a
// divider. Expanding and collapsing animate the card's height (250 ms, ease-in-out); the border
// follows the pointer over the header (200 ms). Expansion and hover last as long as the tile.
#include <QHash>
#include <QList>
#include <optional>

#include "database/tables/category.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/shell_colors.h"

class AppLocalizations;
class QFrame;
class QVariantAnimation;
class QVBoxLayout;
class RootTileHeader;
class SubcategoryRow;

class RootCategoryTile : public CardFrame {
    Q_OBJECT
public:
    explicit RootCategoryTile(QWidget *parent = nullptr);

    // Takes the root, its subcategories in list order and the page's counts (0 when missing);
    // rows are reused.
    void setData(const Category &root, const QList<Category> &children, const QHash<qint64, qint64> &counts,
                 const AppLocalizations &l10n);
    void setCounts(const QHash<qint64, qint64> &counts, const AppLocalizations &l10n);
    void retranslate(const AppLocalizations &l10n);
    void restyle(const ShellColors &colors);

    const Category &category() const { return root_; }
    const QList<Category> &children() const { return children_; }
    bool hasChildren() const { return !children_.isEmpty(); }
    bool isExpanded() const { return expanded_; }
    void setExpanded(bool expanded, bool animate = true);
    // The header is hovered (the card's border follows it).
    bool isHeaderHovered() const { return isHovered(); }
    RootTileHeader *header() const { return header_; }
    QList<SubcategoryRow *> rows() const { return rows_; }
    // The rows' part of the card (hidden while collapsed).
    QWidget *body() const { return body_; }

signals:
    void editRequested(const Category &category);
    void deleteRequested(const Category &category);
    void addSubcategoryRequested(const Category &root);
    void editChildRequested(const Category &child);
    void deleteChildRequested(const Category &child);

private:
    void syncRows_(const AppLocalizations &l10n);
    void applyHoverLook_();
    void animateBody_(bool open);

    Category root_;
    QList<Category> children_;
    QHash<qint64, qint64> counts_;
    RootTileHeader *header_;
    QWidget *body_;
    QVBoxLayout *bodyLayout_;
    QFrame *topDivider_;
    QWidget *strip_;
    QList<SubcategoryRow *> rows_;
    QList<QFrame *> dividers_;  // dividers_[i] stands between rows_[i] and rows_[i + 1]
    QVariantAnimation *heightAnimation_;
    std::optional<ShellColors> colors_;
    QColor primary_{0x41, 0x5F, 0x91};
    QColor border_{0xE0, 0xE0, 0xE0};
    bool expanded_ = true;
    bool styled_ = false;
};
