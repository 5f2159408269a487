/*
 * Shows one photo full-window over its parent: a dimmed backdrop, a zoomable image, a caption with
 * file name, path and find link, and round close, previous and next buttons. showPhoto displays
 * the thumbnail at once and starts a decode on a shared two-thread pool, sized to what the largest
 * zoom needs on this screen. Each showPhoto or closeViewer bumps a generation counter; the worker
 * reports through a shared Relay, and decoded_ applies only a result whose generation is still
 * current. The overlay follows its parent's size through an event filter, and layout_ re-places
 * the image, caption and buttons after every change.
 */
#include "widgets/desktop/photo_viewer_overlay.h"

#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QThreadPool>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "utils/icon_font.h"
#include "utils/image_decode.h"
#include "utils/type_scale.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/find_link_button.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/zoom_pan_view.h"

// Hands a worker's result back to the viewer while it exists; the viewer clears it when it goes,
// so a decode that ends later posts nothing.
struct PhotoViewerOverlay::Relay {
    // Guards target and wanted against the worker threads; the viewer's destructor takes it too.
    QMutex mutex;
    PhotoViewerOverlay *target = nullptr;
    quint64 wanted = 0;  // the generation whose decode still matters

    // Generations start at 1 (startDecode_ increments before use), so want(0) marks every pending
    // decode as unwanted.
    void want(quint64 generation) {
        QMutexLocker lock(&mutex);
        wanted = generation;
    }
    bool wants(quint64 generation) {
        QMutexLocker lock(&mutex);
        return wanted == generation;
    }
};

namespace {
constexpr int kRoundButton = 44;
constexpr int kEdge = 16;

QThreadPool &decodePool() {
    // Process-wide so that a viewer that goes need not wait for its decode.
    static QThreadPool pool;
    // The static lambda runs once, so the pool is capped at two threads on first use only.
    static const bool ready = [] {
        pool.setMaxThreadCount(2);
        return true;
    }();
    Q_UNUSED(ready);
    return pool;
}

QToolButton *roundButton(QWidget *parent, const char *objectName, const QString &icon) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setIcon(IconFont::icon(icon, 24, Qt::white));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(kRoundButton, kRoundButton);
    b->setCursor(Qt::PointingHandCursor);
    b->setFocusPolicy(Qt::StrongFocus);
    b->setStyleSheet(QStringLiteral("QToolButton { background: rgba(0,0,0,128); border: none; border-radius: %1px; }"
                                    "QToolButton:hover { background: rgba(0,0,0,170); }"
                                    "QToolButton:focus { border: 2px solid white; }")
                         .arg(kRoundButton / 2));
    return b;
}

// The caption's ground: black at 80 % at the bottom fading to transparent at the top. Clicks on
// it fall through to the backdrop.
class CaptionGround : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QLinearGradient g(0, height(), 0, 0);
        g.setColorAt(0, QColor(0, 0, 0, 204));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};
}  // namespace

PhotoViewerOverlay::PhotoViewerOverlay(QWidget *parent) : QWidget(parent), relay_(std::make_shared<Relay>()) {
    relay_->target = this;
    ImageDecode::raiseAllocationLimit();
    // It holds the focus for its keys (named after the photo, ringed in white), but Tab goes
    // round its buttons only.
    setFocusPolicy(Qt::ClickFocus);
    AccessibleRole::set(this, QAccessible::Graphic);
    FocusRing::attach(this, Qt::white, 0);
    // Mouse events the overlay does not handle do not propagate to the parent under it.
    setAttribute(Qt::WA_NoMousePropagation);
    zoom_ = new ZoomPanView(this);
    zoom_->setObjectName(QStringLiteral("photoViewerZoom"));

    caption_ = new CaptionGround(this);
    auto *col = new QVBoxLayout(caption_);
    col->setContentsMargins(24, 40, 24, 20);
    col->setSpacing(4);
    fileName_ = new QLabel(caption_);
    fileName_->setObjectName(QStringLiteral("photoViewerFileName"));
    fileName_->setTextFormat(Qt::PlainText);
    fileName_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: %1; background: transparent;").arg(TypeScale::css(16)));
    pathText_ = new QLabel(caption_);
    pathText_->setObjectName(QStringLiteral("photoViewerPath"));
    pathText_->setTextFormat(Qt::PlainText);
    pathText_->setStyleSheet(QStringLiteral("color: #BDBDBD; font-size: %1; background: transparent;").arg(TypeScale::css(12)));
    pathText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    link_ = new FindLinkButton(caption_);
    link_->setObjectName(QStringLiteral("photoViewerFindLink"));
    link_->hide();
    col->addWidget(fileName_);
    col->addWidget(pathText_);
    col->addWidget(link_, 0, Qt::AlignLeft);
    caption_->hide();

    close_ = roundButton(this, "photoViewerClose", QStringLiteral("close"));
    previous_ = roundButton(this, "photoViewerPrevious", QStringLiteral("chevron_left"));
    next_ = roundButton(this, "photoViewerNext", QStringLiteral("chevron_right"));
    connect(close_, &QToolButton::clicked, this, &PhotoViewerOverlay::closeRequested);
    connect(previous_, &QToolButton::clicked, this, &PhotoViewerOverlay::previousRequested);
    connect(next_, &QToolButton::clicked, this, &PhotoViewerOverlay::nextRequested);
    connect(link_, &FindLinkButton::clicked, this, &PhotoViewerOverlay::findLinkClicked);

    // Without a parent the overlay does not track any size; with one it watches the parent's
    // resizes and starts out covering it.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    hide();
}

