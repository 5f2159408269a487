/*
 * Builds a frameless dialog with a heading, a wrapping flow of palette swatches, a row of width
 * samples for a track, and a close button. Each swatch or sample click stores the choice, calls
 * refresh_() to move the selection marks, and emits colorChosen or widthChosen at once. refresh_()
 * is the only place where the stored choice reaches the buttons, and the constructor ends by
 * calling it so the starting colour and width show as marked. While the dialog is shown it filters
 * mouse presses for the whole application. showEvent installs that filter and hideEvent removes
 * it.
 */
#include "screens/desktop/map/map_style_dialog.h"

#include "l10n/app_localizations.h"
#include "screens/desktop/map/swatch_button.h"
#include "screens/desktop/map/width_sample_button.h"
#include "utils/color_text.h"
#include "utils/type_scale.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/shell_colors.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

const QStringList &MapStyleDialog::paletteTexts() {
    static const QStringList texts{"#F44336", "#E91E63", "#9C27B0", "#673AB7", "#3F51B5", "#2196F3",
                                   "#03A9F4", "#00BCD4", "#009688", "#4CAF50", "#8BC34A", "#CDDC39",
                                   "#FF9800", "#FF5722", "#795548", "#607D8B"};
    return texts;
}

QString MapStyleDialog::paletteName(const AppLocalizations &l10n, int index) {
    using Name = QString (AppLocalizations::*)() const;
    static const Name names[] = {
        &AppLocalizations::mapColorRed,        &AppLocalizations::mapColorPink,
        &AppLocalizations::mapColorPurple,     &AppLocalizations::mapColorDeepPurple,
        &AppLocalizations::mapColorIndigo,     &AppLocalizations::mapColorBlue,
        &AppLocalizations::mapColorLightBlue,  &AppLocalizations::mapColorCyan,
        &AppLocalizations::mapColorTeal,       &AppLocalizations::mapColorGreen,
        &AppLocalizations::mapColorLightGreen, &AppLocalizations::mapColorLime,
        &AppLocalizations::mapColorOrange,     &AppLocalizations::mapColorDeepOrange,
        &AppLocalizations::mapColorBrown,      &AppLocalizations::mapColorBlueGrey};
    static_assert(std::size(names) == 16);
    // An index outside the table, such as -1 or 16, gives an empty name instead of reading past
    // the array.
    if (index < 0 || index >= int(std::size(names)))
        return {};
    // Calls the stored member function on the given l10n, so the name comes in that object's
    // language.
    return (l10n.*names[index])();
}

const QList<double> &MapStyleDialog::lineWidths() {
    // Samples are marked by exact == against these values, so a stored width such as 3.0 marks
    // none of them.
    static const QList<double> widths{1.5, 2.5, 4.0, 6.5};
    return widths;
}

