/*
 * The import page has two sections, one for the app's own zip archives and one for GPX tracks, and
 * each runs pick, preview on the worker pool, confirm, then import through the shared
 * ImportRunner. The flags isImporting_, isImportingGpx_ and isPreviewingGpx_, the chosen paths and
 * the runner's running() kind together hold all the page state. refresh_ rebuilds every visible
 * widget from that state, so each step changes the flags and then calls refresh_. The runner's
 * archiveFinished and gpxFinished signals end an import, after which the providers are reloaded
 * and the result is reported through the message bar and dialogs.
 */
#include "screens/desktop/import/import_desktop_screen.h"

#include "utils/worker_pool.h"
#include "widgets/desktop/label_helpers.h"

#include <QDebug>
#include <QDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrentRun>

#include "database/app_database.h"
#include "database/data_folder.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/tracks_provider.h"
#include "services/gpx_service.h"
#include "services/photo_service.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/busy_focus.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/widget_helpers.h"
#include "screens/desktop/import/follow_up_error.h"
#include "screens/desktop/import/import_action_button.h"
#include "screens/desktop/import/import_confirm_dialog.h"
#include "screens/desktop/import/import_icons.h"
#include "screens/desktop/import/import_warnings_list.h"
#include "widgets/desktop/dialogs.h"

namespace {

// Material palette shades the page names.
const QColor kDeepOrange(0xFF, 0x57, 0x22);
// kOrange colours the warnings dialog and its list; kRed colours the preview error dialog.
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kRed(0xF4, 0x43, 0x36);

// kColumnWidth caps the column's width; on a wider window the two side stretches take the extra
// space.
constexpr int kColumnWidth = 600;

}  // namespace

// ---- ImportDesktopScreen ----

