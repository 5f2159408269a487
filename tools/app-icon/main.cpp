// Draws the program's icon, the rail's logo glyph on a tile of the default theme's primary
// colour, into a hicolor icon tree: scalable/apps/<name>.svg and <n>x<n>/apps/<name>.png.
// Run at build time: kelmora_app_icon <output folder> <icon name> <size>...
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <cstdio>

#include "utils/app_colors.h"
#include "utils/icon_font.h"

namespace {

// All drawing uses a 256-unit canvas: the SVG viewBox is 256 wide, and render() scales by size /
// kCanvas, so at 48 px the scale is 0.1875 and the 16-unit margin becomes 3 px.
constexpr qreal kCanvas = 256;
constexpr qreal kTileMargin = 16;  // hicolor icons leave a margin round the shape
constexpr qreal kTileRadius = 48;
// This is the pixel size the icon font is asked for; the glyph is then placed by its bounding box,
// so its final position does not depend on the font's ascent or baseline.
constexpr int kGlyphPixels = 168;

// Both outputs read the same paths in canvas units, so the SVG and every PNG size show the same
// shape.
struct AppIconShape {
    QPainterPath tile;
    QPainterPath glyph;
    QColor tileColor;
    QColor glyphColor;
};

AppIconShape makeShape() {
    AppIconShape shape;
    // The colours come from the first of the theme names, so reordering that list changes the
    // icon's colours.
    const ColorScheme scheme = AppColors::getScheme(AppColors::themeNames().first(), false);
    shape.tileColor = scheme.primary;
    shape.glyphColor = scheme.onPrimary;
    // With a 16 margin on a 256 canvas the tile spans 16..240, and its centre is (128, 128).
    const QRectF tileRect(kTileMargin, kTileMargin, kCanvas - 2 * kTileMargin, kCanvas - 2 * kTileMargin);
    shape.tile.addRoundedRect(tileRect, kTileRadius, kTileRadius);
    QPainterPath glyph;
    // addText puts the baseline at y = 0, so the glyph starts mostly above the canvas; the next
    // steps move its bounding-box centre onto the tile's centre.
    glyph.addText(0, 0, IconFont::font(kGlyphPixels), QStringLiteral("explore"));
    const QRectF box = glyph.boundingRect();
    shape.glyph = glyph.translated(tileRect.center() - box.center());
    return shape;
}

// Every coordinate is written with exactly two decimals, for example 16 becomes "16.00".
QString number(qreal v) { return QString::number(v, 'f', 2); }

// The path as SVG path data, element by element.
QString pathData(const QPainterPath &path) {
    // Path fill closes open subpaths implicitly, so no Z command is emitted and closed outlines
    // still fill correctly.
    QString d;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            d += QStringLiteral("M%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isLineTo()) {
            d += QStringLiteral("L%1 %2").arg(number(e.x), number(e.y));
        } else if (e.isCurveTo() && i + 2 < path.elementCount()) {
            const QPainterPath::Element c2 = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            d += QStringLiteral("C%1 %2 %3 %4 %5 %6")
                     .arg(number(e.x), number(e.y), number(c2.x), number(c2.y), number(end.x), number(end.y));
            // This skips the two data elements that were just used, so they are not looked at
            // again as elements of their own.
            i += 2;
        }
    }
    return d;
}

QByteArray svg(const AppIconShape &shape) {
    // The glyph's fill rule is carried into the SVG so that the counters (holes) in the glyph come
    // out the same as in the raster render.
    const QString fillRule = shape.glyph.fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                       : QStringLiteral("evenodd");
    // The tile is written before the glyph, so the glyph paints on top, matching the fill order in
    // render().
    const QString text =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" viewBox=\"0 0 %1 %1\">\n"
                       "<path fill=\"%2\" d=\"%3\"/>\n"
                       "<path fill=\"%4\" fill-rule=\"%5\" d=\"%6\"/>\n"
                       "</svg>\n")
            .arg(QString::number(int(kCanvas)), shape.tileColor.name(), pathData(shape.tile),
                 shape.glyphColor.name(), fillRule, pathData(shape.glyph));
    return text.toUtf8();
}

QImage render(const AppIconShape &shape, int size) {
    // Painting happens in premultiplied ARGB; the result is converted to plain ARGB32 before it is
    // returned.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / kCanvas, size / kCanvas);
    p.fillPath(shape.tile, shape.tileColor);
    p.fillPath(shape.glyph, shape.glyphColor);
    // The painter is ended before the conversion so that all of its drawing is in the image first.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool write(const QString &path, const QByteArray &bytes) {
    // This creates missing folders such as <out>/48x48/apps; the result is not checked, and a
    // failure shows up when the open fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and only replaces the target on commit(). A short write
    // or a failed open returns false and leaves any earlier file untouched.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writePng(const QString &path, const QImage &image) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // Same as write(), but the PNG encoder writes into the QSaveFile, so a failed encode never
    // replaces an existing icon.
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

}  // namespace

int main(int argc, char *argv[]) {
    // Drawn without a display, as part of the build.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application must exist before the icon font and QPainter text paths are used; the
    // platform variable above has to be set before this point.
    QGuiApplication app(argc, argv);
    // At least one size is required. Usage errors exit with 2 and runtime failures with 1.
    if (argc < 4) {
        std::fprintf(stderr, "usage: kelmora_app_icon <output folder> <icon name> <size>...\n");
        return 2;
    }
    if (IconFont::family().isEmpty()) {
        std::fprintf(stderr, "kelmora_app_icon: the Material Icons font could not be loaded\n");
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const AppIconShape shape = makeShape();
    // An empty path means the font gave no outline for the glyph name, which would draw a blank
    // tile.
    if (shape.glyph.isEmpty()) {
        std::fprintf(stderr, "kelmora_app_icon: the logo glyph is missing from the icon font\n");
        return 1;
    }
    // The SVG is written once, before any PNG; if it fails, nothing else is attempted.
    if (!write(out + QStringLiteral("/scalable/apps/") + name + QStringLiteral(".svg"), svg(shape))) {
        std::fprintf(stderr, "kelmora_app_icon: cannot write into %s\n", argv[1]);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a whole number (for example "48px"), and that is then
        // rejected as a bad size. Sizes from 1 to 1024 are accepted.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "kelmora_app_icon: bad size %s\n", argv[i]);
            return 2;
        }
        // For example, out "/tmp/icons" and size 48 give "/tmp/icons/48x48/apps/".
        const QString folder = QStringLiteral("%1/%2x%2/apps/").arg(out).arg(size);
        // Sizes written before a failure stay on disk; the run stops at the first size that cannot
        // be written.
        if (!writePng(folder + name + QStringLiteral(".png"), render(shape, size))) {
            std::fprintf(stderr, "kelmora_app_icon: cannot write into %s\n", argv[1]);
            return 1;
        }
    }
    return 0;
}
