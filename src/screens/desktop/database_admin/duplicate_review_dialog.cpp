/*
 * Shows the duplicate review as a window-sized dialog with one DuplicateGroupCard per group inside
 * a scroll area. A card's delete request and the Merge All button each open a confirmation dialog
 * first; only an accepted confirmation turns into the dialog's deleteRequested or mergeRequested
 * signal for the page. The page then calls removeFind() or deleteFailed(), which are passed on to
 * the cards. Merge choices are read from each card's current chosen id and remaining ids.
 */
#include "screens/desktop/database_admin/duplicate_review_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "screens/desktop/database_admin/admin_dialogs.h"
#include "widgets/desktop/dialogs.h"
#include "screens/desktop/database_admin/duplicate_group_card.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

DuplicateReviewDialog::DuplicateReviewDialog(const QList<ReviewGroup> &groups, const AppLocalizations &l10n,
                                             const ShellColors &colors, QWidget *window)
    : QDialog(window), l10n_(l10n), colors_(colors) {
    setObjectName(QStringLiteral("duplicateReviewDialog"));
    setWindowTitle(l10n.dbAdminReviewTitle());
    // Window-modal and deleted on close, so the page must hold it through a guarded pointer; it
    // covers the top-level window at the same size and position.
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    if (window) {
        resize(window->window()->size());
        move(window->window()->geometry().topLeft());
    }

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *appBar = new QWidget(this);
    appBar->setObjectName(QStringLiteral("reviewAppBar"));
    appBar->setAttribute(Qt::WA_StyledBackground);
    appBar->setStyleSheet(QStringLiteral("#reviewAppBar { background-color: %1; border-bottom: 1px solid %2; }")
                              .arg(colors.headerBar().name(), colors.sectionBorder().name()));
    auto *bar = new QHBoxLayout(appBar);
    bar->setContentsMargins(8, 8, 16, 8);
    bar->setSpacing(8);
    closeButton_ = new QToolButton(appBar);
    closeButton_->setObjectName(QStringLiteral("reviewCloseButton"));
    closeButton_->setProperty("variant", QStringLiteral("icon"));
    closeButton_->setIcon(ShellIcons::icon(QStringLiteral("close"), 24, colors.onSurface));
    closeButton_->setIconSize(QSize(24, 24));
    closeButton_->setToolTip(l10n.desktopDetailPhotoClose());
    closeButton_->setAccessibleName(l10n.desktopDetailPhotoClose());
    connect(closeButton_, &QToolButton::clicked, this, &QDialog::reject);
    bar->addWidget(closeButton_);
    QLabel *title = plainLabel(appBar, 20, QFont::Medium);
    title->setObjectName(QStringLiteral("reviewTitle"));
    title->setText(l10n.dbAdminReviewTitle());
    setTextColor(title, colors.onSurface);
    bar->addWidget(title, 1);
    mergeAllButton_ = new QPushButton(AdminDialogs::literal(l10n.dbAdminMergeAll()), appBar);
    mergeAllButton_->setObjectName(QStringLiteral("mergeAllButton"));
    // Not auto-default, so the button does not become the default button when it gets focus, and
    // pressing Return with it focused does not set off the merge confirmation that way.
    mergeAllButton_->setAutoDefault(false);
    mergeAllButton_->setProperty("variant", QStringLiteral("filled"));
    mergeAllButton_->setIcon(ShellIcons::icon(QStringLiteral("merge_type"), 18, colors.onPrimary));
    connect(mergeAllButton_, &QPushButton::clicked, this, &DuplicateReviewDialog::confirmMergeAll_);
    bar->addWidget(mergeAllButton_);
    outer->addWidget(appBar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reviewScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    for (const ReviewGroup &g : groups) {
        auto *card = new DuplicateGroupCard(g.group, g.details, l10n, colors, content);
        connect(card, &DuplicateGroupCard::deleteRequested, this, &DuplicateReviewDialog::confirmDelete_);
        column->addWidget(card);
        cards_.append(card);
    }
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    // Focus goes to the first header, so the keyboard can expand groups at once.
    if (!cards_.isEmpty())
        cards_.first()->header()->setFocus();
}

// A card with no chosen find, which happens only when it has no finds left, adds no entry; each
// entry holds only the ids the card still shows.
QList<MergeChoice> DuplicateReviewDialog::mergeChoices() const {
    QList<MergeChoice> choices;
    for (const DuplicateGroupCard *card : cards_)
        if (card->chosenId())
            choices.append({*card->chosenId(), card->group().findIds});
    return choices;
}

// Only cards whose current ids contain the find are changed.
void DuplicateReviewDialog::removeFind(qint64 findId) {
    for (DuplicateGroupCard *card : cards_)
        if (card->group().findIds.contains(findId))
            card->removeFind(findId);
}

// Sent to every card; setDeleteEnabled does nothing on cards that have no row for the id.
void DuplicateReviewDialog::deleteFailed(qint64 findId) {
    for (DuplicateGroupCard *card : cards_)
        card->setDeleteEnabled(findId, true);
}

void DuplicateReviewDialog::confirmDelete_(qint64 findId) {
    QDialog *dialog = confirmationDialog(this, QStringLiteral("deleteFindDialog"), l10n_.desktopDetailDeleteTitle(),
                                        l10n_.dbAdminDeleteSingle(), QString(), l10n_.desktopDetailCancel(),
                                        l10n_.desktopDetailDeleteConfirm(), AdminDialogs::kRed);
    // The guard drops a confirmation that finishes after this dialog has been destroyed.
    QPointer<DuplicateReviewDialog> self(this);
    connect(dialog, &QDialog::finished, this, [self, findId](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        // Every card's button for this find is disabled before the request goes out, so it cannot
        // be requested twice while the page works; removeFind() or deleteFailed() later settles
        // the row.
        for (DuplicateGroupCard *card : self->cards_)
            card->setDeleteEnabled(findId, false);
        emit self->deleteRequested(findId);
    });
    dialog->open();
}

void DuplicateReviewDialog::confirmMergeAll_() {
    QDialog *dialog = confirmationDialog(this, QStringLiteral("mergeAllDialog"), l10n_.dbAdminMergeAll(),
                                        l10n_.dbAdminMergeConfirm(cards_.size()), QString(), l10n_.desktopDetailCancel(),
                                        l10n_.dbAdminMergeAll(), colors_.primary);
    QPointer<DuplicateReviewDialog> self(this);
    connect(dialog, &QDialog::finished, this, [self](int result) {
        if (!self || result != QDialog::Accepted)
            return;
        // The choices are read before accept(), which closes the dialog and, with
        // WA_DeleteOnClose, schedules its deletion; the signal is then emitted from a dialog that
        // has already closed.
        const QList<MergeChoice> choices = self->mergeChoices();
        self->accept();
        emit self->mergeRequested(choices);
    });
    dialog->open();
}