ImportDesktopScreen::ImportDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context), runner_(context->importRunner()), progressTimer_(new QTimer(this)) {
    setObjectName(QStringLiteral("importScreen"));
    // Archive progress is polled on this timer rather than signalled, and the timer runs only
    // while an archive import is under way.
    progressTimer_->setInterval(kProgressPollMs);
    connect(progressTimer_, &QTimer::timeout, this, &ImportDesktopScreen::pollProgress_);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("importScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("importContent"));
    auto *centre = new QHBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    column_ = new QWidget(content);
    column_->setObjectName(QStringLiteral("importColumn"));
    column_->setMaximumWidth(kColumnWidth);
    // The column takes all it can up to its maximum; the margins share the rest.
    centre->addStretch(1);
    // With stretch 1000 against 1 on each side, almost all spare width goes to the column until it
    // reaches kColumnWidth. In a 900 px content area, for example, the column stops at 600 and the
    // two stretches split the remaining space evenly.
    centre->addWidget(column_, 1000, Qt::AlignTop);
    centre->addStretch(1);
    auto *column = new QVBoxLayout(column_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    scroll->setWidget(content);

    // Archive section.
    zipHeader_ = buildSectionHeader_(column, QStringLiteral("archive"), QStringLiteral("zipTitle"));
    zipHint_ = plainLabel(column_, 14);
    zipHint_->setObjectName(QStringLiteral("zipHint"));
    zipHint_->setAlignment(Qt::AlignCenter);
    zipHint_->setWordWrap(true);
    column->addWidget(zipHint_);

    zipCard_ = new CardFrame(column_, 12);
    zipCard_->setObjectName(QStringLiteral("zipFileCard"));
    zipCard_->setHoverShadow(false);
    auto *zipCardLayout = new QVBoxLayout(zipCard_);
    zipCardLayout->setContentsMargins(16, 16, 16, 16);
    zipCardLayout->setSpacing(8);
    zipCardTitle_ = plainLabel(zipCard_, 14, QFont::Bold);
    zipCardTitle_->setObjectName(QStringLiteral("zipFileTitle"));
    zipCardPath_ = plainLabel(zipCard_, 14);
    zipCardPath_->setObjectName(QStringLiteral("zipFilePath"));
    zipCardPath_->setWordWrap(true);
    // The path is selectable so the user can copy it; word wrap keeps a long path inside the card.
    zipCardPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    zipCardSize_ = plainLabel(zipCard_, 13);
    zipCardSize_->setObjectName(QStringLiteral("zipFileSize"));
    zipCardLayout->addWidget(zipCardTitle_);
    zipCardLayout->addWidget(zipCardPath_);
    zipCardLayout->addWidget(zipCardSize_);
    column->addWidget(zipCard_);

    selectZipButton_ = new QPushButton(column_);
    selectZipButton_->setObjectName(QStringLiteral("selectZipButton"));
    selectZipButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selectZipButton_->setMinimumHeight(44);
    selectZipButton_->setIconSize(QSize(20, 20));
    selectZipButton_->setFont(TypeScale::font(selectZipButton_->font(), 14, QFont::Medium));
    setVariant(selectZipButton_, "tonal");
    connect(selectZipButton_, &QPushButton::clicked, this, &ImportDesktopScreen::selectZipFile_);
    column->addWidget(selectZipButton_);

    startZipButton_ = new ImportActionButton(column_);
    startZipButton_->setObjectName(QStringLiteral("startZipButton"));
    setVariant(startZipButton_, "filled");
    connect(startZipButton_, &QPushButton::clicked, this, &ImportDesktopScreen::startZipImport_);
    column->addWidget(startZipButton_);

    // The archive import's progress: finds processed of finds in the archive.
    progressRow_ = new QWidget(column_);
    // The row stays hidden until pollProgress_ sees a total of zero or more, and refresh_ hides it
    // again once isImporting_ is false.
    progressRow_->setObjectName(QStringLiteral("importProgress"));
    auto *progressLayout = new QHBoxLayout(progressRow_);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(12);
    progressBar_ = new QProgressBar(progressRow_);
    progressBar_->setObjectName(QStringLiteral("importProgressBar"));
    progressBar_->setProperty("variant", QStringLiteral("linear"));
    progressBar_->setTextVisible(false);
    progressLabel_ = plainLabel(progressRow_, 13);
    progressLabel_->setObjectName(QStringLiteral("importProgressLabel"));
    progressLayout->addWidget(progressBar_, 1);
    progressLayout->addWidget(progressLabel_);
    progressRow_->hide();
    column->addWidget(progressRow_);

    column->addSpacing(16);
    divider_ = divider(column_);
    column->addWidget(divider_);
    column->addSpacing(16);

    // GPX section.
    gpxHeader_ = buildSectionHeader_(column, ImportIcons::route(), QStringLiteral("gpxTitle"));
    // The GPX header gets its icon name here, but restyle paints that icon in kDeepOrange instead
    // of the primary colour used for the archive header.
    gpxHint_ = plainLabel(column_, 14);
    gpxHint_->setObjectName(QStringLiteral("gpxHint"));
    gpxHint_->setAlignment(Qt::AlignCenter);
    gpxHint_->setWordWrap(true);
    column->addWidget(gpxHint_);

    gpxCard_ = new CardFrame(column_, 12);
    gpxCard_->setObjectName(QStringLiteral("gpxFileCard"));
    gpxCard_->setHoverShadow(false);
    auto *gpxCardLayout = new QVBoxLayout(gpxCard_);
    gpxCardLayout->setContentsMargins(16, 16, 16, 16);
    gpxCardLayout->setSpacing(8);
    auto *gpxInfoRow = new QHBoxLayout();
    gpxInfoRow->setSpacing(8);
    gpxCardIcon_ = new QLabel(gpxCard_);
    gpxCardIcon_->setFixedSize(20, 20);
    gpxCardInfo_ = plainLabel(gpxCard_, 14, QFont::Bold);
    gpxCardInfo_->setObjectName(QStringLiteral("gpxFileInfo"));
    gpxCardInfo_->setWordWrap(true);
    gpxInfoRow->addWidget(gpxCardIcon_);
    gpxInfoRow->addWidget(gpxCardInfo_, 1);
    gpxCardLayout->addLayout(gpxInfoRow);
    gpxCardPath_ = plainLabel(gpxCard_, 13);
    gpxCardPath_->setObjectName(QStringLiteral("gpxFilePath"));
    gpxCardPath_->setWordWrap(true);
    gpxCardPath_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    gpxCardLayout->addWidget(gpxCardPath_);
    column->addWidget(gpxCard_);

    selectGpxButton_ = new QPushButton(column_);
    selectGpxButton_->setObjectName(QStringLiteral("selectGpxButton"));
    selectGpxButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    selectGpxButton_->setMinimumHeight(44);
    selectGpxButton_->setIconSize(QSize(20, 20));
    selectGpxButton_->setFont(TypeScale::font(selectGpxButton_->font(), 14, QFont::Medium));
    setVariant(selectGpxButton_, "tonal");
    connect(selectGpxButton_, &QPushButton::clicked, this, &ImportDesktopScreen::selectGpxFile_);
    column->addWidget(selectGpxButton_);

    startGpxButton_ = new ImportActionButton(column_);
    startGpxButton_->setObjectName(QStringLiteral("startGpxButton"));
    // Deep orange instead of the primary colour; the dimmed look while running stays the theme's.
    startGpxButton_->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 20px; padding: 10px 24px; background-color: #FF5722; color: white; }"
        "QPushButton:hover { background-color: #FF6E40; }"
        "QPushButton:disabled { background-color: rgba(255, 87, 34, 0.38); color: rgba(255, 255, 255, 0.7); }"));
    connect(startGpxButton_, &QPushButton::clicked, this, &ImportDesktopScreen::startGpxImport_);
    column->addWidget(startGpxButton_);
    column->addStretch(1);
    BusyFocus::keep(this, {selectZipButton_, startZipButton_, selectGpxButton_, startGpxButton_});

    connect(context_, &AppContext::languageChanged, this, &ImportDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &ImportDesktopScreen::restyle);
    // The runner outlives this page, so its finish signals can arrive for imports this page never
    // started; both handlers check their own flags first.
    connect(runner_, &ImportRunner::archiveFinished, this, &ImportDesktopScreen::onArchiveFinished_);
    connect(runner_, &ImportRunner::gpxFinished, this, &ImportDesktopScreen::onGpxFinished_);
    // The other section's start button follows the runner.
    connect(runner_, &ImportRunner::runningChanged, this, &ImportDesktopScreen::refresh_);
    // This call must come before retranslate, because retranslate calls refresh_, which reads the
    // flags and paths set here.
    adoptRunningImport_();
    restyle();
    retranslate();
}

