/*
 * Lays out a PhotoGridModel's groups as a vertically scrolling grid and draws them through
 * PhotoGridDelegate. relayout_ chooses the layout width and the scroll bar policy from the full
 * viewport size, then fills groupTop_ with each group's top plus one end entry; extendLayout_
 * appends to that table when rows arrive at the end. Hit tests, item rects and painting all derive
 * positions from groupTop_, the column count, tile size, spacing and margins, so any change to
 * those needs a relayout. Keys and mouse presses move the current index without selection;
 * activate_ turns them into signals, and a timer fades hover per tile.
 */
#include "widgets/desktop/photo_grid_view.h"

#include <QAccessible>
#include <QDateTime>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

#include <algorithm>

#include "widgets/desktop/photo_grid_accessible.h"
#include "widgets/desktop/photo_grid_model.h"
#include "widgets/desktop/thumbnail_cache.h"

PhotoGridView::PhotoGridView(QWidget *parent) : QAbstractItemView(parent), delegate_(new PhotoGridDelegate(this)) {
    PhotoGridAccessible::install();
    setItemDelegate(delegate_);
    setSelectionMode(NoSelection);
    setEditTriggers(NoEditTriggers);
    setVerticalScrollMode(ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both bars start hidden, and relayout_ later turns the vertical one on only when the content
    // needs it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // relayout_ decides
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // Hover is tracked by hand from mouse moves through setHover_, not from Qt's hover events, so
    // the fade can be timed per tile.
    viewport()->setAttribute(Qt::WA_Hover, false);
    setFocusPolicy(Qt::StrongFocus);
    setAutoScroll(false);
    // Roughly 60 steps a second for the hover fade; stepHover_ scales each step by the real
    // elapsed time.
    hoverTimer_.setInterval(16);
    connect(&hoverTimer_, &QTimer::timeout, this, &PhotoGridView::stepHover_);
}

void PhotoGridView::setModel(QAbstractItemModel *model) {
    // model_ stays null for any other model type, and the layout and paint code then treat the
    // view as empty.
    model_ = qobject_cast<PhotoGridModel *>(model);
    QAbstractItemView::setModel(model);
    if (model) {
        // A reset can renumber every row, so the hover fades, which are keyed by row, are dropped
        // and the whole layout is rebuilt; rowsGeneration_ counts the resets.
        connect(model, &QAbstractItemModel::modelReset, this, [this] {
            ++rowsGeneration_;
            hoverRow_ = -1;
            hoverT_.clear();
            relayout_();
        });
        // Any data change, such as a new find name, repaints the whole viewport rather than only
        // the changed rows.
        connect(model, &QAbstractItemModel::dataChanged, viewport(), qOverload<>(&QWidget::update));
    }
    relayout_();
}

void PhotoGridView::setThumbnailCache(ThumbnailCache *cache) {
    // Drops the old cache's connections to this view, so its finished signal no longer repaints
    // this view.
    if (cache_)
        disconnect(cache_, nullptr, this, nullptr);
    cache_ = cache;
    if (cache_)
        connect(cache_, &ThumbnailCache::finished, this, [this] { viewport()->update(); });
    viewport()->update();
}

void PhotoGridView::setColumnCount(int columns) {
    // Holds at least one column, since the layout divides by columns_.
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    relayout_();
}

void PhotoGridView::setSpacing(int spacing) {
    spacing_ = spacing;
    relayout_();
}

void PhotoGridView::setMargin(int margin) {
    margin_ = margin;
    relayout_();
}

void PhotoGridView::setHeaderHeight(int height) {
    headerHeight_ = height;
    relayout_();
}

int PhotoGridView::tileSizeFor_(int width) const {
    // Splits the width left after both margins and the gaps between columns evenly, never below 8
    // px. Example: width 800, margin 16, spacing 8 and 4 columns give 800 - 32 - 24 = 744, so
    // tiles of 186 px.
    const int room = width - 2 * margin_ - (columns_ - 1) * spacing_;
    return std::max(8, room / columns_);
}

int PhotoGridView::tileSize() const { return tileSizeFor_(layoutWidth_); }

int PhotoGridView::rowsOf_(int g) const {
    const int n = int(model_->group(g).photos.size());
    // Ceiling division: 10 photos in 4 columns take 3 lines.
    return (n + columns_ - 1) / columns_;
}

int PhotoGridView::groupHeightFor_(int g, int tile) const {
    const int rows = rowsOf_(g);
    const int header = model_->hasHeaders() ? headerHeight_ : 0;
    // An empty group has no tile lines and no spacing, but keeps its header and the gap after it.
    const int tiles = rows > 0 ? rows * tile + (rows - 1) * spacing_ : 0;
    return header + tiles + groupGap_;
}

int PhotoGridView::groupHeight_(int g) const { return groupHeightFor_(g, tileSize()); }

bool PhotoGridView::contentFits_(int width, int height) const {
    const int groups = model_ ? model_->groupCount() : 0;
    if (groups == 0)
        return true;
    const int tile = tileSizeFor_(width);
    // contentHeight(): the margins above and below, less the gap after the last group.
    int y = 2 * margin_ - groupGap_;
    for (int g = 0; g < groups; ++g) {
        y += groupHeightFor_(g, tile);
        // Stops at the first group that passes the height, so a long catalogue is not summed in
        // full.
        if (y > height)
            return false;
    }
    return true;
}

QSize PhotoGridView::fullViewportSize_() const {
    const QMargins m = viewportMargins();
    // contentsRect is the frame's inside, which does not shrink when the bar appears, so this size
    // is the same with or without the bar.
    const QRect r = contentsRect().marginsRemoved(m);
    return {std::max(0, r.width()), std::max(0, r.height())};
}

int PhotoGridView::barExtent_() const {
    QScrollBar *bar = verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    // A transient bar is drawn over the content and takes no width from it.
    if (bar->style()->styleHint(QStyle::SH_ScrollBar_Transient, &option, bar))
        return 0;  // drawn over the content
    // Where the style lets the bar overlap the view, only the part beyond the overlap costs width.
    const int overlap = bar->style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, &option, bar);
    return std::max(0, bar->sizeHint().width() - overlap);
}

