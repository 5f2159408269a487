/*
 * Builds the help page as one centred scrolling column: a header with icon, title and subtitle,
 * one card per kSections entry, and a contact card with web and mail links. The constructor
 * creates every widget once and keeps pointers to those whose text or colour can change.
 * retranslate and restyle fill those widgets in; both run at the end of the constructor and again
 * on each languageChanged and themeChanged signal from the context. Sections with content get an
 * ExpandableText, the entry without content gets the shortcut table, and only the first section
 * starts open.
 */
#include "screens/desktop/help/help_desktop_screen.h"

#include "utils/type_scale.h"
#include "widgets/desktop/label_helpers.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/headed_card.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"
#include "screens/desktop/help/contact_link.h"
#include "screens/desktop/help/expandable_text.h"
#include "screens/desktop/help/shortcut_table.h"

namespace {

using Text = QString (AppLocalizations::*)() const;

// Each text field points to a const AppLocalizations getter rather than holding a string, so
// retranslate can call it on whichever localization is current, as (l.*info.title)().
struct SectionInfo {
    const char *icon;
    Text title;
    Text description;
    Text content;  // null: the shortcut table
};

// Order matters: the constructor appends one Section per entry in this order, so retranslate can
// pair kSections[i] with sections_[i]; the only entry with null content becomes the shortcut card.
const SectionInfo kSections[] = {
    {"rocket_launch", &AppLocalizations::helpGettingStarted, &AppLocalizations::helpGettingStartedDesc, &AppLocalizations::helpGettingStartedContent},
    {"list", &AppLocalizations::helpFindsList, &AppLocalizations::helpFindsListDesc, &AppLocalizations::helpFindsListContent},
    {"info_outline", &AppLocalizations::helpFindDetail, &AppLocalizations::helpFindDetailDesc, &AppLocalizations::helpFindDetailContent},
    {"edit", &AppLocalizations::helpEditFind, &AppLocalizations::helpEditFindDesc, &AppLocalizations::helpEditFindContent},
    {"map", &AppLocalizations::helpMap, &AppLocalizations::helpMapDesc, &AppLocalizations::helpMapContent},
    {"photo_library", &AppLocalizations::helpGallery, &AppLocalizations::helpGalleryDesc, &AppLocalizations::helpGalleryContent},
    {"upload_file", &AppLocalizations::helpImport, &AppLocalizations::helpImportDesc, &AppLocalizations::helpImportContent},
    {"category", &AppLocalizations::helpCategories, &AppLocalizations::helpCategoriesDesc, &AppLocalizations::helpCategoriesContent},
    {"settings", &AppLocalizations::helpSettings, &AppLocalizations::helpSettingsDesc, &AppLocalizations::helpSettingsContent},
    {"bar_chart", &AppLocalizations::helpStatistics, &AppLocalizations::helpStatisticsDesc, &AppLocalizations::helpStatisticsContent},
    {"admin_panel_settings", &AppLocalizations::helpDatabase, &AppLocalizations::helpDatabaseDesc, &AppLocalizations::helpDatabaseContent},
    {"keyboard", &AppLocalizations::helpKeyboardShortcuts, &AppLocalizations::helpKeyboardShortcutsDesc, nullptr},
    {"info", &AppLocalizations::helpAbout, &AppLocalizations::helpAboutDesc, &AppLocalizations::helpAboutContent},
};

struct ShortcutInfo {
    const char *key;  // UTF-8, the same in every language
    Text action;
};
// Key strings are set once in buildShortcutTable_ and never retranslated; only the action getter
// is read again, and entry i fills grid row i+1.
const ShortcutInfo kShortcuts[] = {
    {"ESC", &AppLocalizations::helpShortcutEscape},
    {"\u2190 \u2192", &AppLocalizations::helpShortcutArrows},
    {"Shift+\u2190 \u2192", &AppLocalizations::helpShortcutShiftArrows},
    {"+ / \u2212", &AppLocalizations::helpShortcutPlusMinus},
};

}  // namespace