// A running preview (archive or GPX) finishes on its own on the worker; its watcher dies here,
// so nothing it yields reaches this page. A running import goes on in the runner.
ImportDesktopScreen::~ImportDesktopScreen() = default;

// When the page is rebuilt while the runner is still importing, this takes over that import's file
// and state. The page then shows the import as busy, and its finish handler, which requires the
// matching flag, still reports the result.
void ImportDesktopScreen::adoptRunningImport_() {
    switch (runner_->running()) {
    case ImportRunner::Kind::Archive:
        selectedFile_ = runner_->file();
        isImporting_ = true;
        progressTimer_->start();
        // Polling once straight away shows the current count without waiting for the first timer
        // tick.
        pollProgress_();
        break;
    case ImportRunner::Kind::Gpx:
        selectedGpxFile_ = runner_->file();
        gpxInfo_ = runner_->gpxInfo();
        isImportingGpx_ = true;
        // A GPX import has no progress poll; the busy start button is its only sign of activity.
        break;
    case ImportRunner::Kind::None:
        break;
    }
}

// This divides by 2^20 with two decimals, so 3,145,728 bytes gives "3.00". The caller supplies the
// unit through the localized text.
QString ImportDesktopScreen::megabytesText(qint64 bytes) {
    return QString::number(double(bytes) / 1048576.0, 'f', 2);
}

// This divides by 1024 and appends the unit, so 1,536 bytes gives "1.50 KB".
QString ImportDesktopScreen::kilobytesText(qint64 bytes) {
    return QString::number(double(bytes) / 1024.0, 'f', 2) + QStringLiteral(" KB");
}

// Without the format flag, the result is prefix and text joined, such as "Import error: disk
// full". With the flag, "FormatException: bad header" becomes "bad header", a bare
// "FormatException" becomes empty, and any other text passes through unchanged.
QString ImportDesktopScreen::previewErrorText(const QString &prefix, const QString &text, bool isFormatError) {
    if (!isFormatError)
        return prefix + QStringLiteral(": ") + text;
    // A format error says what is wrong on its own; its kind's name is no help to the user.
    static const QString kind = QStringLiteral("FormatException");
    if (text.startsWith(kind + QStringLiteral(": ")))
        return text.mid(kind.size() + 2);
    if (text == kind)
        return QString();
    return text;
}

// The row is centred by stretches on both sides. The icon label stays blank here and is painted in
// restyle from the returned iconName, so a theme change can repaint it.
ImportDesktopScreen::SectionHeader ImportDesktopScreen::buildSectionHeader_(QVBoxLayout *column,
                                                                            const QString &iconName,
                                                                            const QString &objectName) {
    auto *row = new QHBoxLayout();
    row->setSpacing(12);
    row->addStretch(1);
    auto *iconLbl = new QLabel(column_);
    iconLbl->setFixedSize(32, 32);
    QLabel *title = plainLabel(column_, 22, QFont::Bold);
    title->setObjectName(objectName);
    row->addWidget(iconLbl);
    row->addWidget(title);
    row->addStretch(1);
    column->addLayout(row);
    return {iconLbl, title, iconName};
}

// This sets only the fixed texts; the button and card texts depend on state, so the closing
// refresh_ sets them.
void ImportDesktopScreen::retranslate() {
    const AppLocalizations &l = context_->l10n();
    zipHeader_.title->setText(l.importZipTitle());
    zipHint_->setText(l.desktopImportHint());
    zipCardTitle_->setText(l.desktopImportSelectedFile());
    gpxHeader_.title->setText(l.importGpxTitle());
    gpxHint_->setText(l.importGpxHint());
    selectGpxButton_->setText(l.importGpxSelectButton());
    refresh_();
}

