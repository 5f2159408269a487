/*
 * Builds and drives the database administration page, a scrolling column of cards for exact
 * duplicates, name groups, position groups, orphaned files, backup and an about panel. Each
 * database job goes through CleanupTask::run on a worker and reports back on this page's thread,
 * where it stores counts or the file list and calls setStatus or refresh_. Most jobs share one
 * processing_ flag: the starter returns early while it is set and sets it before launching, and
 * the completion clears it. Loading a review uses its own loadingReview_ flag instead. refresh_ is
 * the one place that derives visibility, texts, colours and enabled states from the stored
 * optionals, so each change of state ends in a call to it.
 */
#include "screens/desktop/database_admin/database_admin_screen.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "screens/desktop/database_admin/admin_dialogs.h"
#include "widgets/desktop/dialogs.h"
#include "screens/desktop/database_admin/cleanup_task.h"
#include "screens/desktop/database_admin/duplicate_group_card.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/busy_focus.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/spinner.h"

namespace {

const QString kAdminIcon = QStringLiteral("admin_panel_settings");

// Sets the property that the style sheet selects on, then unpolishes and repolishes so the new
// rules apply at once, because changing a dynamic property alone does not restyle a widget that
// has already been polished.
void setVariant(QWidget *w, const char *variant) {
    w->setProperty("variant", QString::fromLatin1(variant));
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// Gives a word-wrapped label at a pixel size and weight, named so that style rules and lookups can
// find it.
QLabel *wrapped(QWidget *parent, int px, const QString &objectName, QFont::Weight weight = QFont::Normal) {
    QLabel *l = plainLabel(parent, px, weight);
    l->setObjectName(objectName);
    l->setWordWrap(true);
    return l;
}

}  // namespace

DatabaseAdminScreen::DatabaseAdminScreen(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("databaseAdminScreen"));
    // The cards below are all created as children of the column layout's parent widget, so they
    // scroll together inside the centred column.
    QVBoxLayout *column = centredScrollColumn(this, QStringLiteral("dbAdmin"), kColumnWidth, 16);
    QWidget *columnWidget = column->parentWidget();

    // 1. Icon and title.
    auto *head = new QHBoxLayout();
    head->setSpacing(12);
    // The stretches on both sides centre the icon and title as one group.
    head->addStretch(1);
    titleIcon_ = new QLabel(columnWidget);
    titleIcon_->setFixedSize(32, 32);
    title_ = plainLabel(columnWidget, 22, QFont::Bold);
    title_->setObjectName(QStringLiteral("dbAdminTitle"));
    title_->setWordWrap(true);  // at a large font size a long title takes two lines
    head->addWidget(titleIcon_);
    head->addWidget(title_);
    head->addStretch(1);
    column->addLayout(head);

    // 2. Exact duplicates and photo rows.
    QVBoxLayout *l = nullptr;
    // card_ hands back the card's inner layout through l, and every section below reuses l for its
    // own card.
    duplicatesCard_ = card_(column, QStringLiteral("duplicatesCard"), &l);
    duplicatesHeading_ = heading_(l, duplicatesCard_, QStringLiteral("duplicatesHeading"));
    spinner_ = new Spinner(duplicatesCard_, 32);
    spinner_->setObjectName(QStringLiteral("dbAdminSpinner"));
    l->addWidget(spinner_, 0, Qt::AlignHCenter);
    statusLabel_ = wrapped(duplicatesCard_, 14, QStringLiteral("statusText"), QFont::Medium);
    l->addWidget(statusLabel_);
    duplicateButtons_ = new QWidget(duplicatesCard_);
    auto *buttons = new QHBoxLayout(duplicateButtons_);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    checkAgainButton_ = button_(duplicateButtons_, QStringLiteral("checkAgainButton"), "tonal");
    // The remove button gets no variant, so paintButton alone gives it its red fill.
    removeButton_ = button_(duplicateButtons_, QStringLiteral("removeButton"), nullptr);
    AdminDialogs::paintButton(removeButton_, AdminDialogs::kRed);
    buttons->addWidget(checkAgainButton_);
    buttons->addWidget(removeButton_);
    buttons->addStretch(1);
    l->addWidget(duplicateButtons_);
    connect(checkAgainButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::checkDuplicates);
    connect(removeButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::removeDuplicates);

