/*
 * Builds a table widget from a grid of labels on a custom-painted child, inside a scroll area that
 * only scrolls sideways. setHeaders, setRows and setTotalCell store the texts. A change of shape
 * goes through rebuild_, which recreates every label and then calls restyle_, updateHeight_ and
 * describe_ in that order. setColors and a language change touch only the existing labels. The
 * widget's height is always fixed to exactly fit its rows, and a horizontal scroll bar's height is
 * added only while the columns are wider than the widget.
 */
#include "screens/desktop/statistics/stats_table.h"

#include "screens/desktop/statistics/card_stop_accessible.h"
#include "widgets/desktop/label_helpers.h"

#include <QAccessible>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kHeaderHeight = 56;
constexpr int kRowHeight = 48;
constexpr int kEdgeMargin = 24;
constexpr int kColumnSpacing = 56;
constexpr int kFontPx = 14;

// Accessibility factory: it answers only for widgets of class StatsTable and returns nullptr for
// everything else, leaving those to other factories.
QAccessibleInterface *tableAccessible(const QString &className, QObject *object) {
    if (className == QLatin1String("StatsTable") && object && object->isWidgetType())
        return new CardStopAccessible(static_cast<QWidget *>(object), QAccessible::Grouping);
    return nullptr;
}
}  // namespace

// The cells' parent: paints the heading shade and the row dividers under the labels.
class StatsTableGrid : public QWidget {
public:
    explicit StatsTableGrid(QWidget *parent) : QWidget(parent) {}
    QColor headerFill;
    QColor divider;
    int rows = 0;  // below the heading

protected:
    // Paints behind the labels, which do not fill their own background.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), kHeaderHeight), headerFill);
        p.setPen(divider);
        for (int i = 0; i <= rows; ++i) {
            const int y = kHeaderHeight + i * kRowHeight - 1;
            if (i > 0 || rows > 0)
                p.drawLine(0, y, width(), y);
        }
    }
};

