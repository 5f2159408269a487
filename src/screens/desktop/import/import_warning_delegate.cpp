#include "screens/desktop/import/import_warning_delegate.h"

#include <QFontMetrics>
#include <QPainter>

#include "screens/desktop/import/import_warnings_model.h"

ImportWarningDelegate::ImportWarningDelegate(const QFont &numberFont, const QFont &textFont, QObject *parent)
    : QStyledItemDelegate(parent), numberFont_(numberFont), textFont_(textFont) {}

void ImportWarningDelegate::setColors(const QColor &number, const QColor &text, const QColor &focus) {
    numberColor_ = number;
    textColor_ = text;
    focusColor_ = focus;
}

void ImportWarningDelegate::measure(const QAbstractItemModel &model) {
    const QFontMetrics nfm(numberFont_);
    const QFontMetrics tfm(textFont_);
    const int rows = model.rowCount();
    // The last number is the widest.
    numberWidth_ = rows > 0 ? nfm.horizontalAdvance(ImportWarningsModel::numberText(rows - 1)) : 0;
    textWidth_ = 0;
    for (int r = 0; r < rows; ++r)
        textWidth_ = qMax(textWidth_, tfm.horizontalAdvance(model.index(r, 0).data(ImportWarningsModel::TextRole).toString()));
}

int ImportWarningDelegate::rowHeight() const {
    return qMax(QFontMetrics(numberFont_).height(), QFontMetrics(textFont_).height()) + kRowSpacing;
}

QSize ImportWarningDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return QSize(kSidePadding + numberWidth_ + kGap + textWidth_ + kSidePadding, rowHeight());
}

void ImportWarningDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    painter->save();
    const QRect r = option.rect;
    // The keyboard's place in the list, shown while the list has the focus.
    if ((option.state & QStyle::State_HasFocus) && focusColor_.isValid()) {
        QColor fill = focusColor_;
        fill.setAlphaF(0.12);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(r.adjusted(0, 1, 0, -1), 4, 4);
    }
    const QRect line = r.adjusted(kSidePadding, kRowSpacing / 2, -kSidePadding, -(kRowSpacing - kRowSpacing / 2));
    painter->setFont(numberFont_);
    painter->setPen(numberColor_);
    const QRect numberRect(line.left(), line.top(), numberWidth_, line.height());
    painter->drawText(numberRect, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(ImportWarningsModel::NumberRole).toString());
    painter->setFont(textFont_);
    painter->setPen(textColor_);
    const QRect textRect(numberRect.right() + 1 + kGap, line.top(), line.right() - numberRect.right() - kGap, line.height());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(ImportWarningsModel::TextRole).toString());
    painter->restore();
}
