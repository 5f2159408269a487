/*
 * Maps the six theme names to seed colours and derives a Material 3 tonal-spot scheme from a seed.
 * The seed's HCT hue fixes five tonal palettes, plus a fixed error palette. Each role takes one
 * tone of one palette, with a separate tone in dark schemes. getScheme caches the results per seed
 * and per light or dark behind a mutex. kRoles pairs every ColorScheme member with its name, so
 * other code can look colours up by name.
 */
#include "utils/app_colors.h"

#include <QHash>
#include <QMutex>
#include <array>
#include <cmath>

#include "utils/hct.h"

namespace {

struct Theme {
    const char *name;
    QRgb seed;
};
// "purple" is the palette's deep purple, not its purple #9C27B0.
constexpr std::array<Theme, 6> kThemes{{
    {"blue", 0xFF2196F3},
    {"green", 0xFF4CAF50},
    {"purple", 0xFF673AB7},
    {"amber", 0xFFFFC107},
    {"teal", 0xFF009688},
    {"red", 0xFFF44336},
}};
// Equal to blue's seed, so an unknown name gives the blue scheme and shares its cache entry.
constexpr QRgb kFallbackSeed = 0xFF2196F3;

// #name turns the member name into the role's text, so a role's name can never differ from the
// member it reads.
#define KELMORA_ROLE(name) ColorScheme::Role{#name, &ColorScheme::name}
const std::array kRoles{
    KELMORA_ROLE(primary), KELMORA_ROLE(onPrimary), KELMORA_ROLE(primaryContainer),
    KELMORA_ROLE(onPrimaryContainer), KELMORA_ROLE(secondary), KELMORA_ROLE(onSecondary),
    KELMORA_ROLE(secondaryContainer), KELMORA_ROLE(onSecondaryContainer), KELMORA_ROLE(tertiary),
    KELMORA_ROLE(onTertiary), KELMORA_ROLE(tertiaryContainer), KELMORA_ROLE(onTertiaryContainer),
    KELMORA_ROLE(error), KELMORA_ROLE(onError), KELMORA_ROLE(errorContainer),
    KELMORA_ROLE(onErrorContainer), KELMORA_ROLE(primaryFixed), KELMORA_ROLE(primaryFixedDim),
    KELMORA_ROLE(onPrimaryFixed), KELMORA_ROLE(onPrimaryFixedVariant), KELMORA_ROLE(secondaryFixed),
    KELMORA_ROLE(secondaryFixedDim), KELMORA_ROLE(onSecondaryFixed),
    KELMORA_ROLE(onSecondaryFixedVariant), KELMORA_ROLE(tertiaryFixed),
    KELMORA_ROLE(tertiaryFixedDim), KELMORA_ROLE(onTertiaryFixed),
    KELMORA_ROLE(onTertiaryFixedVariant), KELMORA_ROLE(background), KELMORA_ROLE(onBackground),
    KELMORA_ROLE(surface), KELMORA_ROLE(onSurface), KELMORA_ROLE(surfaceVariant),
    KELMORA_ROLE(onSurfaceVariant), KELMORA_ROLE(surfaceDim), KELMORA_ROLE(surfaceBright),
    KELMORA_ROLE(surfaceContainerLowest), KELMORA_ROLE(surfaceContainerLow),
    KELMORA_ROLE(surfaceContainer), KELMORA_ROLE(surfaceContainerHigh),
    KELMORA_ROLE(surfaceContainerHighest), KELMORA_ROLE(outline), KELMORA_ROLE(outlineVariant),
    KELMORA_ROLE(inverseSurface), KELMORA_ROLE(inverseOnSurface), KELMORA_ROLE(inversePrimary),
    KELMORA_ROLE(surfaceTint), KELMORA_ROLE(shadow), KELMORA_ROLE(scrim),
};
#undef KELMORA_ROLE

}  // namespace

std::span<const ColorScheme::Role> ColorScheme::roles() { return kRoles; }

const QStringList &AppColors::themeNames() {
    // Built once, in kThemes order.
    static const QStringList names = [] {
        QStringList list;
        for (const Theme &t : kThemes)
            list << QString::fromLatin1(t.name);
        return list;
    }();
    return names;
}

QColor AppColors::seedColor(const QString &name) {
    for (const Theme &t : kThemes) {
        if (name == QLatin1String(t.name))
            return QColor::fromRgb(t.seed);
    }
    return QColor::fromRgb(kFallbackSeed);
}

ColorScheme AppColors::getScheme(const QString &name, bool isDark) {
    // Twelve schemes at most; each costs a few hundred HCT solves, so keep them. The lock lets
    // painting on worker threads (exports, chart images) ask as well.
    static QMutex mutex;
    // Index 0 holds light schemes and 1 dark ones, keyed by the seed's rgb rather than the name.
    // The lock is held while a missing scheme is built, so two first requests build it only once.
    static QHash<QRgb, ColorScheme> cache[2];
    const QRgb seed = seedColor(name).rgb();
    const QMutexLocker lock(&mutex);
    auto &slot = cache[isDark ? 1 : 0];
    const auto found = slot.constFind(seed);
    if (found != slot.constEnd())
        return *found;
    ColorScheme scheme = schemeFromSeed(QColor::fromRgb(seed), isDark);
    slot.insert(seed, scheme);
    return scheme;
}

