/*
 * Paints a round, red delete button with a white cross and makes Return and Enter click it. It is
 * a focusable button at all times, but paintEvent draws nothing unless isShown() holds.
 * setRevealed and each focus change only trigger a repaint, since the drawn state depends on both.
 */
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "utils/icon_font.h"

EditFindPhotoDeleteButton::EditFindPhotoDeleteButton(QWidget *parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    resize(kSize, kSize);
}

void EditFindPhotoDeleteButton::setRevealed(bool revealed) {
    if (revealed_ == revealed)
        return;
    revealed_ = revealed;
    update();
}

void EditFindPhotoDeleteButton::keyPressEvent(QKeyEvent *event) {
    // Return and Enter click only without modifiers; every other key, Space included, goes to the
    // base class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void EditFindPhotoDeleteButton::focusInEvent(QFocusEvent *event) {
    QAbstractButton::focusInEvent(event);
    // A repaint is needed on each focus change because isShown() depends on the focus.
    update();
}

void EditFindPhotoDeleteButton::focusOutEvent(QFocusEvent *event) {
    QAbstractButton::focusOutEvent(event);
    update();
}

void EditFindPhotoDeleteButton::paintEvent(QPaintEvent *) {
    if (!isShown())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by 1 px so the antialiased edge of the circle is not cut off at the widget's border.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    QColor red(0xF4, 0x43, 0x36);
    red.setAlphaF(isDown() ? 1.0f : 0.85f);
    p.setPen(Qt::NoPen);
    p.setBrush(red);
    p.drawEllipse(circle);
    const int icon = 16;
    p.drawPixmap(QPointF(circle.center().x() - icon / 2.0, circle.center().y() - icon / 2.0),
                 IconFont::pixmap(QStringLiteral("close"), icon, Qt::white, devicePixelRatioF()));
    if (hasFocus()) {
        p.setPen(QPen(Qt::white, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle.adjusted(1, 1, -1, -1));
    }
}