    // 3. Name groups.
    smartCard_ = card_(column, QStringLiteral("smartDuplicatesCard"), &l);
    smartHeading_ = heading_(l, smartCard_, QStringLiteral("smartHeading"));
    smartLine_ = wrapped(smartCard_, 14, QStringLiteral("smartLine"));
    l->addWidget(smartLine_);
    reviewSmartButton_ = button_(smartCard_, QStringLiteral("reviewSmartButton"), "tonal");
    l->addWidget(reviewSmartButton_, 0, Qt::AlignLeft);
    // Calling with no loader makes showDuplicateReview fall back to name groups.
    connect(reviewSmartButton_, &QPushButton::clicked, this, [this] { showDuplicateReview(); });

    // 4. Position groups.
    gpsCard_ = card_(column, QStringLiteral("gpsDuplicatesCard"), &l);
    gpsHeading_ = heading_(l, gpsCard_, QStringLiteral("gpsHeading"));
    gpsLine_ = wrapped(gpsCard_, 14, QStringLiteral("gpsLine"));
    l->addWidget(gpsLine_);
    reviewGpsButton_ = button_(gpsCard_, QStringLiteral("reviewGpsButton"), "tonal");
    l->addWidget(reviewGpsButton_, 0, Qt::AlignLeft);
    // Position groups pass their own loader, and the rest of the review path is shared with name
    // groups.
    connect(reviewGpsButton_, &QPushButton::clicked, this,
            [this] { showDuplicateReview([](DatabaseCleanup &c) { return c.findGpsDuplicateGroups(); }); });

    // 5. Orphaned files.
    orphanCard_ = card_(column, QStringLiteral("orphanedFilesCard"), &l);
    orphanHeading_ = heading_(l, orphanCard_, QStringLiteral("orphanedFilesHeading"));
    orphanDesc_ = wrapped(orphanCard_, 13, QStringLiteral("orphanedFilesDesc"));
    orphanFound_ = wrapped(orphanCard_, 14, QStringLiteral("orphanedFilesFound"), QFont::Medium);
    orphanExamples_ = wrapped(orphanCard_, 13, QStringLiteral("orphanedFilesExamples"));
    for (QLabel *label : {orphanDesc_, orphanFound_, orphanExamples_})
        l->addWidget(label);
    // The buttons go on as many rows as their texts need at the font size.
    auto *fileButtons = new FlowLayout(nullptr, 8, 8);
    scanButton_ = button_(orphanCard_, QStringLiteral("scanOrphanedFilesButton"), "tonal");
    deleteFilesButton_ = button_(orphanCard_, QStringLiteral("deleteOrphanedFilesButton"), nullptr);
    AdminDialogs::paintButton(deleteFilesButton_, AdminDialogs::kOrange);
    fileButtons->addWidget(scanButton_);
    fileButtons->addWidget(deleteFilesButton_);
    l->addLayout(fileButtons);
    connect(scanButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::loadOrphanedPhotoFiles);
    connect(deleteFilesButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::deleteOrphanedPhotoFiles);

