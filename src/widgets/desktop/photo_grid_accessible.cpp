/*
 * Gives a PhotoGridView an accessible list whose children stand for its model rows. Children are
 * built when asked for and kept in children_ by row. Each child is stamped with the view's
 * rowsGeneration at the moment it was made. When that generation changes, dropStaleChildren_
 * empties the cache, and any child still held elsewhere reports itself invalid instead of speaking
 * for another photo. A child reads its name, description, rectangle and state from the view and
 * model each time it is asked, and its actions call into the view.
 */
#include "widgets/desktop/photo_grid_accessible.h"

#include <QPointer>

#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/photo_grid_view.h"

namespace {

// One header or tile: the view and the row, read live, so a renamed find or a new language
// shows at the next question.
class PhotoGridItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // The generation is stored so that the child becomes invalid once the view's rows are
    // replaced.
    PhotoGridItemAccessible(PhotoGridView *view, int row, quint64 generation)
        : view_(view), row_(row), generation_(generation) {}

    int row() const { return row_; }

    // Valid only while the view still exists (the QPointer is cleared when it is destroyed), has a
    // model, has not changed its rows generation, and still has this row.
    bool isValid() const override {
        return view_ && view_->gridModel() && view_->rowsGeneration() == generation_ &&
               row_ < view_->gridModel()->rowCount();
    }
    // Items have no QObject, and indexOfChild uses that to tell them apart from widget interfaces.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override {
        QWidget *w = view_ ? view_->window() : nullptr;
        return w ? w->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override {
        return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return {};
        const PhotoGridModel *m = view_->gridModel();
        switch (t) {
        case QAccessible::Name:
            return m->accessibleName(row_);
        case QAccessible::Description:
            return m->accessibleDescription(row_);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override {
        if (!isValid())
            return {};
        QWidget *port = view_->viewport();
        // Only the part of the item inside the viewport counts, mapped to screen coordinates; an
        // item scrolled fully out of view gets an empty rectangle.
        const QRect r = view_->visualRect(view_->gridModel()->index(row_)).intersected(port->rect());
        return r.isEmpty() ? QRect() : QRect(port->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override {
        return isHeader_() ? QAccessible::Heading : QAccessible::ListItem;
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // Focused only while the view has the keyboard focus and this row is its current index.
        if (view_->hasFocus() && view_->currentIndex().row() == row_ && view_->currentIndex().isValid())
            s.focused = true;
        const QRect r = view_->visualRect(view_->gridModel()->index(row_));
        // Offscreen when the view is hidden or the item lies fully outside the viewport.
        if (!view_->isVisible() || !r.intersects(view_->viewport()->rect()))
            s.offscreen = true;
        if (!view_->isEnabled())
            s.disabled = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override {
        // Only the action interface is offered; every other interface type gives nullptr.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override {
        if (!isValid() || !view_->isEnabled())
            return {};
        QStringList names;
        // A header of a find that is not known opens nothing.
        if (!isHeader_() || view_->gridModel()->data(view_->gridModel()->index(row_), PhotoGridModel::FindKnownRole).toBool())
            names << pressAction();
        names << setFocusAction();
        return names;
    }

    void doAction(const QString &name) override {
        // The same check as the offered names, so an invalid item, a disabled view or a press on
        // an unknown find's header does nothing.
        if (!actionNames().contains(name))
            return;
        if (name == pressAction()) {
            view_->activateRow(row_);
        } else if (name == setFocusAction()) {
            const QModelIndex index = view_->gridModel()->index(row_);
            // The view takes the focus first, then the row becomes current and is scrolled into
            // view.
            view_->setFocus(Qt::OtherFocusReason);
            view_->setCurrentIndex(index);
            view_->scrollTo(index);
        }
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    bool isHeader_() const {
        // isValid comes first, so the model is only read while it exists and the row is in range.
        return isValid() && view_->gridModel()->kind(row_) == PhotoGridModel::Kind::Header;
    }

    QPointer<PhotoGridView> view_;
    int row_;
    quint64 generation_;
};

}  // namespace

void PhotoGridAccessible::install() { installAccessibleFactory<PhotoGridView, PhotoGridAccessible>(); }

PhotoGridAccessible::PhotoGridAccessible(PhotoGridView *view) : QAccessibleWidget(view, QAccessible::List) {}

PhotoGridView *PhotoGridAccessible::view_() const { return static_cast<PhotoGridView *>(widget()); }

void PhotoGridAccessible::dropStaleChildren_() const {
    // Any change of the view's generation, up or down, empties the cache.
    const quint64 now = view_()->rowsGeneration();
    if (now == generation_)
        return;
    generation_ = now;
    // Children made after this line are stamped with the new generation.
    children_.clear();
}

int PhotoGridAccessible::childCount() const {
    dropStaleChildren_();
    const PhotoGridModel *m = view_()->gridModel();
    return m ? m->rowCount() : 0;
}

QAccessibleInterface *PhotoGridAccessible::child(int index) const {
    // childCount also drops stale children, so the bound is checked against the model's current
    // row count.
    if (index < 0 || index >= childCount())
        return nullptr;
    dropStaleChildren_();
    // The lambda builds an item for this row, stamped with the generation just refreshed.
    return children_.get(index, [this, index] { return new PhotoGridItemAccessible(view_(), index, generation_); });
}

int PhotoGridAccessible::indexOfChild(const QAccessibleInterface *child) const {
    // Null, anything with a QObject (which items lack) and interfaces whose parent is not this one
    // are not children.
    if (!child || child->object() || child->parent() != this)
        return -1;
    dropStaleChildren_();
    const int *row = children_.keyOf(child);
    return row ? *row : -1;
}

QAccessibleInterface *PhotoGridAccessible::childAt(int x, int y) const {
    QWidget *port = view_()->viewport();
    // x and y are screen coordinates; a point outside the viewport matches no child.
    const QPoint local = port->mapFromGlobal(QPoint(x, y));
    if (!port->rect().contains(local))
        return nullptr;
    const QModelIndex index = view_()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessibleInterface *PhotoGridAccessible::focusChild() const {
    // With no focus or no current row, no child is focused.
    if (!view_()->hasFocus() || !view_()->currentIndex().isValid())
        return nullptr;
    return child(view_()->currentIndex().row());
}
