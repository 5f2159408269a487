#pragma once
// Material Icons by ligature name, drawn from the icon font compiled into the resources
// (":/fonts/MaterialIcons-Regular.ttf"; the Debian font file when the resource is not linked in).
//
//   button->setIcon(IconFont::icon("home", 24, scheme.onSurface));
//   label->setPixmap(IconFont::pixmap("explore", 28, scheme.primary, label->devicePixelRatioF()));
//
// The icon a QIcon carries is drawn on demand at the device pixel ratio of the screen it is
// shown on, so it stays sharp on high-DPI screens; rendered pixmaps are cached. UI thread only;
// the first use needs the QGuiApplication.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QString>

class IconFont {
public:
    // Font family of the icon font ("Material Icons"); empty when it could not be loaded.
    static QString family();
    // The icon font at the given pixel size.
    static QFont font(int pixelSize);
    // True when the font has one glyph for the name (after the outlined fallback below).
    static bool hasIcon(const QString &name);
    // The name actually drawn: the Debian font has only the filled face, so "xyz_outlined"
    // (and "xyz_outline" when the font has no such glyph) falls back to "xyz".
    static QString resolvedName(const QString &name);
    // The icon as a square pixmap of size x size logical pixels at the given pixel ratio.
    static QPixmap pixmap(const QString &name, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
    // A QIcon drawing the name in the colour, at any size and pixel ratio asked for; the
    // disabled mode uses the colour at 38 % opacity. size is the icon's natural size.
    static QIcon icon(const QString &name, int size, const QColor &color);
    static void clearCache();
};

// Loads Roboto (regular, medium, bold) and Material Icons into the application font database.
// Call once at start, after the QGuiApplication exists and before building the theme. Returns
// false when a font could not be loaded (the program then runs with the system fonts).
bool registerAppFonts();
