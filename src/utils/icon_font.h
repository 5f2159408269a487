#pragma once
// Material Icons by ligature name, drawn from the icon fonts compiled into the resources: the
// filled face (":/fonts/MaterialIcons-Regular.ttf"; the Debian font file when the resource is not
// linked in) and the outlined face (":/fonts/MaterialIconsOutlined-Regular.otf"), which draws
// every name ending in "_outlined".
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
    // Font family of the filled face ("Material Icons"); empty when it could not be loaded.
    static QString family();
    // Font family of the outlined face ("Material Icons Outlined"); empty when not loaded.
    static QString outlinedFamily();
    // The filled (or outlined) icon font at the given pixel size.
    static QFont font(int pixelSize, bool outlined = false);
    // True when a face has one glyph for the name (after the resolution below).
    static bool hasIcon(const QString &name);
    // The ligature actually drawn: "xyz_outlined" is "xyz" of the outlined face (the filled
    // "xyz" when the outlined face lacks it); "xyz_outline" is the filled face's own glyph, or
    // the filled "xyz" when it has none; any other name is drawn as it is from the filled face.
    static QString resolvedName(const QString &name);
    // True when the name is drawn from the outlined face.
    static bool isOutlined(const QString &name);
    // The icon as a square pixmap of size x size logical pixels at the given pixel ratio.
    static QPixmap pixmap(const QString &name, int size, const QColor &color,
                          qreal devicePixelRatio = 1.0);
    // A QIcon drawing the name in the colour, at any size and pixel ratio asked for; the
    // disabled mode uses the colour at 38 % opacity. size is the icon's natural size.
    static QIcon icon(const QString &name, int size, const QColor &color);
    static void clearCache();
};

// Loads Roboto (regular, medium, bold) and both Material Icons faces into the application font
// database.
// Call once at start, after the QGuiApplication exists and before building the theme. Returns
// false when a font could not be loaded (the program then runs with the system fonts).
bool registerAppFonts();
