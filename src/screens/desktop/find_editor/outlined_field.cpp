/*
 * Wraps an input in a painted outlined box. The constructor moves the input into an inner box
 * beside a hidden suffix label and puts a hidden error label below it. A style sheet strips the
 * input's frame and pads its text clear of the icon and label, while paintEvent draws the outline,
 * label and icon on the field beneath the input. Focus reaches the field through an event filter
 * on the input, and hover through enter and leave events; each of these ends in update().
 */
#include "screens/desktop/find_editor/outlined_field.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "utils/icon_font.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"

namespace {
constexpr int kIconSize = 24;
constexpr int kIconLeft = 12;
constexpr int kTextLeft = kIconLeft + kIconSize + 12;
constexpr int kBorderTop = 8;  // the label straddles the border line at this height
constexpr int kLabelPx = 12;
constexpr int kRadius = 4;
// Room between the outline and the input's text. It is the input's own padding: the input covers
// the whole outline, so the ring drawn beneath it lies within what a screen reader calls the input.
constexpr int kInsetTop = kBorderTop + 12;
constexpr int kInsetSide = 12;
constexpr int kInsetBottom = 12;
constexpr int kArrowWidth = 32;  // a drop-down's arrow
}  // namespace

OutlinedField::OutlinedField(const QString &iconName, QWidget *editor, QWidget *parent)
    : QWidget(parent), iconName_(iconName), editor_(editor) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // box_ holds the input and the suffix, and its geometry is what the outline and the click test
    // use, so the error label below stays outside the outline.
    box_ = new QWidget(this);
    box_->setObjectName(QStringLiteral("fieldBox"));
    row_ = new QHBoxLayout(box_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(8);
    editor_->setParent(box_);
    // Example: an input fixed at 30 px becomes 30 + 20 + 12 = 62 px high.
    if (editor_->minimumHeight() == editor_->maximumHeight())  // a fixed height: its text, now with the padding
        editor_->setFixedHeight(editor_->minimumHeight() + kInsetTop + kInsetBottom);
    row_->addWidget(editor_, 1);
    suffix_ = plainLabel(box_, 15);
    suffix_->setObjectName(QStringLiteral("fieldSuffix"));
    suffix_->setContentsMargins(0, kInsetTop - kInsetBottom, kInsetSide, 0);  // centred on the text line
    suffix_->hide();
    row_->addWidget(suffix_);
    column->addWidget(box_);
    errorLabel_ = plainLabel(this, kLabelPx);
    errorLabel_->setObjectName(QStringLiteral("fieldError"));
    errorLabel_->setWordWrap(true);
    errorLabel_->setContentsMargins(16, 0, 16, 0);
    errorLabel_->hide();
    column->addWidget(errorLabel_);

    // The filter only looks at the input's focus changes so the outline can repaint; every event
    // still passes on to the input.
    editor_->installEventFilter(this);
    setAttribute(Qt::WA_Hover, true);
    setColors(ShellColors{});
}

void OutlinedField::setLabel(const QString &text) {
    label_ = text;
    editor_->setAccessibleName(text);
    update();
}

void OutlinedField::setSuffix(const QString &text) {
    suffix_->setText(text);
    suffix_->setVisible(!text.isEmpty());
    applyEditorLook_();
}

void OutlinedField::setError(const QString &message) {
    errorLabel_->setText(message);
    errorLabel_->setVisible(!message.isEmpty());
    editor_->setAccessibleDescription(message);
    update();
}

QString OutlinedField::error() const { return errorLabel_->text(); }

void OutlinedField::setIconAtTop(bool top) {
    iconAtTop_ = top;
    update();
}

void OutlinedField::setColors(const ShellColors &colors) {
    primary_ = colors.primary;
    ink_ = colors.onSurface;
    muted_ = colors.onSurfaceVariant;
    outline_ = colors.outline;
    errorColor_ = colors.error;
    // A style sheet, as the input beside it has: the palette alone left the suffix in the
    // colour of the theme it was built in.
    suffix_->setStyleSheet(QStringLiteral("QLabel{color:%1;background:transparent;}").arg(muted_.name()));
    setTextColor(errorLabel_, errorColor_);
    applyEditorLook_();
    update();
}

void OutlinedField::applyEditorLook_() {
    // The field draws the outline; the input keeps only its text (and a drop-down its arrow).
    const QString ink = ink_.name();
    // With a suffix the input needs no right padding, because the suffix label carries the
    // kInsetSide margin itself.
    const int right = suffix_->text().isEmpty() ? kInsetSide : 0;
    // Example: a line edit without a suffix gets padding 20px 12px 12px 48px; a drop-down adds the
    // 32 px arrow, giving 44 px on the right.
    const QString padding = QStringLiteral("padding:%1px %2px %3px %4px;")
                                .arg(kInsetTop)
                                .arg(right + (qobject_cast<QComboBox *>(editor_) ? kArrowWidth : 0))
                                .arg(kInsetBottom)
                                .arg(kTextLeft);
    // A drop-down's arrow sub-control is moved in by the same right padding and down by (20 - 12)
    // / 2 = 4 px so it sits on the text line; any other kind of editor gets no style sheet here.
    if (qobject_cast<QLineEdit *>(editor_))
        editor_->setStyleSheet(QStringLiteral("QLineEdit{border:none;background:transparent;%1"
                                              "min-height:22px;color:%2;}").arg(padding, ink));
    else if (qobject_cast<QPlainTextEdit *>(editor_))
        editor_->setStyleSheet(QStringLiteral("QPlainTextEdit{border:none;background:transparent;%1"
                                              "color:%2;}").arg(padding, ink));
    else if (qobject_cast<QComboBox *>(editor_))
        editor_->setStyleSheet(QStringLiteral("QComboBox{border:none;background:transparent;%1"
                                              "min-height:22px;color:%2;}"
                                              "QComboBox::drop-down{right:%3px;top:%4px;}")
                                   .arg(padding, ink)
                                   .arg(right)
                                   .arg((kInsetTop - kInsetBottom) / 2));
    else if (qobject_cast<QAbstractButton *>(editor_))
        editor_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;%1"
                                              "min-height:22px;text-align:left;font-weight:400;color:%2;}")
                                   .arg(padding, ink));
}