// Every colour is taken again from the current ShellColors on each theme change; the GPX icons and
// start button keep their fixed deep orange.
void ImportDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    zipHeader_.icon->setPixmap(ShellIcons::pixmap(zipHeader_.iconName, 32, c.primary));
    gpxHeader_.icon->setPixmap(ShellIcons::pixmap(gpxHeader_.iconName, 32, kDeepOrange));
    for (QLabel *title : {zipHeader_.title, gpxHeader_.title})
        setTextColor(title, c.onSurface);
    for (QLabel *grey : {zipHint_, gpxHint_, gpxCardPath_, zipCardSize_, progressLabel_})
        setTextColor(grey, c.greyText());
    for (QLabel *text : {zipCardTitle_, zipCardPath_, gpxCardInfo_})
        setTextColor(text, c.onSurface);
    for (CardFrame *card : {zipCard_, gpxCard_})
        card->setColors(c.sectionCard(), c.sectionBorder());
    gpxCardIcon_->setPixmap(ShellIcons::pixmap(ImportIcons::route(), 20, kDeepOrange));
    const QString folder = QStringLiteral("folder_open");
    selectZipButton_->setIcon(IconFont::icon(folder, 20, c.onSecondaryContainer));
    selectGpxButton_->setIcon(IconFont::icon(folder, 20, c.onSecondaryContainer));
    startZipButton_->setIdleIcon(IconFont::icon(ImportIcons::upload(), 20, c.onPrimary));
    // The icon is white because the GPX button's background comes from its own style sheet, not
    // from the theme's primary colour.
    startGpxButton_->setIdleIcon(IconFont::icon(ImportIcons::upload(), 20, Qt::white));
    update();
}

void ImportDesktopScreen::refresh_() {
    const AppLocalizations &l = context_->l10n();
    const bool zipChosen = !selectedFile_.isEmpty();
    zipCard_->setVisible(zipChosen);
    if (zipChosen) {
        zipCardPath_->setText(selectedFile_);
        // Asked anew each time: the file may have changed or gone since it was chosen.
        const QFileInfo fi(selectedFile_);
        // If the file no longer exists or is not a regular file, the size line is hidden instead
        // of showing a stale or zero size.
        const bool known = fi.exists() && fi.isFile();
        zipCardSize_->setVisible(known);
        if (known)
            zipCardSize_->setText(l.desktopImportFileSize(megabytesText(fi.size())));
    }
    selectZipButton_->setText(zipChosen ? l.desktopImportSelectOtherButton() : l.desktopImportSelectButton());
    // One import at a time: each section's start also waits for the other's import.
    const bool gpxRunning = isImportingGpx_ || runner_->running() == ImportRunner::Kind::Gpx;
    const bool zipRunning = isImporting_ || runner_->running() == ImportRunner::Kind::Archive;
    // Picking another archive stays possible while a GPX import runs; only starting one waits for
    // it.
    selectZipButton_->setEnabled(!isImporting_);
    startZipButton_->setVisible(zipChosen);
    startZipButton_->setText(isImporting_ ? l.desktopImportLoading() : l.desktopImportStartButton());
    startZipButton_->setEnabled(!isImporting_ && !gpxRunning);
    startZipButton_->setBusy(isImporting_);
    // The row is hidden only when idle, and is shown again by pollProgress_ once progress arrives.
    if (!isImporting_)
        progressRow_->hide();

    // A GPX card needs both a path and its parsed info, and onGpxPreview_ sets the two together
    // only on a successful read.
    const bool gpxChosen = !selectedGpxFile_.isEmpty() && gpxInfo_.has_value();
    gpxCard_->setVisible(gpxChosen);
    if (gpxChosen) {
        gpxCardInfo_->setText(l.importGpxInfo(gpxInfo_->value(QStringLiteral("name")).toString(),
                                              gpxInfo_->value(QStringLiteral("pointCount")).toInt()));
        gpxCardPath_->setText(selectedGpxFile_);
    }
    // Another pick stays open while a file is read: it overtakes the read.
    selectGpxButton_->setEnabled(!isImportingGpx_);
    // The GPX start button is shown while a preview reads, even before any file is chosen, so its
    // busy state is visible during the read.
    const bool gpxBusy = isImportingGpx_ || isPreviewingGpx_;
    startGpxButton_->setVisible(gpxChosen || isPreviewingGpx_);
    startGpxButton_->setText(gpxBusy ? l.desktopImportLoading() : l.desktopImportStartButton());
    startGpxButton_->setEnabled(!gpxBusy && !zipRunning);
    startGpxButton_->setBusy(gpxBusy);
}

QWidget *ImportDesktopScreen::dialogParent_() { return this; }

