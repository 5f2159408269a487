/*
 * Draws one clickable contact row by hand: setLabel stores the grey label and also sets the button
 * text, used as the accessible name, while paintEvent lays out the icon, the label prefix and the
 * underlined shown text itself.
 */
#include "screens/desktop/help/contact_link.h"

#include "utils/type_scale.h"
#include "widgets/desktop/label_helpers.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"

ContactLink::ContactLink(AppContext *context, const QString &icon, const QString &shown, QWidget *parent)
    : QAbstractButton(parent), context_(context), icon_(icon), shown_(shown) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ContactLink::setLabel(const QString &label) {
    label_ = label;
    // The combined text is what assistive tools read; painting draws label_ and shown_ separately.
    setText(label + QStringLiteral(": ") + shown_);
    setAccessibleName(text());
    update();
}

void ContactLink::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ShellColors &c = context_->colors();
    // Hover gives a faint primary tint and focus a stronger one (alpha 0.05 against 0.10); focus
    // wins when both apply.
    if (underMouse() || hasFocus()) {
        QColor h = c.primary;
        h.setAlphaF(hasFocus() ? 0.10 : 0.05);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(h);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // The tint alone is too faint to see the focus by.
    if (hasFocus())
        FocusRing::paint(p, QRectF(rect()), c.primary, 8);
    // The 20-pixel icon sits 8 pixels in, centred vertically.
    p.drawPixmap(8, (height() - 20) / 2, ShellIcons::pixmap(icon_, 20, c.primary));
    QFont f = font();
    f.setPointSizeF(TypeScale::points(14));
    p.setFont(f);
    const QString prefix = label_ + QStringLiteral(": ");
    // Text starts after the 8-pixel inset, the 20-pixel icon and a 12-pixel gap, at x 40.
    const int x = 8 + 20 + 12;
    p.setPen(c.greyText());
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignVCenter | Qt::AlignLeft, prefix);
    // The shown text begins where the measured prefix ends, so both read as one line.
    const int x2 = x + QFontMetrics(f).horizontalAdvance(prefix);
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(c.primary);
    p.drawText(QRect(x2, 0, width() - x2, height()), Qt::AlignVCenter | Qt::AlignLeft, shown_);
}
