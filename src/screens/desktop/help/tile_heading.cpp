#include "screens/desktop/help/tile_heading.h"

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
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"

TileHeading::TileHeading(AppContext *context, QWidget *parent) : QAbstractButton(parent), context_(context) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void TileHeading::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ShellColors &c = context_->colors();
    if (underMouse() || hasFocus()) {
        QColor h = c.onSurface;
        h.setAlphaF(hasFocus() ? 0.08 : 0.04);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(h);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    p.setPen(open ? c.primary : c.onSurface);
    p.drawText(QRect(8, 0, width() - 48, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    p.drawPixmap(width() - 32, (height() - 24) / 2,
                 ShellIcons::pixmap(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                    open ? c.primary : c.onSurfaceVariant));
}
