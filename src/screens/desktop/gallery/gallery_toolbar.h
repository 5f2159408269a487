#pragma once
// The gallery's toolbar: the photo counter, the four type filter pills, and at the far end the
// column buttons around the column count and the refresh button.
#include <QWidget>
#include <optional>

class AppLocalizations;
class FilterPill;
class QLabel;
class QToolButton;
struct ShellColors;

class GalleryToolbar : public QWidget {
    Q_OBJECT
public:
    explicit GalleryToolbar(QWidget *parent = nullptr);

    // What the toolbar shows: counts (total < 0: not known yet, no counter), the filter and the
    // column count.
    // columnsName: what the column count is called ("Columns: 5").
    void display(int filtered, int total, const std::optional<QString> &filter, int columns,
                 const QString &columnsName, int minColumns, int maxColumns);
    void retranslate(const AppLocalizations &l10n);
    void restyle(const ShellColors &colors);

    QLabel *counter() const { return counter_; }

signals:
    void filterChosen(const std::optional<QString> &type);
    // +1: more columns (smaller thumbnails); -1: fewer.
    void columnStep(int step);
    void refreshRequested();

private:
    void updateCounter_();

    QLabel *counter_;
    FilterPill *all_;
    FilterPill *field_;
    FilterPill *cleaned_;
    FilterPill *home_;
    QToolButton *less_;
    QLabel *count_;
    QToolButton *more_;
    QToolButton *refresh_;
    QString countNoun_;
    int filtered_ = 0;
    int total_ = 0;
    bool filteredView_ = false;
};
