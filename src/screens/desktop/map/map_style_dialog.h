#pragma once
// The style dialog of a track (palette and line widths) or the colour dialog of an area (palette
// only). There is no cancel: each tap is handed on at once and saved by the caller; its close
// button, Escape or a click outside closes it. It is a window of its own (screen readers list
// it and hear it activated), not a popup; popUp() shows it and gives it the keyboard.
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class AppLocalizations;
class SwatchButton;
class WidthSampleButton;
struct ShellColors;

class MapStyleDialog : public QDialog {
    Q_OBJECT
public:
    // The 16 colour texts both dialogs offer, and the four line widths of the track dialog.
    static const QStringList &paletteTexts();
    static const QList<double> &lineWidths();

    // A track's dialog when width is set, an area's otherwise. fallback: the colour of a text
    // that does not read (deep orange for tracks, green for areas).
    MapStyleDialog(const QString &title, const QString &colorText, std::optional<double> width,
                   const QColor &fallback, const ShellColors &colors, const AppLocalizations &l10n,
                   QWidget *parent = nullptr);

    // The palette colour's name in the interface's language ("Red" for "#F44336").
    static QString paletteName(const AppLocalizations &l10n, int index);

    // Shows it centred on `over` (its parent when null), active, with the focus on the chosen
    // swatch (the first when none is).
    void popUp(QWidget *over = nullptr);

    QString selectedColor() const { return selectedColor_; }
    std::optional<double> selectedWidth() const { return selectedWidth_; }
    QList<SwatchButton *> swatches() const { return swatches_; }
    QList<WidthSampleButton *> widthSamples() const { return samples_; }

signals:
    void colorChosen(const QString &colorText);
    void widthChosen(double width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh_();

    QString selectedColor_;
    std::optional<double> selectedWidth_;
    QColor fallback_;
    QColor primary_;
    QList<SwatchButton *> swatches_;
    QList<WidthSampleButton *> samples_;
};
