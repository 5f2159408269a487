/*
 * Builds the administration page's own dialog pieces: button texts that keep their ampersands,
 * filled buttons in a fixed colour, and the confirmation listing orphaned files. orphanedFiles
 * assembles its dialog from the shared makeDialog parts, fills a list with one item per path, and
 * wires its two buttons to reject and accept. It does not open the dialog; the caller opens it and
 * reacts to its finished signal.
 */
#include "screens/desktop/database_admin/admin_dialogs.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "utils/type_scale.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

namespace AdminDialogs {

QString literal(const QString &text) {
    QString out = text;
    // replace works on the local copy, so the caller's text is left as it was; "Review & Merge"
    // comes back as "Review && Merge", which a button draws as one ampersand.
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void paintButton(QPushButton *button, const QColor &color) {
    // lighter(110) gives a shade 10% brighter for hover. The disabled rule reuses the base
    // colour's own red, green and blue at 38% opacity, so a disabled red button stays recognisably
    // red.
    const QColor hover = color.lighter(110);
    // The focus rule takes the 2px border out of the padding (10 to 8, 24 to 22), so the button
    // keeps its size when the outline appears.
    button->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; border-radius: 20px; padding: 10px 24px; background-color: %1; color: white; }"
        "QPushButton:hover { background-color: %2; }"
        "QPushButton:focus { border: 2px solid palette(text); padding: 8px 22px; }"
        "QPushButton:disabled { background-color: rgba(%3, %4, %5, 0.38); color: rgba(255, 255, 255, 0.7); }")
                              .arg(color.name(), hover.name())
                              .arg(color.red())
                              .arg(color.green())
                              .arg(color.blue()));
}

QDialog *orphanedFiles(QWidget *parent, const QString &title, const QString &countLine, const QStringList &paths,
                       const QString &cancelText, const QString &confirmText, const ShellColors &colors) {
    DialogParts parts = makeDialog(parent, QStringLiteral("deleteOrphanedFilesDialog"), title);
    parts.dialog->setFixedSize(QSize(500, 400) * TypeScale::growth(parts.dialog));  // larger as text grows
    QLabel *line = plainLabel(parts.dialog, 14, QFont::Bold);
    line->setObjectName(QStringLiteral("dialogMessage"));
    line->setWordWrap(true);
    line->setText(countLine);
    setTextColor(line, colors.onSurface);
    parts.content->addWidget(line);
    auto *list = new QListWidget(parts.dialog);
    list->setObjectName(QStringLiteral("orphanedFileList"));
    // The list is read out with the same count sentence that the bold label shows.
    list->setAccessibleName(countLine);
    list->setIconSize(QSize(20, 20));
    list->setUniformItemSizes(true);
    const QIcon image = ShellIcons::icon(QStringLiteral("image"), 20, colors.onSurfaceVariant);
    for (const QString &path : paths)
        new QListWidgetItem(image, QFileInfo(path).fileName(), list);
    parts.content->addWidget(list, 1);
    QPushButton *cancel = dialogButton(parts, QStringLiteral("cancelButton"), literal(cancelText), "text");
    QPushButton *confirm = dialogButton(parts, QStringLiteral("confirmButton"), literal(confirmText), "filled");
    // This comes after dialogButton has styled the button as filled, so the red sheet replaces
    // that colour.
    paintButton(confirm, kRed);
    QObject::connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    return parts.dialog;
}

}  // namespace AdminDialogs
