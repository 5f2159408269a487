#pragma once
// A modal progress dialog the user cannot close: a title, a spinner and, once the work has
// reported, "i / n". The work closes it with finish().
#include <QDialog>

class QLabel;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    ProgressDialog(const QString &objectName, const QString &title, QWidget *parent);
    void setProgress(int current, int total);
    QString progressLine() const;
    // Closes it for good (the work ended).
    void finish();

signals:
    void progressLineChanged(const QString &line);

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *title_;
    QLabel *line_;
    bool finished_ = false;
};