void PhotoGridView::relayout_() {
    // The bar's policy change below resizes the viewport: that resize finds this pass's answer.
    if (inRelayout_)
        return;
    inRelayout_ = true;
    // layoutPasses_ counts the full layout passes.
    ++layoutPasses_;
    // Everything follows from the view's own size, never from whether the bar shows now:
    // the full width when the content fits it; else the width the bar leaves, with the bar
    // shown only when the content overflows that width too (otherwise its room stays empty).
    const QSize full = fullViewportSize_();
    const int narrow = std::max(0, full.width() - barExtent_());
    bool bar = false;
    layoutWidth_ = full.width();
    // Example: with the content too tall at full width, the tiles shrink to the narrow width. If
    // the shorter content then fits, the bar stays off but the narrow width is kept, since the
    // full width would overflow again.
    if (!contentFits_(full.width(), full.height())) {
        layoutWidth_ = narrow;
        bar = !contentFits_(narrow, full.height());
    }
    const Qt::ScrollBarPolicy policy = bar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    // The policy is set only when it changes, since each change resizes the viewport and re-enters
    // relayout_ through resizeEvent, which the guard above turns away.
    if (verticalScrollBarPolicy() != policy)
        setVerticalScrollBarPolicy(policy);

    const int groups = model_ ? model_->groupCount() : 0;
    // Holds one top per group plus the end of the last group, which contentHeight and
    // extendLayout_ read.
    groupTop_.resize(groups + 1);
    int y = margin_;
    for (int g = 0; g < groups; ++g) {
        groupTop_[g] = y;
        y += groupHeight_(g);
    }
    groupTop_[groups] = y;
    // The scroll range depends on the new contentHeight, so it is updated only after groupTop_ is
    // filled.
    updateGeometries();
    viewport()->update();
    inRelayout_ = false;
}

