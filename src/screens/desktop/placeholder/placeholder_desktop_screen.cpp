/*
 * Shows a centred icon above a bold title for the rail page given by index, and keeps both
 * current. The constructor stacks the two labels between equal stretches. It connects the
 * context's languageChanged to retranslate and themeChanged to restyle, then calls both once so
 * the page is filled before any signal arrives.
 */
#include "screens/desktop/placeholder/placeholder_desktop_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/shell_icons.h"

namespace {
// Icon names in page-index order, the same order titleOf uses; the array is sized by
// AppContext::kPageCount and nine names are given.
const char *const kIcons[AppContext::kPageCount] = {"list", "map", "photo_library", "upload_file", "settings",
                                                   "category", "bar_chart", "admin_panel_settings", "help"};

// Maps a page index to its localised title; any index outside 0..8 gets desktopBodyUnknown.
QString titleOf(const AppLocalizations &l, int index) {
    switch (index) {
    case 0: return l.desktopNavFinds();
    case 1: return l.desktopNavMap();
    case 2: return l.desktopNavGallery();
    case 3: return l.desktopNavImport();
    case 4: return l.desktopNavSettings();
    case 5: return l.desktopNavCategories();
    case 6: return l.desktopNavStats();
    case 7: return l.desktopNavAdmin();
    case 8: return l.desktopNavHelp();
    default: return l.desktopBodyUnknown();
    }
}
}  // namespace

PlaceholderDesktopScreen::PlaceholderDesktopScreen(AppContext *context, int index, QWidget *parent)
    : QWidget(parent), context_(context), index_(index), icon_(new QLabel(this)), title_(new QLabel(this)) {
    // The object name carries the index, e.g. index 3 gives "placeholderPage3".
    setObjectName(QStringLiteral("placeholderPage%1").arg(index));
    title_->setTextFormat(Qt::PlainText);
    title_->setObjectName(QStringLiteral("placeholderTitle"));
    QFont f = title_->font();
    f.setPixelSize(24);
    f.setBold(true);
    title_->setFont(f);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(icon_, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    layout->addWidget(title_, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(context_, &AppContext::languageChanged, this, &PlaceholderDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &PlaceholderDesktopScreen::restyle);
    retranslate();
    restyle();
}

void PlaceholderDesktopScreen::retranslate() { title_->setText(titleOf(context_->l10n(), index_)); }

void PlaceholderDesktopScreen::restyle() {
    const QColor grey = context_->colors().greyText();
    // An index outside 0..8 falls back to entry 0, so index 12 shows the "list" icon; the icon is
    // 96 px in the theme's grey, the same grey as the title.
    icon_->setPixmap(ShellIcons::pixmap(QString::fromLatin1(kIcons[index_ >= 0 && index_ < 9 ? index_ : 0]), 96, grey));
    QPalette pal = title_->palette();
    pal.setColor(QPalette::WindowText, grey);
    title_->setPalette(pal);
}