// The preview's connection goes through a lease, so a restore cannot start under it.
DatabaseLease ImportDesktopScreen::workerLease_() { return context_->databaseProvider()->leaseWorker(); }

// ---- archive ----

void ImportDesktopScreen::selectZipFile_() {
    // The flag is also set during the preview and the confirm dialog, so the picker stays closed
    // from the start until finishZip_.
    if (isImporting_)
        return;
    const AppLocalizations &l = context_->l10n();
    const QString path = context_->fileDialogs()->openFile(
        this, l.desktopImportSelectButton(), {FileTypeGroup{l.desktopImportZipLabel(), {QStringLiteral("zip")}}});
    // An empty path means the dialog was cancelled; the earlier choice, if any, is kept.
    if (path.isEmpty())
        return;
    selectedFile_ = path;
    refresh_();
}

void ImportDesktopScreen::startZipImport_() {
    // runner_->isRunning() also catches an import started from another page, which this page's own
    // flags cannot see.
    if (selectedFile_.isEmpty() || isImporting_ || runner_->isRunning())
        return;
    // The flag is set before the preview so both start buttons stay disabled through the preview
    // read and the confirm dialog.
    isImporting_ = true;
    refresh_();

    // The path is copied for the worker, which must not read the member while the page may change
    // it.
    const QString file = selectedFile_;
    DatabaseLease lease;
    try {
        // A failed lease is reported like a failed preview, through onPreview_ and the error
        // dialog, so the page is reset when that dialog closes.
        lease = workerLease_();
    } catch (const std::exception &e) {
        onPreview_(PreviewOutcome{std::nullopt, errorText(e), false});
        return;
    }
    auto *watcher = new QFutureWatcher<PreviewOutcome>(this);
    connect(watcher, &QFutureWatcher<PreviewOutcome>::finished, this, [this, watcher] {
        watcher->deleteLater();
        if (isHidden())
            return;  // the page was left; it goes with the next deferred delete
        onPreview_(watcher->result());
    });
    // The lambda is mutable so the captured lease can be moved out of it.
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [file, lease]() mutable -> PreviewOutcome {
        // held is declared before db, so it is destroyed after the connection and services. The
        // lease therefore covers the whole time the database is open on the worker.
        const DatabaseLease held = std::move(lease);
        PreviewOutcome out;
        try {
            AppDatabase db(held.filePath());
            PhotoService photos(db);
            ImportServiceDesktop service(db, photos);
            out.info = service.getZipInfo(file);
        } catch (const FormatException &e) {
            // FormatException is caught first so formatError is set and previewErrorText can trim
            // the kind's name.
            out.errorText = e.text();
            out.formatError = true;
        } catch (const std::exception &e) {
            out.errorText = errorText(e);
        } catch (...) {
            // The catch-all makes sure the future always yields an outcome, so onPreview_ always
            // gets a result to act on.
            out.errorText = QStringLiteral("Exception: unknown error");
        }
        return out;
    }));
}

void ImportDesktopScreen::onPreview_(const PreviewOutcome &outcome) {
    if (!outcome.info) {
        // The log gets the untrimmed text, while the user sees the trimmed form.
        qDebug().noquote() << QStringLiteral("Import confirmation error: ") + outcome.errorText;
        showPreviewError_(previewErrorText(context_->l10n().desktopImportError(), outcome.errorText,
                                           outcome.formatError));
        return;
    }
    // The dialog shows the archive size in kilobytes from the preview's fileSize. Confirming
    // starts the import with the chosen skip switches; cancelling resets the page but keeps the
    // archive chosen.
    ImportConfirmDialog::open(dialogParent_(), this, context_->l10n(), context_->colors(), *outcome.info,
                              kilobytesText(outcome.info->fileSize), [this](const std::optional<SkipChoices> &choices) {
                                  if (choices)
                                      runImport_(*choices);
                                  else
                                      finishZip_(false);  // no answer
                              });
}

void ImportDesktopScreen::showPreviewError_(const QString &text) {
    QDialog *dialog = messageDialog(dialogParent_(), QStringLiteral("importPreviewErrorDialog"),
                                    context_->l10n().desktopImportErrorTitle(), text, QStringLiteral("error"), kRed);
    // The finished handler resets the page with the archive still chosen, so the user can retry or
    // pick another file.
    QPointer<ImportDesktopScreen> self(this);
    connect(dialog, &QDialog::finished, this, [self] {
        if (self)
            self->finishZip_(false);
    });
    dialog->open();
}

