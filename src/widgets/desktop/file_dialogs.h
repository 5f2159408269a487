#pragma once
// Every native file dialog goes through this interface, so tests can answer it without a person.
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// One entry of a dialog's type filter: "Images (*.jpg *.png)" is {"Images", {"jpg", "png"}}.
struct FileTypeGroup {
    QString label;
    QStringList extensions;  // without the dot; empty means any file
};

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The chosen path, or an empty text when the user cancels.
    virtual QString openFile(QWidget *parent, const QString &title,
                             const QList<FileTypeGroup> &groups) = 0;
    // The chosen paths, or an empty list when the user cancels.
    virtual QStringList openFiles(QWidget *parent, const QString &title,
                                  const QList<FileTypeGroup> &groups) = 0;
    // The path to write, proposed as suggestedName in the documents folder; empty on cancel.
    virtual QString saveFile(QWidget *parent, const QString &title, const QString &suggestedName,
                             const QList<FileTypeGroup> &groups) = 0;

    // "Images (*.jpg *.png);;All (*)" for QFileDialog.
    static QString filterText(const QList<FileTypeGroup> &groups);
};

// The real dialogs (QFileDialog).
class QtFileDialogs : public FileDialogs {
public:
    QString openFile(QWidget *parent, const QString &title, const QList<FileTypeGroup> &groups) override;
    QStringList openFiles(QWidget *parent, const QString &title,
                          const QList<FileTypeGroup> &groups) override;
    QString saveFile(QWidget *parent, const QString &title, const QString &suggestedName,
                     const QList<FileTypeGroup> &groups) override;
};

// Canned answers for tests; records what each call asked for.
class ScriptedFileDialogs : public FileDialogs {
public:
    struct Call {
        QString kind;  // "open", "openMany", "save"
        QString title;
        QString suggestedName;
        QList<FileTypeGroup> groups;
    };
    QStringList openAnswers;          // taken from the front, one per openFile / openFiles call
    QList<QStringList> openManyAnswers;
    QStringList saveAnswers;
    QList<Call> calls;

    QString openFile(QWidget *, const QString &title, const QList<FileTypeGroup> &groups) override;
    QStringList openFiles(QWidget *, const QString &title, const QList<FileTypeGroup> &groups) override;
    QString saveFile(QWidget *, const QString &title, const QString &suggestedName,
                     const QList<FileTypeGroup> &groups) override;
};
