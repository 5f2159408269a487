/*
 * Paints the material ring and its legend from one list of entries, with negative counts taken as
 * zero wherever sizes or shares are computed. setEntries on either widget stores the list,
 * refreshes the accessible description and schedules a repaint. DonutChart works out shares and
 * label places on demand from its current size, so shareLabels and paintEvent walk the sections in
 * the same order from the same angles. The first DonutChart built installs an accessibility
 * factory that gives each DonutChart the extents of its card. DonutLegend paints one 24 px line
 * per entry, and only the lines inside the exposed area.
 */
#include "screens/desktop/statistics/donut_chart.h"

#include "screens/desktop/statistics/card_stop_accessible.h"

#include "screens/desktop/statistics/statistics_figures.h"
#include "utils/type_scale.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <algorithm>
#include <numeric>

namespace {
constexpr int kLegendSquare = 16;
constexpr int kLegendLine = 24;
constexpr int kLegendFontPx = 14;
constexpr int kShareFontPx = 12;
constexpr qreal kGap = 2;

// Accessibility factory: only a widget whose class name is DonutChart gets a CardStopAccessible
// with the Chart role; returning nullptr leaves any other object to Qt's other factories.
QAccessibleInterface *donutAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("DonutChart") && object && object->isWidgetType())
        return new CardStopAccessible(static_cast<QWidget *>(object), QAccessible::Chart);
    return nullptr;
}

// Sum with negatives clamped to 0, so a negative count neither shrinks the total nor makes a
// negative sweep; an empty list gives 0, which the callers treat as nothing to draw or label.
qint64 totalOf(const QList<DonutEntry> &entries) {
    qint64 total = 0;
    for (const DonutEntry &e : entries)
        total += std::max<qint64>(0, e.count);
    return total;
}
}  // namespace

DonutChart::DonutChart(QWidget *parent) : QWidget(parent) {
    // The function-local static runs the lambda once per process, so only the first DonutChart
    // built installs the factory, however many are created later.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(donutAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);  // a Tab stop, read by its name and description
}

void DonutChart::setEntries(const QList<DonutEntry> &entries) {
    entries_ = entries;
    setAccessibleDescription(entriesText());
    update();
}

void DonutChart::setGapColor(const QColor &color) {
    gap_ = color;
    update();
}

QStringList DonutChart::shareTexts() const {
    const qint64 total = totalOf(entries_);
    QStringList out;
    for (const DonutEntry &e : entries_)
        out.append(StatisticsFigures::fixed(total > 0 ? 100.0 * double(std::max<qint64>(0, e.count)) / double(total) : 0, 0) +
                   QLatin1Char('%'));
    return out;
}

QString DonutChart::entriesText() const {
    const QStringList shares = shareTexts();
    QStringList parts;
    // shares holds one text per entry, so indexing it by i stays in step; the printed count is the
    // raw one, while its share was computed from the clamped value.
    for (int i = 0; i < entries_.size(); ++i)
        parts.append(entries_[i].label + QStringLiteral(": ") + QString::number(entries_[i].count) +
                     QStringLiteral(" (") + shares[i] + QLatin1Char(')'));
    return parts.join(QStringLiteral(", "));
}

QFont DonutChart::shareFont_() const {
    QFont f = font();
    f.setPointSizeF(TypeScale::points(kShareFontPx));
    f.setBold(true);
    return f;
}

QList<DonutChart::ShareLabel> DonutChart::shareLabels() const {
    QList<ShareLabel> placed;
    const qint64 total = totalOf(entries_);
    // Nothing is placed when the total is 0, as paintEvent then draws nothing either.
    if (total <= 0)
        return placed;
    const QFontMetricsF fm(shareFont_());
    const QStringList shares = shareTexts();
    const QPointF c(width() / 2.0, height() / 2.0);
    // Labels sit midway across the ring's width: (100 + 40) / 2 = 70 px from the centre.
    const qreal r = (kRadius + kHoleRadius) / 2.0;
    QList<ShareLabel> candidates;
    QList<qint64> counts;
    qreal start = 0;
    for (int i = 0; i < entries_.size(); ++i) {
        const qint64 count = std::max<qint64>(0, entries_[i].count);
        // Counts 3 and 1 give sweeps of 270 and 90 degrees; a zero count has sweep 0 and is
        // skipped without moving start, exactly as in paintEvent.
        const qreal sweep = 360.0 * qreal(count) / qreal(total);
        if (sweep <= 0)
            continue;
        // With screen y growing downwards, a positive angle here runs clockwise from three
        // o'clock, matching the direction the sections are painted in.
        const qreal mid = qDegreesToRadians(start + sweep / 2);
        const QPointF at = c + QPointF(std::cos(mid), std::sin(mid)) * r;
        // The text's ink box and a pixel around it, so kept labels never touch.
        const qreal w = fm.horizontalAdvance(shares[i]) + 2;
        const qreal h = fm.ascent() + 2;
        candidates.append({i, shares[i], QRectF(at.x() - w / 2, at.y() - h / 2, w, h)});
        counts.append(count);
        start += sweep;
    }
    // Larger sections claim their place first; stable_sort keeps entry order among equal counts,
    // so a tie favours the earlier entry.
    QList<int> order(candidates.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return counts[a] > counts[b]; });
    // Greedy placement: a candidate is kept only if it clears every label already kept.
    for (int k : order) {
        const ShareLabel &label = candidates[k];
        const bool overlaps = std::any_of(placed.begin(), placed.end(),
                                          [&](const ShareLabel &p) { return p.rect.intersects(label.rect); });
        if (!overlaps)
            placed.append(label);
    }
    // Back into entry order for callers.
    std::sort(placed.begin(), placed.end(), [](const ShareLabel &a, const ShareLabel &b) { return a.entry < b.entry; });
    return placed;
}

