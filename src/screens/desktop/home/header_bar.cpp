/*
 * Provides a fixed 56 px bar that only fills itself with the theme's header colour; the home
 * screen lays out the title and help button inside it. The colour is read on each paint, so a
 * theme change needs only update().
 */
#include "screens/desktop/home/header_bar.h"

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

HeaderBar::HeaderBar(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("headerBar"));
    setFixedHeight(56);
}

void HeaderBar::paintEvent(QPaintEvent *) { QPainter(this).fillRect(rect(), context_->colors().headerBar()); }
