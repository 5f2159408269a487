/*
 * Loads the icon fonts on first use, maps icon names to a face and a ligature, and paints them
 * with QPainter. resolve decides the face and ligature of a name by test-shaping candidates with
 * glyphCount, and memoizes the answer in a process-wide hash. drawGlyph paints the glyph centred
 * in a rect, sized to its shorter side. IconFont::pixmap renders into cached transparent squares,
 * and IconFontEngine lets a QIcon call paint or pixmap at whatever size and device pixel ratio it
 * needs. clearCache empties both caches, while the loaded font families stay.
 */
#include "utils/icon_font.h"

#include <QCache>
#include <QFile>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QTextLayout>
#include <QtGlobal>
#include <cmath>

namespace {

constexpr const char *kIconResource = ":/fonts/MaterialIcons-Regular.ttf";
constexpr const char *kIconSystemFile =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
// The outlined face exists only in the resources (no distribution packages it).
constexpr const char *kOutlinedResource = ":/fonts/MaterialIconsOutlined-Regular.otf";
const QLatin1String kOutlinedSuffix("_outlined");
constexpr const char *kRobotoSystemDir = "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/";

// Adds a font from the resources or, when the resource is absent (libraries and tests that do
// not link the UI resources), from the system file; returns its first family.
QString loadFont(const QString &resource, const QString &systemFile) {
    // The resource is tried first, then the system file; an empty path, as for the outlined face,
    // is skipped, and a failed add (id -1) moves on.
    for (const QString &path : {resource, systemFile}) {
        if (path.isEmpty() || !QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0)
            continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            return families.first();
    }
    // An empty family means "not loaded" to every caller.
    return QString();
}

// The static keeps the first result, so a failed load is not retried in this process.
QString &iconFamily() {
    static QString family = loadFont(QString::fromLatin1(kIconResource),
                                     QString::fromLatin1(kIconSystemFile));
    return family;
}

QString &outlinedFamilyName() {
    static QString family = loadFont(QString::fromLatin1(kOutlinedResource), QString());
    return family;
}

// A name resolved to the face and the ligature drawn.
struct Glyph {
    bool outlined = false;
    QString ligature;
};

// Number of glyphs the face shapes the name into: 1 when the ligature exists.
int glyphCount(const QString &name, bool outlined) {
    if (name.isEmpty() || (outlined ? IconFont::outlinedFamily() : IconFont::family()).isEmpty())
        return 0;
    // The size only affects shaping metrics; the font disables font merging, so a missing
    // character shows as glyph 0 instead of another font's glyph.
    QTextLayout layout(name, IconFont::font(24, outlined));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    int count = 0;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        for (quint32 index : run.glyphIndexes()) {
            // Glyph index 0 is the font's missing-glyph slot.
            if (index == 0)
                return 0;  // a character the font lacks
            ++count;
        }
    }
    // A name with a ligature gives 1; a name without one is shaped letter by letter, so "home"
    // without a ligature would give 4.
    return count;
}

QHash<QString, Glyph> &resolvedNames() {
    static QHash<QString, Glyph> names;
    return names;
}

// "xyz_outlined" is "xyz" of the outlined face; when that face or the glyph is missing, the
// filled "xyz" stands in. Any other name is the filled face's own ligature ("help_outline" too).
Glyph resolve(const QString &name) {
    // Results are keyed by the requested name, including names that resolve to themselves.
    auto &names = resolvedNames();
    const auto found = names.constFind(name);
    if (found != names.constEnd())
        return *found;
    // Default: the name unchanged from the filled face, kept when no candidate below has a glyph.
    Glyph glyph{false, name};
    // "home_outlined" tries "home" in the outlined face first, then in the filled face.
    if (name.endsWith(kOutlinedSuffix)) {
        const QString base = name.left(name.size() - kOutlinedSuffix.size());
        if (glyphCount(base, true) == 1)
            glyph = {true, base};
        else if (glyphCount(base, false) == 1)
            glyph = {false, base};
    } else if (name.endsWith(QLatin1String("_outline")) && glyphCount(name, false) != 1) {
        const QString base = name.left(name.size() - 8);
        if (glyphCount(base, false) == 1)
            glyph = {false, base};
    }
    names.insert(name, glyph);
    return glyph;
}

QCache<QString, QPixmap> &pixmapCache() {
    // The cost is counted in pixel bytes, so cached pixmaps take about 4 MiB before QCache evicts
    // entries.
    static QCache<QString, QPixmap> cache(4 * 1024 * 1024);  // cost in bytes
    return cache;
}

void drawGlyph(QPainter &painter, const QRectF &rect, const Glyph &glyph, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal side = std::min(rect.width(), rect.height());
    // The pixel size is the shorter side rounded, at least 1.
    painter.setFont(IconFont::font(std::max(1, int(std::lround(side))), glyph.outlined));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, glyph.ligature);
    painter.restore();
}

