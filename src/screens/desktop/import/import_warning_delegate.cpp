/*
 * Measures a warnings list once and then paints each row at that one size. measure() must run
 * before the view asks sizeHint(), since sizeHint() builds every row's size from the widths it
 * stores, and setColors() must run before painting. paint() splits each row into a number column
 * as wide as the widest number, then the gap, then the text on a single line. An empty list leaves
 * both widths at zero, so each row is only the side paddings and gap wide.
 */
#include "screens/desktop/import/import_warning_delegate.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>

#include "screens/desktop/import/import_warnings_model.h"

#include <algorithm>
#include <utility>
#include <vector>

ImportWarningDelegate::ImportWarningDelegate(const QFont &numberFont, const QFont &textFont, QObject *parent)
    : QStyledItemDelegate(parent), numberFont_(numberFont), textFont_(textFont) {}

void ImportWarningDelegate::setColors(const QColor &number, const QColor &text, const QColor &focus) {
    numberColor_ = number;
    textColor_ = text;
    focusColor_ = focus;
}

// With 5,000 warnings, 5,000 estimates are summed but only the 32 widest lines are shaped. An
// empty list gives zero widths.
void ImportWarningDelegate::measure(const QStringList &warnings) {
    const QFontMetrics nfm(numberFont_);
    const QFontMetrics tfm(textFont_);
    const int rows = int(warnings.size());
    // The last number is the widest.
    numberWidth_ = rows > 0 ? nfm.horizontalAdvance(ImportWarningsModel::numberText(rows - 1)) : 0;
    // Shaping every line would cost more than the list itself: every line is estimated from the
    // advances of its characters, and only the widest estimates are shaped exactly.
    constexpr int kShaped = 32;
    // Characters below this code point are cached in a flat vector where -1 means not measured
    // yet. Any other character is cached in a hash, so each distinct character is measured only
    // once.
    constexpr int kTable = 0x250;  // Latin, its supplements and extensions: a table, the rest a hash
    std::vector<int> table(kTable, -1);
    QHash<char16_t, int> others;
    auto advance = [&](QChar ch) {
        const char16_t u = ch.unicode();
        if (u < kTable) {
            int &w = table[u];
            if (w < 0)
                w = tfm.horizontalAdvance(ch);
            return w;
        }
        auto it = others.constFind(u);
        if (it == others.constEnd())
            it = others.insert(u, tfm.horizontalAdvance(ch));
        return *it;
    };
    std::vector<std::pair<int, int>> estimates;  // width, row
    estimates.reserve(size_t(rows));
    for (int r = 0; r < rows; ++r) {
        int width = 0;
        for (const QChar ch : warnings[r])
            width += advance(ch);
        estimates.emplace_back(width, r);
    }
    const size_t shaped = std::min(estimates.size(), size_t(kShaped));
    // Only the first `shaped` entries are ordered, widest first. The rest stay unsorted because
    // only the front is read.
    std::partial_sort(estimates.begin(), estimates.begin() + ptrdiff_t(shaped), estimates.end(),
                      [](const auto &a, const auto &b) { return a.first > b.first; });
    // Starting from the largest estimate keeps the width from dropping below any estimate, even
    // when exact shaping makes a line narrower.
    textWidth_ = estimates.empty() ? 0 : estimates.front().first;
    for (size_t i = 0; i < shaped; ++i)
        textWidth_ = qMax(textWidth_, tfm.horizontalAdvance(warnings[estimates[i].second]));
}

int ImportWarningDelegate::rowHeight() const {
    return qMax(QFontMetrics(numberFont_).height(), QFontMetrics(textFont_).height()) + kRowSpacing;
}

QSize ImportWarningDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    // For numbers 30 px wide and text 400 px wide, this gives 4 + 30 + 8 + 400 + 4 = 446 px. The
    // same size holds for every row.
    return QSize(kSidePadding + numberWidth_ + kGap + textWidth_ + kSidePadding, rowHeight());
}

void ImportWarningDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    painter->save();
    const QRect r = option.rect;
    // The keyboard's place in the list, shown while the list has the focus.
    if ((option.state & QStyle::State_HasFocus) && focusColor_.isValid()) {
        // The focus colour is drawn at 12 % opacity. The rounded fill leaves one pixel free at the
        // top and bottom, so neighbouring rows stay apart.
        QColor fill = focusColor_;
        fill.setAlphaF(0.12);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r.adjusted(0, 1, 0, -1), 4, 4);
    }
    // The row spacing is split around the line: 6 gives 3 px above and 3 below. An odd value puts
    // the extra pixel below.
    const QRect line = r.adjusted(kSidePadding, kRowSpacing / 2, -kSidePadding, -(kRowSpacing - kRowSpacing / 2));
    painter->setFont(numberFont_);
    painter->setPen(numberColor_);
    const QRect numberRect(line.left(), line.top(), numberWidth_, line.height());
    painter->drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ImportWarningsModel::NumberRole).toString());
    painter->setFont(textFont_);
    painter->setPen(textColor_);
    // With the line starting at x = 4 and numbers 20 px wide, the number rect ends at 23 and the
    // text starts at 32. The text takes the rest of the line.
    const QRect textRect(numberRect.right() + 1 + kGap, line.top(), line.right() - numberRect.right() - kGap, line.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(ImportWarningsModel::TextRole).toString());
    painter->restore();
}
