#include "screens/desktop/database_admin/admin_dialogs.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

namespace AdminDialogs {

namespace {

struct Parts {
    QDialog *dialog;
    QVBoxLayout *content;
    QHBoxLayout *buttons;
};

Parts makeDialog(QWidget *parent, const QString &objectName, const QString &title, const ShellColors &colors) {
    auto *dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(24, 24, 24, 16);
    outer->setSpacing(16);
    QLabel *titleLabel = plainLabel(dialog, 22);
    titleLabel->setObjectName(QStringLiteral("dialogTitle"));
    titleLabel->setText(title);
    setTextColor(titleLabel, colors.onSurface);
    outer->addWidget(titleLabel);
    auto *content = new QVBoxLayout();
    content->setSpacing(8);
    outer->addLayout(content, 1);
    auto *buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    return {dialog, content, buttons};
}

void addButtons(const Parts &parts, const QString &cancelText, const QString &confirmText, const QColor &confirmColor) {
    auto *cancel = new QPushButton(literal(cancelText), parts.dialog);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *confirm = new QPushButton(literal(confirmText), parts.dialog);
    confirm->setObjectName(QStringLiteral("confirmButton"));
    confirm->setAutoDefault(false);
    if (confirmColor.isValid())
        paintButton(confirm, confirmColor);
    else
        confirm->setProperty("variant", QStringLiteral("text"));
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(confirm);
    QObject::connect(cancel, &QPushButton::clicked, parts.dialog, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, parts.dialog, &QDialog::accept);
    cancel->setFocus();
}

}  // namespace

QString literal(const QString &text) {
    QString out = text;
    return out.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void paintButton(QPushButton *button, const QColor &color) {
    const QColor hover = color.lighter(110);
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

QDialog *confirmation(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                      const QString &cancelText, const QString &confirmText, const QColor &confirmColor,
                      const ShellColors &colors) {
    Parts parts = makeDialog(parent, objectName, title, colors);
    QLabel *text = plainLabel(parts.dialog, 14);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    text->setMinimumWidth(360);
    text->setText(message);
    setTextColor(text, colors.onSurfaceVariant);
    parts.content->addWidget(text);
    addButtons(parts, cancelText, confirmText, confirmColor);
    return parts.dialog;
}

QDialog *orphanedFiles(QWidget *parent, const QString &title, const QString &countLine, const QStringList &paths,
                       const QString &cancelText, const QString &confirmText, const ShellColors &colors) {
    Parts parts = makeDialog(parent, QStringLiteral("deleteOrphanedFilesDialog"), title, colors);
    parts.dialog->setFixedSize(500, 400);
    QLabel *line = plainLabel(parts.dialog, 14, QFont::Bold);
    line->setObjectName(QStringLiteral("dialogMessage"));
    line->setWordWrap(true);
    line->setText(countLine);
    setTextColor(line, colors.onSurface);
    parts.content->addWidget(line);
    auto *list = new QListWidget(parts.dialog);
    list->setObjectName(QStringLiteral("orphanedFileList"));
    list->setAccessibleName(countLine);
    list->setIconSize(QSize(20, 20));
    list->setUniformItemSizes(true);
    const QIcon image = ShellIcons::icon(QStringLiteral("image"), 20, colors.onSurfaceVariant);
    for (const QString &path : paths)
        new QListWidgetItem(image, QFileInfo(path).fileName(), list);
    parts.content->addWidget(list, 1);
    addButtons(parts, cancelText, confirmText, kRed);
    return parts.dialog;
}

}  // namespace AdminDialogs
