/*
 * Replaces the accessible interface of a calendar's day QTableView with one whose cells are
 * DayCell objects that read out dates. install marks a table with a property and installs, once
 * per process, a factory that answers only for marked tables. DayTable creates each cell interface
 * when it is first asked for, registers it, and keeps its id keyed by row × columns + column, the
 * order the toolkit's table uses. The table deletes these ids when it is destroyed. A cell keeps
 * no state but its view, row and column, and works out its date from the model and the calendar's
 * shown month each time.
 */
#include "screens/desktop/find_editor/day_table_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QHash>
#include <QPointer>
#include <QTableView>

namespace {

const char *const kProperty = "kelmoraDayTable";

// The calendar the table belongs to, or null.
QCalendarWidget *calendarOf(const QWidget *days) {
    // The loop walks up the parents because the table is nested inside the calendar, not its
    // direct child.
    for (QWidget *w = days->parentWidget(); w; w = w->parentWidget())
        if (auto *c = qobject_cast<QCalendarWidget *>(w))
            return c;
    return nullptr;
}

// The date a cell of the day rows shows: counted from the cell that shows the 1st of the shown
// month, which the toolkit puts in the first or the second week row.
QDate dateAt(const QTableView *days, const QCalendarWidget *calendar, int row, int column) {
    const QAbstractItemModel *m = days->model();
    // If the 1st is found at row 1, column 3, then the cell at row 2, column 0 is first + (1 × 7 −
    // 3) = first + 4 days. Earlier and later cells give days of the neighbouring months. When no
    // cell in rows 1 and 2 shows 1, the result is an invalid date.
    for (int r = 1; r <= 2 && r < m->rowCount(); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            if (m->data(m->index(r, c), Qt::DisplayRole).toInt() == 1) {
                const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
                return first.addDays(qint64(row - r) * 7 + (column - c));
            }
        }
    }
    return {};
}

class DayCell : public QAccessibleInterface {
public:
    DayCell(QTableView *days, int row, int column) : days_(days), row_(row), column_(column) {}

    bool isValid() const override { return days_ && days_->model() && row_ < days_->model()->rowCount(); }
    // A cell has no QObject of its own, which is why the table registers each one and deletes it
    // through its id.
    QObject *object() const override { return nullptr; }
    // The cell's window comes from the guarded pointer, which becomes null once the table is
    // destroyed.
    QWindow *window() const override { return days_ ? days_->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(days_.data()); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return {};
        const QCalendarWidget *calendar = calendarOf(days_);
        // Outside a calendar, the name falls back to the cell's displayed text.
        if (!calendar)
            return days_->model()->data(index(), Qt::DisplayRole).toString();
        // Row 0 holds the weekday heads, so it is named by a weekday rather than a date.
        if (row_ == 0)
            return calendar->locale().dayName(weekdayOf(calendar), QLocale::LongFormat);
        return calendar->locale().toString(dateAt(days_, calendar, row_, column_), QLocale::LongFormat);
    }

    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = days_->visualRect(index());
        // The cell's rectangle is mapped from viewport coordinates to global ones, as
        // accessibility clients expect.
        return QRect(days_->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override { return row_ == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid())
            return s;
        // Head cells get no enabled, selected or focus state. Day cells take these from the
        // model's flags, the selection model and the table's current index.
        if (row_ > 0) {
            const bool enabled = days_->model()->flags(index()) & Qt::ItemIsEnabled;
            s.disabled = !enabled;
            s.selectable = enabled;
            s.focusable = enabled;
            s.selected = days_->selectionModel() && days_->selectionModel()->isSelected(index());
            s.focused = days_->hasFocus() && days_->currentIndex() == index();
        }
        const QRect visible = days_->viewport()->rect();
        // A cell counts as invisible when the table is hidden or the cell lies outside the
        // viewport.
        s.invisible = !days_->isVisible() || !visible.intersects(days_->visualRect(index()));
        return s;
    }

private:
    QModelIndex index() const { return days_->model()->index(row_, column_); }
    int weekdayOf(const QCalendarWidget *calendar) const {
        // Row 0 heads the columns; the day of the cell below it tells its weekday.
        const QDate d = dateAt(days_, calendar, 1, column_);
        // With no date found, Monday (1) is used.
        return d.isValid() ? d.dayOfWeek() : 1;
    }

    QPointer<QTableView> days_;
    int row_;
    int column_;
};

class DayTable : public QAccessibleWidget {
public:
    explicit DayTable(QTableView *days) : QAccessibleWidget(days, QAccessible::Table) {}
    ~DayTable() override {
        for (QAccessible::Id id : std::as_const(cells_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override {
        const QAbstractItemModel *m = view()->model();
        // Without a model the table has no children.
        return m ? m->rowCount() * m->columnCount() : 0;
    }

    QAccessibleInterface *child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        // An id of 0 means that no interface has been registered yet for this index.
        if (const QAccessible::Id id = cells_.value(index))
            return QAccessible::accessibleInterface(id);
        const int columns = view()->model()->columnCount();
        // With 7 columns, index 16 is row 2, column 2.
        auto *cell = new DayCell(view(), index / columns, index % columns);
        cells_.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

    int indexOfChild(const QAccessibleInterface *child) const override {
        for (auto it = cells_.cbegin(); it != cells_.cend(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }

    QAccessibleInterface *focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        // Only a focused table with a valid current cell reports a focused child.
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        return child(current.row() * view()->model()->columnCount() + current.column());
    }

    QAccessibleInterface *childAt(int x, int y) const override {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex at = view()->indexAt(local);
        if (!at.isValid())
            return nullptr;
        return child(at.row() * view()->model()->columnCount() + at.column());
    }

private:
    QTableView *view() const { return static_cast<QTableView *>(widget()); }
    mutable QHash<int, QAccessible::Id> cells_;
};

QAccessibleInterface *dayTableFactory(const QString &, QObject *object) {
    auto *view = qobject_cast<QTableView *>(object);
    if (view && view->property(kProperty).toBool())
        return new DayTable(view);
    return nullptr;
}

}  // namespace

namespace DayTableAccessible {

void install(QTableView *days) {
    static const bool installed = [] {
        QAccessible::installFactory(dayTableFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // Only tables carrying this property get DayTable from the factory, so other tables keep their
    // default interface.
    days->setProperty(kProperty, true);
}

}  // namespace DayTableAccessible
