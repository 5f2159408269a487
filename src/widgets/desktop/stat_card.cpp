/*
 * Builds a statistics card: an icon on the left, and a column with a small label above a bold
 * value, painted as a rounded rectangle tinted from an accent colour. setAccent derives the fill
 * and border from the accent and the shell colours, then recolours the icon and both texts.
 * setValue keeps the full text in valueText_ and shows it elided to the value label's width. A
 * resize elides again on the next event loop turn, once the layout has given the label its new
 * width.
 */
#include "widgets/desktop/stat_card.h"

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
#include "widgets/desktop/widget_helpers.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/spinner.h"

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
    // Ignored horizontally so a long value does not widen the card; the text is elided to whatever
    // width the layout gives instead.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(label_);
    col->addWidget(value_);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    row->addLayout(col, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StatCard::setAccent(const QColor &accent, const ShellColors &colors) {
    accent_ = accent;
    // Dark themes get a stronger tint (alpha 0.15 against 0.08) so the card stays visible on a
    // dark surface; the border uses 0.30 in both.
    fill_ = withAlpha(accent, colors.dark ? 0.15 : 0.08);
    border_ = withAlpha(accent, 0.30);
    setLabelIcon(icon_, iconName_, 28, accent);
    setTextColor(label_, colors.greyText());
    setTextColor(value_, colors.onSurface);
    update();
}

void StatCard::setLabel(const QString &text) { label_->setText(text); }

void StatCard::setValue(const QString &text) {
    valueText_ = text;
    // The accessible name carries the full text, because the shown text may be cut short with an
    // ellipsis.
    value_->setAccessibleName(text);
    elide_();
}

QString StatCard::value() const { return valueText_; }
QString StatCard::label() const { return label_->text(); }

void StatCard::elide_() {
    // Before the first layout the label's width is 0, so a width of 200 is used until a resize
    // elides again at the real width.
    const int w = value_->width() > 0 ? value_->width() : 200;
    value_->setText(QFontMetrics(value_->font()).elidedText(valueText_, Qt::ElideRight, w));
}

void StatCard::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    // Deferred to the event loop: during this resize the child label may not yet have its new
    // width, so eliding now would use the old one.
    QTimer::singleShot(0, this, [this] { elide_(); });
}

void StatCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    // Inset by half a pixel so the one-pixel border falls on whole pixels and is not clipped at
    // the frame's edges; corner radius 12.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
}