    // 6. Backup and restore.
    backupCard_ = card_(column, QStringLiteral("backupCard"), &l);
    backupHeading_ = heading_(l, backupCard_, QStringLiteral("backupHeading"));
    backupDesc_ = wrapped(backupCard_, 13, QStringLiteral("backupDescription"));
    l->addWidget(backupDesc_);
    auto *backupButtons = new FlowLayout(nullptr, 8, 8);
    createBackupButton_ = button_(backupCard_, QStringLiteral("createBackupButton"), "filled");
    restoreBackupButton_ = button_(backupCard_, QStringLiteral("restoreBackupButton"), "tonal");
    backupButtons->addWidget(createBackupButton_);
    backupButtons->addWidget(restoreBackupButton_);
    l->addLayout(backupButtons);
    connect(createBackupButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::startBackup);
    connect(restoreBackupButton_, &QPushButton::clicked, this, &DatabaseAdminScreen::startRestore);

    // 7. About duplicates.
    aboutPanel_ = card_(column, QStringLiteral("aboutPanel"), &l);
    aboutHeading_ = wrapped(aboutPanel_, 14, QStringLiteral("aboutHeading"), QFont::Bold);
    aboutText_ = wrapped(aboutPanel_, 13, QStringLiteral("aboutText"));
    l->addWidget(aboutHeading_);
    l->addWidget(aboutText_);
    column->addStretch(1);
    BusyFocus::keep(this, {checkAgainButton_, removeButton_, reviewSmartButton_, reviewGpsButton_, scanButton_,
                           deleteFilesButton_, createBackupButton_, restoreBackupButton_});

    // Language and theme changes rerun the text pass and the style pass. Both end in refresh_, and
    // calling both once here fills the page in before it is first shown.
    connect(context_, &AppContext::languageChanged, this, &DatabaseAdminScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &DatabaseAdminScreen::restyle);
    retranslate();
    restyle();
}

// Running workers keep their own connections and finish on their own; their watchers die with
// the page, so nothing they yield reaches it.
DatabaseAdminScreen::~DatabaseAdminScreen() {
    // A running restore must end its bracket on the provider before the page goes.
    restoreFuture_.waitForFinished();
    // review_ is parented to the window rather than the page, so it would outlive the page. It is
    // deleted here when it still exists.
    if (review_)
        delete review_.data();
}

QWidget *DatabaseAdminScreen::card_(QVBoxLayout *column, const QString &objectName, QVBoxLayout **layout) {
    // WA_StyledBackground lets the background rule that restyle sets on the card, keyed to its
    // objectName, paint the card's rectangle.
    auto *card = new QFrame(column->parentWidget());
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    auto *inner = new QVBoxLayout(card);
    inner->setContentsMargins(16, 16, 16, 16);
    inner->setSpacing(10);
    column->addWidget(card);
    *layout = inner;
    return card;
}

QLabel *DatabaseAdminScreen::heading_(QVBoxLayout *layout, QWidget *parent, const QString &objectName) {
    QLabel *l = wrapped(parent, 17, objectName, QFont::Bold);
    layout->addWidget(l);
    return l;
}

QPushButton *DatabaseAdminScreen::button_(QWidget *parent, const QString &objectName, const char *variant) {
    auto *b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setAutoDefault(false);
    b->setMinimumHeight(40);
    // TypeScale::font sets the 14px medium text on each action button.
    b->setFont(TypeScale::font(b->font(), 14, QFont::Medium));
    if (variant)
        setVariant(b, variant);
    return b;
}

void DatabaseAdminScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    title_->setText(t.dbAdminTitle());
    duplicatesHeading_->setText(t.dbAdminDuplicateRecords());
    // literal keeps an ampersand in a translated text visible instead of letting it turn the next
    // letter into a shortcut.
    checkAgainButton_->setText(AdminDialogs::literal(t.dbAdminCheckAgain()));
    removeButton_->setText(AdminDialogs::literal(t.dbAdminRemove()));
    smartHeading_->setText(t.dbAdminSmartDuplicates());
    gpsHeading_->setText(t.dbAdminGpsDuplicates());
    reviewSmartButton_->setText(AdminDialogs::literal(t.dbAdminReviewMerge()));
    reviewGpsButton_->setText(AdminDialogs::literal(t.dbAdminReviewMerge()));
    // The two review buttons show the same text, so their accessible names put each card's heading
    // in front to tell them apart.
    reviewSmartButton_->setAccessibleName(t.dbAdminSmartDuplicates() + QStringLiteral(": ") + t.dbAdminReviewMerge());
    reviewGpsButton_->setAccessibleName(t.dbAdminGpsDuplicates() + QStringLiteral(": ") + t.dbAdminReviewMerge());
    orphanHeading_->setText(t.dbAdminOrphanedFiles());
    orphanDesc_->setText(t.dbAdminOrphanedFilesDesc());
    scanButton_->setText(AdminDialogs::literal(t.dbAdminScanOrphanedFiles()));
    deleteFilesButton_->setText(AdminDialogs::literal(t.desktopDetailDeleteConfirm()));
    deleteFilesButton_->setAccessibleName(t.dbAdminOrphanedFiles() + QStringLiteral(": ") + t.desktopDetailDeleteConfirm());
    backupHeading_->setText(t.dbAdminBackupTitle());
    backupDesc_->setText(t.dbAdminBackupDescription());
    createBackupButton_->setText(AdminDialogs::literal(t.dbAdminCreateBackup()));
    restoreBackupButton_->setText(AdminDialogs::literal(t.dbAdminRestoreBackup()));
    aboutHeading_->setText(t.dbAdminAboutDuplicates());
    aboutText_->setText(t.dbAdminAboutText());
    // The count lines and status are built from translated texts, so they are rebuilt here too.
    refresh_();
}

void DatabaseAdminScreen::restyle() {
    const ShellColors &c = context_->colors();
    titleIcon_->setPixmap(ShellIcons::pixmap(kAdminIcon, 32, c.primary));
    const QString cardStyle = QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; border-radius: 12px; }");
    for (QWidget *card : {duplicatesCard_, smartCard_, gpsCard_, orphanCard_, backupCard_})
        card->setStyleSheet(cardStyle.arg(card->objectName(), c.sectionCard().name(), c.sectionBorder().name()));
    QColor infoFill = c.primaryContainer;
    // The panel uses the fill as its border as well, so it reads as a tinted block with no visible
    // outline.
    aboutPanel_->setStyleSheet(cardStyle.arg(aboutPanel_->objectName(), infoFill.name(), infoFill.name()));
    for (QLabel *h : {title_, duplicatesHeading_, smartHeading_, gpsHeading_, orphanHeading_, backupHeading_})
        setTextColor(h, c.onSurface);
    for (QLabel *text : {smartLine_, gpsLine_, backupDesc_, orphanDesc_, orphanExamples_})
        setTextColor(text, c.onSurfaceVariant);
    setTextColor(aboutHeading_, c.onPrimaryContainer);
    setTextColor(aboutText_, c.onPrimaryContainer);
    refresh_();
}

