/*
 * Builds a list view over an ImportWarningsModel and an ImportWarningDelegate, both owned by the
 * list. The constructor measures every row's text once, including the closing count, so every row
 * then has one fixed size. sizeHint() derives the list's size from that row height and the
 * measured widths.
 */
#include "screens/desktop/import/import_warnings_list.h"

#include <QScrollBar>

#include "screens/desktop/import/import_warning_delegate.h"
#include "screens/desktop/import/import_warnings_model.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"

ImportWarningsList::ImportWarningsList(const QStringList &warnings, const QString &moreText, QWidget *parent)
    : QListView(parent), model_(new ImportWarningsModel(warnings, moreText, this)),
      delegate_(new ImportWarningDelegate(TypeScale::font(font(), 13, QFont::Bold), TypeScale::font(font(), 13), this)) {
    setObjectName(QStringLiteral("warningsList"));
    setModel(model_);
    setItemDelegate(delegate_);
    // This has to come before the view lays out, because the delegate's size hint reads the widths
    // measured here.
    delegate_->measure(model_->texts());
    // Same-sized rows: the view lays out from one size instead of asking every row.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // One arrow-key step on the scroll bar moves exactly one row.
    verticalScrollBar()->setSingleStep(delegate_->rowHeight());
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // The list sits on the dialog's own surface, not on a field's.
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    // A current row from the start gives the keyboard a place, shown as the focus fill, as soon as
    // the list takes focus.
    if (model_->rowCount() > 0)
        setCurrentIndex(model_->index(0, 0));
}

void ImportWarningsList::setColors(const ShellColors &colors, const QColor &numberColor) {
    delegate_->setColors(numberColor, colors.onSurface, colors.primary);
    viewport()->update();
}

QSize ImportWarningsList::sizeHint() const {
    const int rows = model_->rowCount();
    // With 10 rows of 22 px and no frame, the content is 224 px tall. With 20 rows it would be 444
    // px, so it is capped at kMaxHeight (360) and the list scrolls.
    const int content = rows * delegate_->rowHeight() + 2 * frameWidth() + 4;
    const int width = delegate_->sizeHint(QStyleOptionViewItem(), QModelIndex()).width() + verticalScrollBar()->sizeHint().width();
    return QSize(qMin(width, 800), qMin(content, kMaxHeight));
}

QSize ImportWarningsList::minimumSizeHint() const {
    const QSize hint = sizeHint();
    // The width may shrink to 200 px, with the list scrolling sideways, while the height the hint
    // asks for is kept.
    return QSize(200, hint.height());
}
