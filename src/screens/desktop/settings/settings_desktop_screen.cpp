/*
 * Builds the settings page, a header and four HeadedCard sections (languages, theme modes, colour
 * circles, about) in a centred scrolled column, and keeps it in step with the locale and theme
 * providers. A click calls pickLanguage_, pickMode_ or pickColor_, which write through a provider.
 * Each provider's changed signal triggers refresh, which marks the current choice in every group,
 * and writeFailed goes to showError_. The widget lists are filled in table order, and retranslate
 * and refresh index kModes, kColors and fixed text arrays by position, so lists and tables must
 * stay parallel.
 */
#include "screens/desktop/settings/settings_desktop_screen.h"

#include "widgets/desktop/label_helpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/headed_card.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"

#include "screens/desktop/settings/color_circle.h"
#include "screens/desktop/settings/language_flag.h"
#include "screens/desktop/settings/settings_option.h"

namespace {

struct LanguageInfo {
    const char *code;
    const char *name;  // UTF-8, in its own language
};
// Six languages in option order; each code also picks the flag LanguageFlag paints.
const LanguageInfo kLanguages[] = {
    {"cs", "Čeština"}, {"en", "English"}, {"de", "Deutsch"},
    {"fr", "Français"}, {"pl", "Polski"}, {"uk", "Українська"},
};

// Ties a ThemeMode to its object-name key, icon name and the AppLocalizations getters for its
// texts, which retranslate calls on the current localisation.
struct ModeInfo {
    ThemeMode mode;
    const char *key;
    const char *icon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*subtitle)() const;
};
// Position i here is the index pickMode_ receives and that refresh compares with the provider's
// mode.
const ModeInfo kModes[] = {
    {ThemeMode::System, "system", "brightness_auto", &AppLocalizations::settingsThemeSystem,
     &AppLocalizations::settingsThemeSystemSubtitle},
    {ThemeMode::Light, "light", "light_mode", &AppLocalizations::settingsThemeLight,
     &AppLocalizations::settingsThemeLightSubtitle},
    {ThemeMode::Dark, "dark", "dark_mode", &AppLocalizations::settingsThemeDark,
     &AppLocalizations::settingsThemeDarkSubtitle},
};

struct ColorInfo {
    const char *name;
    QRgb rgb;
    QString (AppLocalizations::*tooltip)() const;
};
// Each name is compared with the provider's selectedTheme in refresh; QColor built from a QRgb is
// always opaque.
const ColorInfo kColors[] = {
    {"blue", 0x2196F3, &AppLocalizations::settingsColorBlue},
    {"green", 0x4CAF50, &AppLocalizations::settingsColorGreen},
    {"purple", 0x673AB7, &AppLocalizations::settingsColorPurple},
    {"amber", 0xFFC107, &AppLocalizations::settingsColorAmber},
    {"teal", 0x009688, &AppLocalizations::settingsColorTeal},
    {"red", 0xF44336, &AppLocalizations::settingsColorRed},
};


}  // namespace

