/*
 * Implements ListRules: colour text is read by ColorText with green as the fall-back, and category
 * names come from a linear lookup by id in the loaded list, with at most one parent level named.
 */
#include "screens/desktop/finds_list/list_rules.h"

#include "screens/desktop/finds_list/list_palette.h"
#include "utils/category_path.h"
#include "utils/color_text.h"

namespace ListRules {

namespace {
// The first category with the id wins; the pointer points into the given list and is only good
// while that list is.
const Category *byId(qint64 id, const QList<Category> &categories) {
    for (const Category &c : categories)
        if (c.id == id)
            return &c;
    return nullptr;
}
}  // namespace

QColor parseHexColor(const QString &text) { return ColorText::read(text, ListPalette::kGreen); }

QString categoryChipText(qint64 id, const QList<Category> &categories) {
    const Category *category = byId(id, categories);
    if (!category)
        return QStringLiteral("?");
    // A parent id that is not among the loaded categories gives no parent, so the name stands
    // alone.
    const Category *parent = category->parentId ? byId(*category->parentId, categories) : nullptr;
    return CategoryPath::text(category->name, parent ? std::optional<QString>(parent->name) : std::nullopt);
}

QString categoryLabel(const Find &find, const QList<Category> &categories, const QString &unassigned) {
    // The find needs both a category id and that id among the loaded categories; otherwise the
    // caller's unassigned text is used.
    if (find.categoryId && byId(*find.categoryId, categories))
        return categoryChipText(*find.categoryId, categories);
    return unassigned;
}

}  // namespace ListRules
