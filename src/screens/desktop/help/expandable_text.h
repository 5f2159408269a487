#pragma once
#include <QAbstractButton>
#include <QWidget>

class AppContext;
class ParagraphLabel;
struct ShellColors;

// A collapsible tile: a heading that opens or closes the body text below it.
class ExpandableText : public QWidget {
    Q_OBJECT
public:
    ExpandableText(AppContext *context, bool open, QWidget *parent = nullptr);
    void setTexts(const QString &heading, const QString &body);
    bool isOpen() const { return open_; }
    void setOpen(bool open);
    QAbstractButton *heading() const { return heading_; }
    ParagraphLabel *body() const { return body_; }
    void restyle(const ShellColors &colors);

private:
    QAbstractButton *heading_;
    ParagraphLabel *body_;
    bool open_;
};
