#pragma once
#include <QDialog>

class AppContext;
class ParagraphLabel;

// The context help dialog: the current page's help text and a Close button; a click outside
// or Escape closes it too.
class ContextHelpDialog : public QDialog {
    Q_OBJECT
public:
    ContextHelpDialog(AppContext *context, const QString &text, QWidget *parent);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
    ParagraphLabel *body_;
};
