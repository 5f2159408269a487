#pragma once
// Marker and cluster symbols. Each look is rendered once, with its blurred shadow, into a
// cached pixmap, so painting thousands of markers is a blit each.
#include <QColor>
#include <QHash>
#include <QPainterPath>
#include <QPixmap>

// The marker looks a screen can choose ("MarkerStyle.circles" and so on).
enum class MarkerStyle { circles, pins, dots };

// How one marker is drawn: the three screen styles plus the find detail's location marker.
enum class MarkerLook { circle, pin, dot, locationPin };

namespace MarkerStyles {
QString toText(MarkerStyle style);
MarkerLook look(MarkerStyle style);
// The marker's square box in pixels.
double size(MarkerLook look, bool selected);
// The Material "place" glyph in a 24 x 24 box.
QPainterPath placeGlyph();
inline const QColor kSelectedColor{0xF4, 0x43, 0x36};   // red 500
inline const QColor kClusterColor{0x8B, 0xC3, 0x4A};    // light green 500
}  // namespace MarkerStyles

class MarkerPainter {
public:
    // The pixmap of a marker look, its centre at the pixmap's centre (shadow included).
    const QPixmap &marker(MarkerLook look, const QColor &color, bool selected);
    // The cluster symbol with its count.
    const QPixmap &cluster(int count);
    void clear();

private:
    QHash<quint64, QPixmap> markers_;
    QHash<int, QPixmap> clusters_;
};

// A soft shadow: the alpha of `shape` blurred by a Gaussian of the given blur radius, tinted.
QImage makeShadow(const QImage &shape, double blurRadius, const QColor &color);
