/*
 * Lays plain text out in a QTextDocument with no margin, a font taken from a pixel size and a
 * proportional line height on every block. rebuild_ refills the document when the text or the
 * widget font changes. resizeEvent keeps the wrap width equal to the contents width.
 * heightForWidth wraps at the asked width only long enough to measure, then sets the drawing width
 * back. paintEvent draws that layout in color_, or in the palette's window-text colour while no
 * colour is set.
 */
#include "widgets/desktop/paragraph_label.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>

#include "utils/type_scale.h"

ParagraphLabel::ParagraphLabel(QWidget *parent, int pixelSize, double lineHeight)
    : QWidget(parent), pixelSize_(pixelSize), lineHeight_(lineHeight) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    doc_.setDocumentMargin(0);
}

void ParagraphLabel::setText(const QString &text) {
    text_ = text;
    setAccessibleName(text);
    rebuild_();
}

void ParagraphLabel::setColor(const QColor &color) {
    color_ = color;
    update();
}

void ParagraphLabel::rebuild_() {
    QFont f = font();
    // The size comes from pixelSize_ through TypeScale; the family and other font properties stay
    // those of the widget font.
    f.setPointSizeF(TypeScale::points(pixelSize_));
    doc_.setDefaultFont(f);
    doc_.setPlainText(text_);
    QTextCursor c(&doc_);
    c.select(QTextCursor::Document);
    QTextBlockFormat fmt;
    // ProportionalHeight takes a percentage, so a lineHeight_ of 1.6 becomes 160.
    fmt.setLineHeight(lineHeight_ * 100.0, QTextBlockFormat::ProportionalHeight);
    c.mergeBlockFormat(fmt);
    // Before the widget has a width, 400 is used to wrap.
    doc_.setTextWidth(width() > 0 ? contentsRect().width() : 400);
    updateGeometry();
    update();
}

int ParagraphLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // doc_ is mutable, so this const method can re-wrap to measure.
    doc_.setTextWidth(width - m.left() - m.right());
    const int h = int(std::ceil(doc_.size().height())) + m.top() + m.bottom();
    // Restoring the wrap keeps a layout's size question from changing what the next paint draws.
    doc_.setTextWidth(this->width() > 0 ? contentsRect().width() : width);
    return h;
}

QSize ParagraphLabel::sizeHint() const { return {400, heightForWidth(400)}; }

void ParagraphLabel::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        rebuild_();
    QWidget::changeEvent(event);
}

void ParagraphLabel::resizeEvent(QResizeEvent *event) {
    doc_.setTextWidth(contentsRect().width());
    QWidget::resizeEvent(event);
}

void ParagraphLabel::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.translate(contentsRect().topLeft());
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = palette();
    ctx.palette.setColor(QPalette::Text, color_.isValid() ? color_ : palette().color(QPalette::WindowText));
    doc_.documentLayout()->draw(&p, ctx);
}
