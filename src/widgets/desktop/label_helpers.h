#pragma once
// Small helpers the screens share for their plain-text labels.
#include <QFont>

class QColor;
class QLabel;
class QWidget;

// base with a pixel size and weight.
QFont pixelFont(const QFont &base, int px, QFont::Weight weight = QFont::Normal);
// Sets the text colour of a label or button (window, text and button text roles).
void setTextColor(QWidget *w, const QColor &color);
// A Qt::PlainText label with a pixel font, so user text is never read as markup.
QLabel *plainLabel(QWidget *parent, int px, QFont::Weight weight = QFont::Normal);