SettingsDesktopScreen::SettingsDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("settingsScreen"));
    auto *column = centredScrollColumn(this, QStringLiteral("settings"), 800, 24);
    QWidget *columnWidget = column->parentWidget();

    auto *header = new QHBoxLayout();
    header->setSpacing(16);
    headerIcon_ = new QLabel(columnWidget);
    headerTitle_ = plainLabel(columnWidget, 32, QFont::Bold);
    headerTitle_->setObjectName(QStringLiteral("settingsTitle"));
    header->addWidget(headerIcon_);
    header->addWidget(headerTitle_, 1);
    column->addLayout(header);

    // 1: languages
    HeadedCard *lang = addSection_(column, QStringLiteral("language"), QStringLiteral("languageSection"));
    // Each option and its code are appended together, so index i pairs them for refresh.
    for (const LanguageInfo &info : kLanguages) {
        const QString code = QString::fromLatin1(info.code);
        auto *option = new SettingsOption(context_, SettingsOption::Tint::Blue, lang);
        option->setObjectName(QStringLiteral("languageOption_") + code);
        option->setLeading(new LanguageFlag(code));
        // Only a title, so the subtitle stays hidden; retranslate never touches these, so each
        // name stays in its own language.
        option->setTexts(QString::fromUtf8(info.name));
        connect(option, &QAbstractButton::clicked, this, [this, code] { pickLanguage_(code); });
        lang->layout()->addWidget(option);
        languageOptions_.append(option);
        languageCodes_.append(code);
    }
    // 2: theme modes
    HeadedCard *modes = addSection_(column, QStringLiteral("palette"), QStringLiteral("themeSection"));
    // Three is the size of kModes; the texts come later from retranslate.
    for (int i = 0; i < 3; ++i) {
        auto *option = new SettingsOption(context_, SettingsOption::Tint::Purple, modes);
        option->setObjectName(QStringLiteral("themeModeOption_") + QString::fromLatin1(kModes[i].key));
        option->setModeIcon(QString::fromLatin1(kModes[i].icon));
        // The index is captured, not the table entry, so pickMode_ reads kModes itself.
        connect(option, &QAbstractButton::clicked, this, [this, i] { pickMode_(i); });
        modes->layout()->addWidget(option);
        modeOptions_.append(option);
    }
    // 3: colour circles
    HeadedCard *colors = addSection_(column, QStringLiteral("color_lens"), QStringLiteral("colorSection"));
    auto *circleBox = new QWidget(colors);
    // The circles 16 apart; their wider widgets (the glow) overlap in the gaps.
    constexpr int overlap = ColorCircle::kPitch - ColorCircle::kSide;
    auto *flow = new FlowLayout(circleBox, overlap, overlap);
    for (const ColorInfo &info : kColors) {
        const QString name = QString::fromLatin1(info.name);
        auto *circle = new ColorCircle(name, QColor(info.rgb), circleBox);
        connect(circle, &QAbstractButton::clicked, this, [this, name] { pickColor_(name); });
        flow->addWidget(circle);
        circles_.append(circle);
    }
    colors->layout()->addWidget(circleBox);
    // 4: about
    HeadedCard *about = addSection_(column, QStringLiteral("info_outline"), QStringLiteral("aboutSection"));
    // Values in row order (version, name, platform), the same order as the labels set in
    // retranslate.
    const QStringList values = {QStringLiteral("2.0.0"), QStringLiteral("Kelmora Desktop"), platformName()};
    for (int i = 0; i < 3; ++i) {
        // A divider goes before every row but the first, so three rows get two dividers.
        if (i > 0) {
            auto *divider = new QWidget(about);
            divider->setFixedHeight(1);
            // WA_StyledBackground lets the background stylesheet set in restyle paint this plain
            // widget.
            divider->setAttribute(Qt::WA_StyledBackground, true);
            about->layout()->addWidget(divider);
            aboutDividers_.append(divider);
        }
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 8, 0, 8);
        QLabel *label = plainLabel(about, 15, QFont::DemiBold);
        QLabel *value = plainLabel(about, 15, QFont::Medium);
        value->setObjectName(QStringLiteral("aboutValue%1").arg(i));
        value->setText(values[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(value);
        // The card's layout is used as a QVBoxLayout, as addSection_ already does, to add a nested
        // row.
        static_cast<QVBoxLayout *>(about->layout())->addLayout(row);
        aboutLabels_.append(label);
        aboutValues_.append(value);
    }
    column->addStretch(1);

    connect(context_, &AppContext::languageChanged, this, &SettingsDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &SettingsDesktopScreen::restyle);
    ThemeProvider *theme = context_->themeProvider();
    LocaleProvider *locale = context_->localeProvider();
    // Marks follow every provider change, including ones not made from this page.
    connect(theme, &ThemeProvider::changed, this, &SettingsDesktopScreen::refresh);
    connect(locale, &LocaleProvider::changed, this, &SettingsDesktopScreen::refresh);
    connect(theme, &ThemeProvider::writeFailed, this, &SettingsDesktopScreen::showError_);
    connect(locale, &LocaleProvider::writeFailed, this, &SettingsDesktopScreen::showError_);
    // Texts, colours and marks are filled once here, before any signal arrives.
    retranslate();
    restyle();
    refresh();
}

// Chosen when compiling; any platform that is neither Windows nor macOS reads "Linux Desktop".
QString SettingsDesktopScreen::platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows Desktop");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS Desktop");
#else
    return QStringLiteral("Linux Desktop");
#endif
}

HeadedCard *SettingsDesktopScreen::addSection_(QLayout *column, const QString &iconName,
                                               const QString &objectName) {
    // Created without a parent; adding it to the column below puts it in the column's widget.
    auto *card = new HeadedCard(iconName, {QMargins(24, 24, 24, 24), Qt::AlignTop, false});
    card->setObjectName(objectName);
    static_cast<QVBoxLayout *>(card->layout())->addSpacing(8);
    column->addWidget(card);
    // sections_ keeps the order of the addSection_ calls, which retranslate's four title and
    // subtitle arrays follow.
    sections_.append(card);
    return card;
}