void DatabaseAdminScreen::refresh_() {
    const AppLocalizations &t = context_->l10n();
    // A count not yet checked counts as zero, so before the first check finishes the page looks
    // clean.
    const qint64 exact = duplicateCount_.value_or(0);
    const qint64 photos = duplicatePhotoCount_.value_or(0);
    const qint64 orphans = orphanedPhotoCount_.value_or(0);
    // For example, 0 exact duplicates, 0 photo duplicates and 2 orphaned photos make clean false,
    // so the status is orange and the remove button shows.
    const bool clean = exact == 0 && photos == 0 && orphans == 0;

    spinner_->setVisible(processing_);
    // The status is hidden while a job runs, even when status_ holds text, and the spinner takes
    // its place.
    statusLabel_->setVisible(!processing_ && status_.has_value());
    statusLabel_->setText(status_.value_or(QString()));
    setTextColor(statusLabel_, clean ? AdminDialogs::kGreen : AdminDialogs::kOrange);
    duplicateButtons_->setVisible(!processing_);
    removeButton_->setVisible(!clean);

    // The card's visibility follows smartDuplicateCount_, while the number in its line is
    // smartGroupCount_.
    smartCard_->setVisible(!processing_ && smartDuplicateCount_.value_or(0) > 0);
    smartLine_->setText(t.dbAdminSmartDuplicatesFound(smartGroupCount_.value_or(0)));
    gpsCard_->setVisible(!processing_ && gpsDuplicateCount_.value_or(0) > 0);
    gpsLine_->setText(t.dbAdminGpsDuplicatesFound(gpsDuplicateCount_.value_or(0)));
    // Only loadingReview_ disables these buttons, and showDuplicateReview also refuses while a
    // review dialog is open.
    reviewSmartButton_->setEnabled(!loadingReview_);
    reviewGpsButton_->setEnabled(!loadingReview_);

    const bool scanned = orphanedFiles_.has_value();
    // nullopt means no scan has run, which hides the found line. An empty list means a scan found
    // nothing, shown in green.
    const qsizetype files = scanned ? orphanedFiles_->size() : 0;
    orphanFound_->setVisible(scanned);
    orphanFound_->setText(t.dbAdminOrphanedFilesFound(files));
    setTextColor(orphanFound_, files == 0 ? AdminDialogs::kGreen : AdminDialogs::kOrange);
    orphanExamples_->setVisible(files > 0);
    if (files > 0) {
        QStringList names;
        // At most the first three file names are shown; with two files, mid(0, 3) yields both.
        for (const QString &path : orphanedFiles_->mid(0, 3))
            names << QFileInfo(path).fileName();
        orphanExamples_->setText(t.dbAdminOrphanedFilesExamples(names.join(QStringLiteral(", "))));
    }
    deleteFilesButton_->setVisible(files > 0);
    // Off while anything runs: a scan ending during a merge would otherwise clear the one flag.
    scanButton_->setEnabled(!processing_);
    deleteFilesButton_->setEnabled(!processing_);
    createBackupButton_->setEnabled(!processing_);
    restoreBackupButton_->setEnabled(!processing_);
}

// Unlike the direct writes to processing_ elsewhere, this repaints at once.
void DatabaseAdminScreen::setProcessing(bool processing) {
    processing_ = processing;
    refresh_();
}

void DatabaseAdminScreen::setStatus(const std::optional<QString> &status) {
    status_ = status;
    refresh_();
}

void DatabaseAdminScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Only the first show starts a check. Later shows keep the last results until Check again is
    // pressed.
    if (checkedOnce_)
        return;
    checkedOnce_ = true;
    // After the first frame, so the page shows at once.
    QTimer::singleShot(0, this, &DatabaseAdminScreen::checkDuplicates);
}

void DatabaseAdminScreen::reloadFinds_() {
    try {
        // Runs on the page's thread against the provider's shared database after a clean-up has
        // changed finds. A failure is only logged, because the clean-up itself has already
        // succeeded.
        context_->findsProvider()->loadFinds(*context_->databaseProvider()->database());
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("Reloading finds failed: ") + CleanupTask::errorText(e);
    }
}

// ---- check ----