void ImportDesktopScreen::runImport_(const SkipChoices &choices) {
    bool started = false;
    try {
        // startArchive returns false when the runner already has an import; an exception from it
        // is reported like a failed import.
        started = runner_->startArchive(selectedFile_, choices);
    } catch (const std::exception &e) {
        onImported_(ImportOutcome{std::nullopt, errorText(e)});
        return;
    }
    if (!started) {
        // The buttons wait for a running import, so this is a race lost to another page.
        qWarning() << "Archive import refused: another import is running";
        finishZip_(false);
        return;
    }
    // The poll starts only once the runner has accepted the import, so a refused start never
    // leaves the timer running.
    progressTimer_->start();
}

void ImportDesktopScreen::onArchiveFinished_(const ImportOutcome &outcome) {
    // isImporting_ limits the handler to imports this page started or adopted.
    if (isHidden() || !isImporting_)
        return;  // the page is being left, or the import is not this page's to show
    onImported_(outcome);
}

void ImportDesktopScreen::pollProgress_() {
    if (!isImporting_)
        return;
    const ImportRunner::Progress p = runner_->progress();
    const int total = p.total;
    const int done = p.done;
    if (total < 0)
        return;  // no find processed yet
    // Using qMax(1, total) keeps the range from becoming 0..0, which QProgressBar shows as a busy
    // indicator. For example, a total of 0 gives a range of 0..1 and the label "0 / 0", and a
    // total of 120 with 45 done gives a value of 45 and "45 / 120".
    if (progressBar_->maximum() != qMax(1, total))
        progressBar_->setRange(0, qMax(1, total));
    // The value is clamped so a done count above the total cannot fall outside the range.
    progressBar_->setValue(qMin(done, qMax(1, total)));
    progressLabel_->setText(QStringLiteral("%1 / %2").arg(done).arg(total));
    progressRow_->setVisible(true);
}

// Finds are loaded first, then tracks, and only the first failure is kept. An error recorded by
// the finds provider therefore wins over a later exception from the tracks load.
std::optional<QString> ImportDesktopScreen::reloadAfterImport_() {
    std::optional<QString> failure;
    try {
        const std::shared_ptr<AppDatabase> db = context_->databaseProvider()->database();
        FindsProvider *finds = context_->findsProvider();
        finds->loadFinds(*db);
        // The finds provider keeps a failed load as its error instead of throwing.
        if (finds->error())
            failure = *finds->error();
        // Tracks are loaded even when the finds load recorded an error.
        context_->tracksProvider()->loadTracks(*db);
    } catch (const std::exception &e) {
        if (!failure)
            failure = errorText(e);
    }
    return failure;
}


// If the bar is already showing a message, such as the success just reported, the error goes to a
// FollowUpError on the bar instead of a new error() call.
void ImportDesktopScreen::showReloadError_(const QString &text) {
    MessageBar *bar = context_->messageBar();
    if (!bar)
        return;
    if (!bar->isShowing()) {
        bar->error(text, kErrorBarMs);
        return;
    }
    new FollowUpError(bar, text, kErrorBarMs);
}

void ImportDesktopScreen::onImported_(const ImportOutcome &outcome) {
    // Stopping the timer and polling one last time leaves the bar at the final count for as long
    // as it stays visible.
    progressTimer_->stop();
    pollProgress_();
    const AppLocalizations &l = context_->l10n();
    MessageBar *bar = context_->messageBar();
    // A missing result means the runner threw. The archive stays chosen and the error goes to the
    // bar.
    if (!outcome.result) {
        if (bar)
            bar->error(l.desktopImportError() + QStringLiteral(": ") + outcome.errorText, kErrorBarMs);
        finishZip_(false);
        return;
    }
    const ImportResult &result = *outcome.result;
    if (!result.success) {
        // A failed result with no message, or an empty one, falls back to the localized unknown
        // error text.
        const QString message = result.message && !result.message->isEmpty() ? *result.message
                                                                             : l.desktopImportErrorUnknown();
        showImportFailure_(message);
        return;
    }
    // The import's own success is reported whatever the reload says.
    const std::optional<QString> reloadError = reloadAfterImport_();
    const bool warned = result.warningCount() > 0;
    // For example, 10 imported with 3 warnings uses the partial text and the Partial bar kind,
    // while 10 imported with none uses the plain success text.
    QString message = warned ? l.desktopImportSuccessPartial(result.importedCount, int(result.warningCount()))
                             : l.desktopImportSuccess(result.importedCount);
    // With duplicates skipped, a second line is added, for example one reporting 4 skipped
    // duplicates.
    if (result.duplicatesSkipped > 0)
        message += QLatin1Char('\n') + l.importSkippedDuplicates(result.duplicatesSkipped);
    if (bar)
        bar->showMessage(message, warned ? MessageBar::Kind::Partial : MessageBar::Kind::Success);
    if (reloadError)
        showReloadError_(*reloadError);
    // With warnings, the page is reset only when the warnings dialog closes, which clears the
    // archive because the import succeeded.
    if (warned) {
        showWarningsDialog_(result.warnings, result.moreWarnings);
        return;
    }
    finishZip_(true);
}