QFont OutlinedField::labelFont_() const { return TypeScale::font(font(), kLabelPx); }

QRectF OutlinedField::outlineRect_() const {
    const QRect box = box_->geometry();
    // The outline starts kBorderTop (8 px) below the box's top so the label can straddle it; the
    // half-pixel insets put a 1 px line on pixel centres.
    return QRectF(box).adjusted(0.5, kBorderTop + 0.5, -0.5, -0.5);
}

bool OutlinedField::eventFilter(QObject *watched, QEvent *event) {
    // Focus changes the outline's colour and width, so the field repaints; the event still goes on
    // to the input.
    if (watched == editor_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void OutlinedField::mousePressEvent(QMouseEvent *event) {
    // A click anywhere on the outline works as a click on the input.
    if (event->button() == Qt::LeftButton && box_->geometry().contains(event->position().toPoint())) {
        // The test uses box_'s geometry in the field's coordinates, so presses on the error label
        // below do nothing here and go on to QWidget.
        if (auto *button = qobject_cast<QAbstractButton *>(editor_))
            button->click();
        else if (auto *combo = qobject_cast<QComboBox *>(editor_))
            combo->showPopup();
        else
            editor_->setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OutlinedField::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void OutlinedField::leaveEvent(QEvent *event) {
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}

void OutlinedField::changeEvent(QEvent *event) {
    if (event->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(event);
}

void OutlinedField::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = editor_->hasFocus();
    const bool failed = hasError();
    // Priority runs error, then focus, then hover, then rest; the label colour ignores hover.
    QColor border = failed ? errorColor_ : focused ? primary_ : hovered_ ? ink_ : outline_;
    QColor labelColor = failed ? errorColor_ : focused ? primary_ : muted_;
    if (!isEnabled()) {
        border.setAlphaF(0.12);
        labelColor.setAlphaF(0.38);
    }
    const qreal width = focused ? 2.0 : 1.0;
    // The pen is centred on the path, so a 2 px focus stroke is inset by 0.5 px on each side and
    // its outer edge stays where the 1 px stroke's edge is; for width 1 the adjustment is zero.
    const QRectF r = outlineRect_().adjusted(width / 2 - 0.5, width / 2 - 0.5, 0.5 - width / 2, 0.5 - width / 2);

    // The label interrupts the top border.
    const QFont lf = labelFont_();
    const QFontMetrics fm(lf);
    const QString labelText = fm.elidedText(label_, Qt::ElideRight, int(r.width()) - 32);
    const qreal gapLeft = r.left() + 12;
    // The gap is the text's width plus 8 px, 4 px on each side, since the text is drawn from
    // gapLeft + 4; an empty label leaves no gap.
    const qreal gapWidth = labelText.isEmpty() ? 0 : fm.horizontalAdvance(labelText) + 8;

    QPainterPath outline;
    outline.addRoundedRect(r, kRadius, kRadius);
    p.save();
    if (gapWidth > 0) {
        QPainterPath clip;
        clip.addRect(QRectF(rect()));
        // With the odd-even rule the second rectangle is cut out of the first, so the border is
        // not stroked across a 6 px band centred on the top line, where the label sits.
        clip.addRect(QRectF(gapLeft, r.top() - 3, gapWidth, 6));
        clip.setFillRule(Qt::OddEvenFill);
        p.setClipPath(clip);
    }
    p.setPen(QPen(border, width));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
    p.restore();

    if (!labelText.isEmpty()) {
        p.setFont(lf);
        p.setPen(labelColor);
        // The label's box is centred vertically on the top border line.
        p.drawText(QRectF(gapLeft + 4, r.top() - fm.height() / 2.0, gapWidth, fm.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, labelText);
    }

    QColor iconColor = muted_;
    if (!isEnabled())
        iconColor.setAlphaF(0.38);
    // Example: with the 1 px outline r.top() is 8.5, so a top icon starts at y 22.5; otherwise the
    // icon is centred on the outline's middle.
    const qreal iconY = iconAtTop_ ? r.top() + 14 : r.center().y() - kIconSize / 2.0;
    p.drawPixmap(QPointF(r.left() + kIconLeft, iconY),
                 IconFont::pixmap(iconName_, kIconSize, iconColor, devicePixelRatioF()));
}