void PhotoGridView::extendLayout_() {
    const int groups = model_ ? model_->groupCount() : 0;
    // This is the number of groups already laid out; the last entry of groupTop_ is where the next
    // group starts.
    const int laidOut = int(groupTop_.size()) - 1;
    // A table that is empty or longer than the model cannot be extended, so the whole layout is
    // rebuilt.
    if (laidOut < 0 || laidOut > groups) {
        relayout_();
        return;
    }
    int y = groupTop_[laidOut];
    groupTop_.resize(groups + 1);
    for (int g = laidOut; g < groups; ++g) {
        groupTop_[g] = y;
        y += groupHeight_(g);
    }
    groupTop_[groups] = y;
    // Content that has grown past the viewport needs the bar (and, at first, narrower tiles).
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOn && contentHeight() > fullViewportSize_().height()) {
        // A full pass picks the narrow width, may turn the bar on, and recomputes every top with
        // the new tile size.
        relayout_();
        return;
    }
    updateGeometries();
    // Rows added below the view change only the scroll bar.
    if (groupTop_[laidOut] < verticalOffset() + viewport()->height())
        viewport()->update();
}

void PhotoGridView::rowsInserted(const QModelIndex &parent, int start, int end) {
    // After appendGroups, start is the old row count, and its group is the first new one, equal to
    // the laid-out group count, so only the layout's end is extended.
    QAbstractItemView::rowsInserted(parent, start, end);
    // Only rows added after the last laid-out group leave the groups before them in place.
    if (model_ && model_->groupOfRow(start) < int(groupTop_.size()) - 1)
        relayout_();
    else
        extendLayout_();
}

int PhotoGridView::contentHeight() const {
    // Without groups, or before any layout, there is no content height.
    if (groupTop_.isEmpty() || groupTop_.size() == 1)
        return 0;
    // This is the last end, less the gap after the last group, plus the bottom margin. Example: a
    // top margin of 16 and one group 300 high including a gap of 24 give 16 + 300 - 24 + 16 = 308.
    return groupTop_.last() - groupGap_ + margin_;
}

void PhotoGridView::updateGeometries() {
    QScrollBar *bar = verticalScrollBar();
    const int height = fullViewportSize_().height();
    // Content no taller than the viewport gives a range of 0.
    bar->setRange(0, std::max(0, contentHeight() - height));
    bar->setPageStep(height);
    // A wheel or arrow step scrolls a third of a tile, and at least 20 px.
    bar->setSingleStep(std::max(20, tileSize() / 3));
    QAbstractItemView::updateGeometries();
}

void PhotoGridView::resizeEvent(QResizeEvent *event) {
    QAbstractItemView::resizeEvent(event);
    // A resize can change the tile size and whether the bar is needed.
    relayout_();
}

int PhotoGridView::verticalOffset() const { return verticalScrollBar()->value(); }

int PhotoGridView::groupAtY_(int y) const {
    const int groups = int(groupTop_.size()) - 1;
    if (groups <= 0)
        return -1;
    // Searches only the group tops, not the end entry. The clamp maps the top margin to the first
    // group and anything past the end to the last group, where rowAtContent_ rejects the point.
    const auto it = std::upper_bound(groupTop_.cbegin(), groupTop_.cbegin() + groups, y);
    return std::clamp(int(it - groupTop_.cbegin()) - 1, 0, groups - 1);
}

QRect PhotoGridView::contentRect_(int row) const {
    if (!model_)
        return {};
    const int g = model_->groupOfRow(row);
    // Rows of groups not yet in groupTop_ get an empty rect.
    if (g < 0 || g + 1 >= int(groupTop_.size()))
        return {};
    const int top = groupTop_[g];
    const int width = layoutWidth_ - 2 * margin_;
    if (model_->kind(row) == PhotoGridModel::Kind::Header)
        return {margin_, top, width, headerHeight_ - 8};
    const int i = model_->indexInGroup(row);
    const int t = tileSize();
    const int header = model_->hasHeaders() ? headerHeight_ : 0;
    return {margin_ + (i % columns_) * (t + spacing_), top + header + (i / columns_) * (t + spacing_), t, t};
}

