#pragma once
// Page 8: the user guide (expandable topics), the keyboard shortcut table and the contact card.
#include <QAbstractButton>
#include <QList>
#include <QWidget>

class AppContext;
class CardFrame;
class ParagraphLabel;
class QLabel;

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
    void restyle();

private:
    AppContext *context_;
    QAbstractButton *heading_;
    ParagraphLabel *body_;
    bool open_;
};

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

class HelpDesktopScreen : public QWidget {
    Q_OBJECT
public:
    explicit HelpDesktopScreen(AppContext *context, QWidget *parent = nullptr);

    int sectionCount() const { return int(sections_.size()); }
    // The expandable text of a section, null for the shortcut section (index 11).
    ExpandableText *expandable(int section) const;

    void retranslate();
    void restyle();

private:
    struct Section {
        CardFrame *card;
        QLabel *icon;
        QLabel *title;
        QLabel *description;
        QString iconName;
        ExpandableText *text;  // null for the shortcut table
    };
    Section makeCard_(const QString &iconName, QWidget *parent);
    QWidget *buildShortcutTable_(QWidget *parent);

    AppContext *context_;
    QLabel *headerIcon_;
    QLabel *headerTitle_;
    QLabel *headerSubtitle_;
    QList<Section> sections_;
    Section contact_{};
    QLabel *contactTitle_ = nullptr;
    ContactLink *webLink_ = nullptr;
    ContactLink *mailLink_ = nullptr;
    QWidget *shortcutTable_ = nullptr;
    QList<QLabel *> shortcutHeaders_;
    QList<QLabel *> shortcutKeys_;
    QList<QLabel *> shortcutActions_;
};
