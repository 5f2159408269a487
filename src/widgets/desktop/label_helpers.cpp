#include "widgets/desktop/label_helpers.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

QFont pixelFont(const QFont &base, int px, QFont::Weight weight) {
    QFont f = base;
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

void setTextColor(QWidget *w, const QColor &color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

QLabel *plainLabel(QWidget *parent, int px, QFont::Weight weight) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(pixelFont(l->font(), px, weight));
    return l;
}