int PhotoGridView::rowAtContent_(const QPoint &p) const {
    const int g = groupAtY_(p.y());
    if (g < 0 || !model_)
        return -1;
    int local = p.y() - groupTop_[g];
    if (model_->hasHeaders()) {
        // The 8 px below the header box are no hit: once the header height is subtracted, they
        // give a negative local.
        if (local < headerHeight_ - 8)
            return (p.x() >= margin_ && p.x() < layoutWidth_ - margin_ && local >= 0) ? model_->groupStartRow(g) : -1;
        local -= headerHeight_;
    }
    const int t = tileSize();
    // A remainder of at least t means the point lies in the spacing below a tile line.
    if (local < 0 || local % (t + spacing_) >= t)
        return -1;
    const int x = p.x() - margin_;
    if (x < 0 || x % (t + spacing_) >= t)
        return -1;
    const int c = x / (t + spacing_);
    if (c >= columns_)
        return -1;
    // Past the last photo, in the short last line or in the gap after the group, the index reaches
    // n and misses.
    const int i = (local / (t + spacing_)) * columns_ + c;
    if (i >= int(model_->group(g).photos.size()))
        return -1;
    return model_->firstPhotoRow(g) + i;
}

QRect PhotoGridView::visualRect(const QModelIndex &index) const {
    if (!index.isValid())
        return {};
    return contentRect_(index.row()).translated(0, -verticalOffset());
}

QModelIndex PhotoGridView::indexAt(const QPoint &point) const {
    // Viewport points are shifted by the scroll value into content coordinates.
    const int row = rowAtContent_(point + QPoint(0, verticalOffset()));
    return row >= 0 ? model()->index(row, 0) : QModelIndex();
}

void PhotoGridView::scrollTo(const QModelIndex &index, ScrollHint hint) {
    const QRect r = contentRect_(index.row());
    if (r.isNull())
        return;
    QScrollBar *bar = verticalScrollBar();
    const int top = bar->value(), height = viewport()->height();
    // EnsureVisible scrolls only when the rect is cut off above or below, leaving spacing_ between
    // it and the edge; a rect already in view leaves the bar as it is.
    if (hint == PositionAtTop || (hint == EnsureVisible && r.top() < top))
        bar->setValue(r.top() - spacing_);
    else if (hint == PositionAtBottom || (hint == EnsureVisible && r.bottom() > top + height))
        bar->setValue(r.bottom() - height + spacing_);
    else if (hint == PositionAtCenter)
        bar->setValue(r.center().y() - height / 2);
}

