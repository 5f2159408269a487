/*
 * Keeps the full text apart from the shown one and cuts the shown one again whenever the width or
 * font changes.
 */
#include "screens/desktop/map/elided_label.h"

#include <QEvent>
#include <QFontMetrics>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignored lets a layout give the label less width than its size hint, which is what makes the
    // cut possible.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString &text) {
    full_ = text;
    setAccessibleName(text);
    // The size hint follows the full text, so the layout is told that it changed.
    refresh_();
    updateGeometry();
}

QSize ElidedLabel::minimumSizeHint() const { return {10, QLabel::minimumSizeHint().height()}; }

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics fm(font());
    // The hint asks for the whole uncut text plus 2 px.
    return {fm.horizontalAdvance(full_) + 2, QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    refresh_();
}

void ElidedLabel::changeEvent(QEvent *event) {
    QLabel::changeEvent(event);
    // A style sheet's font size arrives after the text was set.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        refresh_();
}

void ElidedLabel::refresh_() {
    // A width under 10 px is treated as 10.
    const int room = std::max(10, contentsRect().width());
    const QString shown = fontMetrics().elidedText(full_, Qt::ElideRight, room);
    // setText() is skipped when the cut text is unchanged, which avoids a needless update on every
    // resize.
    if (shown != text())
        setText(shown);
}
