/*
 * Builds the find detail's photos pane: a header with the title, count badge and add button, then
 * a stacked layout that switches between a spinner, an empty state and a scroll area of PhotoTile
 * widgets placed by hand. setPhotos reuses, trims or adds tiles, fills them, scrolls to the top
 * and lays them out, and showState_ picks the page from loading_ and tiles(). Layout, scrolling
 * and page changes all end in updateWanted_, which marks the tiles near the visible band and hands
 * their paths to the thumbnail cache. The cache's finished signal repaints the tiles that show the
 * decoded path.
 */
#include "screens/desktop/find_detail/detail_photos_pane.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/busy_focus.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

DetailPhotosPane::DetailPhotosPane(AppContext *context, ThumbnailCache *cache, QWidget *parent)
    : QWidget(parent), context_(context), cache_(cache) {
    setObjectName(QStringLiteral("photosPane"));
    auto *column = new QVBoxLayout(this);
    // The left margin is one pixel wider than the others to leave room for the border that
    // paintEvent draws at x = 0.
    column->setContentsMargins(17, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    title_ = plainLabel(this, 18, QFont::Bold);
    title_->setObjectName(QStringLiteral("photosTitle"));
    header->addWidget(title_);
    count_ = plainLabel(this, 12, QFont::Bold);
    count_->setObjectName(QStringLiteral("photoCountBadge"));
    count_->setAlignment(Qt::AlignCenter);
    count_->setStyleSheet(QStringLiteral("QLabel{background:#2196F3;color:white;border-radius:10px;padding:2px 8px;}"));
    header->addWidget(count_);
    header->addStretch(1);
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("addPhotosButton"));
    add_->setAutoRaise(true);
    add_->setProperty("variant", "icon");
    add_->setIconSize(QSize(24, 24));
    add_->setCursor(Qt::PointingHandCursor);
    connect(add_, &QToolButton::clicked, this, &DetailPhotosPane::addRequested);
    BusyFocus::keep(this, {add_});
    header->addWidget(add_);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto *holder = new QWidget(this);
    stack_ = new QStackedLayout(holder);
    spinnerView_ = new QWidget(holder);
    {
        auto *l = new QVBoxLayout(spinnerView_);
        l->addStretch(1);
        l->addWidget(new Spinner(spinnerView_, 32), 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(spinnerView_);
    emptyView_ = new QWidget(holder);
    emptyView_->setObjectName(QStringLiteral("photosEmpty"));
    {
        auto *l = new QVBoxLayout(emptyView_);
        l->addStretch(1);
        emptyIcon_ = iconLabel(emptyView_, 64);
        l->addWidget(emptyIcon_, 0, Qt::AlignCenter);
        emptyText_ = plainLabel(emptyView_, 14);
        emptyText_->setAlignment(Qt::AlignCenter);
        emptyText_->setWordWrap(true);
        l->addWidget(emptyText_);
        l->addStretch(1);
    }
    stack_->addWidget(emptyView_);
    scroll_ = new QScrollArea(holder);
    scroll_->setObjectName(QStringLiteral("photosGrid"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // gridBox_ is sized by layoutTiles_ itself, and its height sets the scroll range, so the
    // scroll area must not resize it.
    scroll_->setWidgetResizable(false);
    gridBox_ = new QWidget;
    gridBox_->setObjectName(QStringLiteral("photosGridBox"));
    scroll_->setWidget(gridBox_);
    // The column width follows the viewport width, so a viewport resize reaches eventFilter and
    // the tiles are laid out again.
    scroll_->viewport()->installEventFilter(this);
    // Scrolling changes which tiles lie near the view, so the wanted set is worked out again on
    // every scroll step.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DetailPhotosPane::updateWanted_);
    stack_->addWidget(scroll_);
    column->addWidget(holder, 1);

    // Every tile showing the decoded path repaints, not only the first, since two tiles may show
    // the same file.
    connect(cache_, &ThumbnailCache::finished, this, [this](const QString &path) {
        for (PhotoTile *tile : std::as_const(tiles_))
            if (tile->path() == path)
                tile->update();
    });
    retranslate();
    restyle();
    // loading_ starts true, so a new pane shows the spinner and wants no thumbnails until
    // setPhotos and setLoading(false).
    showState_();
}

QString DetailPhotosPane::state() const {
    if (loading_)
        return QStringLiteral("loading");
    // tiles() is empty while stale_, so between clearForNextFind and the next setPhotos the state
    // never reads "grid".
    return tiles().isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

void DetailPhotosPane::clearForNextFind() {
    stale_ = true;
    loading_ = true;
    // With loading_ true, showState_ ends in updateWanted_ clearing the cache's wanted set, so the
    // old find's thumbnails stop being decoded.
    showState_();
}

void DetailPhotosPane::setLoading(bool loading) {
    loading_ = loading;
    showState_();
}

void DetailPhotosPane::setPhotos(const QList<Photo> &photos) {
    const AppLocalizations &t = context_->l10n();
    // The tiles now hold this find's photos, so tiles() returns them again.
    stale_ = false;
    // Tiles are reused: a step between finds with photos keeps the widgets.
    while (tiles_.size() > photos.size())
        delete tiles_.takeLast();
    while (tiles_.size() < photos.size()) {
        auto *tile = new PhotoTile(cache_, gridBox_);
        const int index = int(tiles_.size());
        tile->setObjectName(QStringLiteral("photoTile%1").arg(index));
        const bool dark = context_->isDark();
        tile->setPlaceholderColors(dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE), QColor(0x9E, 0x9E, 0x9E));
        // index is captured by value: tile i always reports photoActivated(i), which the screen
        // maps back to photo i.
        connect(tile, &PhotoTile::clicked, this, [this, index] { emit photoActivated(index); });
        tiles_.append(tile);
        tile->show();
    }
    for (int i = 0; i < photos.size(); ++i) {
        const Photo &photo = photos.at(i);
        // Each refilled tile starts unwanted; layoutTiles_ below marks only those near the top of
        // the grid, to which the scroll bar is reset.
        tiles_[i]->setWanted(false);
        tiles_[i]->setPhoto(photo, PhotoTypeBadge::labelFor(photo.photoType, t), PhotoTypeBadge::colorFor(photo.photoType));
    }
    count_->setText(QString::number(photos.size()));
    scroll_->verticalScrollBar()->setValue(0);
    layoutTiles_();
    showState_();
}

void DetailPhotosPane::showState_() {
    count_->setVisible(!loading_);
    if (loading_)
        stack_->setCurrentWidget(spinnerView_);
    else if (tiles().isEmpty())
        stack_->setCurrentWidget(emptyView_);
    else
        stack_->setCurrentWidget(scroll_);
    updateWanted_();
}

bool DetailPhotosPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutTiles_();
    return QWidget::eventFilter(watched, event);
}

void DetailPhotosPane::layoutTiles_() {
    const int width = scroll_->viewport()->width();
    // Each tile carries its shadow inset; the photos themselves stand kGap apart.
    const int inset = PhotoTile::kInset;
    // The photo's side: with a 400 px viewport and an inset of 4, (400 - 12 - 8) / 2 = 190. The
    // floor of 40 keeps tiles usable in a very narrow viewport.
    const int inner = std::max(40, (width - kGap * (kColumns - 1) - 2 * inset) / kColumns);
    for (int i = 0; i < tiles_.size(); ++i) {
        const int row = i / kColumns;
        const int col = i % kColumns;
        // Each tile box is the photo plus its inset on both sides, but the step is inner + kGap,
        // so the photos inside stand exactly kGap apart.
        tiles_[i]->setGeometry(col * (inner + kGap), row * (inner + kGap), inner + 2 * inset, inner + 2 * inset);
    }
    // Rounded-up division: 3 tiles in 2 columns make 2 rows; no tiles make 0.
    const int rows = int((tiles_.size() + kColumns - 1) / kColumns);
    // The bottom of the last row's box: (rows - 1) steps of inner + kGap plus one box of inner + 2
    // * inset; an empty grid gets zero height.
    gridBox_->resize(width, rows == 0 ? 0 : rows * inner + (rows - 1) * kGap + 2 * inset);
    updateWanted_();
}

void DetailPhotosPane::updateWanted_() {
    if (loading_ || tiles().isEmpty()) {
        cache_->setWanted({});
        return;
    }
    const int top = scroll_->verticalScrollBar()->value();
    // The visible band in gridBox_ coordinates, widened by kPreloadMargin each way: scrolled to
    // 1000 with a 600 px viewport, it spans y 500 to 2100.
    const QRect near(0, top - kPreloadMargin, gridBox_->width(), scroll_->viewport()->height() + 2 * kPreloadMargin);
    QSet<QString> wanted;
    for (PhotoTile *tile : std::as_const(tiles_)) {
        const bool on = tile->geometry().intersects(near);
        tile->setWanted(on);
        if (on)
            wanted.insert(tile->path());
    }
    // The whole wanted set goes to the cache before any path is requested.
    cache_->setWanted(wanted);
    for (PhotoTile *tile : std::as_const(tiles_))
        if (tile->isWanted())
            cache_->request(tile->path());
}

void DetailPhotosPane::setAdding(bool adding) {
    // A repeated value is ignored, so the button is not toggled needlessly.
    if (adding == adding_)
        return;
    adding_ = adding;
    add_->setEnabled(!adding);
}

void DetailPhotosPane::retranslate() {
    const AppLocalizations &t = context_->l10n();
    title_->setText(t.desktopDetailPhotos());
    scroll_->setAccessibleName(t.desktopDetailPhotos());
    add_->setToolTip(t.addPhotos());
    add_->setAccessibleName(t.addPhotos());
    emptyText_->setText(t.desktopDetailNoPhotos());
}

void DetailPhotosPane::restyle() {
    const ShellColors &c = context_->colors();
    add_->setIcon(IconFont::icon(QStringLiteral("add_photo_alternate"), 24, c.primary));
    setLabelIcon(emptyIcon_, QStringLiteral("photo_library"), 64, c.greyText());
    setTextColor(emptyText_, c.greyText());
    FocusRing::attach(scroll_, c.primary, 0);
    // The same placeholder colours setPhotos gives new tiles, so a theme change and newly made
    // tiles agree.
    const QColor fill = c.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
    const QColor icon(0x9E, 0x9E, 0x9E);
    for (PhotoTile *tile : std::as_const(tiles_))
        tile->setPlaceholderColors(fill, icon);
    update();
}

void DetailPhotosPane::paintEvent(QPaintEvent *) {
    // The thin border that sets the pane off from the information column.
    QPainter p(this);
    // A one-pixel line down the left edge in the theme's outlineVariant colour.
    p.fillRect(QRect(0, 0, 1, height()), context_->colors().outlineVariant);
}
