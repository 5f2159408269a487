#pragma once
// Turns the chosen scheme into the running application's look: Fusion style, palette and the one
// style sheet, and the shell's painted colours.
#include "providers/theme_provider.h"
#include "utils/app_colors.h"
#include "widgets/desktop/shell_colors.h"

class SystemTheme;

namespace ShellLook {
// The process's watcher of the desktop's light/dark setting (null without a QApplication).
SystemTheme *systemTheme();
// Light or dark for a theme mode; "system" asks the desktop.
bool isDarkMode(ThemeMode mode);
// Marks the desktop's own preference (tests, and the live system theme watcher).
void setSystemDark(bool dark);
bool systemDark();
ShellColors shellColors(const ColorScheme &scheme);
// Applies style, palette and style sheet to qApp.
void apply(const ColorScheme &scheme);
}  // namespace ShellLook