void DatabaseAdminScreen::checkDuplicates() {
    if (processing_)
        return;
    processing_ = true;
    // Clearing the old status and refreshing makes the spinner replace the previous result while
    // the worker counts.
    status_.reset();
    refresh_();
    CleanupTask::run<Counts>(
        this, context_->databaseProvider(),
        [](DatabaseCleanup &c) {
            Counts n;
            n.duplicates = c.countDuplicates();
            n.duplicatePhotos = c.countDuplicatePhotos();
            n.orphanedPhotos = c.countOrphanedPhotos();
            const DatabaseCleanup::SmartCounts smart = c.countSmartDuplicateGroups();
            n.smartSurplus = smart.surplus;
            n.smartGroups = smart.groups;
            n.gpsSurplus = c.countGpsDuplicates();
            return n;
        },
        [this](const CleanupOutcome<Counts> &outcome) {
            const AppLocalizations &t = context_->l10n();
            // The flag is cleared before setStatus, so the refresh it triggers shows the result
            // and not the spinner.
            processing_ = false;
            if (!outcome.ok()) {
                setStatus(t.dbAdminError(outcome.errorText));
                return;
            }
            const Counts &n = *outcome.value;
            duplicateCount_ = n.duplicates;
            duplicatePhotoCount_ = n.duplicatePhotos;
            orphanedPhotoCount_ = n.orphanedPhotos;
            smartDuplicateCount_ = n.smartSurplus;
            smartGroupCount_ = n.smartGroups;
            gpsDuplicateCount_ = n.gpsSurplus;
            // For example, 2 duplicate finds and 1 orphaned photo give two phrases joined by a
            // comma inside dbAdminFoundDuplicates. With none of the three, the status is
            // dbAdminNoDuplicates.
            QStringList found;
            if (n.duplicates > 0)
                found << t.dbAdminDuplicateFinds(n.duplicates);
            if (n.duplicatePhotos > 0)
                found << t.dbAdminDuplicatePhotos(n.duplicatePhotos);
            if (n.orphanedPhotos > 0)
                found << t.dbAdminOrphanedPhotos(n.orphanedPhotos);
            setStatus(found.isEmpty() ? t.dbAdminNoDuplicates()
                                      : t.dbAdminFoundDuplicates(found.join(QStringLiteral(", "))));
        });
}

// ---- remove ----

void DatabaseAdminScreen::removeDuplicates() {
    if (processing_)
        return;
    const AppLocalizations &t = context_->l10n();
    // The message quotes the last checked counts, and each count shows as zero if no check has
    // finished.
    QDialog *dialog = confirmationDialog(
        this, QStringLiteral("removeDuplicatesDialog"), t.dbAdminRemoveTitle(),
        t.dbAdminRemoveMessage(duplicateCount_.value_or(0), duplicatePhotoCount_.value_or(0), orphanedPhotoCount_.value_or(0)),
        QString(), t.desktopDetailCancel(), t.dbAdminRemove(), AdminDialogs::kRed);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        // processing_ is checked again at the answer because a job may have started while the
        // dialog was open.
        if (result != QDialog::Accepted || processing_)
            return;
        processing_ = true;
        status_.reset();
        refresh_();
        CleanupTask::run<Removed>(
            this, context_->databaseProvider(),
            [](DatabaseCleanup &c) {
                Removed r;
                r.finds = c.removeDuplicates();
                r.photos = c.removeDuplicatePhotos();
                r.orphans = c.removeOrphanedPhotos();
                return r;
            },
            [this](const CleanupOutcome<Removed> &outcome) {
                const AppLocalizations &t = context_->l10n();
                processing_ = false;
                if (!outcome.ok()) {
                    setStatus(t.dbAdminError(outcome.errorText));
                    return;
                }
                // Only the three counts that this removal covers are zeroed, and no new check
                // runs. The name and position counts keep their last values.
                reloadFinds_();
                duplicateCount_ = 0;
                duplicatePhotoCount_ = 0;
                orphanedPhotoCount_ = 0;
                const Removed &r = *outcome.value;
                const QString text = t.dbAdminSuccess(r.finds, r.photos, r.orphans);
                setStatus(text);
                if (MessageBar *bar = context_->messageBar())
                    bar->success(text);
            });
    });
    dialog->open();
}

// ---- review and merge ----

