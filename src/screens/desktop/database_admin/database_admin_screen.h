#pragma once
// Page 7: counts and removes duplicate finds, duplicate and orphaned photo rows, reviews and
// merges groups of similar finds, finds and deletes orphaned photo files, and holds the backup
// card.
//
// Every clean-up step runs on a worker over its own AppDatabase; the page keeps painting and
// shows its processing state. One processing flag guards all actions (clean-up, backup and
// restore alike); results arriving after the page is gone are dropped with their watchers.
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "screens/desktop/database_admin/duplicate_review_dialog.h"

class AppContext;
class DatabaseCleanup;
class ProgressDialog;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RestoreFileOps;
class Spinner;

class DatabaseAdminScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumnWidth = 600;
    using GroupLoader = std::function<QList<DuplicateGroup>(DatabaseCleanup &)>;

    explicit DatabaseAdminScreen(AppContext *context, QWidget *parent = nullptr);
    ~DatabaseAdminScreen() override;

    bool isProcessing() const { return processing_; }
    const std::optional<QString> &statusMessage() const { return status_; }
    const std::optional<QStringList> &orphanedFiles() const { return orphanedFiles_; }
    // The open review, while one shows.
    DuplicateReviewDialog *reviewDialog() const { return review_; }
    // The dialog after a successful restore, while it shows.
    QDialog *restoreSuccessDialog() const { return restoreSuccess_; }
    bool isRestoring() const { return restoreFuture_.isRunning(); }
    // The file operations of the restore's swap (tests hold a restore part-way); null: the standard ones.
    void setRestoreFileOps(RestoreFileOps *ops) { restoreFileOps_ = ops; }

public slots:
    void checkDuplicates();
    void removeDuplicates();
    // The review of name groups, or with a loader of other groups (position groups).
    void showDuplicateReview(const GroupLoader &loader = {});
    void loadOrphanedPhotoFiles();
    void deleteOrphanedPhotoFiles();
    // The backup card's actions: filled in by the backup and restore work, which sets the
    // processing flag and the status through setProcessing() and setStatus().
    void startBackup();
    void startRestore();

protected:
    void showEvent(QShowEvent *event) override;
    // Holds the window's close while a restore runs.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Shared by every action: while set, the duplicate card shows only its spinner, the group
    // cards hide and the action buttons are off.
    void setProcessing(bool processing);
    void setStatus(const std::optional<QString> &status);

private:
    void retranslate();
    void restyle();
    struct Counts {
        qint64 duplicates = 0;
        qint64 duplicatePhotos = 0;
        qint64 orphanedPhotos = 0;
        qint64 smartSurplus = 0;
        qint64 smartGroups = 0;
        qint64 gpsSurplus = 0;
    };
    struct Removed {
        int finds = 0;
        int photos = 0;
        int orphans = 0;
    };
    struct Merged {
        int groups = 0;
        qint64 removedFinds = 0;
        int photos = 0;
        int orphans = 0;
    };

    QLabel *heading_(QVBoxLayout *layout, QWidget *parent, const QString &objectName);
    QWidget *card_(QVBoxLayout *column, const QString &objectName, QVBoxLayout **layout);
    QPushButton *button_(QWidget *parent, const QString &objectName, const char *variant);
    void refresh_();
    void reloadFinds_();

    void openReview_(const QList<ReviewGroup> &groups);
    void deleteFromReview_(qint64 findId);
    void mergeAll_(const QList<MergeChoice> &choices);
    void runOrphanedFileDeletion_(const QStringList &files);
    void runRestore_(const QString &path);

    AppContext *context_;

    bool processing_ = false;
    bool checkedOnce_ = false;
    bool loadingReview_ = false;
    std::optional<QString> status_;
    std::optional<qint64> duplicateCount_;
    std::optional<qint64> duplicatePhotoCount_;
    std::optional<qint64> orphanedPhotoCount_;
    std::optional<qint64> smartDuplicateCount_;
    std::optional<qint64> smartGroupCount_;
    std::optional<qint64> gpsDuplicateCount_;
    std::optional<QStringList> orphanedFiles_;
    QPointer<DuplicateReviewDialog> review_;
    QFuture<std::optional<QString>> restoreFuture_;
    QPointer<ProgressDialog> restoreProgress_;
    QPointer<QDialog> restoreSuccess_;
    RestoreFileOps *restoreFileOps_ = nullptr;

    QLabel *titleIcon_;
    QLabel *title_;
    QWidget *duplicatesCard_;
    QLabel *duplicatesHeading_;
    Spinner *spinner_;
    QLabel *statusLabel_;
    QWidget *duplicateButtons_;
    QPushButton *checkAgainButton_;
    QPushButton *removeButton_;
    QWidget *smartCard_;
    QLabel *smartHeading_;
    QLabel *smartLine_;
    QPushButton *reviewSmartButton_;
    QWidget *gpsCard_;
    QLabel *gpsHeading_;
    QLabel *gpsLine_;
    QPushButton *reviewGpsButton_;
    QWidget *orphanCard_;
    QLabel *orphanHeading_;
    QLabel *orphanDesc_;
    QLabel *orphanFound_;
    QLabel *orphanExamples_;
    QPushButton *scanButton_;
    QPushButton *deleteFilesButton_;
    QWidget *backupCard_;
    QLabel *backupHeading_;
    QLabel *backupDesc_;
    QPushButton *createBackupButton_;
    QPushButton *restoreBackupButton_;
    QWidget *aboutPanel_;
    QLabel *aboutHeading_;
    QLabel *aboutText_;
};
