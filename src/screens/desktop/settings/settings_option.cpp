/*
 * A clickable option row: an optional leading widget (flag or mode icon), a title, an optional
 * subtitle and a check at the right, on a rounded card. The card's fill and border depend on
 * whether the option is current and on dark mode. The children are transparent to the mouse, so
 * the whole row acts as one button. resizeEvent places the children by hand, and sizeHint grows
 * with the font metrics. The owning screen calls setTexts, restyle and setCurrent, and setCurrent
 * updates accessibility, the check and the colours.
 */
#include "screens/desktop/settings/settings_option.h"

#include "screens/desktop/settings/choice_accessible.h"
#include "widgets/desktop/label_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>
#include <algorithm>

#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"

namespace {

// Option tints: Material blue for languages, purple for theme modes (shades 50 / 900).
QColor tintStrong(SettingsOption::Tint t) { return t == SettingsOption::Tint::Blue ? QColor(0x21, 0x96, 0xF3) : QColor(0x9C, 0x27, 0xB0); }
// The dark fills have alpha 110 of 255, about 43 %, so the dark surface shows through.
QColor tintFill(SettingsOption::Tint t, bool dark) {
    if (t == SettingsOption::Tint::Blue)
        return dark ? QColor(0x0D, 0x47, 0xA1, 110) : QColor(0xE3, 0xF2, 0xFD);
    return dark ? QColor(0x4A, 0x14, 0x8C, 110) : QColor(0xF3, 0xE5, 0xF5);
}

}  // namespace

SettingsOption::SettingsOption(AppContext *context, Tint tint, QWidget *parent)
    : QAbstractButton(parent), context_(context), tint_(tint) {
    ChoiceAccessible::install(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_ = plainLabel(this, 16, QFont::Bold);
    subtitle_ = plainLabel(this, 14);
    // The subtitle and check stay hidden until setTexts gets a non-empty subtitle and setCurrent
    // marks the option.
    subtitle_->hide();
    check_ = new QLabel(this);
    check_->setFixedSize(24, 24);
    check_->hide();
    // Presses on the labels pass through to the button itself.
    for (QWidget *w : {static_cast<QWidget *>(title_), static_cast<QWidget *>(subtitle_), static_cast<QWidget *>(check_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The row becomes the leading widget's parent, and mouse presses pass through it like the labels.
void SettingsOption::setLeading(QWidget *leading) {
    leading_ = leading;
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateGeometry();
}

// icon_ is set only on this path, so only mode options get the tinted icon in restyle and the
// rounded square in paintEvent.
void SettingsOption::setModeIcon(const QString &iconName) {
    modeIcon_ = iconName;
    icon_ = new QLabel(this);
    icon_->setFixedSize(40, 40);
    icon_->setAlignment(Qt::AlignCenter);
    setLeading(icon_);
}

void SettingsOption::setTexts(const QString &title, const QString &subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    // The button's own text mirrors the title, and the accessible name and description follow the
    // texts.
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
    // Called directly because a subtitle appearing or vanishing changes the placement even when
    // the size stays the same.
    resizeEvent(nullptr);
}

// refresh calls this on every provider change, and restyle recolours the mode icon for the new
// state.
void SettingsOption::setCurrent(bool current) {
    current_ = current;
    ChoiceAccessible::setChecked(this, current);
    check_->setVisible(current);
    restyle(context_->colors());
}

void SettingsOption::restyle(const ShellColors &c) {
    setTextColor(title_, c.onSurface);
    setTextColor(subtitle_, c.greyText());
    check_->setPixmap(ShellIcons::pixmap(QStringLiteral("check_circle"), 24, tintStrong(tint_)));
    if (icon_) {
        // The icon is white when current because the square behind it is filled with the strong
        // tint.
        const QColor fg = current_ ? QColor(Qt::white) : c.greyText();
        icon_->setPixmap(ShellIcons::pixmap(modeIcon_, 24, fg));
    }
    update();
}

QSize SettingsOption::sizeHint() const {
    // One line at 96 DPI: a 24 px title + 32 gives 56. Two lines: 22 + 20 + 26 gives 68. Larger
    // fonts only grow these.
    if (subtitle_->isHidden())
        return {300, std::max(56, titleHeight_(24) + 32)};
    return {300, std::max(68, titleHeight_(22) + subtitleHeight_() + 26)};
}

// The lines grow with the font DPI, never below their 96 DPI heights.
int SettingsOption::titleHeight_(int least) const { return std::max(least, title_->fontMetrics().height()); }
int SettingsOption::subtitleHeight_() const { return std::max(20, subtitle_->fontMetrics().height()); }

void SettingsOption::resizeEvent(QResizeEvent *) {
    int x = 16;
    if (leading_) {
        const QSize s = leading_->size();
        // The leading widget is centred vertically; a 36 px flag puts the texts at x = 16 + 36 +
        // 16 = 68.
        leading_->move(x, (height() - s.height()) / 2);
        x += s.width() + 16;
    }
    // Leaves a 16 px margin, the 24 px check and a 12 px gap; on a 300 px row the texts end at x
    // 248.
    const int right = width() - 16 - 24 - 12;
    if (!subtitle_->isHidden()) {
        // The title ends at mid-height and the subtitle starts 1 px below it, so the pair
        // straddles the middle.
        title_->setGeometry(x, height() / 2 - titleHeight_(22), right - x, titleHeight_(22));
        subtitle_->setGeometry(x, height() / 2 + 1, right - x, subtitleHeight_());
    } else {
        title_->setGeometry(x, (height() - titleHeight_(24)) / 2, right - x, titleHeight_(24));
    }
    // The check sits 16 px from the right edge, centred vertically.
    check_->move(width() - 16 - 24, (height() - 24) / 2);
}

void SettingsOption::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_->colors().dark;
    QColor fill = current_ ? tintFill(tint_, dark) : (dark ? QColor(0x42, 0x42, 0x42) : QColor(0xF5, 0xF5, 0xF5));
    QColor border = current_ ? tintStrong(tint_) : (dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
    const double bw = current_ ? 2.0 : 1.0;
    // Inset by half the border width (1 px when current, 0.5 otherwise) so the stroke stays inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(border, bw));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    // A 5 % onSurface wash on hover; WA_Hover, set in the constructor, makes hover changes
    // repaint.
    if (underMouse()) {
        QColor hover = context_->colors().onSurface;
        hover.setAlphaF(0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(r, 12, 12);
    }
    if (hasFocus())
        // Inside the border, which is itself blue or purple on the current option.
        FocusRing::paint(p, QRectF(rect()).adjusted(3, 3, -3, -3), context_->colors().primary, 9);
    if (icon_) {
        // The mode's icon sits in a small rounded square.
        const QRectF sq = QRectF(icon_->geometry());
        p.setPen(Qt::NoPen);
        p.setBrush(current_ ? tintStrong(tint_) : (dark ? QColor(0x61, 0x61, 0x61) : QColor(0xEE, 0xEE, 0xEE)));
        p.drawRoundedRect(sq, 10, 10);
    }
}
