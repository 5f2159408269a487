/*
 * Draws plain-text notes in a rounded amber box through a private QTextDocument. relayout_
 * rebuilds that document's font, text and line height whenever the text or the widget font
 * changes, then asks for a new size. heightForWidth and paintEvent both set the document's text
 * width from the widget width before measuring or drawing, which is why the const size queries may
 * change the shared mutable document.
 */
#include "screens/desktop/find_detail/notes_box.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include "widgets/desktop/label_helpers.h"

namespace {
constexpr int kPad = 16;
const QColor kAmber(0xFF, 0xC1, 0x07);
}  // namespace

NotesBox::NotesBox(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    doc_.setDocumentMargin(0);
    relayout_();
}

void NotesBox::setText(const QString &text) {
    text_ = text;
    setAccessibleName(text);
    relayout_();
}

void NotesBox::setTextColor(const QColor &color) {
    color_ = color;
    update();
}

void NotesBox::relayout_() {
    doc_.setDefaultFont(TypeScale::font(font(), 15));
    doc_.setPlainText(text_);
    QTextCursor cursor(&doc_);
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // 150 percent of the normal line height. It is merged only after setPlainText, because that
    // call replaces the blocks and their formats.
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    updateGeometry();
    update();
}

void NotesBox::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        relayout_();
    QWidget::changeEvent(event);
}

int NotesBox::heightForWidth(int width) const {
    // A width of 400 gives a text width of 368, and a height of the laid-out text rounded up plus
    // 32. The floor of 1 keeps a narrow width from reaching zero or below.
    doc_.setTextWidth(std::max(1, width - 2 * kPad));
    return int(std::ceil(doc_.size().height())) + 2 * kPad;
}

QSize NotesBox::sizeHint() const { return {400, heightForWidth(400)}; }
QSize NotesBox::minimumSizeHint() const { return {2 * kPad + 40, heightForWidth(width() > 0 ? width() : 400)}; }

void NotesBox::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = kAmber;
    fill.setAlphaF(0.1);
    QColor border = kAmber;
    border.setAlphaF(0.4);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // The width is set again here because the last heightForWidth call may have laid the document
    // out for another width.
    doc_.setTextWidth(std::max(1, width() - 2 * kPad));
    p.translate(kPad, kPad);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    doc_.documentLayout()->draw(&p, ctx);
}
