/*
 * Implements the desktop finds list screen and the painted widgets its cards, menus and statistics
 * use. FindsListDesktopScreen keeps the whole query (search text, page, sort key and direction,
 * material, category, favourites) in its own members and asks FindsProvider for one page at a
 * time. rebuild_, run on the provider's changed signal and after each local change, picks one of
 * four stacked views (loading, error, welcome, list) and refreshes statistics, toolbar, filter
 * chips, cards and pager from those members. Cards are pooled: FindCard widgets are only added
 * when a page needs more and hidden when it needs fewer, and the CardColumn under them paints
 * their shadows. Exports run on a worker thread with their own database connection and report back
 * through a QFutureWatcher.
 */
#include "screens/desktop/finds_list_desktop_screen.h"

#include "widgets/desktop/label_helpers.h"

#include <functional>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QHash>
#include <QImageReader>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QtMath>
#include <cmath>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetAction>
#include <QtConcurrent>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "services/export_service.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"

namespace {

// Material palette shades the screen names.
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kPurple(0x9C, 0x27, 0xB0);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kBrown(0x79, 0x55, 0x48);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kRed(0xF4, 0x43, 0x36);

// Day, month and four-digit year with dots, zero-padded.
const char *const kDateFormat = "dd.MM.yyyy";

// A copy of the colour with only its alpha replaced, e.g. 0.38 for disabled ink.
QColor withAlpha(const QColor &c, double alpha) {
    QColor r = c;
    r.setAlphaF(float(alpha));
    return r;
}

QLabel *iconLabel(QWidget *parent, int size) {
    auto *l = new QLabel(parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

void setIcon(QLabel *label, const QString &name, int size, const QColor &color) {
    // The pixmap is drawn once at the label's current device pixel ratio; restyle or setFind draws
    // it again.
    label->setPixmap(IconFont::pixmap(name, size, color, label->devicePixelRatioF()));
}

QToolButton *iconButton(QWidget *parent, const QString &objectName) {
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setProperty("variant", "icon");
    b->setAutoRaise(true);
    b->setIconSize(QSize(24, 24));
    b->setCursor(Qt::PointingHandCursor);
    // Reachable by both Tab and click, not by the mouse alone.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// An icon for a filled button: its ink while enabled, greyed like the button's text when not.
QIcon filledButtonIcon(const QString &name, int size, const ShellColors &c) {
    QIcon icon;
    const QColor disabled = withAlpha(c.onSurface, 0.38);
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(IconFont::pixmap(name, size, c.onPrimary, dpr), QIcon::Normal);
        icon.addPixmap(IconFont::pixmap(name, size, disabled, dpr), QIcon::Disabled);
    }
    return icon;
}

// The grey of secondary texts (grey 600 light, grey 400 dark).
QColor greyOf(const ShellColors &c) { return c.greyText(); }

}  // namespace

// ===================================================================== FindChip

FindChip::FindChip(QWidget *parent) : QWidget(parent) {
    // Fixed size policy: the chip's size is exactly its sizeHint.
    setFont(pixelFont(font(), 12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FindChip::setContent(const QString &kind, const QString &iconName, const QString &text, const QColor &color,
                          bool dark, double fillAlpha, double borderAlpha) {
    kind_ = kind;
    iconName_ = iconName;
    text_ = text;
    color_ = color;
    setObjectName(QStringLiteral("findChip_") + kind);
    // Fill and border are the chip's colour at reduced alpha, e.g. 0.08 fill and 0.30 border for
    // most light-theme chips.
    fill_ = withAlpha(color, fillAlpha);
    border_ = withAlpha(color, borderAlpha);
    // The text in the chip's colour, towards white in the dark theme and towards black in the
    // light one, so that light shades (amber) stay readable on the faint tint.
    const auto mix = [](const QColor &a, const QColor &b, double t) {
        // Blends channel by channel and drops alpha. Example: amber mixed 0.30 towards black gives
        // 0.7 of each channel, about (179, 135, 5).
        return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                                float(a.blueF() * (1 - t) + b.blueF() * t));
    };
    textColor_ = dark ? mix(color, Qt::white, 0.45) : mix(color, Qt::black, 0.30);
    // An empty icon name keeps no pixmap; paintEvent then draws a 12 px dot in the chip's colour.
    icon_ = iconName_.isEmpty() ? QPixmap() : IconFont::pixmap(iconName_, 14, color, devicePixelRatioF());
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize FindChip::sizeHint() const {
    const QFontMetrics fm(font());
    const int lead = iconName_.isEmpty() ? 12 : 14;
    // Width = 8 padding + lead (12 for the dot, 14 for an icon) + 4 gap + text + 8 padding; e.g. a
    // 50 px text with an icon gives 84. Height is at least 24.
    return {8 + lead + 4 + fm.horizontalAdvance(text_) + 8, std::max(24, fm.height() + 8)};
}

void FindChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px antialiased border on pixel centres inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(r, 8, 8);
    int x = 8;
    // cy − 6 centres the 12 px dot and cy − 7 the 14 px icon on the chip's middle line.
    const int cy = height() / 2;
    if (iconName_.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        p.drawEllipse(QRectF(x, cy - 6, 12, 12));
        x += 12;
    } else {
        // The icon is a pixmap drawn at its logical size; its colour was fixed in setContent.
        p.drawPixmap(QPoint(x, cy - 7), icon_);
        x += 14;
    }
    x += 4;
    p.setPen(textColor_);
    p.setFont(font());
    // The text box ends 8 px before the right edge, matching the sizeHint's padding.
    p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}

// ===================================================================== NotesLabel

NotesLabel::NotesLabel(QWidget *parent) : QWidget(parent) {
    // A notes text wrapped into at most two lines, with height-for-width so the card grows to one
    // or two lines as the width allows.
    setFont(pixelFont(font(), 14));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void NotesLabel::setText(const QString &text) {
    // Unchanged text keeps the cached lines and skips the relayout.
    if (text == text_)
        return;
    text_ = text;
    // −1 never equals a real width, so the next lines() call lays the text out again.
    cachedWidth_ = -1;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void NotesLabel::setColor(const QColor &color) {
    color_ = color;
    update();
}

QStringList NotesLabel::lines(int width) const {
    // The cache is keyed by width alone, so heightForWidth and paintEvent at the same width share
    // one layout.
    if (width == cachedWidth_)
        return cachedLines_;
    QStringList out;
    // Empty text or a zero width returns no lines and caches nothing.
    if (text_.isEmpty() || width <= 0)
        return out;
    const QFontMetrics fm(font());
    // Line breaks in the notes are shown as spaces: two lines are all there is room for.
    QString flat = text_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font());
    QTextOption opt;
    // Long words may break anywhere, so a word wider than the label still fits its line instead of
    // running over.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return out;
    }
    first.setLineWidth(width);
    // Only two lines are made; everything past the second line's start is handled below.
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    layout.endLayout();
    out << flat.mid(first.textStart(), first.textLength());
    if (second.isValid()) {
        // The rest takes all remaining text, not just what fits the second line, so elidedText
        // cuts it and adds the ellipsis, e.g. three lines of notes end the second line in "…".
        const QString rest = flat.mid(second.textStart());
        out << fm.elidedText(rest, Qt::ElideRight, width);
    }
    // Only a successful layout is cached.
    cachedWidth_ = width;
    cachedLines_ = out;
    return out;
}

int NotesLabel::heightForWidth(int width) const {
    // At least one line's height, even for empty text.
    const int n = std::max<qsizetype>(1, lines(width).size());
    return QFontMetrics(font()).lineSpacing() * int(n);
}

QSize NotesLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // The preferred width is the text's full advance capped at 400 px, two lines high.
    return {std::min(400, fm.horizontalAdvance(text_)), fm.lineSpacing() * 2};
}

// 40 px wide and one line high at the least.
QSize NotesLabel::minimumSizeHint() const { return {40, QFontMetrics(font()).lineSpacing()}; }

void NotesLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(color_);
    p.setFont(font());
    const QFontMetrics fm(font());
    int y = 0;
    // Uses the same cached lines heightForWidth computed for this width.
    for (const QString &line : lines(width())) {
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}

// ===================================================================== FindThumbnail

FindThumbnail::FindThumbnail(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("findThumbnail"));
    // The thumbnail is a fixed square of kSize.
    setFixedSize(kSize, kSize);
}

QImage FindThumbnail::decodeThumbnail(const QString &path, int width) {
    QImageReader reader(path);
    // Auto-transform applies the image's own orientation tag, so rotated photos come out upright.
    reader.setAutoTransform(true);
    // Example: a 4000×3000 photo read at width 160 is decoded as 160×120. Images no wider than the
    // width, or whose size the reader cannot tell, are decoded at full size.
    const QSize full = reader.size();
    // Decoding at the reduced size keeps a 12-megapixel photo from ever being held whole.
    if (full.isValid() && full.width() > width && full.width() > 0)
        reader.setScaledSize(QSize(width, std::max(1, qRound(double(full.height()) * width / full.width()))));
    QImage image = reader.read();
    return image;
}

void FindThumbnail::load(AppDatabase *database, const Find &find, const ShellColors &colors) {
    Q_UNUSED(colors);
    // Cleared first, so a find without a readable photo shows the fall-back, not the previous
    // find's picture.
    image_ = QImage();
    fallbackColor_ = MaterialHelpers::getMaterialColor(find.material);
    // The fall-back is the material's icon in white, 36 px, on the material's colour.
    fallbackIcon_ = IconFont::pixmap(MaterialHelpers::getMaterialIcon(find.material), 36, Qt::white,
                                     devicePixelRatioF());
    // Without a database only the fall-back is shown.
    if (database) {
        try {
            // A database failure is logged and leaves the fall-back in place.
            const QList<Photo> photos = database->getPhotosForFind(find.id);
            // Only the first photo is tried; a missing file gives the fall-back.
            if (!photos.isEmpty() && QFileInfo::exists(photos.first().localPath))
                image_ = decodeThumbnail(photos.first().localPath);
        } catch (const std::exception &e) {
            qWarning("thumbnail of find %lld: %s", static_cast<long long>(find.id), e.what());
        }
    }
    // Loading runs on the UI thread; the repaint follows at once.
    update();
}

void FindThumbnail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    if (!image_.isNull()) {
        p.setClipPath(clip);
        // Cover the box: scale the shorter side to the box and crop the middle.
        const QSizeF src = image_.size();
        // Cover scaling. Example: a 160×120 image in an 80×80 box gives scale max(0.5, 0.667) =
        // 0.667 and a 120×120 source square.
        const double scale = std::max(double(width()) / src.width(), double(height()) / src.height());
        const QSizeF shown(width() / scale, height() / scale);
        // That square is centred, here from x 20, so equal strips are cut from both sides of the
        // longer dimension.
        const QRectF source((src.width() - shown.width()) / 2, (src.height() - shown.height()) / 2,
                            shown.width(), shown.height());
        p.drawImage(QRectF(rect()), image_, source);
        return;
    }
    // The fall-back fills the same rounded shape with the material colour.
    p.fillPath(clip, fallbackColor_);
    // deviceIndependentSize divides out the pixel ratio, so the icon is centred in logical pixels.
    const QSize iconSize = fallbackIcon_.deviceIndependentSize().toSize();
    p.drawPixmap(QPoint((width() - iconSize.width()) / 2, (height() - iconSize.height()) / 2), fallbackIcon_);
}

// ===================================================================== card shadows

namespace {

// A blurred rounded rectangle's alpha mask as a nine-patch source: corners of radius + reach,
// one-pixel edges that stretch along the card's sides. Three box blurs approximate a Gaussian.
QImage shadowPatch(int radius, int blur, qreal dpr) {
    static QHash<quint64, QImage> cache;
    // Radius from bit 40, blur from bit 20, and the pixel ratio times 100 in the low bits make one
    // cache key.
    const quint64 key = (quint64(radius) << 40) | (quint64(blur) << 20) | quint64(qRound(dpr * 100));
    // The static cache is never emptied; with blur rounded to whole pixels there is one patch per
    // radius, blur and ratio in use.
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const int reach = FindCard::kShadowReach;
    // Each corner piece spans the shadow's reach plus the card's corner radius.
    const int corner = reach + radius;
    // A middle span as wide as the blur keeps the far side's blur out of the edge pieces.
    const int logical = 2 * corner + 2 * reach;
    const int px = qCeil(logical * dpr);
    // An 8-bit alpha mask: the blur only needs one channel.
    QImage mask(px, px, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        // The rounded rectangle leaves a reach-wide empty border for the blur to spread into.
        p.drawRoundedRect(QRectF(reach, reach, logical - 2 * reach, logical - 2 * reach), radius, radius);
    }
    // The blur radius as the toolkit's shadows read it: sigma = radius * 0.57735 + 0.5.
    const double sigma = (blur * 0.57735 + 0.5) * dpr;
    // Three box passes of width w have the variance of a Gaussian when w = √(4σ² + 1). Example:
    // blur 4 at ratio 1 gives σ ≈ 2.81 and w ≈ 5.71, rounded to 6.
    const int box = std::max(1, int(std::lround(std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0))));
    // The window used is 2 × half + 1, so an even box width becomes the next odd one: width 6
    // gives half 3 and a 7-pixel window.
    const int half = box / 2;
    // Each row or column is copied out first, so the pass reads the old values while it writes new
    // ones into the mask.
    std::vector<int> line(static_cast<size_t>(px));
    // Three passes, each blurring all rows (dir 0) and then all columns (dir 1).
    for (int pass = 0; pass < 3; ++pass) {
        for (int dir = 0; dir < 2; ++dir) {
            for (int a = 0; a < px; ++a) {
                for (int b = 0; b < px; ++b)
                    line[size_t(b)] = dir == 0 ? mask.scanLine(a)[b] : mask.scanLine(b)[a];
                // The window is primed for position 0, counting pixels outside the image as 0.
                int sum = 0;
                for (int b = -half; b <= half; ++b)
                    sum += (b >= 0 && b < px) ? line[size_t(b)] : 0;
                for (int b = 0; b < px; ++b) {
                    // Each output pixel is the window's average.
                    const uchar v = uchar(sum / (2 * half + 1));
                    if (dir == 0)
                        mask.scanLine(a)[b] = v;
                    else
                        mask.scanLine(b)[a] = v;
                    const int out = b - half, in = b + half + 1;
                    // The window slides one pixel: the entering pixel is added, the leaving one
                    // subtracted, with outside pixels counted as zero.
                    sum += (in < px ? line[size_t(in)] : 0) - (out >= 0 ? line[size_t(out)] : 0);
                }
            }
        }
    }
    // The mask becomes black with the mask's alpha; with all colour channels 0 this is valid
    // premultiplied ARGB.
    QImage shadow(px, px, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(Qt::transparent);
    for (int y = 0; y < px; ++y) {
        const uchar *src = mask.constScanLine(y);
        auto *dst = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < px; ++x)
            dst[x] = qRgba(0, 0, 0, src[x]);
    }
    // With the pixel ratio set, the patch is drawn at logical size, while the source rectangles in
    // paintCardShadow are in device pixels.
    shadow.setDevicePixelRatio(dpr);
    cache.insert(key, shadow);
    return shadow;
}

// Paints the shadow of a card with rect `card` at lift t (0 rest, 1 hovered).
void paintCardShadow(QPainter &p, const QRect &card, double t, qreal dpr) {
    const int radius = 12;
    // Lift 0 gives blur 4, opacity 0.05 and a 1 px offset; lift 1 gives blur 16, opacity 0.15 and
    // 4 px. The blur is rounded, so about a dozen patches cover the whole animation.
    const int blur = qRound(4 + 12 * t);
    const double opacity = 0.05 + 0.10 * t;
    const double dy = 1 + 3 * t;
    const QImage patch = shadowPatch(radius, blur, dpr);
    const int reach = FindCard::kShadowReach;
    const int c = reach + radius;  // logical corner size
    // The corner size in device pixels, for cutting the patch.
    const int cpx = qRound(c * dpr);
    // Along the middle row and column the patch changes only across the edge, so a 1-pixel slice
    // can be stretched along a side.
    const int mid = patch.width() / 2;  // the middle row and column of the patch
    // The shadow extends reach beyond each side of the card and moves down by dy.
    const QRectF r = QRectF(card).adjusted(-reach, -reach + dy, reach, reach + dy);
    p.save();
    p.setOpacity(opacity);
    const double w = r.width(), h = r.height();
    // On a card smaller than two corners, the corners shrink to half its size so the pieces do not
    // overlap.
    const double cx = std::min<double>(c, w / 2), cy = std::min<double>(c, h / 2);
    // Each piece draws a source rectangle of the patch stretched into a target rectangle.
    auto piece = [&](const QRectF &target, const QRect &source) { p.drawImage(target, patch, source); };
    const int pw = patch.width();
    // corners
    piece(QRectF(r.left(), r.top(), cx, cy), QRect(0, 0, cpx, cpx));
    // The other three corners come from the matching corners of the patch.
    piece(QRectF(r.right() - cx, r.top(), cx, cy), QRect(pw - cpx, 0, cpx, cpx));
    piece(QRectF(r.left(), r.bottom() - cy, cx, cy), QRect(0, pw - cpx, cpx, cpx));
    piece(QRectF(r.right() - cx, r.bottom() - cy, cx, cy), QRect(pw - cpx, pw - cpx, cpx, cpx));
    // edges
    piece(QRectF(r.left() + cx, r.top(), w - 2 * cx, cy), QRect(mid, 0, 1, cpx));
    // The bottom edge stretches the 1-pixel column from the bottom rows; the left and right edges
    // below stretch the middle row's outer parts.
    piece(QRectF(r.left() + cx, r.bottom() - cy, w - 2 * cx, cy), QRect(mid, pw - cpx, 1, cpx));
    piece(QRectF(r.left(), r.top() + cy, cx, h - 2 * cy), QRect(0, mid, cpx, 1));
    piece(QRectF(r.right() - cx, r.top() + cy, cx, h - 2 * cy), QRect(pw - cpx, mid, cpx, 1));
    p.restore();
}

// The column under the cards: paints each visible card's shadow before the cards paint.
class CardColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter p(this);
        // Clipping to the update region keeps shadows of cards outside the damaged area from being
        // repainted.
        p.setClipRegion(event->region());
        // Every child card is visited, in child order, and the clip decides what reaches the
        // screen.
        for (QObject *o : children()) {
            auto *card = qobject_cast<FindCard *>(o);
            // Hidden pool cards cast no shadow; the geometry is in this column's coordinates, as
            // the painter is.
            if (card && !card->isHidden())
                paintCardShadow(p, card->geometry(), card->lift(), devicePixelRatioF());
        }
    }
};

}  // namespace

