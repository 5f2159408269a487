/*
 * Builds a category's label from its own name and an optional parent name.
 */
#include "utils/category_path.h"

namespace {
// No trailing blank here: text() adds one, and head() ends at the sign.
const QString kSeparator = QStringLiteral(" \u203A");
}  // namespace

QString CategoryPath::text(const QString &name, const std::optional<QString> &parentName) {
    return parentName ? head(*parentName) + QLatin1Char(' ') + name : name;
}

QString CategoryPath::head(const QString &parentName) { return parentName + kSeparator; }
