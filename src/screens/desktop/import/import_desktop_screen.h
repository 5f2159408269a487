#pragma once
// The import page: import of a mobile export archive (preview, confirmation with per-kind duplicate
// switches, import) and of one GPX file as a track.
//
// Both previews (the archive's, the GPX file's) run on a worker thread of the page; both imports
// are run by the application's ImportRunner, so they outlive the page: a page made while one runs
// shows it running with its progress and handles its result, and only one import of either kind
// runs at a time. The page keeps painting meanwhile. A result that arrives while no page is shown
// is dropped. Dialogs are window-modal QDialogs opened with open(), never exec(), so the chain
// goes on from their finished() signal and tests can answer them by objectName.
#include "database/database_provider.h"
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVariantMap>
#include <QWidget>
#include <memory>
#include <optional>

#include "services/import_runner.h"
#include "services/import_service_desktop.h"

class AppContext;
class CardFrame;
class QDialog;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class QVBoxLayout;
class ImportActionButton;
class Spinner;

class ImportDesktopScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kErrorBarMs = 5000;
    static constexpr int kProgressPollMs = 100;

    explicit ImportDesktopScreen(AppContext *context, QWidget *parent = nullptr);
    ~ImportDesktopScreen() override;

    // "5.00" for 5 x 1048576 bytes: the card's size, megabytes with two decimals.
    static QString megabytesText(qint64 bytes);
    // "1.50 KB" for 1536 bytes: the confirmation's size.
    static QString kilobytesText(qint64 bytes);
    // What the preview's error dialog says: a format error's own message alone, anything else
    // after the "Import failed" prefix.
    static QString previewErrorText(const QString &prefix, const QString &errorText, bool isFormatError);

    bool isImporting() const { return isImporting_; }
    bool isImportingGpx() const { return isImportingGpx_; }
    // A picked GPX file is being read; its card shows once the read has ended.
    bool isPreviewingGpx() const { return isPreviewingGpx_; }
    const QString &selectedFile() const { return selectedFile_; }
    const QString &selectedGpxFile() const { return selectedGpxFile_; }

private:
    struct SectionHeader {
        QLabel *icon;
        QLabel *title;
        QString iconName;
    };
    // The preview's outcome, made on the worker.
    struct PreviewOutcome {
        std::optional<ZipInfo> info;
        QString errorText;
        bool formatError = false;
    };
    // The GPX preview's outcome, made on the worker: the track read, or the error text.
    struct GpxPreviewOutcome {
        std::shared_ptr<const GpxTrackData> track;
        QVariantMap info;
        QString errorText;
    };
    using ImportOutcome = ImportRunner::ArchiveOutcome;
    using SkipChoices = ImportRunner::SkipChoices;

    void retranslate();
    void restyle();
    SectionHeader buildSectionHeader_(QVBoxLayout *column, const QString &iconName, const QString &objectName);
    void refresh_();  // shows, hides and enables what the state asks for
    // Takes over an import that was running when the page was made.
    void adoptRunningImport_();

    void selectZipFile_();
    void startZipImport_();
    void onPreview_(const PreviewOutcome &outcome);
    void showPreviewError_(const QString &text);
    void runImport_(const SkipChoices &choices);
    void onArchiveFinished_(const ImportOutcome &outcome);
    void onImported_(const ImportOutcome &outcome);
    // The kept warnings and the number of those the import did not keep.
    void showWarningsDialog_(const QStringList &warnings, qint64 more);
    void showImportFailure_(const QString &message);
    void finishZip_(bool clearFile);
    void pollProgress_();

    void selectGpxFile_();
    void previewGpx_(const QString &path);
    void onGpxPreview_(const QString &path, const GpxPreviewOutcome &outcome);
    void startGpxImport_();
    void runGpxImport_();
    void onGpxFinished_(const std::optional<QString> &failure);

    // The catalogue's file, for the preview's own connection.
    DatabaseLease workerLease_();
    // Reloads the finds (their defaults) and the tracks; the first failure's text, if any.
    std::optional<QString> reloadAfterImport_();
    void showReloadError_(const QString &text);
    QWidget *dialogParent_();

    AppContext *context_;
    ImportRunner *runner_;

    // State of the page.
    QString selectedFile_;
    bool isImporting_ = false;
    QString selectedGpxFile_;
    std::optional<QVariantMap> gpxInfo_;
    std::shared_ptr<const GpxTrackData> gpxTrack_;  // what the preview read, written by the import
    bool isImportingGpx_ = false;
    bool isPreviewingGpx_ = false;
    // A new serial with every pick: a read started for an older one is dropped.
    quint64 gpxPreviewSerial_ = 0;

    QTimer *progressTimer_;

    QWidget *column_;
    SectionHeader zipHeader_;
    SectionHeader gpxHeader_;
    QLabel *zipHint_;
    CardFrame *zipCard_;
    QLabel *zipCardTitle_;
    QLabel *zipCardPath_;
    QLabel *zipCardSize_;
    QPushButton *selectZipButton_;
    ImportActionButton *startZipButton_;
    QWidget *progressRow_;
    QProgressBar *progressBar_;
    QLabel *progressLabel_;
    QFrame *divider_;
    QLabel *gpxHint_;
    CardFrame *gpxCard_;
    QLabel *gpxCardIcon_;
    QLabel *gpxCardInfo_;
    QLabel *gpxCardPath_;
    QPushButton *selectGpxButton_;
    ImportActionButton *startGpxButton_;
};

