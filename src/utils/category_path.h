#pragma once
// How a category reads where one name stands for it (the finds list's chip, the detail's card,
// the category dialog's parent line): a child category reads "parent › child" (a blank, U+203A,
// a blank), so two children of one name under different parents stay apart.
#include <QString>
#include <optional>

namespace CategoryPath {
// The category's name after its parent's; its own name alone when it is a root or its parent is
// not found.
QString text(const QString &name, const std::optional<QString> &parentName);
// The path's head while the child is still to be named: "parent ›".
QString head(const QString &parentName);
}  // namespace CategoryPath