class IconFontEngine : public QIconEngine {
public:
    IconFontEngine(QString name, int size, QColor color)
        : m_name(std::move(name)), m_size(size), m_color(std::move(color)) {}

    // The state is ignored; the glyph fills the rect the icon is asked to paint.
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override {
        drawGlyph(*painter, rect, resolve(m_name), colorFor(mode));
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // QIcon hands the size in device pixels here, already multiplied by scale.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // A non-positive or NaN scale is treated as 1.
        if (!(scale > 0))
            scale = 1.0;
        // The device size is turned back into logical pixels, which IconFont::pixmap multiplies
        // again: 48x48 at scale 2 gives side 24 and a 48-pixel pixmap.
        const int side = std::max(1, int(std::lround(std::min(size.width(), size.height()) / scale)));
        return IconFont::pixmap(m_name, side, colorFor(mode), scale);
    }
    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        // The icon is square, so the shorter side is used for both dimensions.
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }
    // m_size is reported only here, as the icon's natural size.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QString iconName() override { return m_name; }
    QIconEngine *clone() const override { return new IconFontEngine(m_name, m_size, m_color); }
    QString key() const override { return QStringLiteral("KelmoraIconFont"); }

private:
    QColor colorFor(QIcon::Mode mode) const {
        if (mode != QIcon::Disabled)
            return m_color;
        QColor c = m_color;
        // Only the disabled mode changes the colour, to 38 % of its alpha.
        c.setAlphaF(c.alphaF() * 0.38f);
        return c;
    }

    QString m_name;
    int m_size;
    QColor m_color;
};

}  // namespace

QString IconFont::family() { return iconFamily(); }

QString IconFont::outlinedFamily() { return outlinedFamilyName(); }

QFont IconFont::font(int pixelSize, bool outlined) {
    QFont f(outlined ? outlinedFamily() : family());
    f.setPixelSize(std::max(1, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);  // a missing ligature must not draw letters of another font
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString IconFont::resolvedName(const QString &name) { return resolve(name).ligature; }

bool IconFont::isOutlined(const QString &name) { return resolve(name).outlined; }

// True only when the resolved ligature shapes to exactly one glyph in the face it resolved to.
bool IconFont::hasIcon(const QString &name) {
    const Glyph glyph = resolve(name);
    return glyphCount(glyph.ligature, glyph.outlined) == 1;
}

QPixmap IconFont::pixmap(const QString &name, int size, const QColor &color, qreal devicePixelRatio) {
    size = std::max(1, size);
    if (!(devicePixelRatio > 0))
        devicePixelRatio = 1.0;
    // The key holds the requested name, the size, the ARGB value as 8 hex digits and the ratio, so
    // each combination is its own entry.
    const QString key = QStringLiteral("%1|%2|%3|%4")
                            .arg(name)
                            .arg(size)
                            .arg(color.rgba(), 8, 16, QLatin1Char('0'))
                            .arg(devicePixelRatio);
    if (const QPixmap *cached = pixmapCache().object(key))
        return *cached;
    // Rounding up covers fractional ratios: 25 at 1.5 is 37.5, which becomes 38 device pixels.
    const int side = std::max(1, int(std::ceil(size * devicePixelRatio)));
    QPixmap pm(side, side);
    pm.fill(Qt::transparent);
    {
        QPainter painter(&pm);
        drawGlyph(painter, QRectF(0, 0, side, side), resolve(name), color);
    }
    // The ratio is set after drawing, so the drawing above uses device-pixel coordinates from 0 to
    // side.
    pm.setDevicePixelRatio(devicePixelRatio);
    // The cache owns the heap copy; its cost is 4 bytes per pixel.
    pixmapCache().insert(key, new QPixmap(pm), side * side * 4);
    return pm;
}

QIcon IconFont::icon(const QString &name, int size, const QColor &color) {
    return QIcon(new IconFontEngine(name, size, color));
}

void IconFont::clearCache() {
    pixmapCache().clear();
    // Clearing the names makes the next resolve test the glyphs again; fonts are not reloaded.
    resolvedNames().clear();
}

bool registerAppFonts() {
    // family() also triggers the filled face's load; a failure already sets ok to false here.
    bool ok = !IconFont::family().isEmpty();
    // Each Roboto file is looked up under the same name in the resources, then in the system
    // directory.
    for (const char *file : {"Roboto-Regular.ttf", "Roboto-Medium.ttf", "Roboto-Bold.ttf"}) {
        const QString name = QString::fromLatin1(file);
        if (loadFont(QStringLiteral(":/fonts/") + name, QString::fromLatin1(kRobotoSystemDir) + name)
                .isEmpty()) {
            qWarning("Font %s could not be loaded", file);
            ok = false;
        }
    }
    if (IconFont::family().isEmpty())
        qWarning("The Material Icons font could not be loaded");
    if (IconFont::outlinedFamily().isEmpty()) {
        qWarning("The outlined Material Icons font could not be loaded");
        ok = false;
    }
    return ok;
}