// ===================================================================== FindCard

FindCard::FindCard(QWidget *parent)
    : QFrame(parent), liftAnim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("findCard"));
    // Hover attribute on, so the card gets hover events alongside enter and leave.
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The lift runs from 0 to 1 in 200 ms; every value goes to applyLift_.
    liftAnim_->setDuration(200);
    liftAnim_->setStartValue(0.0);
    liftAnim_->setEndValue(1.0);
    connect(liftAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyLift_(v.toDouble()); });
    // Starts at rest and asks the parent to paint the resting shadow.
    applyLift_(0);

    auto *row = new QHBoxLayout(this);
    // The left margin is the 4 px accent bar plus 16 px padding.
    row->setContentsMargins(4 + 16, 16, 16, 16);
    row->setSpacing(16);

    thumbnail_ = new FindThumbnail(this);
    row->addWidget(thumbnail_, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout();
    middle->setSpacing(8);
    name_ = plainLabel(this, 18, QFont::Bold);
    name_->setObjectName(QStringLiteral("findName"));
    name_->setWordWrap(true);
    middle->addWidget(name_);
    chipBox_ = new QWidget(this);
    chipBox_->setObjectName(QStringLiteral("findChips"));
    // A flow layout with gaps of 8 and 6, so chips wrap onto new lines when the card is narrow.
    chipLayout_ = new FlowLayout(chipBox_, 8, 6);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    // Seven chips, one for each add() call setFind can make: material, condition, depth, date,
    // category, locality and area.
    for (int i = 0; i < 7; ++i) {
        auto *chip = new FindChip(chipBox_);
        chip->hide();
        chipLayout_->addWidget(chip);
        // The pool keeps layout order, so shown chips appear in the order they were filled.
        chipPool_ << chip;
    }
    middle->addWidget(chipBox_);
    notesRow_ = new QWidget(this);
    notesRow_->setObjectName(QStringLiteral("findNotes"));
    auto *notesLayout = new QHBoxLayout(notesRow_);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(6);
    notesIcon_ = iconLabel(notesRow_, 16);
    notes_ = new NotesLabel(notesRow_);
    notesLayout->addWidget(notesIcon_, 0, Qt::AlignTop);
    notesLayout->addWidget(notes_, 1);
    middle->addWidget(notesRow_);
    middle->addStretch(1);
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout();
    right->setSpacing(8);
    star_ = new QToolButton(this);
    star_->setObjectName(QStringLiteral("favoriteStar"));
    star_->setProperty("variant", "icon");
    star_->setAutoRaise(true);
    star_->setIconSize(QSize(22, 22));
    star_->setCursor(Qt::PointingHandCursor);
    connect(star_, &QToolButton::clicked, this, &FindCard::starClicked);
    right->addWidget(star_, 0, Qt::AlignRight);
    auto *posRow = new QHBoxLayout();
    posRow->setSpacing(4);
    gpsIcon_ = iconLabel(this, 14);
    position_ = plainLabel(this, 12);
    position_->setObjectName(QStringLiteral("findPosition"));
    QFont mono = position_->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    position_->setFont(mono);
    posRow->addStretch(1);
    posRow->addWidget(gpsIcon_);
    posRow->addWidget(position_);
    right->addLayout(posRow);
    right->addStretch(1);
    row->addLayout(right);
}

