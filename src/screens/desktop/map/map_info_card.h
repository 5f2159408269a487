#pragma once
// The card of the selected find, 300 px wide at the map's top right: name and close button,
// then material, condition, depth (when set), locality (when set) and GPS, and "Open detail".
#include "database/tables/find.h"

#include <QFrame>

class AppLocalizations;
class ElidedLabel;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
struct ShellColors;

class MapInfoCard : public QFrame {
    Q_OBJECT
public:
    explicit MapInfoCard(QWidget *parent = nullptr);
    void showFind(const Find &find, const AppLocalizations &l10n, const ShellColors &colors);
    const Find &find() const { return find_; }
    // "Material: Bronz" and so on, as shown (value unelided).
    QStringList rowTexts() const;
    QLabel *nameLabel() const { return name_; }

signals:
    void closeRequested();
    void openDetailRequested();

private:
    struct InfoRow {
        QWidget *box;
        QLabel *icon;
        QLabel *label;
        ElidedLabel *value;
        QString fullValue;
    };
    InfoRow &row_(int i);

    Find find_;
    QLabel *name_;
    QToolButton *close_;
    QFrame *divider_;
    QVBoxLayout *rowsColumn_;
    QList<InfoRow> rows_;
    int shownRows_ = 0;
    QPushButton *open_;
};