QModelIndex PhotoGridView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    if (!model_ || model_->rowCount() == 0)
        return {};
    const int rows = model_->rowCount();
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // With no current item, the first row is chosen whatever the key.
    if (row < 0)
        return model_->index(0);
    const int g = model_->groupOfRow(row);
    const bool header = model_->kind(row) == PhotoGridModel::Kind::Header;
    const int i = model_->indexInGroup(row);
    const int n = int(model_->group(g).photos.size());
    switch (action) {
    // Left and right walk the rows in order, passing through headers and across groups.
    case MoveLeft:
    case MovePrevious:
        row = std::max(0, row - 1);
        break;
    case MoveRight:
    case MoveNext:
        row = std::min(rows - 1, row + 1);
        break;
    // Example, 10 photos in 4 columns: down from photo 5 goes to 9, and from photo 7, whose column
    // is empty in the last line, also to 9. From the last line it leaves the group, to the next
    // header or, without headers, to the same column of the next group's first line.
    case MoveDown:
        if (header)
            row = n > 0 ? model_->firstPhotoRow(g) : row;
        else if (i + columns_ < n)
            row += columns_;
        else if ((i / columns_) < (n - 1) / columns_)
            row = model_->firstPhotoRow(g) + n - 1;  // the short last row
        else if (g + 1 < model_->groupCount())
            row = model_->hasHeaders() ? model_->groupStartRow(g + 1)
                                       : model_->firstPhotoRow(g + 1) + std::min(i % columns_, int(model_->group(g + 1).photos.size()) - 1);
        break;
    // Up from a first-line tile goes to its header when there are headers. From a header, or from
    // the first line without headers, it goes to the previous group's last line in the same column
    // (column 0 from a header), clamped to its last photo. Example: 10 photos in 4 columns give a
    // last line starting at 8, and column 3 gives min(9, 11) = 9.
    case MoveUp:
        if (!header && i >= columns_)
            row -= columns_;
        else if (!header && model_->hasHeaders())
            row = model_->groupStartRow(g);
        else if (g > 0) {
            const int pn = int(model_->group(g - 1).photos.size());
            const int col = header ? 0 : i % columns_;
            const int lastRowStart = ((pn - 1) / columns_) * columns_;
            row = model_->firstPhotoRow(g - 1) + std::min(pn - 1, lastRowStart + col);
        }
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MovePageUp:
    case MovePageDown: {
        // Aims at the point one viewport height from the current item's centre; a miss there falls
        // back to columns_ * 3 rows away, clamped to the rows.
        const QRect r = contentRect_(row);
        const int dy = (action == MovePageUp ? -1 : 1) * viewport()->height();
        int target = rowAtContent_(QPoint(r.center().x(), std::clamp(r.center().y() + dy, 0, contentHeight() - 1)));
        if (target < 0)
            target = action == MovePageUp ? std::max(0, row - columns_ * 3) : std::min(rows - 1, row + columns_ * 3);
        row = target;
        break;
    }
    }
    return model_->index(row);
}

void PhotoGridView::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QAbstractItemView::currentChanged(current, previous);
    viewport()->update();
    notifyAccessibleFocus_();
}

void PhotoGridView::focusInEvent(QFocusEvent *event) {
    // Only Tab focus shows the focus mark at once; mouse presses clear keyboardCursor_.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        keyboardCursor_ = true;
    QAbstractItemView::focusInEvent(event);
    notifyAccessibleFocus_();
}

void PhotoGridView::notifyAccessibleFocus_() {
    // A screen reader follows the current header or tile, not just the view.
    if (!QAccessible::isActive() || !hasFocus() || !currentIndex().isValid())
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    // The event names the current row as the focused child.
    event.setChild(currentIndex().row());
    QAccessible::updateAccessibility(&event);
}

void PhotoGridView::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    p.setClipRegion(event->region());
    // visibleRows_ and tilesWithoutImage_ describe only the latest paint, so they restart here.
    visibleRows_.clear();
    tilesWithoutImage_ = 0;
    if (!model_ || model_->groupCount() == 0) {
        // painted is emitted even when nothing is drawn.
        emit painted();
        return;
    }
    const int offset = verticalOffset();
    const int bottom = offset + viewport()->height();
    const int t = tileSize();
    const int header = model_->hasHeaders() ? headerHeight_ : 0;
    // The focus mark is drawn only while the view has focus and the keyboard last moved the
    // current item.
    const int current = currentIndex().isValid() && hasFocus() && keyboardCursor_ ? currentIndex().row() : -1;
    QSet<QString> wanted;
    p.translate(0, -offset);
    // The loop covers the whole viewport, not only the clip region, so visibleRows_ and the wanted
    // set stay complete for a partial repaint. It starts at the group under the top edge and stops
    // at the first group that starts below the bottom.
    for (int g = groupAtY_(offset); g >= 0 && g < model_->groupCount() && groupTop_[g] < bottom; ++g) {
        const int top = groupTop_[g];
        // A header is drawn while any of it lies below the top edge.
        if (header && top + header > offset) {
            const int row = model_->groupStartRow(g);
            visibleRows_ << row;
            delegate_->paintHeader(p, contentRect_(row), *model_, g, row == current);
        }
        const PhotoGroup &group = model_->group(g);
        const int n = int(group.photos.size());
        const int tilesTop = top + header;
        const int firstLine = std::max(0, (offset - tilesTop) / (t + spacing_));
        const int lastLine = std::min(rowsOf_(g) - 1, (bottom - tilesTop) / (t + spacing_));
        const QString findName = group.findName.value_or(QString());
        for (int line = firstLine; line <= lastLine; ++line) {
            for (int c = 0; c < columns_; ++c) {
                const int i = line * columns_ + c;
                if (i >= n)
                    break;
                const int row = model_->firstPhotoRow(g) + i;
                const Photo &photo = group.photos[i];
                const QRect r(margin_ + c * (t + spacing_), tilesTop + line * (t + spacing_), t, t);
                // A line counted at either edge can still lie wholly outside, for example one
                // starting exactly at the bottom, so each tile is checked.
                if (r.bottom() < offset || r.top() >= bottom)
                    continue;
                visibleRows_ << row;
                ThumbnailCache::Entry entry;
                if (cache_) {
                    entry = cache_->lookup(photo.localPath);
                    // A missing or pending thumbnail is requested on every paint while it waits,
                    // and is drawn as pending.
                    if (entry.state == ThumbnailCache::State::Absent || entry.state == ThumbnailCache::State::Pending) {
                        cache_->request(photo.localPath);
                        entry.state = ThumbnailCache::State::Pending;
                        ++tilesWithoutImage_;
                    }
                    // Every visible path goes into wanted, which setWanted receives once the loop
                    // ends.
                    wanted.insert(photo.localPath);
                }
                delegate_->paintTile(p, r, photo, model_->typeLabel(photo.photoType), findName, entry,
                                     hoverT_.value(row, 0.0), row == current);
            }
        }
    }
    if (cache_)
        cache_->setWanted(wanted);
    emit painted();
}