void DatabaseAdminScreen::showDuplicateReview(const GroupLoader &loader) {
    if (loadingReview_ || review_)
        return;
    loadingReview_ = true;
    refresh_();
    // With no loader, name groups are loaded. The chosen loader is captured by copy into the
    // worker.
    const GroupLoader load = loader ? loader : GroupLoader([](DatabaseCleanup &c) { return c.findSmartDuplicateGroups(); });
    CleanupTask::run<QList<ReviewGroup>>(
        this, context_->databaseProvider(),
        [load](DatabaseCleanup &c) {
            QList<ReviewGroup> groups;
            // getDuplicateGroupDetails is called once per group, inside the same worker pass and
            // over the same DatabaseCleanup.
            for (const DuplicateGroup &g : load(c))
                groups.append({g, c.getDuplicateGroupDetails(g.findIds)});
            return groups;
        },
        [this](const CleanupOutcome<QList<ReviewGroup>> &outcome) {
            // loadingReview_ is cleared on both paths. An empty list opens nothing and shows no
            // status.
            loadingReview_ = false;
            refresh_();
            if (!outcome.ok()) {
                setStatus(context_->l10n().dbAdminError(outcome.errorText));
                return;
            }
            if (!outcome.value->isEmpty())
                openReview_(*outcome.value);
        });
}

void DatabaseAdminScreen::openReview_(const QList<ReviewGroup> &groups) {
    // Parented to the window, not the page. review_ is also the guard that showDuplicateReview
    // checks before loading again.
    review_ = new DuplicateReviewDialog(groups, context_->l10n(), context_->colors(), window());
    connect(review_, &DuplicateReviewDialog::deleteRequested, this, &DatabaseAdminScreen::deleteFromReview_);
    connect(review_, &DuplicateReviewDialog::mergeRequested, this, &DatabaseAdminScreen::mergeAll_);
    review_->open();
}

void DatabaseAdminScreen::deleteFromReview_(qint64 findId) {
    // The bool result only satisfies CleanupTask's value type. The completion looks only at ok().
    CleanupTask::run<bool>(
        this, context_->databaseProvider(),
        [findId](DatabaseCleanup &c) {
            c.deleteDuplicateFind(findId);
            return true;
        },
        [this, findId](const CleanupOutcome<bool> &outcome) {
            const AppLocalizations &t = context_->l10n();
            MessageBar *bar = context_->messageBar();
            if (!outcome.ok()) {
                // The find stays in the review; say why.
                if (review_)
                    review_->deleteFailed(findId);
                if (bar)
                    bar->error(t.dbAdminError(outcome.errorText));
                return;
            }
            // review_ is checked because the dialog may have closed before the worker finished.
            if (review_)
                review_->removeFind(findId);
            if (bar)
                bar->success(t.dbAdminDeleted());
        });
}

void DatabaseAdminScreen::mergeAll_(const QList<MergeChoice> &choices) {
    if (processing_)
        return;
    processing_ = true;
    status_.reset();
    refresh_();
    CleanupTask::run<Merged>(
        this, context_->databaseProvider(),
        [choices](DatabaseCleanup &c) {
            Merged m;
            for (const MergeChoice &choice : choices) {
                // keepId is dropped from the group's ids. A group left with no others, for example
                // {5} keeping 5, is skipped and not counted.
                QList<qint64> others = choice.findIds;
                others.removeAll(choice.keepId);
                if (others.isEmpty())
                    continue;
                c.mergeDuplicateGroup(choice.keepId, others);
                ++m.groups;
                // For example, keeping 5 of {5, 8, 9} merges two finds, so groups rises by 1 and
                // removedFinds by 2.
                m.removedFinds += others.size();
            }
            // The exact-duplicate, photo and orphan clean-ups then run in the same worker pass,
            // and exact duplicates add to removedFinds.
            m.removedFinds += c.removeDuplicates();
            m.photos = c.removeDuplicatePhotos();
            m.orphans = c.removeOrphanedPhotos();
            return m;
        },
        [this](const CleanupOutcome<Merged> &outcome) {
            const AppLocalizations &t = context_->l10n();
            // A failure clears the flag at once. A success keeps it set through the reload and the
            // message, until just before the check.
            if (!outcome.ok()) {
                processing_ = false;
                setStatus(t.dbAdminError(outcome.errorText));
                return;
            }
            reloadFinds_();
            const Merged &m = *outcome.value;
            QStringList lines{t.dbAdminMergeSuccess(m.groups, m.removedFinds)};
            if (m.photos > 0)
                lines << t.dbAdminDuplicatePhotos(m.photos);
            if (m.orphans > 0)
                lines << t.dbAdminOrphanedPhotos(m.orphans);
            if (MessageBar *bar = context_->messageBar())
                bar->success(lines.join(QLatin1Char('\n')));
            // The check clears the flag and refreshes every count.
            processing_ = false;
            // processing_ must already be false here, or checkDuplicates would return at its own
            // guard.
            checkDuplicates();
        });
}

