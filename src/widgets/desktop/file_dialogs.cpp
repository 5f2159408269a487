/*
 * Turns FileTypeGroup lists into QFileDialog filter strings and answers file choices in one of two
 * ways. QtFileDialogs calls the static QFileDialog functions, starting in the user's documents
 * folder. ScriptedFileDialogs records each request in calls and hands back queued answers from the
 * front of its lists.
 */
#include "widgets/desktop/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

// For example, {"Images", {"jpg", "png"}} and {"All", {}} give "Images (*.jpg *.png);;All (*)". An
// empty group list gives an empty filter.
QString FileDialogs::filterText(const QList<FileTypeGroup> &groups) {
    QStringList parts;
    for (const FileTypeGroup &g : groups) {
        QStringList patterns;
        for (const QString &ext : g.extensions)
            patterns << QStringLiteral("*.") + ext;
        if (patterns.isEmpty())
            patterns << QStringLiteral("*");
        parts << QStringLiteral("%1 (%2)").arg(g.label, patterns.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

static QString documentsFolder() {
    // The starting folder of all three real dialogs.
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString QtFileDialogs::openFile(QWidget *parent, const QString &title,
                                const QList<FileTypeGroup> &groups) {
    return QFileDialog::getOpenFileName(parent, title, documentsFolder(), filterText(groups));
}

QStringList QtFileDialogs::openFiles(QWidget *parent, const QString &title,
                                     const QList<FileTypeGroup> &groups) {
    return QFileDialog::getOpenFileNames(parent, title, documentsFolder(), filterText(groups));
}

QString QtFileDialogs::saveFile(QWidget *parent, const QString &title, const QString &suggestedName,
                                const QList<FileTypeGroup> &groups) {
    // QDir::filePath joins the folder and the name (Documents + "report.csv" gives
    // Documents/report.csv); an absolute suggestedName is returned unchanged.
    const QString start = QDir(documentsFolder()).filePath(suggestedName);
    return QFileDialog::getSaveFileName(parent, title, start, filterText(groups));
}

QString ScriptedFileDialogs::openFile(QWidget *, const QString &title,
                                      const QList<FileTypeGroup> &groups) {
    // Every call is logged before it is answered. Once the queue runs dry the answer is empty, the
    // same as a cancel.
    calls.append({QStringLiteral("open"), title, QString(), groups});
    return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
}

QStringList ScriptedFileDialogs::openFiles(QWidget *, const QString &title,
                                           const QList<FileTypeGroup> &groups) {
    calls.append({QStringLiteral("openMany"), title, QString(), groups});
    // Answers come from openManyAnswers, a list of path lists, one list per call.
    return openManyAnswers.isEmpty() ? QStringList() : openManyAnswers.takeFirst();
}

QString ScriptedFileDialogs::saveFile(QWidget *, const QString &title, const QString &suggestedName,
                                      const QList<FileTypeGroup> &groups) {
    calls.append({QStringLiteral("save"), title, suggestedName, groups});
    return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
}
