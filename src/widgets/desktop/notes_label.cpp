/*
 * Draws a card's notes in at most two lines: line breaks become spaces, QTextLayout wraps the
 * text, the first line is shown as laid out and everything after it is elided onto the second. The
 * private lines() does all the wrapping for heightForWidth, paintEvent and visibleLines, and keeps
 * the result for the last width it was given. setText marks that cache stale, so a new text is
 * wrapped again on the next call. The height is the line spacing times the number of lines, with
 * one line reserved even for empty text.
 */
#include "widgets/desktop/notes_label.h"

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

NotesLabel::NotesLabel(QWidget *parent) : QWidget(parent) {
    setFont(TypeScale::font(font(), 14));
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

void NotesLabel::setText(const QString &text) {
    // Unchanged text returns here, so the cache, the accessible name and the layout are left
    // alone.
    if (text == text_)
        return;
    text_ = text;
    // The next lines() call wraps again instead of returning the old text's lines.
    cachedWidth_ = -1;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void NotesLabel::setColor(const QColor &color) {
    color_ = color;
    update();
}

QStringList NotesLabel::lines(int width) const {
    // Layouts ask for the same width several times in one pass, and this returns the stored wrap
    // for them.
    if (width == cachedWidth_)
        return cachedLines_;
    QStringList out;
    // Empty text or a width of zero or less gives no lines and is not cached; heightForWidth still
    // reserves one line for it.
    if (text_.isEmpty() || width <= 0)
        return out;
    const QFontMetrics fm(font());
    // Line breaks in the notes are shown as spaces: two lines are all there is room for.
    QString flat = text_;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QTextLayout layout(flat, font());
    QTextOption opt;
    // A word wider than the label is broken mid-word rather than running past the edge.
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opt);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return out;
    }
    first.setLineWidth(width);
    // The second line is only laid out to find where the rest of the text starts; its text is
    // taken separately below.
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    layout.endLayout();
    out << flat.mid(first.textStart(), first.textLength());
    if (second.isValid()) {
        const QString rest = flat.mid(second.textStart());
        // All remaining text goes onto the second line and is elided, so text that would need
        // three or more lines ends in "…" here.
        out << fm.elidedText(rest, Qt::ElideRight, width);
    }
    cachedWidth_ = width;
    cachedLines_ = out;
    return out;
}

int NotesLabel::heightForWidth(int width) const {
    // For example, two lines at a line spacing of 20 give 40, and empty text still gives 20.
    const int n = std::max<qsizetype>(1, lines(width).size());
    return QFontMetrics(font()).lineSpacing() * int(n);
}

QSize NotesLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // One unwrapped line's width, capped at 400, and room for two lines.
    return {std::min(400, fm.horizontalAdvance(text_)), fm.lineSpacing() * 2};
}

QSize NotesLabel::minimumSizeHint() const { return {40, QFontMetrics(font()).lineSpacing()}; }

void NotesLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(color_);
    p.setFont(font());
    const QFontMetrics fm(font());
    int y = 0;
    for (const QString &line : lines(width())) {
        // Each line gets its own line-spacing-high band and is vertically centred in it.
        p.drawText(QRect(0, y, width(), fm.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += fm.lineSpacing();
    }
}