// ---- orphaned files ----

void DatabaseAdminScreen::loadOrphanedPhotoFiles() {
    if (processing_)
        return;
    processing_ = true;
    // setStatus refreshes with processing_ already set, which shows the spinner and disables the
    // scan, delete and backup buttons.
    setStatus(context_->l10n().dbAdminScanningFiles());
    CleanupTask::run<QStringList>(
        this, context_->databaseProvider(), [](DatabaseCleanup &c) { return c.getOrphanedPhotoFiles(); },
        [this](const CleanupOutcome<QStringList> &outcome) {
            const AppLocalizations &t = context_->l10n();
            processing_ = false;
            if (!outcome.ok()) {
                // The same fixed text in every language.
                setStatus(QStringLiteral("Chyba: ") + outcome.errorText);
                return;
            }
            // The result is stored even when it is empty, which marks the files as scanned.
            orphanedFiles_ = *outcome.value;
            setStatus(orphanedFiles_->isEmpty() ? t.dbAdminNoOrphanedFiles()
                                                : t.dbAdminFoundOrphanedFiles(orphanedFiles_->size()));
        });
}

void DatabaseAdminScreen::deleteOrphanedPhotoFiles() {
    // Nothing happens before a scan or after a scan that found no files.
    if (processing_ || !orphanedFiles_ || orphanedFiles_->isEmpty())
        return;
    const AppLocalizations &t = context_->l10n();
    // files is a copy, so a confirmed deletion acts on exactly the list that was shown, even if a
    // rescan replaces orphanedFiles_ before the answer.
    const QStringList files = *orphanedFiles_;
    QDialog *dialog = AdminDialogs::orphanedFiles(this, t.dbAdminDeleteOrphanedTitle(),
                                                  t.dbAdminDeleteOrphanedMessage(files.size()), files,
                                                  t.desktopDetailCancel(), t.desktopDetailDeleteConfirm(), context_->colors());
    connect(dialog, &QDialog::finished, this, [this, files](int result) {
        if (result == QDialog::Accepted && !processing_)
            runOrphanedFileDeletion_(files);
    });
    dialog->open();
}

void DatabaseAdminScreen::runOrphanedFileDeletion_(const QStringList &files) {
    // There is no guard here because the answer handler checks processing_ before calling.
    processing_ = true;
    setStatus(context_->l10n().dbAdminDeletingFiles());
    CleanupTask::run<int>(
        this, context_->databaseProvider(), [files](DatabaseCleanup &c) { return c.removeOrphanedPhotoFiles(files); },
        [this](const CleanupOutcome<int> &outcome) {
            const AppLocalizations &t = context_->l10n();
            processing_ = false;
            if (!outcome.ok()) {
                setStatus(t.dbAdminDeleteFilesError(outcome.errorText));
                return;
            }
            // The old list is dropped and a fresh scan starts straight away, so processing_ is set
            // again right after it was cleared.
            orphanedFiles_.reset();
            setStatus(t.dbAdminDeletedFiles(*outcome.value));
            loadOrphanedPhotoFiles();
        });
}

// ---- backup and restore ----