ColorScheme AppColors::schemeFromSeed(const QColor &seed, bool isDark) {
    // Only the seed's hue is used: two seeds with the same hue but other chroma or tone give the
    // same scheme.
    const double hue = Hct::fromArgb(seed.rgb()).hue;
    // Tonal spot: a calm primary of chroma 36 at the seed's hue, a quieter secondary, a
    // tertiary 60 degrees on, near-grey neutrals and the fixed red error palette.
    const Hct::TonalPalette p{hue, 36.0};
    const Hct::TonalPalette s{hue, 16.0};
    // fmod keeps the hue below 360: a seed hue of 330 gives a tertiary hue of 30.
    const double tertiaryHue = std::fmod(hue + 60.0, 360.0);
    const Hct::TonalPalette t{tertiaryHue, 24.0};
    const Hct::TonalPalette n{hue, 6.0};
    const Hct::TonalPalette nv{hue, 8.0};
    // Hue 25 at chroma 84 whatever the seed, so the error roles are the same in every theme.
    const Hct::TonalPalette e{25.0, 84.0};

    // Tone of a role in the light and in the dark scheme.
    const auto c = [isDark](const Hct::TonalPalette &palette, double light, double dark) {
        // Light schemes take the first tone, dark ones the second: c(p, 40, 80) is tone 40 of the
        // primary palette in light and tone 80 in dark.
        return QColor::fromRgb(palette.tone(isDark ? dark : light));
    };

    ColorScheme x;
    x.isDark = isDark;
    x.primary = c(p, 40, 80);
    x.onPrimary = c(p, 100, 20);
    x.primaryContainer = c(p, 90, 30);
    x.onPrimaryContainer = c(p, 30, 90);
    x.secondary = c(s, 40, 80);
    x.onSecondary = c(s, 100, 20);
    x.secondaryContainer = c(s, 90, 30);
    x.onSecondaryContainer = c(s, 30, 90);
    x.tertiary = c(t, 40, 80);
    x.onTertiary = c(t, 100, 20);
    x.tertiaryContainer = c(t, 90, 30);
    x.onTertiaryContainer = c(t, 30, 90);
    x.error = c(e, 40, 80);
    x.onError = c(e, 100, 20);
    x.errorContainer = c(e, 90, 30);
    x.onErrorContainer = c(e, 30, 90);

    // The fixed colours are the same in both schemes.
    const auto fixed = [](const Hct::TonalPalette &palette, double tone) {
        return QColor::fromRgb(palette.tone(tone));
    };
    x.primaryFixed = fixed(p, 90);
    x.primaryFixedDim = fixed(p, 80);
    x.onPrimaryFixed = fixed(p, 10);
    x.onPrimaryFixedVariant = fixed(p, 30);
    x.secondaryFixed = fixed(s, 90);
    x.secondaryFixedDim = fixed(s, 80);
    x.onSecondaryFixed = fixed(s, 10);
    x.onSecondaryFixedVariant = fixed(s, 30);
    x.tertiaryFixed = fixed(t, 90);
    x.tertiaryFixedDim = fixed(t, 80);
    x.onTertiaryFixed = fixed(t, 10);
    x.onTertiaryFixedVariant = fixed(t, 30);

    x.surface = c(n, 98, 6);
    x.onSurface = c(n, 10, 90);
    // The background roles copy the surface roles.
    x.background = x.surface;
    x.onBackground = x.onSurface;
    x.surfaceVariant = c(nv, 90, 30);
    x.onSurfaceVariant = c(nv, 30, 80);
    x.surfaceDim = c(n, 87, 6);
    x.surfaceBright = c(n, 98, 24);
    x.surfaceContainerLowest = c(n, 100, 4);
    x.surfaceContainerLow = c(n, 96, 10);
    x.surfaceContainer = c(n, 94, 12);
    x.surfaceContainerHigh = c(n, 92, 17);
    x.surfaceContainerHighest = c(n, 90, 22);
    x.outline = c(nv, 50, 60);
    x.outlineVariant = c(nv, 80, 30);
    x.inverseSurface = c(n, 20, 90);
    x.inverseOnSurface = c(n, 95, 20);
    // inversePrimary takes the tones the opposite scheme gives primary.
    x.inversePrimary = c(p, 80, 40);
    x.surfaceTint = x.primary;
    // Shadow and scrim are tone 0 of the neutral palette in both schemes.
    x.shadow = fixed(n, 0);
    x.scrim = fixed(n, 0);
    return x;
}