void FindCard::setFind(AppDatabase *database, const Find &find, const Labels &labels, const ShellColors &colors) {
    find_ = find;
    accent_ = MaterialHelpers::getMaterialColor(find.material);
    // The card's fill and border depend only on the theme; the accent depends on the material.
    fill_ = colors.dark ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white);
    border_ = colors.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    name_->setText(find.name);
    setTextColor(name_, colors.onSurface);
    setAccessibleName(find.name);

    const bool dark = colors.dark;
    // Default chip fill alpha: 0.15 in the dark theme, 0.08 in the light one; the area chip passes
    // its own 0.12 and 0.40.
    const double fillA = dark ? 0.15 : 0.08;
    int used = 0;
    auto add = [&](const char *kind, const char *icon, const QString &text, const QColor &color, double fill = -1,
                   double border = 0.30) {
        // Chips are filled from the front of the pool, so the used ones come first and the rest
        // are hidden below.
        FindChip *chip = chipPool_[used++];
        chip->setContent(QString::fromLatin1(kind), QString::fromLatin1(icon), text, color, dark,
                         fill < 0 ? fillA : fill, border);
        chip->show();
    };
    add("material", "category", find.material, accent_);
    add("condition", "info", find.condition, kGreen);
    // Depth appears only when the find has one, e.g. 35 shows as "35 cm".
    if (find.depth)
        add("depth", "vertical_align_bottom", QString::number(*find.depth) + QStringLiteral(" cm"), kOrange);
    add("date", "calendar_today", find.discoveryDate.toString(QString::fromLatin1(kDateFormat)), kPurple);
    // The category chip turns grey when the find has no category id; its text comes from the
    // caller's labels.
    add("category", "label", labels.category, labels.hasCategory ? kDeepOrange : kGrey);
    // A locality type that is missing or empty gives no chip.
    if (find.localityType && !find.localityType->isEmpty())
        add("locality", "terrain", *find.localityType, kBrown);
    // The area chip has no icon name, so it shows a dot in the area's colour; colour text that
    // parseHexColor cannot read gives green.
    if (labels.area)
        add("area", "", labels.area->name, FindsListDesktopScreen::parseHexColor(labels.area->color), 0.12, 0.40);
    // Leftover chips from a longer previous find are hidden, not deleted.
    for (int i = used; i < chipPool_.size(); ++i)
        chipPool_[i]->hide();
    // Chip visibility changed, so the flow layout is made to reflow.
    chipLayout_->invalidate();

    // Missing or empty notes hide the whole row, icon included.
    const bool hasNotes = find.notes && !find.notes->isEmpty();
    notesRow_->setVisible(hasNotes);
    if (hasNotes) {
        setIcon(notesIcon_, QStringLiteral("notes"), 16, greyOf(colors));
        // The label reads the localised prefix, a colon and the notes.
        notes_->setText(labels.notesPrefix + QStringLiteral(": ") + *find.notes);
        notes_->setColor(greyOf(colors));
    }

    // A favourite shows an amber filled star, any other an outlined grey one.
    star_->setIcon(find.isFavorite ? IconFont::icon(QStringLiteral("star"), 22, kAmber)
                                   : IconFont::icon(QStringLiteral("star_border"), 22, kGrey));
    star_->setToolTip(labels.favoritesTip);
    star_->setAccessibleName(labels.favoritesTip);
    setIcon(gpsIcon_, QStringLiteral("gps_fixed"), 14, greyOf(colors));
    // Latitude and longitude with four decimals each.
    position_->setText(FindsListDesktopScreen::formatPosition(find.latitude, find.longitude));
    setTextColor(position_, greyOf(colors));

    // The thumbnail reads the photo from the database and disk right here.
    thumbnail_->load(database, find, colors);
    update();
}

QList<FindChip *> FindCard::chips() const {
    // Only the shown chips, in pool order.
    QList<FindChip *> out;
    for (FindChip *chip : chipPool_)
        if (!chip->isHidden())
            out << chip;
    return out;
}

QString FindCard::positionText() const { return position_->text(); }
QString FindCard::notesText() const { return notes_->text(); }
bool FindCard::notesShown() const { return !notesRow_->isHidden(); }

void FindCard::applyLift_(double t) {
    // The lift is stored for CardColumn, which reads it through lift() when painting.
    lift_ = t;
    // The list under the cards paints the shadows (a card cannot paint outside itself).
    if (QWidget *host = parentWidget())
        host->update(geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach + 4));
}

void FindCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 12, 12);
    // The fill and border share one rounded path.
    p.fillPath(path, fill_);
    // The accent bar follows the rounded left edge.
    p.save();
    // Clipping the 4 px bar to the path rounds its corners with the card's.
    p.setClipPath(path);
    p.fillRect(QRectF(0, 0, 4, height()), accent_);
    p.restore();
    p.setPen(QPen(border_, 1));
    p.drawPath(path);
    // The focus ring is drawn 2 px wide, inset by one pixel with radius 11, just inside the 12 px
    // border.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
    }
}

void FindCard::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    // With the animation still running, switching direction reverses it from where it is.
    liftAnim_->setDirection(QAbstractAnimation::Forward);
    if (liftAnim_->state() != QAbstractAnimation::Running)
        liftAnim_->start();
    QFrame::enterEvent(event);
}

void FindCard::leaveEvent(QEvent *event) {
    hovered_ = false;
    // Leaving turns the animation backwards towards 0.
    liftAnim_->setDirection(QAbstractAnimation::Backward);
    if (liftAnim_->state() != QAbstractAnimation::Running) {
        // A stopped animation first jumps to the time matching the current lift, e.g. lift 1 gives
        // 200 ms, so the shadow falls back from where it stands.
        liftAnim_->setCurrentTime(int(lift_ * liftAnim_->duration()));
        liftAnim_->start();
    }
    QFrame::leaveEvent(event);
}

void FindCard::mousePressEvent(QMouseEvent *event) {
    // Presses on the labels and chips inside come here too: the whole card is the target.
    if (event->button() == Qt::LeftButton) {
        // Accepting the left press keeps it from the parent and makes the card receive the
        // release.
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void FindCard::mouseReleaseEvent(QMouseEvent *event) {
    // Only a release inside the card opens it, so pressing, dragging out and releasing cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit opened();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void FindCard::keyPressEvent(QKeyEvent *event) {
    // Only without modifiers: Return, Enter or Space opens the find, while Shift+arrows go on to
    // the screen's paging keys.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit opened();
        return;
    }
    // Other keys go to QFrame, which passes them up to the parent.
    QFrame::keyPressEvent(event);
}

// ===================================================================== MenuItemButton

MenuItemButton::MenuItemButton(const QString &value, QWidget *parent) : QAbstractButton(parent), value_(value) {
    // Each row takes the focus by Tab and click, which MenuKeys needs to move between rows.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
}

void MenuItemButton::setLook(const QString &iconName, const QColor &iconColor, const QString &text, int pixelSize,
                             QFont::Weight weight, const QColor &textColor, bool checked, const QColor &checkColor,
                             int indent) {
    iconName_ = iconName;
    iconColor_ = iconColor;
    setText(text);
    font_ = pixelFont(font(), pixelSize, weight);
    textColor_ = textColor;
    // marked_ only draws the check; it is not the button's checked state.
    marked_ = checked;
    checkColor_ = checkColor;
    indent_ = indent;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize MenuItemButton::sizeHint() const {
    const QFontMetrics fm(font_);
    // Width = 16 + indent + 20 icon + 12 gap + text + 16 + 20 check + 16, with icon and check room
    // kept even when unused; height 40.
    return {16 + indent_ + 20 + 12 + fm.horizontalAdvance(text()) + 16 + 20 + 16, 40};
}

void MenuItemButton::enterEvent(QEnterEvent *event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuItemButton::leaveEvent(QEvent *event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuItemButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Hover or focus tints the row at 0.08 of its text colour, a press at 0.12.
    if (hover_ || hasFocus() || isDown())
        p.fillRect(rect(), withAlpha(textColor_, isDown() ? 0.12 : 0.08));
    // Rows without an icon start their text at the icon's place.
    int x = 16 + indent_;
    const int cy = height() / 2;
    if (!iconName_.isEmpty()) {
        p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(iconName_, 20, iconColor_, devicePixelRatioF()));
        x += 20 + 12;
    }
    p.setFont(font_);
    p.setPen(textColor_);
    // The text stops before the check's 20 px and an 8 px gap only when marked, and is elided to
    // fit.
    const int right = marked_ ? width() - 16 - 20 - 8 : width() - 16;
    p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font_).elidedText(text(), Qt::ElideRight, right - x));
    // The check sits 16 px from the right edge, vertically centred.
    if (marked_)
        p.drawPixmap(QPoint(width() - 16 - 20, cy - 10),
                     IconFont::pixmap(QStringLiteral("check"), 20, checkColor_, devicePixelRatioF()));
}

// ===================================================================== MenuBoxButton

MenuBoxButton::MenuBoxButton(const QString &iconName, QWidget *parent) : QAbstractButton(parent), iconName_(iconName) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // 14 px text; sizeHint measures it bold.
    setFont(pixelFont(font(), 14));
}

void MenuBoxButton::setHighlighted(bool on) {
    highlighted_ = on;
    // The hint already assumes bold text; the update repaints with the new ink.
    updateGeometry();
    update();
}

void MenuBoxButton::setIconName(const QString &iconName) {
    iconName_ = iconName;
    update();
}

void MenuBoxButton::setColors(const ShellColors &colors) {
    primary_ = colors.primary;
    outline_ = colors.outline;
    onSurface_ = colors.onSurface;
    update();
}

QSize MenuBoxButton::sizeHint() const {
    QFont f = font();
    f.setBold(true);  // room for the highlighted (bold) text
    const QFontMetrics fm(f);
    // Width = 12 + 20 icon + 8 + bold text + 4 + 20 arrow + 8; height 44.
    return {12 + 20 + 8 + fm.horizontalAdvance(text()) + 4 + 20 + 8, 44};
}

void MenuBoxButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // Icon, text and arrow share one ink: primary when highlighted, onSurface otherwise.
    const QColor ink = highlighted_ ? primary_ : onSurface_;
    // Highlight wins over hover and press for the background tint.
    if (highlighted_)
        p.setBrush(withAlpha(primary_, 0.08));
    else if (underMouse() || isDown())
        p.setBrush(withAlpha(onSurface_, isDown() ? 0.12 : 0.06));
    else
        p.setBrush(Qt::NoBrush);
    // Focus overrides both border choices below with a 2 px primary border.
    QColor borderColor = highlighted_ ? primary_ : outline_;
    int borderWidth = 1;
    if (hasFocus()) {
        borderColor = primary_;
        borderWidth = 2;
    }
    p.setPen(QPen(borderColor, borderWidth));
    p.drawRoundedRect(r, 8, 8);
    const int cy = height() / 2;
    int x = 12;
    p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(iconName_, 20, ink, devicePixelRatioF()));
    x += 20 + 8;
    QFont f = font();
    f.setBold(highlighted_);
    p.setFont(f);
    p.setPen(ink);
    // The text ends 4 px before the drop-down arrow.
    const int textRight = width() - 8 - 20 - 4;
    p.drawText(QRect(x, 0, textRight - x, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    p.drawPixmap(QPoint(width() - 8 - 20, cy - 10),
                 IconFont::pixmap(QStringLiteral("arrow_drop_down"), 20, ink, devicePixelRatioF()));
}

// ===================================================================== ActiveFilterChip

ActiveFilterChip::ActiveFilterChip(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    // Asymmetric margins: more room left of the icon than right of the close button.
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(6);
    icon_ = iconLabel(this, 18);
    text_ = plainLabel(this, 13, QFont::Medium);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("filterChipClose"));
    close_->setAutoRaise(true);
    close_->setIconSize(QSize(16, 16));
    close_->setFixedSize(22, 22);
    close_->setCursor(Qt::PointingHandCursor);
    // The close button is a 22 px circle with a faint tint on hover.
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 11px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(0,0,0,0.08); }"));
    // The close button's click is passed on as the chip's closed signal.
    connect(close_, &QToolButton::clicked, this, &ActiveFilterChip::closed);
    row->addWidget(icon_);
    row->addWidget(text_);
    row->addWidget(close_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActiveFilterChip::setLook(const QString &iconName, const QColor &iconColor, const QString &text,
                               const QColor &tint, const QColor &textColor, bool dark) {
    setIcon(icon_, iconName, 18, iconColor);
    text_->setText(text);
    setTextColor(text_, textColor);
    close_->setIcon(IconFont::icon(QStringLiteral("close"), 16, textColor));
    close_->setToolTip(text);
    close_->setAccessibleName(text);
    // The fill alpha is stronger in the dark theme (0.20 against 0.12); the border is 0.40 in
    // both.
    fill_ = withAlpha(tint, dark ? 0.20 : 0.12);
    border_ = withAlpha(tint, 0.40);
    setAccessibleName(text);
    update();
}

QString ActiveFilterChip::text() const { return text_->text(); }

void ActiveFilterChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(r, 8, 8);
}

// ===================================================================== StatCard

StatCard::StatCard(const QString &objectName, const QString &iconName, QWidget *parent)
    : QFrame(parent), iconName_(iconName) {
    setObjectName(objectName);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    icon_ = iconLabel(this, 28);
    auto *col = new QVBoxLayout();
    col->setSpacing(2);
    label_ = plainLabel(this, 12);
    label_->setObjectName(objectName + QStringLiteral("Label"));
    value_ = plainLabel(this, 18, QFont::Bold);
    value_->setObjectName(objectName + QStringLiteral("Value"));
    value_->setMinimumWidth(20);
    // Ignored width keeps a long value from widening the card; elide_ shortens the text instead.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(label_);
    col->addWidget(value_);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(col, 1);
    // Stat cards stretch across the row at a fixed height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatCard::setAccent(const QColor &accent, const ShellColors &colors) {
    accent_ = accent;
    fill_ = withAlpha(accent, colors.dark ? 0.15 : 0.08);
    border_ = withAlpha(accent, 0.30);
    setIcon(icon_, iconName_, 28, accent);
    setTextColor(label_, colors.greyText());
    setTextColor(value_, colors.onSurface);
    update();
}

void StatCard::setLabel(const QString &text) { label_->setText(text); }

void StatCard::setValue(const QString &text) {
    // The full value is kept here; the label only shows its elided form.
    valueText_ = text;
    value_->setAccessibleName(text);
    elide_();
}

QString StatCard::value() const { return valueText_; }
QString StatCard::label() const { return label_->text(); }

void StatCard::elide_() {
    // Before the first layout the label is 0 px wide, so 200 px is assumed.
    const int w = value_->width() > 0 ? value_->width() : 200;
    value_->setText(QFontMetrics(value_->font()).elidedText(valueText_, Qt::ElideRight, w));
}

void StatCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // The eliding runs on a later event-loop pass and uses whatever width the label has then; with
    // this as the context object, the call is dropped if the card is gone.
    QTimer::singleShot(0, this, [this] { elide_(); });
}

void StatCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}

// ===================================================================== PdfProgressDialog

PdfProgressDialog::PdfProgressDialog(AppContext *context, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("pdfProgressDialog"));
    // A title bar without the close button, since the customised flags name only the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Modal, so the rest of the window cannot be used while the PDF export runs.
    setModal(true);
    const QString title = context->l10n().exportPdfProgress();
    setWindowTitle(title);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(16);
    title_ = plainLabel(this, 22);
    title_->setObjectName(QStringLiteral("pdfProgressTitle"));
    title_->setText(title);
    auto *spinnerRow = new QHBoxLayout();
    spinnerRow->addStretch(1);
    spinnerRow->addWidget(new Spinner(this, 40));
    spinnerRow->addStretch(1);
    line_ = plainLabel(this, 14);
    line_->setObjectName(QStringLiteral("pdfProgressLine"));
    line_->setAlignment(Qt::AlignCenter);
    // The counter stays hidden until the first progress arrives.
    line_->hide();
    col->addWidget(title_);
    col->addLayout(spinnerRow);
    col->addWidget(line_);
    setMinimumWidth(320);
}

void PdfProgressDialog::setProgress(int current, int total) {
    // A zero or negative total is ignored.
    if (total <= 0)
        return;
    const QString text = QString::number(current) + QStringLiteral(" / ") + QString::number(total);
    // The same text while shown is skipped, so progressLineChanged only fires on a change, e.g. "3
    // / 10" to "4 / 10".
    if (text == line_->text() && line_->isVisible())
        return;
    line_->setText(text);
    line_->show();
    // The line is shown and announced with the new text.
    emit progressLineChanged(text);
}

// Empty while no progress has been shown.
QString PdfProgressDialog::progressLine() const { return line_->isHidden() ? QString() : line_->text(); }

void PdfProgressDialog::finish() {
    // finished_ must be set before QDialog::reject, or the override below would refuse the close.
    finished_ = true;
    QDialog::reject();
    // The dialog deletes itself later; its owner holds no longer on to it.
    deleteLater();
}

void PdfProgressDialog::reject() {
    // Escape and the window's close ask for this; the export decides when the dialog goes.
    if (finished_)
        QDialog::reject();
}

void PdfProgressDialog::closeEvent(QCloseEvent *event) {
    // Until the export finishes, closing is refused.
    if (!finished_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void PdfProgressDialog::keyPressEvent(QKeyEvent *event) {
    // Escape is consumed here and goes no further.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ===================================================================== the screen

namespace {

// One export's result: success, the number of finds written, or the error text.
struct ExportOutcome {
    bool ok = false;
    int count = 0;
    QString error;
};

// One sort choice: the key, the icon, and a pointer to the localisation getter for its label.
struct SortItem {
    const char *key;
    const char *icon;
    QString (AppLocalizations::*label)() const;
};
// The row order of the sort menu.
const SortItem kSortItems[] = {
    {"discoveryDate", "calendar_today", &AppLocalizations::desktopFindsSortByDate},
    {"name", "text_fields", &AppLocalizations::desktopFindsSortByName},
    {"depth", "vertical_align_bottom", &AppLocalizations::desktopFindsSortByDepth},
    {"material", "category", &AppLocalizations::desktopFindsSortByMaterial},
};

// Arrow keys inside a widget menu move between its item buttons; Enter and Space pick.
class MenuKeys : public QObject {
public:
    using QObject::QObject;

protected:
    // Installed on a menu; only key presses are examined, everything else passes on.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *menu = qobject_cast<QMenu *>(watched);
        if (!menu)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Rows are found anywhere inside the menu in child order; a menu without rows is left to
        // QMenu.
        const QList<MenuItemButton *> items = menu->findChildren<MenuItemButton *>();
        if (items.isEmpty())
            return false;
        // The focused row's index, or −1 when none has focus.
        int at = -1;
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->hasFocus())
                at = i;
        if (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up) {
            const int step = key->key() == Qt::Key_Down ? 1 : -1;
            // Moves wrap around. With 4 rows, Down from 3 gives (3 + 1 + 4) % 4 = 0 and Up from 0
            // gives 3; with none focused, Down picks the first and Up the last.
            const int next = at < 0 ? (step > 0 ? 0 : int(items.size()) - 1)
                                    : int((at + step + items.size()) % items.size());
            items[next]->setFocus(Qt::TabFocusReason);
            // In a scrolled menu the newly focused row is scrolled into view.
            if (auto *scroll = menu->findChild<QScrollArea *>())
                scroll->ensureWidgetVisible(items[next]);
            return true;
        }
        // Enter, Return or Space clicks the focused row, but only when one has focus.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space) && at >= 0) {
            items[at]->click();
            return true;
        }
        return false;
    }
};

// A menu whose one entry is a scrolling column of widgets.
QMenu *makeWidgetMenu(QWidget *parent, const QString &objectName) {
    auto *menu = new QMenu(parent);
    menu->setObjectName(objectName);
    // The filter is parented to the menu, so it goes with it.
    menu->installEventFilter(new MenuKeys(menu));
    return menu;
}

// Replaces the menu's content with column (in a scroll area no higher than maxHeight).
void setMenuContent(QMenu *menu, QWidget *column, int maxHeight) {
    // The old action is removed and deleted later, taking its scroll area and column with it.
    for (QAction *a : menu->actions()) {
        menu->removeAction(a);
        a->deleteLater();
    }
    // Created without a parent; the widget action below takes it over.
    auto *scroll = new QScrollArea();
    scroll->setObjectName(menu->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(column);
    // adjustSize first, so the hint covers the rows just added.
    column->adjustSize();
    const QSize hint = column->sizeHint().expandedTo(column->minimumSize());
    const int height = std::min(hint.height(), maxHeight);
    const bool scrolls = hint.height() > maxHeight;
    // A scroll bar's width is added only when the column is taller than allowed. Example: with 464
    // px allowed, a 300 px column stays 300 high with no bar, and a 600 px one is cut to 464 and
    // gains the bar.
    scroll->setFixedSize(hint.width() + (scrolls ? scroll->verticalScrollBar()->sizeHint().width() : 0), height);
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(scroll);
    menu->addAction(action);
}

}  // namespace

FindsListDesktopScreen::FindsListDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context), provider_(context->findsProvider()) {
    setObjectName(QStringLiteral("findsListScreen"));
    setFocusPolicy(Qt::StrongFocus);
    buildViews_();
    // Each provider change, such as a page loaded or an error, rebuilds the visible view.
    connect(provider_, &FindsProvider::changed, this, [this] { rebuild_(); });
    connect(context_, &AppContext::languageChanged, this, &FindsListDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &FindsListDesktopScreen::restyle);
    // retranslate and restyle each end in rebuild_, so buildViews_ must come before them.
    retranslate();
    restyle();
    // Shows the first view before anything is loaded, normally the loading view.
    rebuild_();
    // After the first frame: the three loads, and the keyboard focus for the paging keys.
    QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        loadFinds_();
        loadStats_();
        loadFilterValues_();
    });
}

