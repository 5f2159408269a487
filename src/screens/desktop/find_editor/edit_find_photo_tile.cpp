/*
 * Draws one photo tile from the shared thumbnail cache and shows its delete button on hover or
 * keyboard focus. The constructor connects the badge and the delete button to signals that carry
 * the photo id, so a tile reused through setPhoto reports the new photo. A change of hover starts
 * a 150 ms animation whose progress goes out through hoverProgressChanged, which the grid uses to
 * paint the shadow. Each paint asks the cache again: Ready draws the cropped image, Failed draws a
 * centred broken-image icon, and Absent requests the thumbnail so that a later paint can show it.
 */
#include "screens/desktop/find_editor/edit_find_photo_tile.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "l10n/app_localizations.h"
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"
#include "utils/icon_font.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/thumbnail_cache.h"

EditFindPhotoTile::EditFindPhotoTile(ThumbnailCache *cache, QWidget *parent) : QWidget(parent), cache_(cache) {
    setAttribute(Qt::WA_Hover, true);
    badge_ = new PhotoTypeBadge(this);
    badge_->setObjectName(QStringLiteral("photoTypeBadge"));
    badge_->setClickable(true);
    badge_->setIconName(QStringLiteral("edit"));
    delete_ = new EditFindPhotoDeleteButton(this);
    delete_->setObjectName(QStringLiteral("deletePhotoButton"));
    // Both buttons are watched so that eventFilter can update the delete button's reveal whenever
    // focus enters or leaves either of them.
    badge_->installEventFilter(this);
    delete_->installEventFilter(this);
    // The lambdas read photo_ when the button is clicked, not when they are connected, so they
    // follow every later setPhoto.
    connect(badge_, &PhotoTypeBadge::clicked, this, [this] { emit changeTypeRequested(photo_.id); });
    connect(delete_, &EditFindPhotoDeleteButton::clicked, this, [this] { emit deleteRequested(photo_.id); });

    hoverAnimation_ = new QVariantAnimation(this);
    hoverAnimation_->setDuration(150);
    connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        hoverProgress_ = v.toReal();
        emit hoverProgressChanged();
    });
}

void EditFindPhotoTile::setPhoto(const Photo &photo, const AppLocalizations &l10n) {
    // The paths are compared before photo_ is overwritten. A reload that only changes the type or
    // the filename skips the repaint of the picture, while retranslate still refreshes the badge
    // and the texts.
    const bool samePicture = photo.localPath == photo_.localPath;
    photo_ = photo;
    retranslate(l10n);
    if (!samePicture)
        update();
}

void EditFindPhotoTile::retranslate(const AppLocalizations &l10n) {
    badge_->setType(photo_.photoType, l10n);
    badge_->setToolTip(l10n.editFindChangePhotoType());
    badge_->setAccessibleName(badge_->text());
    badge_->setAccessibleDescription(l10n.editFindChangePhotoType() + QStringLiteral(": ") + photo_.filename);
    delete_->setToolTip(l10n.editFindDeletePhotoTitle());
    delete_->setAccessibleName(l10n.editFindDeletePhotoTitle());
    delete_->setAccessibleDescription(photo_.filename);
    setToolTip(photo_.filename);
    setAccessibleName(photo_.filename);
    placeButtons_();
}

void EditFindPhotoTile::setPlaceholderColors(const QColor &fill, const QColor &icon) {
    placeholderFill_ = fill;
    placeholderIcon_ = icon;
    update();
}

void EditFindPhotoTile::requestThumbnail() {
    // Only the Absent state triggers a request, so a thumbnail in any other state is never asked
    // for twice.
    if (cache_->lookup(photo_.localPath).state == ThumbnailCache::State::Absent)
        cache_->request(photo_.localPath);
}

bool EditFindPhotoTile::showsImage() const {
    return cache_->lookup(photo_.localPath).state == ThumbnailCache::State::Ready;
}

bool EditFindPhotoTile::showsPlaceholder() const {
    return cache_->lookup(photo_.localPath).state == ThumbnailCache::State::Failed;
}

void EditFindPhotoTile::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeButtons_();
}

void EditFindPhotoTile::placeButtons_() {
    // The badge is resized to its hint first because its width follows the translated label. Then
    // it is pinned kEdge from the bottom left, and the delete button kEdge from the top right.
    badge_->resize(badge_->sizeHint());
    badge_->move(kEdge, height() - kEdge - badge_->height());
    delete_->move(width() - kEdge - delete_->width(), kEdge);
}

void EditFindPhotoTile::enterEvent(QEnterEvent *event) {
    QWidget::enterEvent(event);
    setHovered_(true);
}

void EditFindPhotoTile::leaveEvent(QEvent *event) {
    QWidget::leaveEvent(event);
    setHovered_(false);
}

void EditFindPhotoTile::setHovered_(bool hovered) {
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    hoverAnimation_->stop();
    // The animation restarts from the current progress, not from 0 or 1, so a quick leave does not
    // jump. For example, leaving at 0.6 animates from 0.6 down to 0 over the full 150 ms.
    hoverAnimation_->setStartValue(hoverProgress_);
    hoverAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    hoverAnimation_->start();
    updateReveal_();
}

bool EditFindPhotoTile::eventFilter(QObject *watched, QEvent *event) {
    // Focus changes on either button update the reveal. The event is still handed to the base
    // filter and is never consumed here.
    if ((watched == badge_ || watched == delete_) &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        updateReveal_();
    return QWidget::eventFilter(watched, event);
}

void EditFindPhotoTile::updateReveal_() {
    // Keyboard users reach the delete button from the badge, so it shows while either is focused.
    delete_->setRevealed(hovered_ || badge_->hasFocus() || delete_->hasFocus());
}

void EditFindPhotoTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    QPainterPath clip;
    // Clipping to the rounded rectangle trims the fill, the image and the icon to the kRadius
    // corners.
    clip.addRoundedRect(box, kRadius, kRadius);
    p.setClipPath(clip);
    p.fillRect(box, placeholderFill_);
    const ThumbnailCache::Entry entry = cache_->lookup(photo_.localPath);
    if (entry.state == ThumbnailCache::State::Ready) {
        // The whole box is the target, and coverSource supplies the part of the image to draw into
        // it.
        p.drawImage(box, entry.image, ThumbnailCache::coverSource(entry.image.size(), box.size()));
    } else if (entry.state == ThumbnailCache::State::Failed) {
        // The icon is a third of the shorter side, but at least 16 px. A 90 px tile gets 30 px; a
        // 36 px tile would get 12 and is raised to 16.
        const int icon = std::max(16, int(std::min(box.width(), box.height()) / 3));
        p.drawPixmap(QRectF(box.center().x() - icon / 2.0, box.center().y() - icon / 2.0, icon, icon).toRect(),
                     IconFont::pixmap(QStringLiteral("broken_image"), icon, placeholderIcon_, devicePixelRatioF()));
    } else if (entry.state == ThumbnailCache::State::Absent) {
        // Painted before the grid asked (a tile scrolled into view): ask now.
        cache_->request(photo_.localPath);
    }
}
