#pragma once
// The archive's confirmation: what the preview found, kind by kind (new ones, struck-through
// duplicates, a dash for none), a "skip duplicates" switch under each kind that has duplicates,
// then the export's date, app version and size. Window-modal, opened with open(); tests answer
// it by objectName ("importConfirmDialog", "confirmButton", "cancelButton", "skipDup...").
#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "services/import_runner.h"
#include "services/import_service_desktop.h"

class AppLocalizations;
class QDialog;
class QObject;
class QVBoxLayout;
class QWidget;
struct ShellColors;

class ImportConfirmDialog {
public:
    using SkipChoices = ImportRunner::SkipChoices;
    // The switches when confirmed; none when cancelled or closed.
    using Answer = std::function<void(const std::optional<SkipChoices> &choices)>;

    // Opens the dialog over parent; the answer runs only while receiver lives. sizeText is the
    // archive's size as the page words it.
    static QDialog *open(QWidget *parent, QObject *receiver, const AppLocalizations &l10n, const ShellColors &colors,
                         const ZipInfo &info, const QString &sizeText, Answer answer);

private:
    ImportConfirmDialog(QDialog *dialog, QWidget *body, QVBoxLayout *rows, const AppLocalizations &l10n,
                        const ShellColors &colors);
    void addPreviewRow(const QString &key, const QString &iconName, const QString &label, int fresh, int duplicates);
    void addSkipBox(const QString &objectName, bool SkipChoices::*field);
    void addInfoRow(const QString &objectName, const QString &iconName, const QString &label, const QString &value);

    QDialog *dialog_;
    QWidget *body_;
    QVBoxLayout *rows_;
    const AppLocalizations &l_;
    QColor ink_;
    QColor grey_;
    std::shared_ptr<SkipChoices> choices_ = std::make_shared<SkipChoices>();
};