PhotoViewerOverlay::~PhotoViewerOverlay() {
    // Cleared under the mutex, so a worker already past its check either finished posting before
    // this or finds no target and posts nothing.
    QMutexLocker lock(&relay_->mutex);
    relay_->target = nullptr;
}

void PhotoViewerOverlay::setTexts(const QString &close, const QString &previous, const QString &next) {
    const std::pair<QToolButton *, QString> buttons[] = {{close_, close}, {previous_, previous}, {next_, next}};
    for (const auto &[button, text] : buttons) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
}

void PhotoViewerOverlay::setBackdropOpacity(double opacity) {
    backdrop_ = opacity;
    update();
}

void PhotoViewerOverlay::showPhoto(const QString &path, const QImage &thumbnail) {
    // Zoom is reset only when the viewer opens; stepping between photos while it is visible keeps
    // the current zoom state.
    if (!isVisible()) {
        zoom_->resetTransform();
        if (parentWidget())
            setGeometry(parentWidget()->rect());
        show();
        raise();
    }
    path_ = path;
    setAccessibleName(QFileInfo(path).fileName());
    photoSize_ = ImageDecode::displaySize(path);
    // An unreadable size means the photo cannot be shown: the generation bump and want(0) make any
    // running decode's result stale, and photoShown is queued so listeners receive it after
    // showPhoto returns, as on the asynchronous decode path.
    if (photoSize_.isValid() && !photoSize_.isEmpty()) {
        zoom_->setImage(thumbnail);
        startDecode_();
    } else {
        ++generation_;
        relay_->want(0);
        decoding_ = false;
        photoSize_ = QSize();
        zoom_->showError();
        QMetaObject::invokeMethod(this, &PhotoViewerOverlay::photoShown, Qt::QueuedConnection);
    }
    layout_();
    setFocus(Qt::OtherFocusReason);
}

void PhotoViewerOverlay::closeViewer() {
    ++generation_;
    relay_->want(0);
    decoding_ = false;
    path_.clear();
    zoom_->setImage(QImage());
    hide();
}

void PhotoViewerOverlay::setStepButtonsVisible(bool visible) {
    previous_->setVisible(visible);
    next_->setVisible(visible);
}

void PhotoViewerOverlay::setCaption(const QString &fileName, const QString &path) {
    fileName_->setText(fileName);
    // Elided to the overlay's width less the caption's 24 px side margins, at least 40 px; the
    // full path is kept in a property so resizeEvent can elide again from it.
    pathText_->setText(pathText_->fontMetrics().elidedText(path, Qt::ElideRight, std::max(40, width() - 48)));
    pathText_->setToolTip(path);
    pathText_->setProperty("fullText", path);
    // The caption is hidden when both texts are empty.
    caption_->setVisible(!fileName.isEmpty() || !path.isEmpty());
    layout_();
}

void PhotoViewerOverlay::setFindLink(const QString &name) {
    link_->setText(name);
    link_->setVisible(!name.isEmpty());
    layout_();
}

void PhotoViewerOverlay::startDecode_() {
    const quint64 generation = ++generation_;
    relay_->want(generation);
    decoding_ = true;
    // At most what the largest zoom of the fitted photo needs on this screen.
    const QSizeF fitted = QSizeF(photoSize_).scaled(QSizeF(size().expandedTo(QSize(1, 1))), Qt::KeepAspectRatio);
    const double factor = maxZoom_ * devicePixelRatioF();
    const QSize box(std::max(1, int(std::ceil(fitted.width() * factor))), std::max(1, int(std::ceil(fitted.height() * factor))));
    const QString path = path_;
    std::shared_ptr<Relay> relay = relay_;
    // The lambda holds its own shared_ptr to the Relay, so the Relay outlives the viewer while a
    // decode runs.
    decodePool().start([relay, generation, path, box] {
        // Skips the decode entirely when a newer photo or a close has superseded it before the
        // worker starts; a decode that has started still finishes and is filtered in decoded_.
        if (!relay->wants(generation))
            return;
        QImage image;
        // Any exception from the decoder becomes a null image, which decoded_ shows as an error.
        try {
            image = ImageDecode::decodeWithin(path, box);
        } catch (...) {
            image = QImage();
        }
        QMutexLocker lock(&relay->mutex);
        if (PhotoViewerOverlay *target = relay->target) {
            // The viewer is the context object, so the call runs on the viewer's thread.
            QMetaObject::invokeMethod(
                target, [target, generation, image] { target->decoded_(generation, image); }, Qt::QueuedConnection);
        }
    });
}