FindsListDesktopScreen::~FindsListDesktopScreen() = default;

// Each call asks the provider again, so callers catch a failing database themselves.
std::shared_ptr<AppDatabase> FindsListDesktopScreen::database_() { return context_->databaseProvider()->database(); }

bool FindsListDesktopScreen::isFilterActive() const {
    // The search text is not counted as a filter.
    return selectedMaterial_.has_value() || selectedCategoryId_.has_value() || showFavoritesOnly_;
}

QList<FindCard *> FindsListDesktopScreen::visibleCards() const {
    QList<FindCard *> out;
    for (FindCard *card : cards_)
        if (!card->isHidden())
            out << card;
    return out;
}

// Names the current view: loading, error, welcome or list.
QString FindsListDesktopScreen::bodyState() const {
    QWidget *w = stack_->currentWidget();
    if (w == loadingView_)
        return QStringLiteral("loading");
    if (w == errorView_)
        return QStringLiteral("error");
    if (w == welcomeView_)
        return QStringLiteral("welcome");
    return QStringLiteral("list");
}

QColor FindsListDesktopScreen::parseHexColor(const QString &text) {
    // Only "#" and six hex digits read; anything else would come out transparent or wrong.
    static const QRegularExpression sixHex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Example: "#FF8800" gives opaque orange, while "#F80" or "#80FF8800" fall back to green.
    if (sixHex.match(text).hasMatch())
        return QColor::fromRgb(QRgb(0xFF000000u | text.mid(1).toUInt(nullptr, 16)));
    return kGreen;
}

QString FindsListDesktopScreen::formatPosition(double latitude, double longitude) {
    // Example: 12.345678 and −3.1 become "12.3457, -3.1000".
    return QString::number(latitude, 'f', 4) + QStringLiteral(", ") + QString::number(longitude, 'f', 4);
}

QString FindsListDesktopScreen::categoryChipText(qint64 id, const QList<Category> &categories) {
    // Linear lookup; the first category with the id wins.
    auto byId = [&](qint64 wanted) -> const Category * {
        for (const Category &c : categories)
            if (c.id == wanted)
                return &c;
        return nullptr;
    };
    const Category *category = byId(id);
    if (!category)
        return QStringLiteral("?");
    // Only one parent level is named, as "Parent › Child"; a parent that is not loaded leaves the
    // name alone.
    if (category->parentId) {
        if (const Category *parent = byId(*category->parentId))
            return parent->name + QStringLiteral(" \u203A ") + category->name;
    }
    return category->name;
}

QString FindsListDesktopScreen::getCategoryLabel_(const Find &find) const {
    // The find's category id must be among the loaded categories, or the unassigned text is used.
    if (find.categoryId) {
        for (const Category &c : categories_)
            if (c.id == *find.categoryId)
                return categoryChipText(c.id, categories_);
    }
    return context_->l10n().categoryUnassigned();
}

QString FindsListDesktopScreen::getSortLabel_() const {
    const AppLocalizations &t = context_->l10n();
    // Any key other than the three named ones shows the date label.
    if (sortBy_ == QLatin1String("name"))
        return t.desktopFindsSortByName();
    if (sortBy_ == QLatin1String("depth"))
        return t.desktopFindsSortByDepth();
    if (sortBy_ == QLatin1String("material"))
        return t.desktopFindsSortByMaterial();
    return t.desktopFindsSortByDate();
}

// ---------------------------------------------------------------- loads

void FindsListDesktopScreen::loadFinds_() {
    try {
        // The database is fetched once for the whole loop; a failure lands in the catch below.
        std::shared_ptr<AppDatabase> db = database_();
        // Guards the screen in case it is gone by the time loadFinds returns.
        QPointer<FindsListDesktopScreen> self(this);
        for (;;) {
            const QString search = searchField_->text();
            // The offset is page × kPageSize. An empty search is passed as no search, and
            // favourites off as no favourites filter rather than "not favourites".
            provider_->loadFinds(*db, kPageSize, qint64(currentPage_) * kPageSize,
                                 search.isEmpty() ? std::nullopt : std::optional<QString>(search),
                                 selectedMaterial_, selectedCategoryId_,
                                 showFavoritesOnly_ ? std::optional<bool>(true) : std::nullopt, sortBy_,
                                 sortAscending_);
            // If the screen was destroyed, nothing of it is touched, not even the final signal.
            if (!self)
                return;
            // An empty page after the first (the last full page offered Next, or its last find
            // was deleted): step back until a page has finds. A failed load shows its error
            // instead of walking back through pages it cannot read.
            if (provider_->finds().isEmpty() && currentPage_ > 0 && !provider_->error()) {
                --currentPage_;
                // rebuild_ shows the lower page number before the next load; the loop ends at page
                // 0 at the latest.
                rebuild_();
                continue;
            }
            // A page with finds, page 0, or an error ends the loop.
            break;
        }
    } catch (const std::exception &e) {
        qWarning("finds page load: %s", e.what());
    }
    // Also sent after a failed load, so waiters always hear back.
    emit findsLoaded();
}

void FindsListDesktopScreen::loadStats_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        // Three queries run before anything is stored.
        const qint64 finds = db->countFinds();
        const qint64 photos = db->countPhotos();
        // Only the newest find: one row at offset 0, sorted by discovery date descending.
        const QList<Find> latest = db->getAllFinds(1, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                   QStringLiteral("discoveryDate"), false);
        // Assigned only after all three queries succeed, so a failure keeps every old value.
        totalFinds_ = finds;
        totalPhotos_ = photos;
        // An empty database leaves no latest date, which the bar shows as "-".
        latestFindDate_ = latest.isEmpty() ? std::nullopt : std::optional<QDateTime>(latest.first().discoveryDate);
        rebuild_();
        emit statsLoaded();
    } catch (const std::exception &e) {
        // Nothing is shown: the bar keeps what it held.
        qWarning("finds statistics: %s", e.what());
    }
}

void FindsListDesktopScreen::loadFilterValues_() {
    try {
        std::shared_ptr<AppDatabase> db = database_();
        const QStringList materials = db->getAllMaterials();
        const QList<Category> categories = db->getAllCategories();
        const QList<Prospection> prospections = db->getAllProspections();
        // All three lists are replaced together.
        materials_ = materials;
        categories_ = categories;
        prospections_ = prospections;
        // Category and area names may have changed, so every card is filled again on the next
        // rebuild.
        labelsDirty_ = true;
        rebuild_();
        emit filterValuesLoaded();
    } catch (const std::exception &e) {
        qWarning("finds filter values: %s", e.what());
    }
}

// ---------------------------------------------------------------- actions

void FindsListDesktopScreen::onSearchChanged_() {
    // A new search always starts on the first page.
    currentPage_ = 0;
    loadFinds_();
}

