/*
 * Helpers for plain-text labels, text colour and a centred scrolling column.
 */
#include "widgets/desktop/label_helpers.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>
#include <QVBoxLayout>

void setTextColor(QWidget *w, const QColor &color) {
    QPalette pal = w->palette();
    // Sets all three roles, so the colour holds whether the widget paints as a label, a text field
    // or a button.
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    pal.setColor(QPalette::ButtonText, color);
    w->setPalette(pal);
}

QLabel *plainLabel(QWidget *parent, int px, QFont::Weight weight) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setFont(TypeScale::font(l->font(), px, weight));
    return l;
}

QVBoxLayout *centredScrollColumn(QWidget *screen, const QString &prefix, int maxWidth, int spacing) {
    auto *scroll = new QScrollArea(screen);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    // The content follows the viewport's width, so the column shrinks with the window and only
    // scrolls vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the column always fits
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(prefix + QStringLiteral("Content"));
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    auto *columnWidget = new QWidget(content);
    columnWidget->setMaximumWidth(maxWidth);
    // Centred: the stretches take what the column leaves.
    centre->addStretch(1);
    // The stretch of 1000 against 1 and 1 gives the column nearly all the room up to maxWidth, and
    // past that the side stretches share the rest. Example: 1000 px of content less 48 of margins
    // leaves 952, so a 640 px column has 156 on each side.
    centre->addWidget(columnWidget, 1000);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(columnWidget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    scroll->setWidget(content);
    return column;
}