void PhotoViewerOverlay::decoded_(quint64 generation, const QImage &image) {
    // Drops results from any earlier showPhoto or from before a closeViewer.
    if (generation != generation_)
        return;
    decoding_ = false;
    if (image.isNull()) {
        // Clearing the size makes layout_ give the error view the whole overlay instead of a
        // fitted rect.
        photoSize_ = QSize();
        zoom_->showError();
    } else {
        zoom_->setImage(image);
    }
    layout_();
    emit photoShown();
}

bool PhotoViewerOverlay::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // Passes the event on, so the parent still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void PhotoViewerOverlay::resizeEvent(QResizeEvent *) {
    const QString full = pathText_->property("fullText").toString();
    pathText_->setText(pathText_->fontMetrics().elidedText(full, Qt::ElideRight, std::max(40, width() - 48)));
    layout_();
}

void PhotoViewerOverlay::layout_() {
    // The photo's area is the fitted photo; the error icon takes the whole overlay.
    if (photoSize_.isValid() && !photoSize_.isEmpty()) {
        // Example: a 4000x2000 photo in a 1000x800 overlay fits to 1000x500 and is placed at (0,
        // 150).
        const QSizeF fitted = QSizeF(photoSize_).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        const QSize s(std::max(1, qRound(fitted.width())), std::max(1, qRound(fitted.height())));
        zoom_->setGeometry(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s));
    } else {
        zoom_->setGeometry(rect());
    }
    close_->move(width() - kEdge - kRoundButton, kEdge);
    previous_->move(kEdge, (height() - kRoundButton) / 2);
    next_->move(width() - kEdge - kRoundButton, (height() - kRoundButton) / 2);
    const int captionHeight = caption_->sizeHint().height();
    caption_->setGeometry(0, height() - captionHeight, width(), captionHeight);
    // The caption and buttons are raised after every layout, so they stay above the zoom view.
    caption_->raise();
    close_->raise();
    previous_->raise();
    next_->raise();
}

void PhotoViewerOverlay::paintEvent(QPaintEvent *) {
    QPainter p(this);
    // A backdrop opacity of 0.5 gives alpha qRound(127.5) = 128.
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * backdrop_)));
}

void PhotoViewerOverlay::keyPressEvent(QKeyEvent *event) {
    // The keypad flag is masked off, so keypad arrows act like the main ones.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            emit previousRequested();
            return;
        case Qt::Key_Right:
            emit nextRequested();
            return;
        case Qt::Key_Escape:
            emit closeRequested();
            return;
        default:
            break;
        }
    }
    // Ignored keys go on to the parent.
    event->ignore();
}

void PhotoViewerOverlay::mousePressEvent(QMouseEvent *event) {
    // Only presses that land on the overlay itself arrive here; clicks on its buttons or the
    // caption's link are taken by those widgets.
    pressedOnBackdrop_ = true;
    event->accept();
}

void PhotoViewerOverlay::mouseReleaseEvent(QMouseEvent *event) {
    event->accept();
    // Closes only when the release ends inside the overlay, so dragging out of it and releasing
    // cancels the close.
    if (pressedOnBackdrop_ && rect().contains(event->position().toPoint()))
        emit closeRequested();
    pressedOnBackdrop_ = false;
}

bool PhotoViewerOverlay::focusNextPrevChild(bool next) {
    QList<QWidget *> chain;
    for (QWidget *w : {static_cast<QWidget *>(close_), static_cast<QWidget *>(previous_),
                       static_cast<QWidget *>(next_), static_cast<QWidget *>(link_)})
        if (w->isVisibleTo(this))
            chain << w;
    const int n = int(chain.size());
    // Indexes wrap: with four visible widgets, Tab from index 3 goes to (3 + 1) % 4 = 0 and
    // Shift+Tab from 0 to (0 + 3) % 4 = 3; from the viewer itself Tab goes to the first and
    // Shift+Tab to the last.
    const int at = int(chain.indexOf(focusWidget()));  // -1: the viewer itself holds the focus
    const int to = at < 0 ? (next ? 0 : n - 1) : (at + (next ? 1 : n - 1)) % n;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // Returning true keeps Qt from moving the focus to widgets outside the viewer.
    return true;
}
