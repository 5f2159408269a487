#include "widgets/desktop/active_filter_chip.h"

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
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/widget_helpers.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"

// A rounded chip for one active filter: an icon and a label in a row, followed by a close button.
// A click on that button is re-emitted as closed(). The constructor builds the children without
// content. setLook supplies the icon, text and colours, including the fill and border that
// paintEvent draws, so it must be called before the chip shows anything meaningful.
ActiveFilterChip::ActiveFilterChip(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 6, 4);
    row->setSpacing(6);
    icon_ = iconLabel(this, 18);
    text_ = plainLabel(this, 13, QFont::Medium);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("filterChipClose"));
    close_->setAutoRaise(true);
    close_->setIconSize(QSize(16, 16));
    // A 22 px button with an 11 px radius in the style sheet makes the hover background a circle.
    close_->setFixedSize(22, 22);
    close_->setCursor(Qt::PointingHandCursor);
    close_->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 11px; background: transparent; }"
                                         "QToolButton:hover { background: rgba(0,0,0,0.08); }"));
    connect(close_, &QToolButton::clicked, this, &ActiveFilterChip::closed);
    row->addWidget(icon_);
    row->addWidget(text_);
    row->addWidget(close_);
    // Fixed in both directions, so layouts keep the chip at its size hint instead of stretching
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ActiveFilterChip::setLook(const QString &iconName, const QColor &iconColor, const QString &text,
                               const QString &removeName, const QColor &tint, const QColor &textColor, bool dark) {
    setLabelIcon(icon_, iconName, 18, iconColor);
    text_->setText(text);
    setTextColor(text_, textColor);
    // The close icon takes the text colour so it matches the label on the same tint.
    close_->setIcon(IconFont::icon(QStringLiteral("close"), 16, textColor));
    close_->setToolTip(removeName);
    close_->setAccessibleName(removeName);
    // The ring in the text's colour: the tint under it differs with each material.
    FocusRing::attach(close_, textColor, 11);
    // The fill is more opaque in dark mode (20% against 12%), and the border uses 40% of the same
    // tint in both modes.
    fill_ = withAlpha(tint, dark ? 0.20 : 0.12);
    border_ = withAlpha(tint, 0.40);
    // The chip is announced by its filter text, while the close button carries the remove name.
    setAccessibleName(text);
    // Fill and border are used only in paintEvent, so a repaint is requested to show them.
    update();
}

QString ActiveFilterChip::text() const { return text_->text(); }

void ActiveFilterChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px pen on pixels, so the border is crisp and stays inside
    // the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(r, 8, 8);
}