HelpDesktopScreen::HelpDesktopScreen(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("helpScreen"));
    // The returned layout's parent widget owns every header label and card created below, so they
    // all live inside the scrolling column.
    auto *column = centredScrollColumn(this, QStringLiteral("help"), 800, 16);
    QWidget *columnWidget = column->parentWidget();

    auto *header = new QHBoxLayout();
    header->setSpacing(16);
    headerIcon_ = new QLabel(columnWidget);
    auto *headerTexts = new QVBoxLayout();
    headerTexts->setSpacing(4);
    headerTitle_ = plainLabel(columnWidget, 32, QFont::Bold);
    headerTitle_->setObjectName(QStringLiteral("helpTitle"));
    headerSubtitle_ = plainLabel(columnWidget, 14);
    headerTexts->addWidget(headerTitle_);
    headerTexts->addWidget(headerSubtitle_);
    header->addWidget(headerIcon_);
    header->addLayout(headerTexts, 1);
    column->addLayout(header);
    column->addSpacing(8);

    for (int i = 0; i < int(std::size(kSections)); ++i) {
        Section s{makeCard_(QString::fromLatin1(kSections[i].icon), columnWidget), nullptr};
        // Object names carry the section index, e.g. helpSection11 for the shortcut card.
        s.card->setObjectName(QStringLiteral("helpSection%1").arg(i));
        if (kSections[i].content) {
            // i == 0 opens only the first section at start; every other ExpandableText starts
            // closed.
            s.text = new ExpandableText(context_, i == 0, s.card);
            s.text->setObjectName(QStringLiteral("helpSectionText%1").arg(i));
            s.card->layout()->addWidget(s.text);
        } else {
            // Only one entry has null content, so the shortcut table and its header, key and
            // action lists are filled exactly once; retranslate reads shortcutHeaders_[0] and [1]
            // and relies on that entry existing.
            shortcutTable_ = buildShortcutTable_(s.card);
            s.card->layout()->addWidget(shortcutTable_);
        }
        column->addWidget(s.card);
        sections_.append(s);
    }

    contact_ = makeCard_(QStringLiteral("contact_support"), columnWidget);
    contact_->setObjectName(QStringLiteral("helpContactCard"));
    // The contact card shows only a title: its subtitle label is hidden and retranslate passes an
    // empty subtitle.
    contact_->subtitleLabel()->hide();
    webLink_ = new ContactLink(context_, QStringLiteral("language"),
                               QString::fromLatin1(ImplementationSettings::kWebSiteHost), contact_);
    webLink_->setObjectName(QStringLiteral("helpContactWeb"));
    mailLink_ = new ContactLink(context_, QStringLiteral("email_outlined"),
                                QString::fromLatin1(ImplementationSettings::kSupportEmail), contact_);
    mailLink_->setObjectName(QStringLiteral("helpContactEmail"));
    // Both links open through context_->openUrl; the mail link prefixes mailto: to the same
    // support constant it displays, so the shown address and the opened one cannot differ.
    connect(webLink_, &QAbstractButton::clicked, this, [this] {
        context_->openUrl(QUrl(QString::fromLatin1(ImplementationSettings::kWebSiteUrl)));
    });
    connect(mailLink_, &QAbstractButton::clicked, this, [this] {
        context_->openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(ImplementationSettings::kSupportEmail)));
    });
    contact_->layout()->addWidget(webLink_);
    contact_->layout()->addWidget(mailLink_);
    column->addWidget(contact_);
    column->addStretch(1);

    connect(context_, &AppContext::languageChanged, this, &HelpDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &HelpDesktopScreen::restyle);
    // Run here so the page has its text and colours before it is first shown; after that, only the
    // two signals drive them.
    retranslate();
    restyle();
}

ExpandableText *HelpDesktopScreen::expandable(int section) const {
    // Returns null for the shortcut section and also for any index outside 0..sectionCount()-1,
    // such as -1.
    return section >= 0 && section < sections_.size() ? sections_[section].text : nullptr;
}

HeadedCard *HelpDesktopScreen::makeCard_(const QString &iconName, QWidget *parent) {
    // Every card, the contact card included, gets margins of 20, 20, 20, 16 and a vertically
    // centred heading.
    return new HeadedCard(iconName, {QMargins(20, 20, 20, 16), Qt::AlignVCenter, true}, parent);
}