void PhotoGridView::keyPressEvent(QKeyEvent *event) {
    // The keypad flag is dropped, so keypad Enter and arrows act like the main keys; any other
    // modifier leaves the key ignored for the parent.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier || !model_ || model_->rowCount() == 0) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a current item, these keys fall through to the ignore below.
        if (!currentIndex().isValid())
            break;
        // A held key opens once.
        if (!event->isAutoRepeat())
            activate_(currentIndex().row(), false);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        keyboardCursor_ = true;
        // Paging is handled by pageStep_, not by moveCursor.
        pageStep_(event->key() == Qt::Key_PageDown ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        keyboardCursor_ = true;
        moveCurrentTo_(event->key() == Qt::Key_Home ? 0 : model_->rowCount() - 1);
        // The whole way, margins included.
        verticalScrollBar()->setValue(event->key() == Qt::Key_Home ? 0 : verticalScrollBar()->maximum());
        event->accept();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        keyboardCursor_ = true;
        if (!currentIndex().isValid()) {
            // The first key takes the focus to what is on screen, not to the top of the catalogue.
            moveCurrentTo_(rowNear_(QPoint(margin_, verticalOffset()), 0));
        } else {
            // The base class asks moveCursor for the target and makes it current; the new current
            // item is then scrolled into view.
            QAbstractItemView::keyPressEvent(event);
            scrollTo(currentIndex());
        }
        event->accept();
        return;
    default:
        break;
    }
    event->ignore();
}

void PhotoGridView::moveCurrentTo_(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    // NoUpdate moves only the current index, since the view keeps no selection.
    selectionModel()->setCurrentIndex(model_->index(row), QItemSelectionModel::NoUpdate);
    scrollTo(currentIndex());
}