void ImportDesktopScreen::showWarningsDialog_(const QStringList &warnings, qint64 more) {
    const AppLocalizations &l = context_->l10n();
    const ShellColors &c = context_->colors();
    DialogParts parts = makeDialog(dialogParent_(), QStringLiteral("importWarningsDialog"), l.desktopImportWarningsTitle(),
                                   QStringLiteral("warning"), kOrange);
    QDialog *dialog = parts.dialog;
    QLabel *intro = plainLabel(dialog, 14);
    intro->setObjectName(QStringLiteral("dialogMessage"));
    // The count includes the warnings that are not listed, so 50 listed plus 12 more gives 62. The
    // list's extra row appears only when more is above zero.
    intro->setText(l.desktopImportWarningsMessage(int(warnings.size() + more)));
    intro->setWordWrap(true);
    parts.content->addWidget(intro);

    // One virtualised list, however many warnings there are.
    auto *list = new ImportWarningsList(warnings, more > 0 ? l.desktopImportWarningsMore(int(more)) : QString(), dialog);
    list->setColors(c, kOrange);
    list->setAccessibleName(l.desktopImportWarningsTitle());
    list->setAccessibleDescription(intro->text());
    parts.content->addWidget(list, 1);
    QPushButton *ok = dialogButton(parts, QStringLiteral("okButton"), QStringLiteral("OK"), "text");
    // Enter closes it also while the list has the focus.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    list->setFocus();

    // As wide as the window allows, with the dialog's usual margin around it.
    const QWidget *win = window();
    // The width is the window's minus 80, with a floor of 360. A 1000 px window gives 920, and a
    // 400 px window gives 360.
    dialog->resize(qMax(360, win->width() - 80), dialog->sizeHint().height());
    QPointer<ImportDesktopScreen> self(this);
    connect(dialog, &QDialog::finished, this, [self] {
        if (self)
            self->finishZip_(true);
    });
    dialog->open();
}

void ImportDesktopScreen::showImportFailure_(const QString &message) {
    QDialog *dialog = messageDialog(dialogParent_(), QStringLiteral("importFailureDialog"),
                                    context_->l10n().desktopImportErrorTitle(), message);
    QPointer<ImportDesktopScreen> self(this);
    connect(dialog, &QDialog::finished, this, [self] {
        if (self)
            self->finishZip_(false);  // the archive stays chosen for another try
    });
    dialog->open();
}

// clearFile is true only after a successful import; every failure or cancel keeps the archive
// chosen.
void ImportDesktopScreen::finishZip_(bool clearFile) {
    if (clearFile)
        selectedFile_.clear();
    isImporting_ = false;
    progressTimer_->stop();
    refresh_();
}

// ---- GPX ----

void ImportDesktopScreen::selectGpxFile_() {
    // Only a running GPX import blocks the picker; a pick during a preview starts a new read that
    // overtakes the old one.
    if (isImportingGpx_)
        return;
    const AppLocalizations &l = context_->l10n();
    const QString path = context_->fileDialogs()->openFile(
        this, l.importGpxSelectButton(), {FileTypeGroup{l.importGpxLabel(), {QStringLiteral("gpx")}}});
    if (path.isEmpty())
        return;
    previewGpx_(path);
}

// A long recording takes seconds to read, so it is read on a worker; the page stays live and
// another pick meanwhile makes this read's result stale.
void ImportDesktopScreen::previewGpx_(const QString &path) {
    // Each read takes the next serial number. If A is picked as 1 and B as 2, A's late result sees
    // 1 != 2 and is dropped, leaving isPreviewingGpx_ set for B.
    const quint64 serial = ++gpxPreviewSerial_;
    isPreviewingGpx_ = true;
    refresh_();
    auto *watcher = new QFutureWatcher<GpxPreviewOutcome>(this);
    connect(watcher, &QFutureWatcher<GpxPreviewOutcome>::finished, this, [this, watcher, serial, path] {
        watcher->deleteLater();
        if (serial != gpxPreviewSerial_)
            return;  // a later pick owns the page's state
        isPreviewingGpx_ = false;
        // A result count of zero means the future was cancelled or its task never ran, so no
        // outcome can be read.
        if (isHidden() || watcher->future().resultCount() == 0) {
            refresh_();  // the page was left, or the read never ran
            return;
        }
        onGpxPreview_(path, watcher->result());
    });
    watcher->setFuture(QtConcurrent::run(WorkerPool::instance(), [path]() -> GpxPreviewOutcome {
        GpxPreviewOutcome out;
        try {
            // The parsed track is shared and const so runGpxImport_ can hand this same parse to
            // the runner without reading the file again.
            auto track = std::make_shared<const GpxTrackData>(GpxService().parseGpxFile(path));
            out.info = GpxService::infoOf(*track);
            out.track = std::move(track);
        } catch (const std::exception &e) {
            out.errorText = errorText(e);
        } catch (...) {
            out.errorText = QStringLiteral("Exception: unknown error");
        }
        return out;
    }));
}

