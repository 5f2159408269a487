/*
 * Forwards icon requests to IconFont, rendering pixmaps at the application's device pixel ratio,
 * or 1.0 without an application.
 */
#include "widgets/desktop/shell_icons.h"

#include <QGuiApplication>

#include "utils/icon_font.h"

namespace ShellIcons {

QPixmap pixmap(const QString &name, int size, const QColor &color) {
    return IconFont::pixmap(name, size, color, qApp ? qApp->devicePixelRatio() : 1.0);
}

QIcon icon(const QString &name, int size, const QColor &color) { return IconFont::icon(name, size, color); }

}  // namespace ShellIcons
