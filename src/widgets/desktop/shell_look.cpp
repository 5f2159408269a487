#include "widgets/desktop/shell_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace {
int g_systemDark = -1;  // -1: not asked yet

bool paletteIsDark() {
    const QPalette p = QGuiApplication::palette();
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}
}  // namespace

namespace ShellLook {

void setSystemDark(bool dark) { g_systemDark = dark ? 1 : 0; }

bool systemDark() {
    if (g_systemDark < 0)
        g_systemDark = paletteIsDark() ? 1 : 0;
    return g_systemDark == 1;
}

bool isDarkMode(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::Light: return false;
    case ThemeMode::Dark: return true;
    case ThemeMode::System: return systemDark();
    }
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
    c.surfaceContainer = s.surfaceContainerHigh;
    c.outline = s.outline;
    c.outlineVariant = s.outlineVariant;
    c.error = s.error;
    return c;
}

void apply(const ColorScheme &s) {
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerLowest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surfaceContainer);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.inverseSurface);
    p.setColor(QPalette::ToolTipText, s.inverseOnSurface);
    p.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::Mid, s.outlineVariant);
    QApplication::setPalette(p);
    qApp->setStyleSheet(QString());
}

}  // namespace ShellLook