void ImportDesktopScreen::onGpxPreview_(const QString &path, const GpxPreviewOutcome &outcome) {
    // A failed read reports to the bar only, with no dialog, and leaves the earlier selection and
    // track untouched.
    if (!outcome.track) {
        // The file chosen before, if any, stays chosen.
        if (MessageBar *bar = context_->messageBar())
            bar->error(context_->l10n().importGpxError() + QStringLiteral(": ") + outcome.errorText);
        refresh_();
        return;
    }
    // Only a successful read replaces the path, the info and the track, and it replaces all three
    // together.
    selectedGpxFile_ = path;
    gpxInfo_ = outcome.info;
    gpxTrack_ = outcome.track;
    refresh_();
}

void ImportDesktopScreen::startGpxImport_() {
    // Any running import, any preview in progress, or an incomplete selection makes the click a
    // no-op, matching the disabled button.
    if (selectedGpxFile_.isEmpty() || !gpxInfo_ || isImportingGpx_ || isPreviewingGpx_ || isImporting_ ||
        runner_->isRunning())
        return;
    const AppLocalizations &l = context_->l10n();
    DialogParts parts = makeDialog(dialogParent_(), QStringLiteral("gpxConfirmDialog"), l.importGpxConfirmTitle());
    QLabel *text = plainLabel(parts.dialog, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setMinimumWidth(320);
    text->setText(l.importGpxConfirmMessage(gpxInfo_->value(QStringLiteral("name")).toString(),
                                            gpxInfo_->value(QStringLiteral("pointCount")).toInt()));
    parts.content->addWidget(text);
    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), l.importCancel(), "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), l.desktopImportConfirmButton(), "filled");
    connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    QPointer<ImportDesktopScreen> self(this);
    // Only Accepted starts the import; cancelling or closing the dialog leaves the selection as it
    // was.
    connect(parts.dialog, &QDialog::finished, this, [self](int result) {
        if (self && result == QDialog::Accepted)
            self->runGpxImport_();
    });
    parts.dialog->open();
}

void ImportDesktopScreen::runGpxImport_() {
    // The flags are checked again because state could have changed while the confirm dialog was
    // open.
    if (isImportingGpx_ || isPreviewingGpx_ || !gpxInfo_)
        return;
    const AppLocalizations &l = context_->l10n();
    bool started = false;
    try {
        // The runner gets the path, the info and the already parsed track.
        started = runner_->startGpx(selectedGpxFile_, *gpxInfo_, gpxTrack_);
    } catch (const std::exception &e) {
        if (MessageBar *bar = context_->messageBar())
            bar->error(l.importGpxError() + QStringLiteral(": ") + errorText(e), kErrorBarMs);
        return;
    }
    if (!started) {
        // The buttons wait for a running import, so this is a race lost to another page.
        qWarning() << "GPX import refused: another import is running";
        refresh_();
        return;
    }
    // The busy flag is set only after the runner has accepted, so a refused or failed start leaves
    // the page idle.
    isImportingGpx_ = true;
    refresh_();
}

void ImportDesktopScreen::onGpxFinished_(const std::optional<QString> &failure) {
    // A failure or success for an import this page did not start or adopt is ignored.
    if (isHidden() || !isImportingGpx_)
        return;  // the page is being left
    const AppLocalizations &l = context_->l10n();
    MessageBar *bar = context_->messageBar();
    if (failure) {
        if (bar)
            bar->error(l.importGpxError() + QStringLiteral(": ") + *failure, kErrorBarMs);
    } else {
        // The track is in; a failed reload must not invite a second import of the same file.
        std::optional<QString> reloadError;
        // Only tracks are reloaded, since a GPX import adds a track and no finds.
        try {
            context_->tracksProvider()->loadTracks(*context_->databaseProvider()->database());
        } catch (const std::exception &e) {
            reloadError = errorText(e);
        }
        if (bar)
            bar->success(l.importGpxSuccess());
        if (reloadError)
            showReloadError_(*reloadError);
        // The selection is cleared on success only; after a failure the file stays chosen for
        // another try.
        selectedGpxFile_.clear();
        gpxInfo_.reset();
        gpxTrack_.reset();
    }
    // The flag is cleared on both paths so refresh_ enables the start buttons again.
    isImportingGpx_ = false;
    refresh_();
}
