#pragma once
// The review of duplicate groups: a dialog the size of the window with an app bar (close,
// title, Merge All) over one collapsible card per group. Deleting a single find and merging are
// the page's work: the dialog confirms and asks by signal, the page answers with removeFind().
#include <QDialog>
#include <QList>

#include "database/database_cleanup.h"

class AppLocalizations;
class DuplicateGroupCard;
class QPushButton;
class QToolButton;
struct ShellColors;

struct ReviewGroup {
    DuplicateGroup group;
    QList<DuplicateFindDetail> details;
};

// One group to merge: every id of the group other than keepId goes into keepId.
struct MergeChoice {
    qint64 keepId = 0;
    QList<qint64> findIds;
};

class DuplicateReviewDialog : public QDialog {
    Q_OBJECT
public:
    DuplicateReviewDialog(const QList<ReviewGroup> &groups, const AppLocalizations &l10n, const ShellColors &colors,
                          QWidget *window);

    QList<DuplicateGroupCard *> cards() const { return cards_; }
    // The groups that have a chosen find, each with the ids still shown.
    QList<MergeChoice> mergeChoices() const;

    // After the page deleted a find; a failed delete re-enables its button.
    void removeFind(qint64 findId);
    void deleteFailed(qint64 findId);

signals:
    // After the user confirmed deleting one find.
    void deleteRequested(qint64 findId);
    // After the user confirmed Merge All; the dialog has closed.
    void mergeRequested(const QList<MergeChoice> &choices);

private:
    void confirmDelete_(qint64 findId);
    void confirmMergeAll_();

    const AppLocalizations &l10n_;
    const ShellColors &colors_;
    QList<DuplicateGroupCard *> cards_;
    QToolButton *closeButton_;
    QPushButton *mergeAllButton_;
};
