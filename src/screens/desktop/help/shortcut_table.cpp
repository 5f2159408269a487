/*
 * Paints the shortcut table's frame behind its child labels. It draws a grey header band with
 * rounded top corners and a 1 px line under each registered row cell, using darker greys in the
 * dark theme.
 */
#include "screens/desktop/help/shortcut_table.h"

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

void ShortcutTable::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_->colors().dark;
    // bottom() is inclusive, so adding 1 gives the band height: a header at y 0 that is 40 px high
    // has bottom 39 and a band of 40. A null headerCell gives 0 and no band.
    const int headerHeight = headerCell ? headerCell->geometry().bottom() + 1 : 0;
    QPainterPath head;
    // The rounded rect runs 8 px past the band, and that strip is then cut away, leaving rounded
    // top corners and a square bottom edge.
    head.addRoundedRect(QRectF(0, 0, width(), headerHeight + 8), 8, 8);
    QPainterPath cut;
    cut.addRect(QRectF(0, headerHeight, width(), 8));
    p.fillPath(head.subtracted(cut), dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE));
    p.setPen(QPen(dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0), 1));
    for (QWidget *cell : rowCells) {
        const int y = cell->geometry().bottom();
        // Adding 0.5 centres the 1 px pen on a pixel row, so the line stays sharp with
        // antialiasing on.
        p.drawLine(QPointF(0, y + 0.5), QPointF(width(), y + 0.5));
    }
}
