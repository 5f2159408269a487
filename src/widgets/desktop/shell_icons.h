#pragma once
// The shell's one door to the icon font: a Material icon by ligature name at a size and colour.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace ShellIcons {
QPixmap pixmap(const QString &name, int size, const QColor &color);
QIcon icon(const QString &name, int size, const QColor &color);
}  // namespace ShellIcons
