#pragma once
// Small widget helpers the screens share: tints, icon labels, style variants, dividers and the
// text an exception shows.
#include <QColor>
#include <QString>
#include <exception>

class QFrame;
class QLabel;
class QToolButton;
class QWidget;

// c with its alpha set to alpha (0..1).
QColor withAlpha(const QColor &c, double alpha);
// An empty size x size label with its content centred (set the icon with setLabelIcon).
QLabel *iconLabel(QWidget *parent, int size);
// A size x size label showing the icon name in color.
QLabel *iconLabel(QWidget *parent, const QString &name, int size, const QColor &color);
// Shows the icon name on label at the label's device pixel ratio.
void setLabelIcon(QLabel *label, const QString &name, int size, const QColor &color);
// Sets the style sheet's "variant" property and re-polishes, so the new look applies at once.
void setVariant(QWidget *w, const char *variant);
// A focusable icon-only tool button in the "icon" variant; give it a tooltip and accessible name.
QToolButton *iconToolButton(QWidget *parent, const QString &objectName, int iconSize);
// A one-pixel horizontal line in the divider colour.
QFrame *divider(QWidget *parent);
// What a message shows for e: the program's own display text, or what() of anything else.
QString errorText(const std::exception &e);
// A pushed page's back button tooltip (and accessible name), as the toolkit words it per language.
QString backButtonText(const QString &language);
