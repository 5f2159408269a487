/*
 * Builds and opens the dialog that asks the user to confirm an import of a zip. The static open
 * makes the dialog and a scrolling body, then uses a short-lived ImportConfirmDialog on the stack
 * to add a preview row with new and duplicate counts for each kind of data, a skip-duplicates
 * switch under each kind that has duplicates, and rows for export date, app version and file size.
 * The switches write into choices_, which the finished handler hands to answer on confirm; any
 * other ending gives std::nullopt. The dialog opens window-modal and open returns at once.
 */
#include "screens/desktop/import/import_confirm_dialog.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "screens/desktop/import/import_icons.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
const QColor kGreen(0x4C, 0xAF, 0x50);  // the Material green of new items
}  // namespace

ImportConfirmDialog::ImportConfirmDialog(QDialog *dialog, QWidget *body, QVBoxLayout *rows,
                                         const AppLocalizations &l10n, const ShellColors &colors)
    : dialog_(dialog), body_(body), rows_(rows), l_(l10n), ink_(colors.onSurface), grey_(colors.greyText()) {}

// Shows one of two looks: an em dash when both counts are zero, otherwise the new count, bold and
// green from 1 up and plain grey at 0, followed by a struck-out duplicate count when there are
// any. For example, fresh 0 and duplicates 3 give a grey new label and a struck-out one. Object
// names are key plus None, New or Duplicate.
void ImportConfirmDialog::addPreviewRow(const QString &key, const QString &iconName, const QString &label, int fresh,
                                        int duplicates) {
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(iconLabel(body_, iconName, 20, grey_));
    QLabel *name = plainLabel(body_, 14, QFont::Medium);
    name->setText(label);
    setTextColor(name, ink_);
    row->addWidget(name);
    row->addStretch(1);
    if (fresh == 0 && duplicates == 0) {
        QLabel *none = plainLabel(body_, 14);
        none->setObjectName(key + QStringLiteral("None"));
        none->setText(QString::fromUtf8("\u2014"));
        setTextColor(none, grey_);
        row->addWidget(none);
    } else {
        QLabel *n = plainLabel(body_, 14, fresh >= 1 ? QFont::Bold : QFont::Normal);
        n->setObjectName(key + QStringLiteral("New"));
        n->setText(l_.importPreviewNew(fresh));
        setTextColor(n, fresh >= 1 ? kGreen : grey_);
        row->addWidget(n);
        if (duplicates > 0) {
            QLabel *d = plainLabel(body_, 14);
            d->setObjectName(key + QStringLiteral("Duplicate"));
            QFont f = d->font();
            f.setStrikeOut(true);
            d->setFont(f);
            d->setText(l_.importPreviewDuplicate(duplicates));
            setTextColor(d, grey_);
            row->addSpacing(8);
            row->addWidget(d);
        }
    }
    rows_->addLayout(row);
}

// The switch starts on, and each toggle writes into the given SkipChoices field of choices_, the
// same object the finished handler reads; the connection uses the dialog as its context, so it
// ends with the dialog.
void ImportConfirmDialog::addSkipBox(const QString &objectName, bool SkipChoices::*field) {
    auto *box = new QCheckBox(l_.importSkipDuplicates(), body_);
    box->setObjectName(objectName);
    box->setChecked(true);
    box->setFont(TypeScale::font(box->font(), 12));
    setTextColor(box, grey_);
    QObject::connect(box, &QCheckBox::toggled, dialog_, [choices = choices_, field](bool on) { (*choices).*field = on; });
    auto *indent = new QHBoxLayout();
    // 28 px is the row's 20 px icon plus its 8 px spacing, so the switch lines up under the row's
    // label.
    indent->setContentsMargins(28, 0, 0, 0);
    indent->addWidget(box);
    indent->addStretch(1);
    rows_->addLayout(indent);
}

void ImportConfirmDialog::addInfoRow(const QString &objectName, const QString &iconName, const QString &label,
                                     const QString &value) {
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    row->addWidget(iconLabel(body_, iconName, 18, grey_));
    QLabel *name = plainLabel(body_, 13);
    name->setText(label);
    setTextColor(name, grey_);
    QLabel *v = plainLabel(body_, 13, QFont::Medium);
    v->setObjectName(objectName);
    v->setText(value);
    setTextColor(v, ink_);
    row->addWidget(name);
    // The value takes the spare width, leaving the label at its natural size.
    row->addWidget(v, 1);
    rows_->addLayout(row);
}

