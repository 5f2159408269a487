/*
 * Paints the one-pixel strip between the navigation rail and the content as a vertical gradient,
 * reading its colours from the context on every paint so a theme change shows at the next repaint.
 */
#include "screens/desktop/home/rail_separator.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"

RailSeparator::RailSeparator(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
    setFixedWidth(1);
}

void RailSeparator::paintEvent(QPaintEvent *) {
    QPainter p(this);
    QColor top = context_->colors().primary;
    top.setAlphaF(0.3);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, top);
    // The stops at 0.5 and 1 share one grey, so the lower half is flat grey and only the upper
    // half blends; on a 400 px strip, y = 100 lies half way from the faded primary to the grey.
    g.setColorAt(0.5, context_->colors().dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
    g.setColorAt(1, context_->colors().dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
    p.fillRect(rect(), g);
}
