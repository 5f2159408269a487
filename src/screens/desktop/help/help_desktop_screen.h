#pragma once
// Page 8: the user guide (expandable topics), the keyboard shortcut table and the contact card.
#include <QList>
#include <QWidget>

class AppContext;
class HeadedCard;
class ContactLink;
class ExpandableText;
class QLabel;

class HelpDesktopScreen : public QWidget {
    Q_OBJECT
public:
    explicit HelpDesktopScreen(AppContext *context, QWidget *parent = nullptr);

    int sectionCount() const { return int(sections_.size()); }
    // The expandable text of a section, null for the shortcut section (index 11).
    ExpandableText *expandable(int section) const;

private:
    void retranslate();
    void restyle();
    struct Section {
        HeadedCard *card;
        ExpandableText *text;  // null for the shortcut table
    };
    static HeadedCard *makeCard_(const QString &iconName, QWidget *parent);
    QWidget *buildShortcutTable_(QWidget *parent);

    AppContext *context_;
    QLabel *headerIcon_;
    QLabel *headerTitle_;
    QLabel *headerSubtitle_;
    QList<Section> sections_;
    HeadedCard *contact_ = nullptr;
    QLabel *contactTitle_ = nullptr;
    ContactLink *webLink_ = nullptr;
    ContactLink *mailLink_ = nullptr;
    QWidget *shortcutTable_ = nullptr;
    QList<QLabel *> shortcutHeaders_;
    QList<QLabel *> shortcutKeys_;
    QList<QLabel *> shortcutActions_;
};