StatsTable::StatsTable(QWidget *parent) : QScrollArea(parent) {
    // The static initialiser installs the factory once, on the first table built, however many
    // tables are made later.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(tableAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Vertical scrolling is off because updateHeight_ always makes the table tall enough for every
    // row.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid_ = new StatsTableGrid(this);
    layout_ = new QGridLayout(grid_);
    layout_->setContentsMargins(kEdgeMargin, 0, kEdgeMargin, 0);
    layout_->setHorizontalSpacing(kColumnSpacing);
    layout_->setVerticalSpacing(0);
    setWidget(grid_);
    // setWidget() turns the fill on; the rows show the card beneath them.
    grid_->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void StatsTable::setHeaders(const QStringList &headers) {
    // Same column count with labels already built: only the texts are swapped and the labels are
    // kept. Any other change rebuilds everything.
    if (headers.size() == headers_.size() && !headerLabels_.isEmpty()) {
        // A language change: only the texts.
        headers_ = headers;
        for (int i = 0; i < headers.size(); ++i)
            headerLabels_[i]->setText(headers[i]);
        describe_();
        updateGeometry();
        return;
    }
    headers_ = headers;
    rebuild_();
}

void StatsTable::setRows(const QList<QStringList> &rows, const QStringList &totalRow) {
    rows_ = rows;
    total_ = totalRow;
    rebuild_();
}

void StatsTable::setTotalCell(int column, const QString &text) {
    // Columns outside the stored total row are ignored, and so is any call while there is no total
    // row.
    if (column < 0 || column >= total_.size())
        return;
    total_[column] = text;
    // totalLabels_.value() gives nullptr when no label was built for that column, so only the
    // stored text changes.
    if (QLabel *l = totalLabels_.value(column))
        l->setText(text);
    describe_();
}

void StatsTable::setColors(const QColor &text, const QColor &headerFill, const QColor &divider, const QColor &totalText) {
    text_ = text;
    headerFill_ = headerFill;
    divider_ = divider;
    totalText_ = totalText;
    restyle_();
}

QString StatsTable::cellText(int row, int column) const {
    const QLabel *l = cell(row, column);
    return l ? l->text() : QString();
}

QLabel *StatsTable::cell(int row, int column) const {
    // Heading labels sit in grid row 0 but are addressed here as row -1, so body row r maps to
    // rowLabels_[r].
    if (row == -1)
        return headerLabels_.value(column);
    if (row == rowCount())
        return totalLabels_.value(column);
    if (row < 0 || row > rowCount())
        return nullptr;
    // The value() calls return nullptr for a column out of range rather than failing.
    return rowLabels_.value(row).value(column);
}

void StatsTable::rebuild_() {
    // Only labels parented directly to the grid are deleted. The layout, which it owns, stays in
    // place.
    qDeleteAll(grid_->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    headerLabels_.clear();
    rowLabels_.clear();
    totalLabels_.clear();
    const auto makeCell = [this](const QString &text, int row, int column, QFont::Weight weight, int height) {
        QLabel *l = plainLabel(grid_, kFontPx, weight);
        l->setText(text);
        l->setFixedHeight(height);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout_->addWidget(l, row, column);
        return l;
    };
    for (int c = 0; c < headers_.size(); ++c)
        headerLabels_.append(makeCell(headers_[c], 0, c, QFont::Bold, kHeaderHeight));
    for (int r = 0; r < rows_.size(); ++r) {
        QList<QLabel *> labels;
        for (int c = 0; c < headers_.size(); ++c)
            labels.append(makeCell(rows_[r].value(c), r + 1, c, QFont::Normal, kRowHeight));
        rowLabels_.append(labels);
    }
    if (!total_.isEmpty())
        for (int c = 0; c < headers_.size(); ++c)
            totalLabels_.append(makeCell(total_.value(c), int(rows_.size()) + 1, c, QFont::DemiBold, kRowHeight));
    // The last column takes what is left, so the dividers and the shade run the full width.
    for (int c = 0; c < headers_.size(); ++c)
        layout_->setColumnStretch(c, c + 1 == headers_.size() ? 1 : 0);
    // Body rows plus the total row, if present. The painter and the fixed height both use this
    // count.
    grid_->rows = int(rows_.size() + (total_.isEmpty() ? 0 : 1));
    restyle_();
    // For example, 3 rows plus a total gives 56 + 4 × 48 = 248 px.
    grid_->setFixedHeight(kHeaderHeight + grid_->rows * kRowHeight);
    updateHeight_();
    describe_();
}

void StatsTable::describe_() {
    // "Name: Field A, Area: 1.00 ha, ...; Name: Field B, ...", the total row last.
    QStringList rows;
    const auto rowText = [this](const QStringList &cells) {
        QStringList parts;
        for (int c = 0; c < headers_.size(); ++c)
            if (!cells.value(c).isEmpty())
                parts.append(headers_[c] + QStringLiteral(": ") + cells.value(c));
        return parts.join(QStringLiteral(", "));
    };
    for (const QStringList &row : std::as_const(rows_))
        rows.append(rowText(row));
    if (!total_.isEmpty())
        rows.append(rowText(total_));
    setAccessibleDescription(rows.join(QStringLiteral("; ")));
}

void StatsTable::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        QScrollArea::keyPressEvent(event);
        return;
    }
    // Ignoring the other keys passes them to the parent, so Page Up/Down, Home/End and Up/Down
    // still reach the page's scroll area.
    event->ignore();
}

void StatsTable::restyle_() {
    grid_->headerFill = headerFill_;
    grid_->divider = divider_;
    for (QLabel *l : headerLabels_)
        setTextColor(l, text_);
    for (const auto &row : rowLabels_)
        for (QLabel *l : row)
            setTextColor(l, text_);
    for (QLabel *l : totalLabels_)
        setTextColor(l, totalText_);
    grid_->update();
}

void StatsTable::updateHeight_() {
    // A fixed height (not only a new hint): the page may be hidden while its rows arrive, and a
    // hint change there can be missed by the layouts above. Room for the sideways scroll bar only
    // while the columns are wider than the table.
    const bool scrolls = grid_->sizeHint().width() > width();
    // For example, a 248 px grid in a table narrower than its columns is given 248 px plus the
    // scroll bar's hinted height.
    setFixedHeight(grid_->height() + (scrolls ? horizontalScrollBar()->sizeHint().height() : 0));
}

void StatsTable::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    // A new width can make the sideways scroll bar appear or disappear, so the height is
    // recomputed.
    updateHeight_();
}

QSize StatsTable::sizeHint() const {
    return {grid_->sizeHint().width(), kHeaderHeight + grid_->rows * kRowHeight};
}

// The width floor of 100 px lets the table shrink below its columns and scroll instead.
QSize StatsTable::minimumSizeHint() const { return {100, sizeHint().height()}; }
