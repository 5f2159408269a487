#pragma once
// Shown once a restore has replaced the catalogue: the program must start again, so the one
// way on is its exit button. Escape, the window's close and clicks beside it do nothing.
#include <QDialog>

class QPushButton;

class RestoreSuccessDialog : public QDialog {
    Q_OBJECT
public:
    RestoreSuccessDialog(QWidget *parent, const QString &title, const QString &message, const QString &exitText);
    QPushButton *exitButton() const { return exit_; }

signals:
    void exitRequested();

public slots:
    void reject() override {}

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QPushButton *exit_;
};
