#include "widgets/desktop/menu_item_button.h"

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
#include <QtConcurrent>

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

MenuItemButton::MenuItemButton(const QString &value, QWidget *parent) : QAbstractButton(parent), value_(value) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover, true);
}

void MenuItemButton::setLook(const QString &iconName, const QColor &iconColor, const QString &text, int pixelSize,
                             QFont::Weight weight, const QColor &textColor, bool checked, const QColor &checkColor,
                             int indent) {
    iconName_ = iconName;
    iconColor_ = iconColor;
    setText(text);
    font_ = pixelFont(font(), pixelSize, weight);
    font_.setItalic(italic_);
    textColor_ = textColor;
    marked_ = checked;
    checkColor_ = checkColor;
    indent_ = indent;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void MenuItemButton::setItalic(bool italic) {
    italic_ = italic;
    font_.setItalic(italic);
    updateGeometry();
    update();
}

QSize MenuItemButton::sizeHint() const {
    const QFontMetrics fm(font_);
    return {16 + indent_ + 20 + 12 + fm.horizontalAdvance(text()) + 16 + 20 + 16, 40};
}

void MenuItemButton::enterEvent(QEnterEvent *event) {
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuItemButton::leaveEvent(QEvent *event) {
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuItemButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hover_ || hasFocus() || isDown())
        p.fillRect(rect(), withAlpha(textColor_, isDown() ? 0.12 : 0.08));
    int x = 16 + indent_;
    const int cy = height() / 2;
    if (!iconName_.isEmpty()) {
        p.drawPixmap(QPoint(x, cy - 10), IconFont::pixmap(iconName_, 20, iconColor_, devicePixelRatioF()));
        x += 20 + 12;
    }
    p.setFont(font_);
    p.setPen(textColor_);
    const int right = marked_ ? width() - 16 - 20 - 8 : width() - 16;
    p.drawText(QRect(x, 0, right - x, height()), Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetrics(font_).elidedText(text(), Qt::ElideRight, right - x));
    if (marked_)
        p.drawPixmap(QPoint(width() - 16 - 20, cy - 10),
                     IconFont::pixmap(QStringLiteral("check"), 20, checkColor_, devicePixelRatioF()));
}