void FindsListDesktopScreen::onSortChanged_(const std::optional<QString> &key) {
    // No key chosen: nothing changes.
    if (!key)
        return;
    sortBy_ = *key;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::toggleSortOrder_() {
    // The direction flips and the list starts on the first page; rebuild_ shows the new arrow
    // before the load.
    sortAscending_ = !sortAscending_;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::clearFilters_() {
    // All three filters go at once, back to the first page.
    selectedMaterial_.reset();
    selectedCategoryId_.reset();
    showFavoritesOnly_ = false;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::nextPage_() {
    ++currentPage_;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::previousPage_() {
    if (currentPage_ <= 0)
        return;
    --currentPage_;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::refresh_() {
    // clear() fires textChanged, so the view is rebuilt before the load; the favourites filter,
    // sort and direction stay.
    searchField_->clear();
    selectedMaterial_.reset();
    selectedCategoryId_.reset();
    currentPage_ = 0;
    loadFinds_();
}

void FindsListDesktopScreen::toggleFavoritesFilter_() {
    showFavoritesOnly_ = !showFavoritesOnly_;
    currentPage_ = 0;
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::onFilterChosen_(const QString &value) {
    // The value comes from a filter menu row, e.g. "material:Iron" or "category:12".
    const QStringList parts = value.split(QLatin1Char(':'));
    // A value without a colon is ignored.
    if (parts.size() < 2)
        return;
    const QString kind = parts.first();
    // A material may hold colons of its own: everything after the first one is the argument.
    const QString argument = parts.mid(1).join(QLatin1Char(':'));
    currentPage_ = 0;
    if (kind == QLatin1String("material")) {
        // Choosing the selected material again clears it; any other replaces it.
        if (selectedMaterial_ == argument)
            selectedMaterial_.reset();
        else
            selectedMaterial_ = argument;
    } else if (kind == QLatin1String("category")) {
        bool ok = false;
        // A non-numeric id gives no category; if none was selected either, the reset below leaves
        // it empty.
        const qint64 id = argument.toLongLong(&ok, 10);
        const std::optional<qint64> chosen = ok ? std::optional<qint64>(id) : std::nullopt;
        // The same id again clears the category; a different one replaces it.
        if (chosen == selectedCategoryId_)
            selectedCategoryId_.reset();
        else
            selectedCategoryId_ = chosen;
    }
    rebuild_();
    loadFinds_();
}

void FindsListDesktopScreen::openFind_(const Find &find) {
    const QList<Find> &list = provider_->finds();
    // The find's place in the loaded page, by Find equality; a find not on the page opens at index
    // 0.
    int index = int(list.indexOf(find));
    if (index < 0)
        index = 0;
    QPointer<FindsListDesktopScreen> self(this);
    // The callback reloads the page and statistics whatever the detail reports, unless the screen
    // is gone.
    context_->openFindDetail(find, list, index, [self](bool) {
        // Whatever the detail answers, the page and the statistics are read again.
        if (!self)
            return;
        self->loadFinds_();
        self->loadStats_();
    });
}

void FindsListDesktopScreen::toggleFavorite_(const Find &find) {
    try {
        // The new flag is the opposite of the card's copy of the find.
        database_()->updateFavorite(find.id, !find.isFavorite);
    } catch (const std::exception &e) {
        // No message: the star stays as it was and the list is not reloaded.
        qWarning("favourite of find %lld: %s", static_cast<long long>(find.id), e.what());
        return;
    }
    loadFinds_();
}

void FindsListDesktopScreen::showExportError_(const QString &prefix, const QString &text) {
    // Without a message bar the error is not shown.
    if (MessageBar *bar = context_->messageBar())
        bar->error(prefix + QStringLiteral(": ") + text);
}

namespace {
// The file the UI thread's database reads, for a worker's own connection to it.
QString databaseFile(AppDatabase &db) {
    // With no path known yet, the connection is requested first, and the path is read afterwards.
    if (db.filePath().isEmpty())
        db.connection();
    return db.filePath();
}

// Runs one export on the worker's own connection; never throws.
ExportOutcome runExport(const QString &dbPath, const std::function<int(AppDatabase &)> &work) {
    ExportOutcome outcome;
    try {
        // Each export opens its own database on the worker thread, apart from the UI thread's
        // connection.
        AppDatabase db(dbPath);
        outcome.count = work(db);
        outcome.ok = true;
    } catch (const std::exception &e) {
        outcome.error = QString::fromUtf8(e.what());
    } catch (...) {
        // Non-standard exceptions become a fixed text, so the worker never throws.
        outcome.error = QStringLiteral("Exception: unknown error");
    }
    return outcome;
}
}  // namespace

bool FindsListDesktopScreen::chooseExportTarget_(const QString &title, const QString &fileName,
                                                 const QString &kind, const QString &errorPrefix,
                                                 QString &path, QString &dbPath) {
    try {
        // One file type, named after the kind in capitals, e.g. "CSV" for "csv".
        path = context_->fileDialogs()->saveFile(this, title, fileName,
                                                 {FileTypeGroup{kind.toUpper(), {kind}}});
        // An empty path means the dialog was cancelled: false, with no message and no
        // exportFinished.
        if (path.isEmpty())
            return false;
        dbPath = databaseFile(*database_());
        return true;
    } catch (const std::exception &e) {
        // A failure here shows the error and reports the export as failed.
        showExportError_(errorPrefix, QString::fromUtf8(e.what()));
        emit exportFinished(false);
        return false;
    }
}

void FindsListDesktopScreen::exportCsv_() {
    const AppLocalizations &t = context_->l10n();
    QString path;
    QString dbPath;
    if (!chooseExportTarget_(t.desktopFindsExport(), QStringLiteral("finds_export.csv"), QStringLiteral("csv"),
                             t.exportCsvError(), path, dbPath))
        return;
    // The watcher belongs to the screen and deletes itself once it delivers the result.
    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ExportOutcome outcome = watcher->result();
        // The result is copied out before deleteLater, which only deletes the watcher later.
        watcher->deleteLater();
        if (outcome.ok) {
            if (MessageBar *bar = context_->messageBar())
                bar->success(context_->l10n().exportCsvSuccess(outcome.count));
        } else {
            showExportError_(context_->l10n().exportCsvError(), outcome.error);
        }
        emit exportFinished(outcome.ok);
    });
    // The worker gets only the two paths by value and touches no screen member.
    watcher->setFuture(QtConcurrent::run([dbPath, path]() {
        // The count from ExportService becomes the outcome's count.
        return runExport(dbPath, [&](AppDatabase &db) { return ExportService::exportFindsToCsv(db, path); });
    }));
}

void FindsListDesktopScreen::exportPdf_() {
    const AppLocalizations &t = context_->l10n();
    QString path;
    QString dbPath;
    if (!chooseExportTarget_(t.desktopFindsExportPdf(), QStringLiteral("finds_export.pdf"), QStringLiteral("pdf"),
                             t.exportPdfError(), path, dbPath))
        return;
    auto *dialog = new PdfProgressDialog(context_, this);
    // pdfDialog_ is checked before each use below.
    pdfDialog_ = dialog;
    // open() shows the modal dialog without blocking, so the export starts right after.
    dialog->open();

    auto *watcher = new QFutureWatcher<ExportOutcome>(this);
    // Qt throttles progress signals to a few dozen a second and always delivers the last one.
    auto showProgress = [this, watcher] {
        if (pdfDialog_)
            pdfDialog_->setProgress(watcher->progressValue(), watcher->progressMaximum());
    };
    connect(watcher, &QFutureWatcherBase::progressValueChanged, this, showProgress);
    // Range changes are shown too, so the total appears even before the value next changes.
    connect(watcher, &QFutureWatcherBase::progressRangeChanged, this, showProgress);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const ExportOutcome outcome = watcher->result();
        watcher->deleteLater();
        // The dialog closes before the success or error message appears.
        if (pdfDialog_)
            pdfDialog_->finish();
        if (outcome.ok) {
            if (MessageBar *bar = context_->messageBar())
                bar->success(context_->l10n().exportPdfSuccess(outcome.count));
        } else {
            showExportError_(context_->l10n().exportPdfError(), outcome.error);
        }
        emit exportFinished(outcome.ok);
    });
    watcher->setFuture(QtConcurrent::run([dbPath, path](QPromise<ExportOutcome> &promise) {
        // −1 never equals a real total, so the first callback sets the range.
        int knownTotal = -1;
        // This form of run returns nothing; the outcome reaches the watcher through addResult.
        promise.addResult(runExport(dbPath, [&](AppDatabase &db) {
            return ExportService::exportFindsToPdf(db, path, [&](int current, int total) {
                // The range is set again only when the total changes, not on every page.
                if (total != knownTotal) {
                    knownTotal = total;
                    promise.setProgressRange(0, total);
                }
                promise.setProgressValue(current);
            });
        }));
    }));
}

// ---------------------------------------------------------------- keys

void FindsListDesktopScreen::keyPressEvent(QKeyEvent *event) {
    // The keypad flag is masked off, so the keypad's arrows count as Shift+arrows too.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_Left) {
        // Shift+Left on the first page does nothing but is still accepted.
        if (currentPage_ > 0)
            previousPage_();
        event->accept();
        return;
    }
    if (mods == Qt::ShiftModifier && event->key() == Qt::Key_Right) {
        // Next only when the last loaded page reported more finds.
        if (provider_->hasMore())
            nextPage_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- building

void FindsListDesktopScreen::buildViews_() {
    // The views are stacked in the order they are added; rebuild_ switches between them by widget.
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);

    // 1. loading
    loadingView_ = new QWidget(this);
    loadingView_->setObjectName(QStringLiteral("findsLoadingView"));
    {
        auto *l = new QVBoxLayout(loadingView_);
        l->addStretch(1);
        l->addWidget(new Spinner(loadingView_, 40), 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(loadingView_);

    // 2. error
    errorView_ = new QWidget(this);
    errorView_->setObjectName(QStringLiteral("findsErrorView"));
    {
        auto *l = new QVBoxLayout(errorView_);
        l->setSpacing(16);
        l->addStretch(1);
        errorIcon_ = iconLabel(errorView_, 64);
        l->addWidget(errorIcon_, 0, Qt::AlignCenter);
        errorText_ = plainLabel(errorView_, 16);
        errorText_->setObjectName(QStringLiteral("findsErrorText"));
        errorText_->setWordWrap(true);
        errorText_->setAlignment(Qt::AlignCenter);
        l->addWidget(errorText_);
        retryButton_ = new QPushButton(errorView_);
        retryButton_->setObjectName(QStringLiteral("findsRetryButton"));
        retryButton_->setProperty("variant", "filled");
        // A fixed English text that retranslate does not change.
        retryButton_->setText(QStringLiteral("Retry"));
        // Retry repeats the same query and page.
        connect(retryButton_, &QPushButton::clicked, this, [this] { loadFinds_(); });
        l->addWidget(retryButton_, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(errorView_);

    // 3. welcome
    welcomeView_ = new QWidget(this);
    welcomeView_->setObjectName(QStringLiteral("findsWelcomeView"));
    {
        auto *l = new QVBoxLayout(welcomeView_);
        l->setSpacing(16);
        l->setContentsMargins(32, 32, 32, 32);
        l->addStretch(1);
        welcomeIcon_ = iconLabel(welcomeView_, 120);
        l->addWidget(welcomeIcon_, 0, Qt::AlignCenter);
        welcomeTitle_ = plainLabel(welcomeView_, 24, QFont::Bold);
        welcomeTitle_->setObjectName(QStringLiteral("findsWelcomeTitle"));
        welcomeTitle_->setAlignment(Qt::AlignCenter);
        welcomeTitle_->setWordWrap(true);
        l->addWidget(welcomeTitle_);
        welcomeHint_ = plainLabel(welcomeView_, 16);
        welcomeHint_->setObjectName(QStringLiteral("findsWelcomeHint"));
        welcomeHint_->setAlignment(Qt::AlignCenter);
        welcomeHint_->setWordWrap(true);
        l->addWidget(welcomeHint_);
        l->addSpacing(8);
        importButton_ = new QPushButton(welcomeView_);
        importButton_->setObjectName(QStringLiteral("findsImportButton"));
        importButton_->setProperty("variant", "filled");
        importButton_->setIconSize(QSize(20, 20));
        importButton_->setCursor(Qt::PointingHandCursor);
        connect(importButton_, &QPushButton::clicked, this, [this] {
            // The button does nothing when the context has no navigator.
            if (HomeNavigator *nav = context_->homeNavigator())
                nav->navigateToTab(3);
        });
        l->addWidget(importButton_, 0, Qt::AlignCenter);
        l->addStretch(1);
    }
    stack_->addWidget(welcomeView_);

    // 4. list
    listView_ = new QWidget(this);
    listView_->setObjectName(QStringLiteral("findsListView"));
    auto *col = new QVBoxLayout(listView_);
    col->setContentsMargins(24, 24, 24, 16);
    col->setSpacing(16);

    statsBar_ = new QWidget(listView_);
    statsBar_->setObjectName(QStringLiteral("findsStatsBar"));
    {
        auto *row = new QHBoxLayout(statsBar_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        // Three stat cards sharing the row equally.
        statTotal_ = new StatCard(QStringLiteral("statTotal"), QStringLiteral("inventory_2"), statsBar_);
        statPhotos_ = new StatCard(QStringLiteral("statPhotos"), QStringLiteral("photo_library"), statsBar_);
        statLatest_ = new StatCard(QStringLiteral("statLatest"), QStringLiteral("calendar_today"), statsBar_);
        row->addWidget(statTotal_, 1);
        row->addWidget(statPhotos_, 1);
        row->addWidget(statLatest_, 1);
    }
    col->addWidget(statsBar_);
    col->addWidget(buildToolbar_());

    activeFilters_ = new QWidget(listView_);
    activeFilters_->setObjectName(QStringLiteral("findsActiveFilters"));
    activeFiltersLayout_ = new QHBoxLayout(activeFilters_);
    activeFiltersLayout_->setContentsMargins(0, 0, 0, 0);
    activeFiltersLayout_->setSpacing(8);
    favoritesChip_ = new ActiveFilterChip(activeFilters_);
    favoritesChip_->setObjectName(QStringLiteral("favoritesFilterChip"));
    materialChip_ = new ActiveFilterChip(activeFilters_);
    materialChip_->setObjectName(QStringLiteral("materialFilterChip"));
    categoryChip_ = new ActiveFilterChip(activeFilters_);
    categoryChip_->setObjectName(QStringLiteral("categoryFilterChip"));
    // Each chip's close removes only its own filter and goes back to the first page.
    connect(favoritesChip_, &ActiveFilterChip::closed, this, [this] {
        showFavoritesOnly_ = false;
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    connect(materialChip_, &ActiveFilterChip::closed, this, [this] {
        selectedMaterial_.reset();
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    connect(categoryChip_, &ActiveFilterChip::closed, this, [this] {
        selectedCategoryId_.reset();
        currentPage_ = 0;
        rebuild_();
        loadFinds_();
    });
    // The clear-all button stands at the row's right end, after the stretch.
    clearFiltersButton_ = new QPushButton(activeFilters_);
    clearFiltersButton_->setObjectName(QStringLiteral("clearFiltersButton"));
    clearFiltersButton_->setProperty("variant", "text");
    clearFiltersButton_->setIconSize(QSize(18, 18));
    clearFiltersButton_->setCursor(Qt::PointingHandCursor);
    connect(clearFiltersButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::clearFilters_);
    activeFiltersLayout_->addWidget(favoritesChip_);
    activeFiltersLayout_->addWidget(materialChip_);
    activeFiltersLayout_->addWidget(categoryChip_);
    activeFiltersLayout_->addStretch(1);
    activeFiltersLayout_->addWidget(clearFiltersButton_);
    col->addWidget(activeFilters_);

    // Shows how many finds the page holds.
    showingLabel_ = plainLabel(listView_, 14);
    showingLabel_->setObjectName(QStringLiteral("findsShowingLabel"));
    col->addWidget(showingLabel_);

    scroll_ = new QScrollArea(listView_);
    scroll_->setObjectName(QStringLiteral("findsScroll"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area is no Tab stop, so Tab goes from card to card.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // CardColumn paints the cards' shadows under them.
    cardBox_ = new CardColumn(scroll_);
    cardBox_->setObjectName(QStringLiteral("findsCardBox"));
    // Neither the column nor the viewport fills its background, so the shadows lie on the window's
    // background.
    cardBox_->setAutoFillBackground(false);
    cardLayout_ = new QVBoxLayout(cardBox_);
    // Room for the lifted shadow on every side; 12 px below each card.
    cardLayout_->setContentsMargins(8, 4, 8, 12);
    cardLayout_->setSpacing(12);
    // The stretch stays last; cards are inserted in front of it.
    cardLayout_->addStretch(1);
    scroll_->setWidget(cardBox_);
    scroll_->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll_, 1);

    pager_ = new QWidget(listView_);
    pager_->setObjectName(QStringLiteral("findsPager"));
    {
        auto *row = new QHBoxLayout(pager_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        previousButton_ = new QPushButton(pager_);
        previousButton_->setObjectName(QStringLiteral("previousPageButton"));
        previousButton_->setProperty("variant", "filled");
        previousButton_->setIconSize(QSize(24, 24));
        connect(previousButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::previousPage_);
        pageLabel_ = plainLabel(pager_, 16);
        pageLabel_->setObjectName(QStringLiteral("pageLabel"));
        nextButton_ = new QPushButton(pager_);
        nextButton_->setObjectName(QStringLiteral("nextPageButton"));
        nextButton_->setProperty("variant", "filled");
        nextButton_->setIconSize(QSize(24, 24));
        connect(nextButton_, &QPushButton::clicked, this, &FindsListDesktopScreen::nextPage_);
        row->addStretch(1);
        row->addWidget(previousButton_);
        row->addWidget(pageLabel_);
        row->addWidget(nextButton_);
        row->addStretch(1);
    }
    col->addWidget(pager_);
    stack_->addWidget(listView_);

    // Both menus are made once; their content is rebuilt on each opening.
    sortMenu_ = makeWidgetMenu(this, QStringLiteral("sortMenu"));
    filterMenu_ = makeWidgetMenu(this, QStringLiteral("filterMenu"));
    // The scroll height inside is reduced by the menu's padding in fillFilterMenu_.
    filterMenu_->setMaximumHeight(kFilterMenuMaxHeight);
}

QWidget *FindsListDesktopScreen::buildToolbar_() {
    auto *bar = new QWidget(listView_);
    bar->setObjectName(QStringLiteral("findsToolbar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    searchField_ = new QLineEdit(bar);
    searchField_->setObjectName(QStringLiteral("searchField"));
    searchIcon_ = searchField_->addAction(QIcon(), QLineEdit::LeadingPosition);
    searchClear_ = searchField_->addAction(QIcon(), QLineEdit::TrailingPosition);
    searchClear_->setObjectName(QStringLiteral("searchClearButton"));
    searchClear_->setVisible(false);
    // Typing only shows or hides the clear button; Enter or the clear button searches.
    connect(searchField_, &QLineEdit::textChanged, this, [this] { rebuild_(); });
    connect(searchField_, &QLineEdit::returnPressed, this, &FindsListDesktopScreen::onSearchChanged_);
    connect(searchClear_, &QAction::triggered, this, [this] {
        searchField_->clear();
        onSearchChanged_();
    });
    row->addWidget(searchField_, 1);

    refreshButton_ = iconButton(bar, QStringLiteral("refreshButton"));
    // Refresh clears the search, material and category but keeps favourites and sort.
    connect(refreshButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::refresh_);
    row->addWidget(refreshButton_);

    sortButton_ = new MenuBoxButton(QStringLiteral("sort"), bar);
    sortButton_->setObjectName(QStringLiteral("sortButton"));
    connect(sortButton_, &MenuBoxButton::clicked, this, &FindsListDesktopScreen::openSortMenu);
    row->addWidget(sortButton_);

    directionButton_ = iconButton(bar, QStringLiteral("sortDirectionButton"));
    connect(directionButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::toggleSortOrder_);
    row->addWidget(directionButton_);

    filterButton_ = new MenuBoxButton(QStringLiteral("filter_list"), bar);
    filterButton_->setObjectName(QStringLiteral("filterButton"));
    connect(filterButton_, &MenuBoxButton::clicked, this, &FindsListDesktopScreen::openFilterMenu);
    row->addWidget(filterButton_);

    favoritesButton_ = iconButton(bar, QStringLiteral("favoritesButton"));
    favoritesButton_->setCheckable(true);
    connect(favoritesButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::toggleFavoritesFilter_);
    row->addWidget(favoritesButton_);

    csvButton_ = iconButton(bar, QStringLiteral("exportCsvButton"));
    connect(csvButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::exportCsv_);
    row->addWidget(csvButton_);

    pdfButton_ = iconButton(bar, QStringLiteral("exportPdfButton"));
    connect(pdfButton_, &QToolButton::clicked, this, &FindsListDesktopScreen::exportPdf_);
    row->addWidget(pdfButton_);
    return bar;
}

void FindsListDesktopScreen::openSortMenu() {
    fillSortMenu_();
    // The menu drops below the button's lower-left corner without blocking.
    sortMenu_->popup(sortButton_->mapToGlobal(QPoint(0, sortButton_->height())));
}

void FindsListDesktopScreen::openFilterMenu() {
    fillFilterMenu_();
    filterMenu_->popup(filterButton_->mapToGlobal(QPoint(0, filterButton_->height())));
}

void FindsListDesktopScreen::fillSortMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    // Unparented; setMenuContent places it in the menu's scroll area.
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("sortMenuItems"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const SortItem &item : kSortItems) {
        const QString key = QString::fromLatin1(item.key);
        const bool current = key == sortBy_;
        auto *b = new MenuItemButton(key, column);
        b->setObjectName(QStringLiteral("sortItem_") + key);
        b->setLook(QString::fromLatin1(item.icon), current ? c.primary : c.onSurfaceVariant, (t.*item.label)(), 14,
                   current ? QFont::Bold : QFont::Normal, current ? c.primary : c.onSurface, current, c.primary);
        b->setMinimumWidth(200);
        connect(b, &MenuItemButton::clicked, this, [this, key] {
            sortMenu_->close();
            onSortChanged_(key);
        });
        l->addWidget(b);
    }
    // 10000 is far above four 40 px rows, so the sort column never scrolls.
    setMenuContent(sortMenu_, column, 10000);
}

void FindsListDesktopScreen::fillFilterMenu_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    auto *column = new QWidget();
    column->setObjectName(QStringLiteral("filterMenuItems"));
    auto *l = new QVBoxLayout(column);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    auto header = [&](const QString &text, const QString &name) {
        auto *h = plainLabel(column, 12, QFont::Bold);
        h->setObjectName(name);
        h->setText(text);
        h->setContentsMargins(16, 10, 16, 6);
        setTextColor(h, c.primary);
        l->addWidget(h);
    };
    // The row's value string is sent through onFilterChosen_, which parses it again.
    auto pick = [this](MenuItemButton *b) {
        const QString value = b->value();
        // The value is copied into the slot; the menu closes before the filter changes.
        connect(b, &MenuItemButton::clicked, this, [this, value] {
            filterMenu_->close();
            onFilterChosen_(value);
        });
    };
    if (!materials_.isEmpty()) {
        header(t.desktopFindsFilterMaterial(), QStringLiteral("filterHeaderMaterial"));
        for (const QString &material : materials_) {
            const bool active = selectedMaterial_ == material;
            const QColor mc = MaterialHelpers::getMaterialColor(material);
            // "material:" plus the name, parsed back in onFilterChosen_.
            auto *b = new MenuItemButton(QStringLiteral("material:") + material, column);
            b->setObjectName(QStringLiteral("filterItem"));
            b->setLook(MaterialHelpers::getMaterialIcon(material), active ? mc : kGrey, material, 14,
                       active ? QFont::Bold : QFont::Normal, active ? mc : c.onSurface, active, mc);
            pick(b);
            l->addWidget(b);
        }
        // The divider follows the materials and only appears when there are some.
        auto *divider = new QFrame(column);
        divider->setProperty("role", "divider");
        divider->setFixedHeight(1);
        auto *holder = new QWidget(column);
        auto *hl = new QVBoxLayout(holder);
        hl->setContentsMargins(0, 6, 0, 6);
        hl->addWidget(divider);
        l->addWidget(holder);
    }
    if (!categories_.isEmpty()) {
        header(t.desktopFindsFilterCategory(), QStringLiteral("filterHeaderCategory"));
        for (const Category &category : categories_) {
            // The std::optional compares to the id, so no category selected marks no row.
            const bool active = selectedCategoryId_ == category.id;
            const bool child = category.parentId.has_value();
            // "category:" plus the id in decimal.
            auto *b = new MenuItemButton(QStringLiteral("category:") + QString::number(category.id), column);
            b->setObjectName(QStringLiteral("filterItem"));
            b->setLook(child ? QStringLiteral("subdirectory_arrow_right") : QStringLiteral("folder"),
                       active ? c.primary : c.onSurfaceVariant, category.name, child ? 13 : 14,
                       child ? QFont::Normal : QFont::DemiBold, active ? c.primary : c.onSurface, active, c.primary,
                       child ? 24 : 0);
            pick(b);
            l->addWidget(b);
        }
    }
    // At least 260 px wide.
    column->setMinimumWidth(260);
    // The menu's own padding (8 px above and below) counts towards its 480 px.
    setMenuContent(filterMenu_, column, kFilterMenuMaxHeight - 16);
}

void FindsListDesktopScreen::rebuild_() {
    // The reference points into the provider's current list.
    const QList<Find> &finds = provider_->finds();
    QWidget *target;
    // The loading view only appears while no finds are on hand; a reload over a shown page keeps
    // the list. An error wins over welcome and list, even with finds.
    if (provider_->isLoading() && finds.isEmpty())
        target = loadingView_;
    else if (provider_->error())
        target = errorView_;
    else if (finds.isEmpty() && currentPage_ == 0 && !isFilterActive() && searchField_->text().isEmpty())
        target = welcomeView_;
    else
        target = listView_;

    // error() holds the message text, shown after a fixed "Error: " prefix.
    if (target == errorView_)
        errorText_->setText(QStringLiteral("Error: ") + *provider_->error());
    // Only the list's parts are refreshed, and only when the list is the target; hidden views keep
    // their old content.
    if (target == listView_) {
        updateStats_();
        updateToolbar_();
        updateActiveFilters_();
        // The count of finds on this page.
        showingLabel_->setText(context_->l10n().desktopFindsShowing(finds.size()));
        updateCards_(false);
        updatePager_();
    }
    // The search field keeps the focus while the view under it stays.
    if (stack_->currentWidget() != target)
        stack_->setCurrentWidget(target);
}

void FindsListDesktopScreen::updateStats_() {
    // The bar is hidden while the total is 0, including before loadStats_ has finished.
    statsBar_->setVisible(totalFinds_ > 0);
    statTotal_->setValue(QString::number(totalFinds_));
    statPhotos_->setValue(QString::number(totalPhotos_));
    // No latest find shows "-".
    statLatest_->setValue(latestFindDate_ ? latestFindDate_->toString(QString::fromLatin1(kDateFormat))
                                          : QStringLiteral("-"));
}

void FindsListDesktopScreen::updateToolbar_() {
    const AppLocalizations &t = context_->l10n();
    searchClear_->setVisible(!searchField_->text().isEmpty());
    // The box's text and accessible name both follow the sort key.
    sortButton_->setText(getSortLabel_());
    sortButton_->setAccessibleName(getSortLabel_());
    sortButton_->updateGeometry();
    const ShellColors &c = context_->colors();
    directionButton_->setIcon(IconFont::icon(sortAscending_ ? QStringLiteral("arrow_upward")
                                                            : QStringLiteral("arrow_downward"),
                                             24, c.onSurfaceVariant));
    const QString dir = sortAscending_ ? t.desktopFindsAscending() : t.desktopFindsDescending();
    directionButton_->setToolTip(dir);
    directionButton_->setAccessibleName(dir);
    // Highlighted while any material, category or favourites filter is on.
    filterButton_->setHighlighted(isFilterActive());
    favoritesButton_->setChecked(showFavoritesOnly_);
    favoritesButton_->setIcon(showFavoritesOnly_ ? IconFont::icon(QStringLiteral("star"), 24, kAmber)
                                                 : IconFont::icon(QStringLiteral("star_border"), 24, c.onSurfaceVariant));
}

void FindsListDesktopScreen::updateActiveFilters_() {
    const AppLocalizations &t = context_->l10n();
    const ShellColors &c = context_->colors();
    // The chip row only shows while a filter is on; each chip shows only for its own filter.
    activeFilters_->setVisible(isFilterActive());
    favoritesChip_->setVisible(showFavoritesOnly_);
    // The favourites chip: an amber star and amber tint.
    if (showFavoritesOnly_)
        favoritesChip_->setLook(QStringLiteral("star"), kAmber, t.desktopFindsFavorites(), kAmber, c.onSurface, c.dark);
    materialChip_->setVisible(selectedMaterial_.has_value());
    if (selectedMaterial_) {
        const QColor mc = MaterialHelpers::getMaterialColor(*selectedMaterial_);
        materialChip_->setLook(MaterialHelpers::getMaterialIcon(*selectedMaterial_), mc, *selectedMaterial_, mc,
                               c.onSurface, c.dark);
    }
    categoryChip_->setVisible(selectedCategoryId_.has_value());
    // The category chip's text uses the loaded categories, so an id they lack shows "?".
    if (selectedCategoryId_)
        categoryChip_->setLook(QStringLiteral("label"), c.primary, categoryChipText(*selectedCategoryId_, categories_),
                               c.primary, c.onSurface, c.dark);
}

void FindsListDesktopScreen::updateCards_(bool force) {
    const QList<Find> &finds = provider_->finds();
    // Every card is refilled when forced or when names, language or theme changed since the last
    // call.
    const bool all = force || labelsDirty_;
    // Cleared before the work, so the next call refills only what changed.
    labelsDirty_ = false;
    const AppLocalizations &t = context_->l10n();
    const ShellColors &colors = context_->colors();
    std::shared_ptr<AppDatabase> db;
    // When the database cannot be had, cards are still filled, with fall-back thumbnails.
    try {
        db = database_();
    } catch (const std::exception &e) {
        qWarning("finds cards: %s", e.what());
    }
    // New cards are only added when the page holds more finds than the pool.
    while (cards_.size() < finds.size()) {
        auto *card = new FindCard(cardBox_);
        // The index places the card after the existing cards and before the stretch.
        cardLayout_->insertWidget(int(cards_.size()), card);
        // The slots read the card's find when clicked, so a reused card opens and stars its
        // present find.
        connect(card, &FindCard::opened, this, [this, card] { openFind_(card->find()); });
        connect(card, &FindCard::starClicked, this, [this, card] { toggleFavorite_(card->find()); });
        cards_ << card;
        // A new card is marked fresh so the loop below fills it once.
        card->setProperty("fresh", true);
    }
    for (int i = 0; i < cards_.size(); ++i) {
        FindCard *card = cards_[i];
        // Cards beyond the page are hidden and kept for later pages.
        if (i >= finds.size()) {
            card->hide();
            continue;
        }
        const Find &find = finds[i];
        // A card whose find compares equal keeps its content and thumbnail; only changed finds are
        // drawn again.
        if (all || card->property("fresh").toBool() || !(card->find() == find)) {
            FindCard::Labels labels;
            labels.category = getCategoryLabel_(find);
            labels.hasCategory = find.categoryId.has_value();
            // The area is found by a linear scan; a prospection that is not loaded shows no area
            // chip.
            if (find.prospectionId) {
                for (const Prospection &p : prospections_)
                    if (p.id == *find.prospectionId) {
                        labels.area = p;
                        break;
                    }
            }
            labels.notesPrefix = t.desktopDetailNotes();
            labels.favoritesTip = t.desktopFindsFavorites();
            // db may be null here; the thumbnail then shows its fall-back.
            card->setFind(db.get(), find, labels, colors);
            card->setProperty("fresh", false);
        }
        // show() also brings back a card hidden on a shorter earlier page.
        card->show();
    }
}

void FindsListDesktopScreen::updatePager_() {
    const AppLocalizations &t = context_->l10n();
    // Visible from the second page on or while more finds exist; Next follows hasMore.
    pager_->setVisible(currentPage_ >= 1 || provider_->hasMore());
    previousButton_->setEnabled(currentPage_ >= 1);
    nextButton_->setEnabled(provider_->hasMore());
    // The label counts from one, e.g. currentPage_ 0 shows page 1.
    pageLabel_->setText(t.desktopFindsPage(currentPage_ + 1));
}

void FindsListDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    // The retry button's fixed text is not among these.
    welcomeTitle_->setText(t.desktopFindsWelcome());
    welcomeHint_->setText(t.desktopFindsHint());
    importButton_->setText(t.emptyStateImportButton());
    statTotal_->setLabel(t.desktopFindsTotal());
    statPhotos_->setLabel(t.desktopFindsPhotos());
    statLatest_->setLabel(t.desktopFindsLatest());
    searchField_->setPlaceholderText(t.desktopFindsSearchHint());
    searchField_->setAccessibleName(t.desktopFindsSearchHint());
    refreshButton_->setToolTip(t.desktopFindsRefresh());
    refreshButton_->setAccessibleName(t.desktopFindsRefresh());
    filterButton_->setText(t.desktopFindsFilter());
    filterButton_->setAccessibleName(t.desktopFindsFilter());
    filterButton_->updateGeometry();
    favoritesButton_->setToolTip(t.desktopFindsFavorites());
    favoritesButton_->setAccessibleName(t.desktopFindsFavorites());
    csvButton_->setToolTip(t.desktopFindsExport());
    csvButton_->setAccessibleName(t.desktopFindsExport());
    pdfButton_->setToolTip(t.desktopFindsExportPdf());
    pdfButton_->setAccessibleName(t.desktopFindsExportPdf());
    clearFiltersButton_->setText(t.desktopFindsClearFilters());
    previousButton_->setToolTip(t.desktopFindsPrevious() + QStringLiteral(" (Shift+\u2190)"));
    previousButton_->setAccessibleName(t.desktopFindsPrevious());
    nextButton_->setToolTip(t.desktopFindsNext() + QStringLiteral(" (Shift+\u2192)"));
    nextButton_->setAccessibleName(t.desktopFindsNext());
    // Cards hold localised prefixes and tooltips, so all of them are refilled.
    labelsDirty_ = true;
    rebuild_();
}

void FindsListDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    const QColor grey = greyOf(c);
    // The error icon is red in both themes.
    setIcon(errorIcon_, QStringLiteral("error_outline"), 64, kRed);
    setTextColor(errorText_, c.onSurface);
    setIcon(welcomeIcon_, QStringLiteral("explore"), 120, grey);
    setTextColor(welcomeTitle_, c.onSurface);
    setTextColor(welcomeHint_, grey);
    importButton_->setIcon(IconFont::icon(QStringLiteral("upload"), 20, c.onPrimary));
    statTotal_->setAccent(c.primary, c);
    statPhotos_->setAccent(kTeal, c);
    statLatest_->setAccent(kPurple, c);
    searchIcon_->setIcon(IconFont::icon(QStringLiteral("search"), 20, c.onSurfaceVariant));
    searchClear_->setIcon(IconFont::icon(QStringLiteral("close"), 20, c.onSurfaceVariant));
    refreshButton_->setIcon(IconFont::icon(QStringLiteral("refresh"), 24, c.onSurfaceVariant));
    sortButton_->setColors(c);
    filterButton_->setColors(c);
    csvButton_->setIcon(IconFont::icon(QStringLiteral("download"), 24, c.onSurfaceVariant));
    pdfButton_->setIcon(IconFont::icon(QStringLiteral("picture_as_pdf"), 24, c.onSurfaceVariant));
    clearFiltersButton_->setIcon(IconFont::icon(QStringLiteral("clear_all"), 18, c.primary));
    setTextColor(showingLabel_, grey);
    setTextColor(pageLabel_, c.onSurface);
    previousButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_left"), 24, c));
    nextButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_right"), 24, c));
    // Cards copy theme colours when filled, so all of them are redone.
    labelsDirty_ = true;
    rebuild_();
}
