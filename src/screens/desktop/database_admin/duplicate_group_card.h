#pragma once
// One group of the duplicate review: a header button (count badge, key, records) that opens
// and closes the list of the group's finds. Each find is a row with a radio mark that makes it
// the one kept; the others carry a delete button while more than one find shows.
// The choice lives in this card alone (its own QButtonGroup), so two groups with the same key
// never share it.
#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <optional>

#include "database/database_cleanup.h"

class AppLocalizations;
class QButtonGroup;
class QLabel;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
struct ShellColors;

// The card's header: a button whose content is made of child labels.
class GroupHeaderButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit GroupHeaderButton(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class DuplicateGroupCard : public QFrame {
    Q_OBJECT
public:
    DuplicateGroupCard(const DuplicateGroup &group, const QList<DuplicateFindDetail> &details,
                       const AppLocalizations &l10n, const ShellColors &colors, QWidget *parent = nullptr);

    // The group with the ids of the finds still shown (its count stays as loaded).
    const DuplicateGroup &group() const { return group_; }
    const QList<DuplicateFindDetail> &details() const { return details_; }
    std::optional<qint64> chosenId() const { return chosen_; }
    void choose(qint64 findId);
    // Drops a deleted find from the rows and from the group's ids.
    void removeFind(qint64 findId);
    void setDeleteEnabled(qint64 findId, bool enabled);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    GroupHeaderButton *header() const { return header_; }

    // Material | d.M.yyyy | GPS: lat, lon | n photos [| notes cut to 40 characters].
    static QString detailLine(const AppLocalizations &l10n, const DuplicateFindDetail &detail);
    // The first 40 UTF-16 units and "..." when longer; a surrogate pair is never split.
    static QString cutNotes(const QString &notes);

signals:
    void deleteRequested(qint64 findId);

private:
    struct FindRow {
        qint64 id;
        QWidget *widget;
        QRadioButton *radio;
        QLabel *keep;
        QLabel *line;
        QToolButton *deleteButton;
    };
    void addRow_(const DuplicateFindDetail &detail, const AppLocalizations &l10n);
    void refreshRows_();

    const ShellColors &colors_;
    DuplicateGroup group_;
    QList<DuplicateFindDetail> details_;
    std::optional<qint64> chosen_;
    GroupHeaderButton *header_;
    QLabel *expandIcon_;
    QWidget *body_;
    QVBoxLayout *bodyLayout_;
    QButtonGroup *choice_;
    QList<FindRow> rows_;
};