void PhotoGridView::pageStep_(int direction) {
    QScrollBar *bar = verticalScrollBar();
    const int rows = model_->rowCount();
    const int before = bar->value();
    // With no current item, paging starts from the item nearest the top of the view.
    const int row = currentIndex().isValid() ? currentIndex().row() : rowNear_(QPoint(margin_, before), 0);
    const QRect from = contentRect_(row);
    // Whether the item was in view before the scroll decides how its place carries over to the new
    // page.
    const bool onScreen = from.bottom() >= before && from.top() < before + viewport()->height();
    bar->setValue(before + direction * bar->pageStep());
    // moved is the scroll that really happened, which the bar clamps near either end.
    const int moved = bar->value() - before;
    if (moved == 0) {
        // Already at that end: the focus goes to the first or last item.
        moveCurrentTo_(direction > 0 ? rows - 1 : 0);
        return;
    }
    // The focus keeps its place on the screen, so the page turns under it; one that had been
    // scrolled away starts from the top of the new page. An item the page edge cuts gives way to
    // its neighbour inside.
    const QPoint at = onScreen ? from.center() + QPoint(0, moved) : QPoint(margin_, bar->value());
    // Example: bar at 0, page 600 and the current tile centred at y 300. The bar goes to 600 and
    // the search starts at y 900, at the same screen height on the new page.
    int target = rowNear_(at, 0);
    const int top = bar->value(), bottom = top + viewport()->height();
    // Takes at most four hops toward the inside. Each hop takes the nearest item beyond the cut
    // item's far edge, and a hop that finds nothing or the same item ends the loop.
    for (int i = 0; i < 4 && target >= 0; ++i) {
        const QRect r = contentRect_(target);
        int next = -1;
        if (r.top() < top)
            next = rowNear_(QPoint(at.x(), r.bottom() + 1), 1);
        else if (r.bottom() >= bottom)
            next = rowNear_(QPoint(at.x(), r.top() - 1), -1);
        if (next < 0 || next == target)
            break;
        target = next;
    }
    moveCurrentTo_(target);
}

int PhotoGridView::rowNear_(QPoint p, int direction) const {
    if (!model_ || model_->rowCount() == 0)
        return -1;
    // Points are clamped into the content, so the scan never tests beyond its ends.
    const int bottom = std::max(0, contentHeight() - 1);
    const int firstColumn = margin_ + tileSize() / 2;
    // Gaps, margins and the short last line of a group hold no item: look down and up from p
    // (or only the one way), in its column and then in the first one.
    const int reach = tileSize() + spacing_ + headerHeight_ + groupGap_;
    for (int dy = 0; dy <= reach; dy += 4) {
        for (int y : {p.y() + dy, p.y() - dy}) {
            if ((direction > 0 && y < p.y()) || (direction < 0 && y > p.y()))
                continue;
            const int cy = std::clamp(y, 0, bottom);
            // Each height tries p's own column first, then the first column's centre, which every
            // non-empty line fills.
            for (int x : {p.x(), firstColumn}) {
                const int row = rowAtContent_(QPoint(x, cy));
                if (row >= 0)
                    return row;
            }
        }
    }
    if (direction != 0)
        return -1;
    // Without a direction, a point at or above the top gives the first row and anything else the
    // last.
    return p.y() <= 0 ? 0 : model_->rowCount() - 1;
}

void PhotoGridView::activate_(int row, bool onDetailButton) {
    if (!model_ || row < 0 || row >= model_->rowCount())
        return;
    if (model_->kind(row) == PhotoGridModel::Kind::Header) {
        const int g = model_->groupOfRow(row);
        // A header of an unknown find is inert: activating it emits nothing.
        if (model_->group(g).findName)
            emit headerActivated(g);
        return;
    }
    if (onDetailButton)
        emit detailRequested(row);
    else
        emit photoActivated(row);
}

void PhotoGridView::mousePressEvent(QMouseEvent *event) {
    pressRow_ = -1;
    // A mouse press hides the keyboard focus mark until the next key or Tab focus.
    keyboardCursor_ = false;
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    pressRow_ = index.isValid() ? index.row() : -1;
    // Whether the press landed on the detail button is kept, because the release must land on it
    // too.
    pressOnButton_ = index.isValid() && delegate_->hasDetailButton() &&
                     model_->kind(index.row()) == PhotoGridModel::Kind::Photo &&
                     PhotoGridDelegate::detailButtonRect(visualRect(index)).contains(pos);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void PhotoGridView::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || pressRow_ < 0)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const int row = pressRow_;
    pressRow_ = -1;
    // Activation needs the press and the release on the same item, so a drag off an item cancels
    // it.
    if (!index.isValid() || index.row() != row)
        return;
    const bool onButton = delegate_->hasDetailButton() && model_->kind(row) == PhotoGridModel::Kind::Photo &&
                          PhotoGridDelegate::detailButtonRect(visualRect(index)).contains(pos);
    // The detail signal needs both the press and the release on the button; otherwise the photo is
    // activated.
    activate_(row, onButton && pressOnButton_);
    event->accept();
}

