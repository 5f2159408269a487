/*
 * Shows one page's help text in a frameless popup, with a title row above it and a Close button
 * below. Because it is a Qt::Popup, a click outside it closes it. The icon and body colours are
 * read once at construction, while paintEvent reads the background and border colours on every
 * paint.
 */
#include "screens/desktop/home/context_help_dialog.h"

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
#include "utils/type_scale.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"

ContextHelpDialog::ContextHelpDialog(AppContext *context, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), context_(context) {
    setObjectName(QStringLiteral("contextHelpDialog"));
    const ShellColors &c = context->colors();
    const AppLocalizations &l = context->l10n();
    setAccessibleName(l.helpContextTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(ShellIcons::pixmap(QStringLiteral("help_outline"), 24, c.primary));
    auto *title = new QLabel(l.helpContextTitle(), this);
    title->setObjectName(QStringLiteral("contextHelpTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPointSizeF(TypeScale::points(24));
    title->setFont(tf);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    body_ = new ParagraphLabel(this, 14, 1.6);
    body_->setObjectName(QStringLiteral("contextHelpText"));
    body_->setText(text);
    body_->setColor(c.onSurfaceVariant);
    // A fixed width of 450 and a height of heightForWidth(450) make the body exactly as tall as
    // its wrapped text, so adjustSize below fits the dialog around all of it.
    body_->setFixedWidth(450);
    body_->setFixedHeight(body_->heightForWidth(450));
    layout->addWidget(body_);
    auto *close = new QPushButton(l.helpContextClose(), this);
    close->setObjectName(QStringLiteral("contextHelpClose"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    // Close accepts the dialog, which hides it like a click outside does.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    adjustSize();
}

QString ContextHelpDialog::text() const { return body_->text(); }

void ContextHelpDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ShellColors &c = context_->colors();
    p.fillRect(rect(), c.surfaceContainer);
    p.setPen(QPen(c.outlineVariant, 1));
    // Insetting by half a pixel keeps the whole 1 px border inside the widget instead of clipping
    // half of it at the edges.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}
