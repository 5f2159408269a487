#pragma once
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>

// Paints one numbered warning: the number and "." in bold orange, then the text, unwrapped.
// Every row has the same size, measured once for the whole list, so the view lays out 5,000
// lines as fast as one and scrolls sideways to the longest.
class ImportWarningDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGap = 8;         // between the number and the text
    static constexpr int kRowSpacing = 6;  // between two lines
    static constexpr int kSidePadding = 4;

    ImportWarningDelegate(const QFont &numberFont, const QFont &textFont, QObject *parent = nullptr);

    void setColors(const QColor &number, const QColor &text, const QColor &focus);
    // Measures the widest number and the widest of the warnings' texts.
    void measure(const QStringList &warnings);
    int rowHeight() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QFont numberFont_;
    QFont textFont_;
    QColor numberColor_;
    QColor textColor_;
    QColor focusColor_;
    int numberWidth_ = 0;
    int textWidth_ = 0;
};
