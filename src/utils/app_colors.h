#pragma once
// Material 3 colour schemes ("tonal spot", standard contrast) of the six colour themes, light and
// dark, generated in the HCT colour space from each theme's seed colour.
#include <QColor>
#include <QString>
#include <QStringList>
#include <span>

struct ColorScheme {
    bool isDark = false;
    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor primaryFixed, primaryFixedDim, onPrimaryFixed, onPrimaryFixedVariant;
    QColor secondaryFixed, secondaryFixedDim, onSecondaryFixed, onSecondaryFixedVariant;
    QColor tertiaryFixed, tertiaryFixedDim, onTertiaryFixed, onTertiaryFixedVariant;
    QColor background, onBackground;
    QColor surface, onSurface, surfaceVariant, onSurfaceVariant;
    QColor surfaceDim, surfaceBright;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, inverseOnSurface, inversePrimary;
    QColor surfaceTint, shadow, scrim;

    struct Role {
        const char *name;  // the Material role name, e.g. "onPrimaryContainer"
        QColor ColorScheme::*member;
    };
    // Every colour role, in declaration order.
    static std::span<const Role> roles();
};

class AppColors {
public:
    // The six colour themes in the settings page's order: blue, green, purple, amber, teal, red.
    static const QStringList &themeNames();
    // Seed colour of a theme name (exact, case-sensitive); any other text gives blue #2196F3.
    static QColor seedColor(const QString &name);
    // The light or dark scheme of a theme name; an unknown name gives the blue scheme.
    static ColorScheme getScheme(const QString &name, bool isDark);
    // The scheme of any seed colour.
    static ColorScheme schemeFromSeed(const QColor &seed, bool isDark);
};
