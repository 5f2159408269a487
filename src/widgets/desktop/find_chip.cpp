/*
 * Draws a compact chip: a rounded, tinted rectangle with a coloured dot or an icon, then a label.
 * setContent derives every colour and the icon pixmap in one go, and measure_ caches the size hint
 * that layouts read; a font change measures again. paintEvent only reads what those two prepared,
 * so setContent must run before the chip shows anything but its empty frame.
 */
#include "widgets/desktop/find_chip.h"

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
#include "utils/contrast.h"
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

FindChip::FindChip(QWidget *parent) : QWidget(parent) {
    // The font is set before the first measure, so the hint of the still empty chip already uses
    // the 12 step.
    setFont(TypeScale::font(font(), 12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    measure_();
}

void FindChip::setContent(const QString &kind, const QString &iconName, const QString &text, const QColor &color,
                          bool dark, double fillAlpha, double borderAlpha) {
    kind_ = kind;
    iconName_ = iconName;
    text_ = text;
    color_ = color;
    // Each kind gets its own object name, for example "findChip_depth".
    setObjectName(QStringLiteral("findChip_") + kind);
    fill_ = withAlpha(color, fillAlpha);
    border_ = withAlpha(color, borderAlpha);
    // The text in the chip's colour, towards white in the dark theme and towards black in the
    // light one, so that light shades (amber) stay readable on the faint tint.
    const auto mix = [](const QColor &a, const QColor &b, double t) {
        // This blend drops alpha, so the result is always opaque.
        return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                                float(a.blueF() * (1 - t) + b.blueF() * t));
    };
    // For example, in the dark theme a channel of 0.25 becomes 0.25 × 0.55 + 0.45 ≈ 0.59.
    textColor_ = dark ? mix(color, Qt::white, 0.45) : mix(color, Qt::black, 0.30);
    // Dark shades (grey, indigo, brown) need more than that: 4.5:1 against the tint over the
    // lightest card ground of the theme (grey 800 in the dark one, grey 200 in the light one).
    textColor_ = Contrast::readable(textColor_, Contrast::over(fill_, dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE)));
    // Rendered once here at the current device pixel ratio, in the chip's own colour rather than
    // the adjusted text colour.
    icon_ = iconName_.isEmpty() ? QPixmap() : IconFont::pixmap(iconName_, 14, color, devicePixelRatioF());
    setAccessibleName(text);
    measure_();
    updateGeometry();
    update();
}

QSize FindChip::sizeHint() const { return sizeHint_; }

void FindChip::measure_() {
    const QFontMetrics fm(font());
    const int lead = iconName_.isEmpty() ? 12 : 14;
    // Width is 8 (left pad) + 12 for the dot or 14 for the icon + 4 (gap) + the text + 8 (right
    // pad); 50 px of text with an icon gives 84. The height is never below 24.
    sizeHint_ = {8 + lead + 4 + fm.horizontalAdvance(text_) + 8, std::max(24, fm.height() + 8)};
}

void FindChip::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange) {
        // Measured before updateGeometry, so the layout reads the new hint.
        measure_();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void FindChip::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 px pen on the pixel grid inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border_, 1));
    p.setBrush(fill_);
    p.drawRoundedRect(r, 8, 8);
    int x = 8;
    const int cy = height() / 2;
    if (iconName_.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // The 12 px dot and the 14 px icon (at cy − 7) are both centred on the middle line.
        p.drawEllipse(QRectF(x, cy - 6, 12, 12));
        x += 12;
    } else {
        p.drawPixmap(QPoint(x, cy - 7), icon_);
        x += 14;
    }
    x += 4;
    p.setPen(textColor_);
    p.setFont(font());
    // The text box ends 8 px before the right edge, matching the right padding counted in
    // measure_.
    p.drawText(QRect(x, 0, width() - x - 8, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
}