MapStyleDialog::MapStyleDialog(const QString &title, const QString &colorText, std::optional<double> width,
                               const QColor &fallback, const ShellColors &colors, const AppLocalizations &l10n,
                               QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      selectedColor_(colorText),
      selectedWidth_(width),
      fallback_(fallback),
      primary_(colors.primary) {
    setObjectName(width ? QStringLiteral("trackStyleDialog") : QStringLiteral("areaColorDialog"));
    setAccessibleName(title);
    // The type selector styles only the dialog's own frame, so the child labels and buttons keep
    // their own look.
    setStyleSheet(QStringLiteral("MapStyleDialog { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(colors.surfaceContainer.name(), colors.outlineVariant.name()));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 12);
    column->setSpacing(10);
    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    heading->setStyleSheet(QStringLiteral("font-size: %1; font-weight: 500;").arg(TypeScale::css(20)));
    column->addWidget(heading);

    auto addLabel = [&](const QString &text) {
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setStyleSheet(QStringLiteral("font-size: %1; font-weight: 500;").arg(TypeScale::css(13)));
        column->addWidget(label);
    };
    addLabel(l10n.mapStyleColor());
    auto *swatchBox = new QWidget(this);
    auto *flow = new FlowLayout(swatchBox, 0, 0);
    for (int i = 0; i < paletteTexts().size(); ++i) {
        const QString text = paletteTexts()[i];
        // The swatch paints the colour read from its text, and fallback_ is used when the text
        // does not read. The text itself is what gets selected and emitted.
        auto *swatch = new SwatchButton(text, ColorText::read(text, fallback_), swatchBox);
        swatch->setName(paletteName(l10n, i));
        swatch->setFocusColor(colors.primary);
        flow->addWidget(swatch);
        swatches_.append(swatch);
        // The text is captured by value, so each swatch emits its own colour text long after the
        // loop has ended.
        connect(swatch, &QAbstractButton::clicked, this, [this, text] {
            selectedColor_ = text;
            refresh_();
            emit colorChosen(text);
        });
    }
    // Eight 34 px swatches fit across this width, so the flow wraps the 16 swatches into two rows
    // of eight.
    swatchBox->setFixedWidth(8 * 34);
    column->addWidget(swatchBox);

    if (width) {
        addLabel(l10n.mapStyleLineWidth());
        auto *row = new QHBoxLayout;
        // For an area dialog this row is never built, so samples_ stays empty and refresh_() has
        // no samples to update.
        for (double w : lineWidths()) {
            auto *sample = new WidthSampleButton(w, this);
            row->addWidget(sample);
            samples_.append(sample);
            connect(sample, &QAbstractButton::clicked, this, [this, w] {
                selectedWidth_ = w;
                refresh_();
                emit widthChosen(w);
            });
        }
        column->addLayout(row);
    }

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    auto *close = new QPushButton(l10n.mapStyleClose(), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    // Closing accepts the dialog, because each choice has already been emitted and nothing is left
    // to confirm or undo.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    actions->addWidget(close);
    column->addLayout(actions);
    refresh_();
}

void MapStyleDialog::popUp(QWidget *over) {
    // The size is settled first so that width() and height() below are final. For example, a 400 x
    // 300 dialog over a host centred at (1000, 600) moves to (800, 450).
    adjustSize();
    if (QWidget *host = over ? over : parentWidget())
        move(host->mapToGlobal(host->rect().center()) - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
    // Focus defaults to the first swatch, and the loop replaces it with a selected one. At most
    // one can be selected because refresh_() matches exact text and the palette texts are
    // distinct.
    SwatchButton *first = swatches_.isEmpty() ? nullptr : swatches_.first();
    for (SwatchButton *s : std::as_const(swatches_))
        if (s->isSelected())
            first = s;
    if (first)
        first->setFocus(Qt::ActiveWindowFocusReason);
}

// As a popup does: a press anywhere outside closes the dialog and goes no further.
bool MapStyleDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        auto *w = qobject_cast<QWidget *>(watched);
        // Presses inside the dialog's own window pass through. A press on any other window closes
        // the dialog, and returning true swallows the press so it does nothing else.
        if (w && w->window() != this) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MapStyleDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // The filter is on the application, so presses in every window reach eventFilter only while
    // the dialog is visible.
    qApp->installEventFilter(this);
}

void MapStyleDialog::hideEvent(QHideEvent *event) {
    // The filter is removed before hiding so that no press reaches a dialog that is no longer
    // shown.
    qApp->removeEventFilter(this);
    QDialog::hideEvent(event);
    // The keyboard goes back to the page, to what had the focus there (without a window
    // manager nothing else would give it back).
    if (QWidget *page = parentWidget() ? parentWidget()->window() : nullptr)
        page->activateWindow();
}

void MapStyleDialog::refresh_() {
    // Only an exact text marks a swatch ("#f44336" reads red but matches none).
    for (SwatchButton *s : std::as_const(swatches_))
        s->setSelected(s->colorText() == selectedColor_);
    // The samples' bars take the chosen colour, so the widths preview the line as it will look.
    // Text that does not read gives fallback_.
    const QColor bar = ColorText::read(selectedColor_, fallback_);
    for (WidthSampleButton *s : std::as_const(samples_)) {
        // When there is no width, nothing is selected, and the samples still get their colours.
        s->setSelected(selectedWidth_ && s->lineWidth() == *selectedWidth_);
        s->setColors(bar, primary_);
    }
}