// A double click is handled as another press, so its release activates the item again.
void PhotoGridView::mouseDoubleClickEvent(QMouseEvent *event) { mousePressEvent(event); }

void PhotoGridView::mouseMoveEvent(QMouseEvent *event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only photo tiles get the hover fade; pointing at a header clears it.
    const bool tile = index.isValid() && model_->kind(index.row()) == PhotoGridModel::Kind::Photo;
    setHover_(tile ? index.row() : -1);
    // The pointing cursor marks what activate_ would act on: tiles, and headers of known finds.
    const bool clickable = index.isValid() && (tile || model_->data(index, PhotoGridModel::FindKnownRole).toBool());
    viewport()->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Leaving either the view or its viewport clears the hover, so the tile fades out wherever the
// pointer leaves.
void PhotoGridView::leaveEvent(QEvent *event) {
    setHover_(-1);
    QAbstractItemView::leaveEvent(event);
}

bool PhotoGridView::viewportEvent(QEvent *event) {
    switch (event->type()) {
    case QEvent::Leave:
        setHover_(-1);
        break;
    case QEvent::ToolTip: {
        auto *help = static_cast<QHelpEvent *>(event);
        const QModelIndex index = indexAt(help->pos());
        // The tooltip appears only over a tile's detail button, and only when its text is set. The
        // tile's rect is passed so Qt hides the tooltip once the pointer leaves the tile.
        if (index.isValid() && !detailToolTip_.isEmpty() && delegate_->hasDetailButton() &&
            model_->kind(index.row()) == PhotoGridModel::Kind::Photo &&
            PhotoGridDelegate::detailButtonRect(visualRect(index)).contains(help->pos())) {
            QToolTip::showText(help->globalPos(), detailToolTip_, viewport(), visualRect(index));
        } else {
            QToolTip::hideText();
        }
        // Returning true keeps the base class from showing item tooltips of its own.
        return true;
    }
    default:
        break;
    }
    return QAbstractItemView::viewportEvent(event);
}

void PhotoGridView::setHover_(int row) {
    if (row == hoverRow_)
        return;
    hoverRow_ = row;
    // A newly hovered row starts its fade at 0; a row still fading out keeps its value and turns
    // back from there.
    if (row >= 0 && !hoverT_.contains(row))
        hoverT_.insert(row, 0.0);
    // The stamp restarts so the next step measures from this change.
    hoverStamp_ = QDateTime::currentMSecsSinceEpoch();
    if (!hoverTimer_.isActive())
        hoverTimer_.start();
}

void PhotoGridView::stepHover_() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Progress scales with the real elapsed time: after 16 ms, a tile moves 16 / kHoverMs of the
    // way.
    const double step = double(now - hoverStamp_) / kHoverMs;
    hoverStamp_ = now;
    bool moving = false;
    for (auto it = hoverT_.begin(); it != hoverT_.end();) {
        const bool in = it.key() == hoverRow_;
        const double v = std::clamp(it.value() + (in ? step : -step), 0.0, 1.0);
        // Each fading tile's rect is widened by 8 px for the lifted shadow, so only those areas
        // repaint.
        const QRect r = model_ ? contentRect_(it.key()).translated(0, -verticalOffset()) : QRect();
        viewport()->update(r.adjusted(-8, -8, 8, 8));
        // A tile that has faded out is dropped from hoverT_, so paintEvent then reads 0 for it.
        if (!in && v <= 0.0) {
            it = hoverT_.erase(it);
            continue;
        }
        it.value() = v;
        // The timer runs on while the hovered tile is below 1 or any other tile is still fading;
        // once all have settled it stops until setHover_ starts it again.
        moving = moving || (in ? v < 1.0 : true);
        ++it;
    }
    if (!moving)
        hoverTimer_.stop();
}