QWidget *HelpDesktopScreen::buildShortcutTable_(QWidget *parent) {
    auto *table = new ShortcutTable(context_, parent);
    table->setObjectName(QStringLiteral("shortcutTable"));
    auto *grid = new QGridLayout(table);
    grid->setContentsMargins(12, 0, 12, 0);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(0);
    // Column 0 is at least 108 px, so with the 12 px left margin the key column reaches 120 px
    // from the table's edge.
    grid->setColumnMinimumWidth(0, 120 - 12);
    grid->setColumnStretch(1, 1);
    // Both headers sit in row 0 with a minimum height of 40. headerCell ends up as the column 1
    // label, and ShortcutTable ends its grey header band at that label's bottom.
    for (int col = 0; col < 2; ++col) {
        QLabel *h = plainLabel(table, 14, QFont::Bold);
        h->setMinimumHeight(40);
        grid->addWidget(h, 0, col);
        shortcutHeaders_.append(h);
        table->headerCell = h;
    }
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSizeF(TypeScale::points(13));
    mono.setWeight(QFont::DemiBold);
    for (int i = 0; i < int(std::size(kShortcuts)); ++i) {
        auto *key = new QLabel(QString::fromUtf8(kShortcuts[i].key), table);
        key->setObjectName(QStringLiteral("shortcutKey%1").arg(i));
        // Key text comes from UTF-8 literals and is forced to plain text, so a key like + or an
        // arrow is never parsed as markup.
        key->setTextFormat(Qt::PlainText);
        key->setFont(mono);
        key->setAlignment(Qt::AlignCenter);
        key->setContentsMargins(8, 3, 8, 3);
        QLabel *action = plainLabel(table, 14);
        action->setObjectName(QStringLiteral("shortcutAction%1").arg(i));
        action->setWordWrap(true);
        // The wrapping action label, at least 44 px high, is the cell appended to rowCells;
        // ShortcutTable draws each row's separator line under its bottom edge.
        action->setMinimumHeight(44);
        // Rows start at 1 because row 0 holds the headers.
        grid->addWidget(key, i + 1, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(action, i + 1, 1);
        shortcutKeys_.append(key);
        shortcutActions_.append(action);
        table->rowCells.append(action);
    }
    return table;
}

void HelpDesktopScreen::retranslate() {
    const AppLocalizations &l = context_->l10n();
    headerTitle_->setText(l.helpTitle());
    headerSubtitle_->setText(l.helpSubtitle());
    for (int i = 0; i < sections_.size(); ++i) {
        const SectionInfo &info = kSections[i];
        // The same title getter feeds both the card heading and the expandable heading, so both
        // show identical text.
        sections_[i].card->setTexts((l.*info.title)(), (l.*info.description)());
        if (sections_[i].text)
            sections_[i].text->setTexts((l.*info.title)(), (l.*info.content)());
    }
    shortcutHeaders_[0]->setText(l.helpShortcutKey());
    shortcutHeaders_[1]->setText(l.helpShortcutAction());
    // shortcutActions_[i] was built from kShortcuts[i], so the same index selects its translated
    // action.
    for (int i = 0; i < shortcutActions_.size(); ++i)
        shortcutActions_[i]->setText((l.*kShortcuts[i].action)());
    contact_->setTexts(l.helpContact(), QString());
    webLink_->setLabel(l.helpContactWeb());
    mailLink_->setLabel(l.helpContactEmail());
}

void HelpDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    headerIcon_->setPixmap(ShellIcons::pixmap(QStringLiteral("help_outline"), 32, c.primary));
    setTextColor(headerTitle_, c.onSurface);
    setTextColor(headerSubtitle_, c.greyText());
    for (Section &s : sections_) {
        s.card->restyle(c);
        if (s.text)
            s.text->restyle(c);
    }
    contact_->restyle(c);
    for (QLabel *h : shortcutHeaders_)
        setTextColor(h, c.onSurface);
    for (QLabel *a : shortcutActions_)
        setTextColor(a, c.onSurface);
    // Key caps are styled by a stylesheet instead of being painted: a grey fill with a border,
    // using darker greys in the dark theme. %1 is replaced by the onSurface colour's name()
    // string.
    const QString cap = c.dark ? QStringLiteral("QLabel { background: #424242; border: 1px solid #757575; border-radius: 4px; color: %1; }")
                               : QStringLiteral("QLabel { background: #EEEEEE; border: 1px solid #BDBDBD; border-radius: 4px; color: %1; }");
    for (QLabel *k : shortcutKeys_)
        k->setStyleSheet(cap.arg(c.onSurface.name()));
    // The table reads context_->colors() in its own paintEvent, so update() is enough to repaint
    // it in the new theme; the links are only asked to repaint and are passed no colour here.
    if (shortcutTable_)
        shortcutTable_->update();
    webLink_->update();
    mailLink_->update();
}

