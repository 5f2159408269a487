#pragma once
// The list's CSV and PDF export of the whole catalogue: asks for the target file, writes it on a
// worker that holds a database lease (a restore waits for it) and reports the outcome on the
// message bar.
#include <QObject>
#include <QPointer>
#include <QString>

class AppContext;
class DatabaseLease;
class ProgressDialog;
class QWidget;

class FindsExporter : public QObject {
    Q_OBJECT
public:
    // dialogParent hosts the save dialog and the PDF progress dialog.
    FindsExporter(AppContext *context, QWidget *dialogParent);

    void exportCsv();
    void exportPdf();

signals:
    // An export ended (the message bar shows the outcome); a cancelled file choice emits nothing.
    void finished(bool ok);

private:
    bool chooseTarget_(const QString &title, const QString &fileName, const QString &kind,
                       const QString &errorPrefix, QString &path, DatabaseLease &lease);
    void showError_(const QString &prefix, const QString &text);

    AppContext *context_;
    QWidget *dialogParent_;
    QPointer<ProgressDialog> pdfDialog_;
};