QDialog *ImportConfirmDialog::open(QWidget *parent, QObject *receiver, const AppLocalizations &l,
                                   const ShellColors &colors, const ZipInfo &info, const QString &sizeText,
                                   Answer answer) {
    DialogParts parts = makeDialog(parent, QStringLiteral("importConfirmDialog"), l.desktopImportConfirmTitle());
    QDialog *dialog = parts.dialog;

    auto *scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("confirmScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a Tab stop: it holds only text and the switches, which are stops of their own.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setFocusPolicy(Qt::NoFocus);
    // The list sits on the dialog's own surface, not on a field's.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto *body = new QWidget(scroll);
    body->setAutoFillBackground(false);
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(8);
    scroll->setWidget(body);
    parts.content->addWidget(scroll);

    // The builder only adds widgets to body and is gone when open returns; the lambdas it feeds
    // keep their own copies of choices_.
    ImportConfirmDialog b(dialog, body, rows, l, colors);
    b.addPreviewRow(QStringLiteral("finds"), QStringLiteral("search"), l.importPreviewFinds(), info.newFindsCount,
                    info.duplicateFindsCount);
    // A switch appears only under kinds that have duplicates; photos pass 0 duplicates, so they
    // never get one.
    if (info.duplicateFindsCount >= 1)
        b.addSkipBox(QStringLiteral("skipDupFinds"), &SkipChoices::finds);
    b.addPreviewRow(QStringLiteral("prospections"), QStringLiteral("map"), l.importPreviewProspections(),
                    info.newProspectionsCount, info.duplicateProspectionsCount);
    if (info.duplicateProspectionsCount > 0)
        b.addSkipBox(QStringLiteral("skipDupProspections"), &SkipChoices::prospections);
    b.addPreviewRow(QStringLiteral("tracks"), ImportIcons::route(), l.importPreviewTracks(), info.newTracksCount,
                    info.duplicateTracksCount);
    if (info.duplicateTracksCount > 0)
        b.addSkipBox(QStringLiteral("skipDupTracks"), &SkipChoices::tracks);
    b.addPreviewRow(QStringLiteral("photos"), QStringLiteral("photo"), l.importPreviewPhotos(), info.photosCount, 0);
    rows->addSpacing(4);
    rows->addWidget(divider(body));
    rows->addSpacing(4);
    // A missing export date or version shows as N/A.
    const QString na = QStringLiteral("N/A");
    b.addInfoRow(QStringLiteral("exportDateValue"), QStringLiteral("calendar_today"), l.desktopImportExportDate(),
                 info.exportDate.value_or(na));
    b.addInfoRow(QStringLiteral("appVersionValue"), QStringLiteral("info"), l.desktopImportAppVersion(),
                 info.version.value_or(na));
    b.addInfoRow(QStringLiteral("fileSizeValue"), QStringLiteral("storage"), l.desktopImportFileSizeLabel(), sizeText);
    rows->addStretch(1);

    // Lays out the body now so its size hint is final before the scroll area is sized from it.
    body->adjustSize();
    // Width is at least 380 and height at most 420, so long lists scroll: a 300x500 body gives
    // 380x420, and a 450x250 body gives 466x254.
    scroll->setMinimumWidth(qMax(380, body->sizeHint().width() + 16));
    scroll->setMinimumHeight(qMin(body->sizeHint().height() + 4, 420));

    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), l.importCancel(), "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), l.desktopImportConfirmButton(), "filled");
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, dialog, &QDialog::accept);

    // Accepted passes the switch values to answer; Cancel, Escape or closing give std::nullopt.
    // The handler is tied to receiver, so answer is not called once receiver is gone.
    QObject::connect(dialog, &QDialog::finished, receiver,
                     [choices = b.choices_, answer = std::move(answer)](int result) {
                         if (result == QDialog::Accepted)
                             answer(*choices);
                         else
                             answer(std::nullopt);
                     });
    // The page's window takes the keys back once the dialog has gone, window manager or none.
    if (QWidget *host = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr)
        QObject::connect(dialog, &QDialog::finished, host, [host] { host->activateWindow(); });
    // It opens on its answer, a named control.
    confirm->setFocus(Qt::OtherFocusReason);
    // open() shows the dialog window-modal and returns at once; the result arrives only through
    // finished.
    dialog->open();
    return dialog;
}
