#pragma once
// Small helpers the screens share for their plain-text labels.
#include <QFont>

#include "utils/type_scale.h"

class QColor;
class QLabel;
class QWidget;

// Sets the text colour of a label or button (window, text and button text roles).
void setTextColor(QWidget *w, const QColor &color);
// A Qt::PlainText label, so user text is never read as markup, its font px on the type scale
// (TypeScale::font).
QLabel *plainLabel(QWidget *parent, int px, QFont::Weight weight = QFont::Normal);

class QVBoxLayout;
// Fills screen with a vertical scroll area holding one centred column at most maxWidth wide
// (24 px margins); names its parts "<prefix>Scroll" and "<prefix>Content". Returns the column's
// layout; its widget is the layout's parentWidget().
QVBoxLayout *centredScrollColumn(QWidget *screen, const QString &prefix, int maxWidth, int spacing);
