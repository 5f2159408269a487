#pragma once
#include <QAbstractButton>

class AppContext;

// A link row of the contact card: icon, "Label: " in grey, the address underlined in primary.
class ContactLink : public QAbstractButton {
    Q_OBJECT
public:
    ContactLink(AppContext *context, const QString &icon, const QString &shown, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    QString shownText() const { return shown_; }
    QSize sizeHint() const override { return {300, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
    QString icon_;
    QString label_;
    QString shown_;
};