void SettingsDesktopScreen::retranslate() {
    const AppLocalizations &l = context_->l10n();
    // Scheduled before the texts change, so it runs after the new layout has been worked out.
    keepFocusInView_();
    headerTitle_->setText(l.settingsTitle());
    const QString titles[4] = {l.settingsLanguage(), l.settingsTheme(), l.settingsColorTheme(), l.settingsAbout()};
    const QString subtitles[4] = {l.settingsLanguageSubtitle(), l.settingsThemeSubtitle(),
                                  l.settingsColorThemeSubtitle(), l.settingsAboutSubtitle()};
    for (int i = 0; i < sections_.size(); ++i) {
        sections_[i]->setTexts(titles[i], subtitles[i]);
    }
    for (int i = 0; i < modeOptions_.size(); ++i)
        modeOptions_[i]->setTexts((l.*kModes[i].title)(), (l.*kModes[i].subtitle)());
    for (int i = 0; i < circles_.size(); ++i) {
        // The tooltip and the accessible name are the same localised colour name.
        const QString name = (l.*kColors[i].tooltip)();
        circles_[i]->setToolTip(name);
        circles_[i]->setAccessibleName(name);
    }
    const QString labels[3] = {l.settingsVersion(), l.settingsAppName(), l.settingsPlatform()};
    for (int i = 0; i < aboutLabels_.size(); ++i)
        aboutLabels_[i]->setText(labels[i]);
}

void SettingsDesktopScreen::keepFocusInView_() {
    // The new texts lay the page out anew: once they have, the focused option is scrolled back
    // into view.
    QPointer<SettingsDesktopScreen> self(this);
    // The timer is bound to this screen, and self is checked again before searching for the scroll
    // area.
    QTimer::singleShot(0, this, [self] {
        QWidget *focused = QApplication::focusWidget();
        auto *scroll = self ? self->findChild<QScrollArea *>(QStringLiteral("settingsScroll")) : nullptr;
        // Scrolls only when the focused widget is inside this page's scroll content, keeping 16 px
        // above and below it.
        if (scroll && focused && scroll->widget() && scroll->widget()->isAncestorOf(focused))
            scroll->ensureWidgetVisible(focused, 0, 16);
    });
}

void SettingsDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    headerIcon_->setPixmap(ShellIcons::pixmap(QStringLiteral("settings"), 32, c.primary));
    setTextColor(headerTitle_, c.onSurface);
    // The circles are not restyled here because each paints its own fixed colour.
    for (HeadedCard *s : sections_)
        s->restyle(c);
    for (SettingsOption *o : languageOptions_)
        o->restyle(c);
    for (SettingsOption *o : modeOptions_)
        o->restyle(c);
    for (QLabel *l : aboutLabels_)
        setTextColor(l, c.onSurface);
    for (QLabel *l : aboutValues_)
        setTextColor(l, c.onSurface);
    // The dividers take the section border colour through their stylesheet.
    for (QWidget *d : aboutDividers_)
        d->setStyleSheet(QStringLiteral("background: %1;").arg(c.sectionBorder().name()));
}

void SettingsDesktopScreen::refresh() {
    const QString code = context_->localeProvider()->locale();
    for (int i = 0; i < languageOptions_.size(); ++i)
        languageOptions_[i]->setCurrent(languageCodes_[i] == code);
    const ThemeMode mode = context_->themeProvider()->themeMode();
    for (int i = 0; i < modeOptions_.size(); ++i)
        modeOptions_[i]->setCurrent(kModes[i].mode == mode);
    const QString selected = context_->themeProvider()->selectedTheme();
    for (ColorCircle *circle : circles_)
        circle->setCurrent(circle->name() == selected);
}

void SettingsDesktopScreen::pickLanguage_(const QString &code) {
    // On failure no success message is shown.
    if (!context_->localeProvider()->setLocale(code))
        return;  // writeFailed has shown the red bar
    // Built after the new texts are in place, so the message is in the new language.
    QPointer<SettingsDesktopScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        // The bar is shown only while the page is visible and the context has a message bar.
        if (self && self->isVisible() && self->context_->messageBar())
            self->context_->messageBar()->success(self->context_->l10n().settingsLanguageChanged(), kBarMs);
    });
}

void SettingsDesktopScreen::pickMode_(int index) {
    if (!context_->themeProvider()->setThemeMode(kModes[index].mode))
        return;
    // Unlike the language message, this one needs no delay because the text language does not
    // change.
    if (isVisible() && context_->messageBar())
        context_->messageBar()->success(context_->l10n().settingsThemeChanged(), kBarMs);
}

// No success message for a colour; a failed write still reaches showError_ through writeFailed.
void SettingsDesktopScreen::pickColor_(const QString &name) { context_->themeProvider()->setSelectedTheme(name); }

// The store's own reason is English and technical: it goes to the log, the person reads the
// page's language.
void SettingsDesktopScreen::showError_(const QString &message) {
    // The raw reason goes to the log, and the bar shows only the localised text.
    qWarning("preference not written: %s", qUtf8Printable(message));
    if (context_->messageBar())
        context_->messageBar()->error(context_->l10n().settingsWriteFailed());
}

