/*
 * Paints one info card by itself: a shadow inside its margin, a rounded filled rect with a border,
 * the icon and the elided label in one row, and the wrapped value below. A 0 to 1 animation value
 * blends border colour and width and the shadow's offset, blur and colour from plain to accent. It
 * runs forward when the pointer enters and backward when it leaves. sizeHint measures the wrapped
 * value, so long values make a taller card.
 */
#include "screens/desktop/find_detail/hover_info_card.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include "utils/icon_font.h"
#include "widgets/desktop/card_shadow.h"
#include "widgets/desktop/label_helpers.h"

namespace {
constexpr int kPad = 14;
constexpr int kIcon = 18;
constexpr int kRadius = 12;
// sizeHint and paintEvent both use these fonts, so the measured height matches what is drawn.
QFont labelFont(const QFont &base) { return TypeScale::font(base, 12, QFont::DemiBold); }
QFont valueFont(const QFont &base) { return TypeScale::font(base, 16, QFont::Bold); }
// Blends each channel, alpha included, in a straight line: t 0 gives a, t 1 gives b, and 0.5 lies
// midway.
QColor mix(const QColor &a, const QColor &b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}
}  // namespace

HoverInfoCard::HoverInfoCard(const QString &iconName, const QString &label, const QString &value,
                             const QColor &accent, QWidget *parent)
    : QWidget(parent), iconName_(iconName), label_(label), value_(value), accent_(accent) {
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label + QStringLiteral(": ") + value);
    // Each animation step stores the value in hover_ and repaints, so painting only reads hover_.
    anim_.setDuration(200);
    anim_.setStartValue(0.0);
    anim_.setEndValue(1.0);
    connect(&anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        hover_ = v.toDouble();
        update();
    });
}

void HoverInfoCard::setTexts(const QString &label, const QString &value) {
    if (label == label_ && value == value_)
        return;
    // Only the value changes the size. The label is elided to the row's width, so a new label only
    // needs a repaint.
    const bool resized = value != value_;
    label_ = label;
    value_ = value;
    setAccessibleName(label + QStringLiteral(": ") + value);
    if (resized)
        updateGeometry();  // a longer value may wrap onto another line
    update();
}

void HoverInfoCard::setDark(bool dark) {
    if (dark == dark_)
        return;
    dark_ = dark;
    update();
}

QSize HoverInfoCard::sizeHint() const {
    const QFontMetrics lf(labelFont(font()));
    const QFontMetrics vf(valueFont(font()));
    // The value wraps inside the card; a long material text gets the lines it needs.
    const QRect valueBox = vf.boundingRect(QRect(0, 0, kCardWidth - 2 * kPad, 10000), Qt::TextWordWrap, value_);
    // Padding 14, a row of at least 18 for icon or label, a gap of 8, the value's height, then
    // padding 14. Adding 6 of margin on each side gives a width of 212.
    const int h = kPad + std::max(kIcon, lf.height()) + 8 + valueBox.height() + kPad;
    return {kCardWidth + 2 * kMargin, h + 2 * kMargin};
}

void HoverInfoCard::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    anim_.setDirection(QAbstractAnimation::Forward);
    // When the animation is already running, only its direction flips. The card turns back from
    // where it is instead of jumping to an end.
    if (anim_.state() != QAbstractAnimation::Running)
        anim_.start();
    QWidget::enterEvent(event);
}

void HoverInfoCard::leaveEvent(QEvent *event) {
    hovered_ = false;
    anim_.setDirection(QAbstractAnimation::Backward);
    if (anim_.state() != QAbstractAnimation::Running)
        anim_.start();
    QWidget::leaveEvent(event);
}

void HoverInfoCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QColor plainShadow(0, 0, 0, dark_ ? 60 : 20);
    QColor hoverShadow = accent_;
    hoverShadow.setAlphaF(0.15);
    // As hover_ goes from 0 to 1, the shadow moves down from 1 to 2 px and its blur grows from 4
    // to 8.
    CardShadow::paint(p, card.translated(0, 1 + hover_), kRadius, int(4 + 4 * hover_), mix(plainShadow, hoverShadow, hover_),
                      devicePixelRatioF());

    const QColor fill = dark_ ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white);
    const QColor plainBorder = dark_ ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0);
    QColor hoverBorder = accent_;
    hoverBorder.setAlphaF(0.5);
    // The border grows from 1 to 1.5 px. The rect is inset by half the pen width, so the stroke
    // stays inside the card.
    const double borderWidth = 1.0 + 0.5 * hover_;
    p.setPen(QPen(mix(plainBorder, hoverBorder, hover_), borderWidth));
    p.setBrush(fill);
    p.drawRoundedRect(card.adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2), kRadius,
                      kRadius);

    const QFont lf = labelFont(font());
    const QFont vf = valueFont(font());
    const QColor text = dark_ ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x21, 0x21, 0x21);
    const QColor grey = dark_ ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
    const int top = int(card.top()) + kPad;
    const int left = int(card.left()) + kPad;
    const int rowH = std::max(kIcon, QFontMetrics(lf).height());
    p.drawPixmap(QRect(left, top + (rowH - kIcon) / 2, kIcon, kIcon),
                 IconFont::pixmap(iconName_, kIcon, accent_, devicePixelRatioF()));
    p.setFont(lf);
    p.setPen(grey);
    const int labelLeft = left + kIcon + 8;
    // The label gets the rest of the row after the icon and an 8 px gap, and is elided on the
    // right to fit.
    const int labelWidth = int(card.right()) - kPad - labelLeft;
    p.drawText(QRect(labelLeft, top, labelWidth, rowH), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(lf).elidedText(label_, Qt::ElideRight, labelWidth));
    p.setFont(vf);
    p.setPen(text);
    // The value box starts at the same place sizeHint measures from (row height plus 8) and wraps
    // at the same width, so the text fills the measured height.
    p.drawText(QRect(left, top + rowH + 8, int(card.width()) - 2 * kPad, int(card.bottom()) - (top + rowH + 8)),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, value_);
}
