#include "utils/material_helpers.h"

#include <array>

namespace {

struct MaterialRow {
    const char16_t *english;
    const char16_t *czech;
    QRgb colour;
    const char *icon;
};

// Tested in this order; the first row with either word anywhere in the lower-cased text wins,
// so "kovová keramika" is metal. The words are stems, deliberately matched as substrings.
constexpr std::array<MaterialRow, 5> kRows{{
    {u"metal", u"kov", 0xFFFFC107, "currency_bitcoin"},             // amber
    {u"ceramic", u"keramik", 0xFFFF5722, "local_fire_department"},  // deep orange
    {u"glass", u"sklo", 0xFF00BCD4, "wine_bar"},                    // cyan
    {u"stone", u"k\u00E1men", 0xFF795548, "landscape"},             // brown
    {u"bone", u"kost", 0xFF9E9E9E, "pets"},                         // grey
}};
constexpr QRgb kOtherColour = 0xFF2196F3;  // blue
constexpr const char *kOtherIcon = "category";

const MaterialRow *matchingRow(const QString &material) {
    // QString::toLower applies the full Unicode case mapping ("KÁMEN" -> "kámen").
    const QString lower = material.toLower();
    for (const MaterialRow &row : kRows) {
        if (lower.contains(QStringView(row.english)) || lower.contains(QStringView(row.czech)))
            return &row;
    }
    return nullptr;
}

}  // namespace

QColor MaterialHelpers::getMaterialColor(const QString &material) {
    const MaterialRow *row = matchingRow(material);
    return QColor::fromRgb(row ? row->colour : kOtherColour);
}

QString MaterialHelpers::getMaterialIcon(const QString &material) {
    const MaterialRow *row = matchingRow(material);
    return QString::fromLatin1(row ? row->icon : kOtherIcon);
}