void DonutChart::paintEvent(QPaintEvent *) {
    const qint64 total = totalOf(entries_);
    if (total <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(width() / 2.0, height() / 2.0);
    const QRectF outer(c.x() - kRadius, c.y() - kRadius, 2 * kRadius, 2 * kRadius);
    const QRectF inner(c.x() - kHoleRadius, c.y() - kHoleRadius, 2 * kHoleRadius, 2 * kHoleRadius);

    // Clockwise from three o'clock; Qt's angles run counter-clockwise.
    qreal start = 0;
    QList<qreal> boundaries;
    for (const DonutEntry &e : entries_) {
        const qreal sweep = 360.0 * qreal(std::max<qint64>(0, e.count)) / qreal(total);
        if (sweep <= 0)
            continue;
        QPainterPath path;
        // A lone non-zero section covers the whole circle, where an arc of 360 degrees would start
        // and end at one point; two ellipses in one path leave the hole unfilled under the path's
        // default odd-even fill rule.
        if (sweep >= 360) {
            path.addEllipse(outer);
            path.addEllipse(inner);
        } else {
            // Outer arc clockwise from start (Qt angles negated), then back counter-clockwise
            // along the inner arc, closing into one ring sector.
            path.arcMoveTo(outer, -start);
            path.arcTo(outer, -start, -sweep);
            path.arcTo(inner, -(start + sweep), sweep);
            path.closeSubpath();
        }
        p.fillPath(path, e.color);
        // Each drawn section's start angle is a seam; the first one is always 0.
        boundaries.append(start);
        start += sweep;
    }
    // A single section has no seam, so no gap line is drawn.
    if (boundaries.size() > 1) {
        p.setPen(QPen(gap_, kGap, Qt::SolidLine, Qt::FlatCap));
        for (qreal angle : boundaries) {
            const qreal rad = qDegreesToRadians(angle);
            const QPointF dir(std::cos(rad), std::sin(rad));
            // The gap line runs radially from 1 px inside the hole to 1 px beyond the ring, so it
            // crosses the full width of the ring.
            p.drawLine(c + dir * (kHoleRadius - 1), c + dir * (kRadius + 1));
        }
    }

    // Shares halfway along each section's ring, where they have room.
    p.setFont(shareFont_());
    p.setPen(Qt::white);
    // Exactly the labels shareLabels returns, so what tests read is what gets drawn.
    for (const ShareLabel &label : shareLabels())
        p.drawText(label.rect, Qt::AlignCenter | Qt::TextDontClip, label.text);
}

DonutLegend::DonutLegend(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DonutLegend::setEntries(const QList<DonutEntry> &entries) {
    entries_ = entries;
    QStringList lines;
    for (const DonutEntry &e : entries_)
        lines.append(lineText_(e));
    setAccessibleDescription(lines.join(QStringLiteral(", ")));
    // The size hint depends on the entries, so updateGeometry lets the enclosing scroll area take
    // the new height and width.
    updateGeometry();
    update();
}

void DonutLegend::setTextColor(const QColor &color) {
    text_ = color;
    update();
}

QString DonutLegend::lineText_(const DonutEntry &e) const {
    return e.label + QStringLiteral(" (") + QString::number(e.count) + QLatin1Char(')');
}

QSize DonutLegend::sizeHint() const {
    QFont f = font();
    f.setPointSizeF(TypeScale::points(kLegendFontPx));
    const QFontMetrics fm(f);
    // At least 80 px wide; a line needs the 16 px square, an 8 px gap and its text.
    int w = 80;
    for (const DonutEntry &e : entries_)
        w = std::max(w, kLegendSquare + 8 + fm.horizontalAdvance(lineText_(e)));
    // 24 px per entry and never less than one line: five entries give 120 px, none gives 24 px.
    return {w, std::max<int>(kLegendLine, int(entries_.size()) * kLegendLine)};
}

void DonutLegend::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPointSizeF(TypeScale::points(kLegendFontPx));
    p.setFont(f);
    const QFontMetrics fm(f);
    // Only the lines in the exposed part (a long legend scrolls).
    const int first = std::max(0, event->rect().top() / kLegendLine);
    const int last = std::min<int>(int(entries_.size()) - 1, event->rect().bottom() / kLegendLine);
    for (int i = first; i <= last; ++i) {
        const int y = i * kLegendLine;
        const QRectF square(0, y + (kLegendLine - kLegendSquare) / 2.0, kLegendSquare, kLegendSquare);
        p.setPen(Qt::NoPen);
        p.setBrush(entries_[i].color);
        p.drawRoundedRect(square, 4, 4);
        p.setPen(text_);
        const int textX = kLegendSquare + 8;
        // Text that does not fit in the width left after the square is elided at the right.
        p.drawText(QRect(textX, y, width() - textX, kLegendLine), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(lineText_(entries_[i]), Qt::ElideRight, width() - textX));
    }
}
