/*
 * Paints a vertical bar chart of labelled counts, with a value axis, grid lines, bars rounded at
 * the top and elided labels under each bar, in one of three size variants. setBars stores the data
 * and rebuilds the accessible description; setColors sets the grid and label colours. Every
 * geometry query goes through plotRect, whose margins depend on the variant, the font's DPI growth
 * and the widest value label. That way maxY, gridStep and barRect agree with what paintEvent
 * draws.
 */
#include "screens/desktop/statistics/bar_chart.h"

#include "screens/desktop/statistics/card_stop_accessible.h"
#include "utils/type_scale.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr int kMinGridGap = 24;
constexpr int kCornerRadius = 4;
constexpr int kValueFontPx = 12;
constexpr int kLabelFontPx = 11;
constexpr int kLabelGap = 8;  // from the axis to the labels under the bars

// Gives BarChart widgets an accessible interface with the chart role and returns null for every
// other object.
QAccessibleInterface *chartAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("BarChart") && object && object->isWidgetType())
        return new CardStopAccessible(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

QFont scaledFont(QFont f, int px) {
    f.setPointSizeF(TypeScale::points(px));
    return f;
}
}  // namespace

BarChart::BarChart(Variant variant, QWidget *parent) : QWidget(parent), variant_(variant) {
    // A function-local static runs the lambda only when the first BarChart is built, so the
    // factory is installed once.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(chartAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setFocusPolicy(Qt::StrongFocus);  // a Tab stop, read by its name and description
}

void BarChart::setBars(const QList<Bar> &bars) {
    bars_ = bars;
    setAccessibleDescription(entriesText());
    updateGeometry();
    update();
}

void BarChart::setColors(const QColor &grid, const QColor &labelText) {
    grid_ = grid;
    labelText_ = labelText;
    update();
}

QString BarChart::entriesText() const {
    QStringList parts;
    parts.reserve(bars_.size());
    for (const Bar &b : bars_)
        parts.append(b.label + QStringLiteral(": ") + QString::number(b.count));
    return parts.join(QStringLiteral(", "));
}

QSize BarChart::sizeHint() const {
    const int height = variant_ == Variant::Simple ? 228 : 268;  // the card's height less its margins
    return {600, height};
}

int BarChart::barWidth_() const {
    switch (variant_) {
    case Variant::Timeline: return 20;
    case Variant::Category: return 30;
    case Variant::Simple: return 28;
    }
    return 28;
}

int BarChart::reservedBottom_() const {
    int nominal = 36;
    switch (variant_) {
    case Variant::Timeline: nominal = 22; break;
    case Variant::Category: nominal = 40; break;
    case Variant::Simple: nominal = 36; break;
    }
    // The labels' line under the axis grows with the font DPI.
    return qRound(nominal * TypeScale::growth(this));
}

int BarChart::reservedLeft_() const {
    const int nominal = variant_ == Variant::Simple ? 36 : 40;
    // Large counts get the room their labels need instead of being clipped.
    const QFontMetrics fm(scaledFont(font(), kValueFontPx));
    // The widest axis label is the number for maxY, plus a gap of 8; the margin grows past its
    // nominal width only when that text needs more room.
    return std::max(nominal, fm.horizontalAdvance(QString::number(maxY())) + 8);
}

qint64 BarChart::maxY() const {
    qint64 top = 0;
    for (const Bar &b : bars_)
        top = std::max(top, b.count);
    // One above the largest count leaves headroom above the tallest bar. With no bars or only zero
    // or negative counts the result is 1, so the divisions by maxY never divide by zero.
    return top + 1;
}

QRectF BarChart::plotRect() const {
    // Half a label's height at the top keeps the top value label inside the widget.
    const qreal top = (kValueFontPx / 2.0 + 1) * TypeScale::growth(this);
    return QRectF(reservedLeft_(), top, std::max(0, width() - reservedLeft_()),
                  std::max<qreal>(0, height() - reservedBottom_() - top));
}

qint64 BarChart::gridStep() const {
    const qint64 top = maxY();
    const qreal h = plotRect().height();
    // An empty plot gets a single step spanning the whole range.
    if (h <= 0)
        return top;
    // Every count while the lines stay far enough apart, else 2, 5, 10, 20, 50 ...
    for (qint64 magnitude = 1;; magnitude *= 10) {
        for (qint64 factor : {1, 2, 5}) {
            const qint64 step = factor * magnitude;
            // With top 10 and a 200-pixel plot, step 1 gives 20 pixels between lines, which is
            // below 24, so step 2 with 40 pixels is chosen. A step that reaches top always ends
            // the search.
            if (step >= top || h * qreal(step) / qreal(top) >= kMinGridGap)
                return step;
        }
        if (magnitude > top)
            return top;
    }
}

QRectF BarChart::barRect(int index) const {
    if (index < 0 || index >= bars_.size())
        return {};
    const QRectF plot = plotRect();
    const qreal slot = plot.width() / bars_.size();
    // Space around: each bar centred in an equal slot; bars wider than 80 % of the slot narrow
    // to it, so many bars never overlap.
    const qreal w = std::min<qreal>(barWidth_(), std::max<qreal>(1, slot * 0.8));
    // Negative counts are drawn with zero height. Example: a plot 300 wide with 10 bars gives
    // slots of 30, so a 28-wide bar narrows to 24. A count of 4 with maxY 10 in a 200-high plot
    // gives a bar 80 high.
    const qreal h = plot.height() * qreal(std::max<qint64>(0, bars_[index].count)) / qreal(maxY());
    const qreal cx = plot.left() + slot * (index + 0.5);
    return QRectF(cx - w / 2, plot.bottom() - h, w, h);
}

void BarChart::paintEvent(QPaintEvent *) {
    // Without bars nothing is painted, not even the grid.
    if (bars_.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const qint64 top = maxY();
    const qint64 step = gridStep();

    const QFont valueFont = scaledFont(font(), kValueFontPx);
    p.setFont(valueFont);
    for (qint64 v = 0; v <= top; v += step) {
        // Rounded to a pixel row plus 0.5 so each 1-pixel line lands on pixel centres.
        const qreal y = std::round(plot.bottom() - plot.height() * qreal(v) / qreal(top)) + 0.5;
        p.setPen(QPen(grid_, 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(labelText_);
        const QRectF labelBox(0, y - kValueFontPx, plot.left() - 6, 2 * kValueFontPx);
        p.drawText(labelBox, Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
    }

    p.setPen(Qt::NoPen);
    for (int i = 0; i < bars_.size(); ++i) {
        const QRectF r = barRect(i);
        if (r.height() <= 0)
            continue;
        // Rounded top corners only.
        const qreal radius = std::min<qreal>({kCornerRadius, r.width() / 2, r.height()});
        QPainterPath path;
        path.moveTo(r.bottomLeft());
        path.lineTo(r.left(), r.top() + radius);
        path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.bottomRight());
        path.closeSubpath();
        p.fillPath(path, bars_[i].color);
    }

    const QFont labelFont = scaledFont(font(), kLabelFontPx);
    p.setFont(labelFont);
    p.setPen(labelText_);
    const QFontMetrics fm(labelFont);
    const qreal slot = plot.width() / bars_.size();
    for (int i = 0; i < bars_.size(); ++i) {
        const QRectF box(plot.left() + slot * i, plot.bottom() + kLabelGap, slot, fm.height());
        // Each label is elided to its slot's width so neighbouring labels never overlap.
        p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, fm.elidedText(bars_[i].label, Qt::ElideRight, int(slot)));
    }
}
