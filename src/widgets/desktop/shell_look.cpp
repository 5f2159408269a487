/*
 * Decides light or dark and applies a colour scheme to the running application. One SystemTheme
 * watcher per process is created lazily, and apply() creates it before replacing the palette.
 * setSystemDark() overrides the desktop's answer for systemDark(), and shellColors() copies scheme
 * roles into ShellColors.
 */
#include "widgets/desktop/shell_look.h"

#include <QApplication>
#include <QPalette>
#include <QPointer>
#include <QStyle>
#include <QStyleFactory>

#include "utils/app_theme.h"
#include "utils/system_theme.h"

namespace {
int g_systemDark = -1;  // -1: follow the desktop; 0/1: set by setSystemDark
}  // namespace

namespace ShellLook {

void setSystemDark(bool dark) { g_systemDark = dark ? 1 : 0; }

SystemTheme *systemTheme() {
    // One watcher for the process, made before the first palette of ours replaces the platform's.
    static QPointer<SystemTheme> watcher;
    // The QPointer turns null if the watcher is destroyed, so a new one is made; without an
    // application this returns null.
    if (!watcher && qApp)
        watcher = new SystemTheme(qApp);
    return watcher;
}

bool systemDark() {
    if (g_systemDark >= 0)
        return g_systemDark == 1;
    SystemTheme *watcher = systemTheme();
    return watcher && watcher->isDark();
}

bool isDarkMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light: return false;
    case ThemeMode::Dark: return true;
    case ThemeMode::System: return systemDark();
    }
    // Reached only for a value outside the three enum cases.
    return false;
}

ShellColors shellColors(const ColorScheme &s) {
    ShellColors c;
    c.dark = s.isDark;
    c.primary = s.primary;
    c.onPrimary = s.onPrimary;
    c.primaryContainer = s.primaryContainer;
    c.onPrimaryContainer = s.onPrimaryContainer;
    c.secondaryContainer = s.secondaryContainer;
    c.onSecondaryContainer = s.onSecondaryContainer;
    c.surface = s.surface;
    c.onSurface = s.onSurface;
    c.onSurfaceVariant = s.onSurfaceVariant;
    // The shell's surfaceContainer takes the scheme's high container tone.
    c.surfaceContainer = s.surfaceContainerHigh;
    c.outline = s.outline;
    c.outlineVariant = s.outlineVariant;
    c.error = s.error;
    return c;
}

void apply(const ColorScheme &s) {
    systemTheme();  // sample the platform's palette before it is replaced
    // Fusion is set only when another style is active, which avoids a needless style switch.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const AppTheme theme = AppTheme::build(s);
    QApplication::setPalette(theme.palette);
    QApplication::setFont(theme.font);
    qApp->setStyleSheet(theme.styleSheet);
}

}  // namespace ShellLook
