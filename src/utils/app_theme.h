#pragma once
// The look of the whole window from one Material 3 colour scheme: a QPalette, one style sheet
// for the Fusion style and the Roboto body font. Apply all three to the application:
//
//   const AppTheme theme = AppTheme::build(AppColors::getScheme(name, dark));
//   QApplication::setStyle("Fusion");          // once
//   qApp->setPalette(theme.palette);
//   qApp->setFont(theme.font);
//   qApp->setStyleSheet(theme.styleSheet);
//
// Widgets pick a variant through dynamic properties (set them before the widget is shown, or
// call style()->unpolish(w); style()->polish(w) after changing one):
//
//   QPushButton  "variant": "filled"   primary action (primary / onPrimary)
//                           "tonal"    secondary action (secondaryContainer)
//                           "outlined" medium emphasis, 1 px outline; also the look of a
//                                      QPushButton without a variant
//                           "text"     low emphasis, primary text, no container
//                                      (QDialogButtonBox buttons get it through the box)
//                           "danger"   destructive action (error / onError)
//   QToolButton  "variant": "icon"     round, transparent icon button with a hover layer
//   QProgressBar "variant": "linear"   thin 4 px Material progress line (no text)
//   QLabel       "role":    "headline" 18 pt; "title" 16.5 pt; "secondary" onSurfaceVariant;
//                           "error" the error colour
//   QFrame       "role":    "divider"  a 1 px outlineVariant line (use as a horizontal line)
//                           "surface"  a plain frame in surfaceContainerLow with radius 12
//
// Line edits, text edits, spin and date boxes, combo boxes, check boxes and radio buttons,
// menus, scroll bars, dialogs and message boxes, tooltips, tables, trees, lists and their
// headers need no property.
#include <QFont>
#include <QPalette>
#include <QString>

#include "utils/app_colors.h"

struct AppTheme {
    QPalette palette;
    QString styleSheet;
    QFont font;  // Roboto 10.5 pt, 14 px at 96 DPI (loaded by registerAppFonts)

    // Dynamic property names the style sheet reacts to.
    static constexpr const char *kVariantProperty = "variant";
    static constexpr const char *kRoleProperty = "role";

    static AppTheme build(const ColorScheme &scheme);
};
