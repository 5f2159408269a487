/*
 * Draws one find's thumbnail from the screen's shared ThumbnailCache. setPhoto stores a cache key
 * built from the photo's row and path and asks the cache to decode it when the cache has no entry;
 * every paint then reads that entry's state afresh. A Ready entry is drawn cropped to cover the
 * rounded box and a Pending one as a flat grey box; without a photo, or in any other state, the
 * box shows the material colour and icon. Both setPhoto and the cache's finished signal for the
 * current key run refresh_, which shows the spinner while the image is awaited and schedules a
 * repaint.
 */
#include "screens/desktop/finds_list/find_thumbnail.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/thumbnail_cache.h"

namespace {
constexpr int kSpinnerSize = 20;
}  // namespace

FindThumbnail::FindThumbnail(ThumbnailCache *cache, QWidget *parent)
    : QWidget(parent), cache_(cache), spinner_(new Spinner(this, kSpinnerSize)) {
    setObjectName(QStringLiteral("findThumbnail"));
    setFixedSize(kSize, kSize);
    spinner_->setObjectName(QStringLiteral("findThumbnailSpinner"));
    // Centres the spinner: (100 - 20) / 2 = 40, so it covers pixels 40 to 60 on both axes.
    spinner_->setGeometry((kSize - kSpinnerSize) / 2, (kSize - kSpinnerSize) / 2, kSpinnerSize, kSpinnerSize);
    spinner_->hide();
    // Every card's thumbnail listens to the same cache, so a decode for another key is ignored. So
    // is one for a key this widget showed before setPhoto replaced it.
    connect(cache_, &ThumbnailCache::finished, this, [this](const QString &key) {
        if (key == key_)
            refresh_();
    });
}

QString FindThumbnail::keyOf(const Photo &photo) {
    // The row id and the local path joined by a bar, for example id 7 at "/a/b.jpg" gives
    // "7|/a/b.jpg"; a different row at the same path gives a different key.
    return QString::number(photo.id) + QLatin1Char('|') + photo.localPath;
}

void FindThumbnail::setPhoto(const Find &find, const std::optional<Photo> &firstPhoto, const ShellColors &colors) {
    const QColor fallback = MaterialHelpers::getMaterialColor(find.material);
    // The glyph pixmap is rendered again only for a new material colour, a first use, or a changed
    // device pixel ratio. The test reads fallbackColor_ before it is overwritten below, so that
    // order must stay.
    if (fallback != fallbackColor_ || fallbackIcon_.isNull() || fallbackIcon_.devicePixelRatio() != devicePixelRatioF())
        fallbackIcon_ = IconFont::pixmap(MaterialHelpers::getMaterialIcon(find.material), 36, Qt::white,
                                         devicePixelRatioF());
    fallbackColor_ = fallback;
    waitingColor_ = colors.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    // An empty key stands for "no photo" in every query below; such a widget never touches the
    // cache.
    key_ = firstPhoto ? keyOf(*firstPhoto) : QString();
    path_ = firstPhoto ? firstPhoto->localPath : QString();
    // The decode (and the test whether the file is there) runs on the cache's workers; the card
    // paints its text meanwhile.
    if (!key_.isEmpty() && cache_->lookup(key_).state == ThumbnailCache::State::Absent)
        cache_->request(key_, path_);
    refresh_();
}

bool FindThumbnail::showsPhoto() const {
    return !key_.isEmpty() && cache_->lookup(key_).state == ThumbnailCache::State::Ready;
}

// Absent counts as waiting because the next paint requests the decode again, so the spinner stays
// up across an eviction.
bool FindThumbnail::isWaiting() const {
    if (key_.isEmpty())
        return false;
    const ThumbnailCache::State state = cache_->lookup(key_).state;
    return state == ThumbnailCache::State::Pending || state == ThumbnailCache::State::Absent;
}

QSize FindThumbnail::imageSize() const {
    if (key_.isEmpty())
        return {};
    const ThumbnailCache::Entry entry = cache_->lookup(key_);
    return entry.state == ThumbnailCache::State::Ready ? entry.image.size() : QSize();
}

void FindThumbnail::refresh_() {
    spinner_->setVisible(isWaiting());
    update();
}

void FindThumbnail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    ThumbnailCache::Entry entry;
    if (!key_.isEmpty()) {
        entry = cache_->lookup(key_);
        // The entry is marked Pending only locally, so that this paint draws the grey box.
        // refresh_ is queued, not called, so that the spinner and the repaint change after this
        // paint ends, not from inside it.
        if (entry.state == ThumbnailCache::State::Absent) {
            // Evicted since it was shown: decode it again, waiting meanwhile.
            cache_->request(key_, path_);
            entry.state = ThumbnailCache::State::Pending;
            QMetaObject::invokeMethod(this, [this] { refresh_(); }, Qt::QueuedConnection);
        }
    }
    if (entry.state == ThumbnailCache::State::Ready) {
        p.setClipPath(clip);
        // Cover the box: scale the shorter side to the box and crop the middle.
        p.drawImage(QRectF(rect()), entry.image, ThumbnailCache::coverSource(entry.image.size(), size()));
        return;
    }
    if (entry.state == ThumbnailCache::State::Pending) {
        p.fillPath(clip, waitingColor_);
        return;
    }
    p.fillPath(clip, fallbackColor_);
    // The device-independent size centres a HiDPI pixmap in logical pixels: the 36 px icon lands
    // at (32, 32) in the 100 px box.
    const QSize iconSize = fallbackIcon_.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint((width() - iconSize.width()) / 2, (height() - iconSize.height()) / 2), fallbackIcon_);
}
