/*
 * Builds the home screen: a navigation rail, a thin separator, and a column with a header bar over
 * a page area, with the kPages table supplying each page's rail icons, title and help text by
 * index. A page change from the rail, from the navigator lent to the context, or from Escape runs
 * navigateToTab, which asks the context for a fresh page, fades a snapshot of the old one, and
 * keeps selectedIndex_ and page_ in step. The page and the header shadow sit in the page area
 * outside any layout, so an event filter resizes them by hand. Language and theme signals from the
 * context rerun retranslate and restyle.
 */
#include "screens/desktop/home_desktop_screen.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"

namespace {

// Titles and help texts are stored as member-function pointers and called on the current
// localizations each time, so a language change yields new strings without rebuilding the table.
struct PageInfo {
    const char *icon;
    const char *selectedIcon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*help)() const;
};

// Entry i is page i everywhere: the rail's destinations, titleOf_ and showContextHelp all index
// this array with the page index.
const PageInfo kPages[AppContext::kPageCount] = {
    {"list_outlined", "list", &AppLocalizations::desktopNavFinds, &AppLocalizations::helpContextFinds},
    {"map_outlined", "map", &AppLocalizations::desktopNavMap, &AppLocalizations::helpContextMap},
    {"photo_library_outlined", "photo_library", &AppLocalizations::desktopNavGallery, &AppLocalizations::helpContextGallery},
    {"upload_file_outlined", "upload_file", &AppLocalizations::desktopNavImport, &AppLocalizations::helpContextImport},
    {"settings_outlined", "settings", &AppLocalizations::desktopNavSettings, &AppLocalizations::helpContextSettings},
    {"category_outlined", "category", &AppLocalizations::desktopNavCategories, &AppLocalizations::helpContextCategories},
    {"bar_chart_outlined", "bar_chart", &AppLocalizations::desktopNavStats, &AppLocalizations::helpContextStats},
    {"admin_panel_settings_outlined", "admin_panel_settings", &AppLocalizations::desktopNavAdmin, &AppLocalizations::helpContextAdmin},
    {"help_outline", "help", &AppLocalizations::desktopNavHelp, &AppLocalizations::helpContextHelp},
};

// The 1-wide strip between rail and content: primary at 30 % at the top, grey from half-way down.
class RailSeparator : public QWidget {
public:
    RailSeparator(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
        setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QColor top = context_->colors().primary;
        top.setAlphaF(0.3);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, top);
        // Both grey stops match, so the lower half is solid and the blend from the faded primary
        // happens only in the upper half.
        g.setColorAt(0.5, context_->colors().dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
        g.setColorAt(1, context_->colors().dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
        p.fillRect(rect(), g);
    }

private:
    AppContext *context_;
};

// Fixed at 56 px tall; it reads the header colour from the context on every paint, which is why
// restyle only needs to call update() on it.
class HeaderBar : public QWidget {
public:
    HeaderBar(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {
        setObjectName(QStringLiteral("headerBar"));
        setFixedHeight(56);
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), context_->colors().headerBar()); }

private:
    AppContext *context_;
};

// A soft shadow under the header bar, drawn over the top of the page.
class HeaderShadow : public QWidget {
public:
    explicit HeaderShadow(QWidget *parent) : QWidget(parent) {
        // Clicks pass through the shadow to the page beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(6);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        // Fades from black at alpha 40 on the top edge to fully clear over its 6 px height.
        g.setColorAt(0, QColor(0, 0, 0, 40));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(rect(), g);
    }
};

}  // namespace

// As a Qt::Popup it closes when the user clicks outside it, and having no frame, it draws its own
// border in paintEvent.
ContextHelpDialog::ContextHelpDialog(AppContext *context, const QString &text, QWidget *parent)
    : QDialog(parent, Qt::Popup | Qt::FramelessWindowHint), context_(context) {
    setObjectName(QStringLiteral("contextHelpDialog"));
    const ShellColors &c = context->colors();
    const AppLocalizations &l = context->l10n();
    setAccessibleName(l.helpContextTitle());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *titleRow = new QHBoxLayout();
    titleRow->setSpacing(12);
    auto *icon = new QLabel(this);
    icon->setPixmap(ShellIcons::pixmap(QStringLiteral("help_outline"), 24, c.primary));
    auto *title = new QLabel(l.helpContextTitle(), this);
    title->setObjectName(QStringLiteral("contextHelpTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont tf = title->font();
    tf.setPixelSize(24);
    title->setFont(tf);
    titleRow->addWidget(icon);
    titleRow->addWidget(title, 1);
    layout->addLayout(titleRow);
    body_ = new ParagraphLabel(this, 14, 1.6);
    body_->setObjectName(QStringLiteral("contextHelpText"));
    body_->setText(text);
    body_->setColor(c.onSurfaceVariant);
    body_->setFixedWidth(450);
    // Width is pinned to 450 and the height taken from the label's height at that width, so the
    // wrapped text fixes the dialog's size before adjustSize runs.
    body_->setFixedHeight(body_->heightForWidth(450));
    layout->addWidget(body_);
    auto *close = new QPushButton(l.helpContextClose(), this);
    close->setObjectName(QStringLiteral("contextHelpClose"));
    close->setProperty("variant", QStringLiteral("text"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(close, 0, Qt::AlignRight);
    // Sizing here lets showContextHelp centre the dialog from width() and height() before it is
    // shown.
    adjustSize();
}

QString ContextHelpDialog::text() const { return body_->text(); }

void ContextHelpDialog::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ShellColors &c = context_->colors();
    p.fillRect(rect(), c.surfaceContainer);
    p.setPen(QPen(c.outlineVariant, 1));
    // The half-pixel inset puts the 1 px antialiased outline exactly on the outermost pixels
    // instead of spreading it across two.
    p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

HomeDesktopScreen::HomeDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("homeScreen"));
    setFocusPolicy(Qt::StrongFocus);
    // The navigator lets other code switch pages through the context; it is owned here and only
    // lent to the context, and the destructor takes it back.
    navigator_ = std::make_unique<HomeNavigator>([this](int index) { navigateToTab(index); });
    context_->setHomeNavigator(navigator_.get());

    QList<NavigationRail::Destination> destinations;
    // Only icon names go to the rail here; its labels come from retranslate so they can follow the
    // language.
    for (const PageInfo &info : kPages)
        destinations.append({QString::fromLatin1(info.icon), QString::fromLatin1(info.selectedIcon)});
    rail_ = new NavigationRail(destinations, this);
    rail_->logo()->setToolTip(QString::fromLatin1(ImplementationSettings::kWebSiteHost));
    rail_->logo()->setAccessibleName(QStringLiteral("Kelmora"));
    connect(rail_, &NavigationRail::destinationSelected, this, &HomeDesktopScreen::navigateToTab);
    connect(rail_, &NavigationRail::logoClicked, this, [this] {
        context_->openUrl(QUrl(QString::fromLatin1(ImplementationSettings::kWebSiteUrl)));
    });
    separator_ = new RailSeparator(context_, this);

    header_ = new HeaderBar(context_, this);
    auto *headerLayout = new QHBoxLayout(header_);
    headerLayout->setContentsMargins(24, 0, 12, 0);
    titleLabel_ = new QLabel(header_);
    titleLabel_->setObjectName(QStringLiteral("pageTitle"));
    titleLabel_->setTextFormat(Qt::PlainText);
    QFont tf = titleLabel_->font();
    tf.setPixelSize(22);
    tf.setBold(true);
    titleLabel_->setFont(tf);
    helpButton_ = new QToolButton(header_);
    helpButton_->setObjectName(QStringLiteral("contextHelpButton"));
    helpButton_->setAutoRaise(true);
    helpButton_->setIconSize(QSize(22, 22));
    helpButton_->setFixedSize(40, 40);
    helpButton_->setCursor(Qt::PointingHandCursor);
    connect(helpButton_, &QToolButton::clicked, this, &HomeDesktopScreen::showContextHelp);
    headerLayout->addWidget(titleLabel_, 1);
    headerLayout->addWidget(helpButton_);

    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    // Page and shadow are placed by hand, not by a layout, so the screen watches this widget's
    // resizes in eventFilter.
    pageArea_->installEventFilter(this);
    // As a child of the page area its origin is the page's top edge, just under the header.
    headerShadow_ = new HeaderShadow(pageArea_);

    auto *column = new QVBoxLayout();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addWidget(pageArea_, 1);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(rail_);
    row->addWidget(separator_);
    row->addLayout(column, 1);

    connect(context_, &AppContext::languageChanged, this, &HomeDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &HomeDesktopScreen::restyle);
    // Run once here so texts and colours are set before the first show; afterwards only the
    // context's signals call them.
    retranslate();
    restyle();

    // The first page is built directly rather than through navigateToTab, which would return early
    // because selectedIndex_ already starts at 0.
    rail_->setSelectedIndex(0);
    page_ = context_->createPage(0);
    page_->setParent(pageArea_);
    page_->setGeometry(pageArea_->rect());
    page_->show();
    // The shadow has to stay above the page, or the page would cover it.
    headerShadow_->raise();
}

HomeDesktopScreen::~HomeDesktopScreen() {
    // The context's pointer is cleared only if it still points at this screen's navigator, so a
    // navigator set by another screen is left in place.
    if (context_->homeNavigator() == navigator_.get())
        context_->setHomeNavigator(nullptr);
}

// Calls the page's title getter on the current localizations; the index is not checked, so callers
// pass 0 to kPageCount - 1.
QString HomeDesktopScreen::titleOf_(int index) { return (context_->l10n().*kPages[index].title)(); }

QString HomeDesktopScreen::title() const { return titleLabel_->text(); }

// Refreshes every language-dependent text: all rail labels, the selected page's title, and the
// help button's tooltip and accessible name.
void HomeDesktopScreen::retranslate() {
    QStringList labels;
    for (int i = 0; i < AppContext::kPageCount; ++i)
        labels << titleOf_(i);
    rail_->setLabels(labels);
    titleLabel_->setText(titleOf_(selectedIndex_));
    helpButton_->setToolTip(context_->l10n().helpContextTitle());
    helpButton_->setAccessibleName(context_->l10n().helpContextTitle());
}

// Pushes the current theme colours into the rail, the title and the help icon; separator and
// header read the context when painting, so a repaint is all they need.
void HomeDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    rail_->setColors({c.surface, c.primary, c.secondaryContainer, c.onSecondaryContainer, c.onSurface,
                      c.onSurfaceVariant, c.outlineVariant});
    QPalette pal = titleLabel_->palette();
    pal.setColor(QPalette::WindowText, c.onSurface);
    titleLabel_->setPalette(pal);
    helpButton_->setIcon(ShellIcons::icon(QStringLiteral("help_outline"), 22, c.onSurfaceVariant));
    separator_->update();
    header_->update();
}

// Out-of-range indexes are ignored; otherwise the rail is updated first, then the title, the page
// and focus, in that order.
void HomeDesktopScreen::navigateToTab(int index) {
    if (index < 0 || index >= AppContext::kPageCount)
        return;
    // The rail is set before the same-index check, so its highlight is reasserted even when the
    // page stays.
    rail_->setSelectedIndex(index);
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    titleLabel_->setText(titleOf_(index));
    QWidget *old = page_;
    // Checked before the old page is removed, since a focused child of it goes with it.
    const bool hadFocus = old && old->isAncestorOf(QApplication::focusWidget());
    QWidget *page = nullptr;
    // A page that throws is logged and leaves the area empty: page_ becomes null while the title
    // already names the new page.
    try {
        page = context_->createPage(index);
    } catch (const std::exception &e) {
        qWarning("page %d failed to open: %s", index, e.what());
    }
    if (old)
        fadeOut_(old);
    page_ = page;
    if (page) {
        page->setParent(pageArea_);
        page->setGeometry(pageArea_->rect());
        page->show();
        // Lowered so the fading snapshot, raised in fadeOut_, stays on top of the new page while
        // it fades.
        page->lower();
    }
    headerShadow_->raise();
    // Focus comes back to the screen when the old page had it, when nothing has it, or when it is
    // in another window, so keys such as Escape still reach keyPressEvent.
    if (hadFocus || !QApplication::focusWidget() || !window()->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

// The old page goes at once; a picture of it fades out over the new one.
void HomeDesktopScreen::fadeOut_(QWidget *oldPage) {
    QPixmap shot;
    // No snapshot is taken while the page or the screen is hidden, for example before the first
    // show; the page is then removed without a fade.
    if (oldPage->isVisible() && isVisible())
        shot = oldPage->grab();
    oldPage->hide();
    // Deletion waits for the event loop, so code in the old page that asked for the switch can
    // return before the page is destroyed.
    oldPage->deleteLater();
    if (shot.isNull())
        return;
    auto *ghost = new QLabel(pageArea_);
    ghost->setObjectName(QStringLiteral("pageFade"));
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(shot);
    // The hidden page keeps its geometry, so the snapshot lands exactly where the page was.
    ghost->setGeometry(oldPage->geometry());
    auto *effect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(effect);
    ghost->show();
    ghost->raise();
    // Animates the effect's opacity from 1 to 0 over kFadeMs (200 ms); the animation is a child of
    // the ghost and deletes itself when it stops, and its finished signal deletes the ghost.
    auto *anim = new QPropertyAnimation(effect, "opacity", ghost);
    anim->setDuration(kFadeMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    connect(anim, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeDesktopScreen::showContextHelp() {
    // Only one help popup is open at a time: the open one is closed first, and because each
    // deletes itself on close, helpDialog_ then becomes null.
    if (helpDialog_)
        helpDialog_->close();
    // The help text is the selected page's, read in the current language.
    auto *dialog = new ContextHelpDialog(context_, (context_->l10n().*kPages[selectedIndex_].help)(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    helpDialog_ = dialog;
    const QRect area = window()->geometry();
    // Centred on the window's geometry: a window at 100,100 sized 1200x800 has centre 699,499, so
    // a 500x300 dialog moves to 449,349.
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
}

void HomeDesktopScreen::keyPressEvent(QKeyEvent *event) {
    // Keys belong to a pushed page while one covers the home screen.
    const bool covered = context_->pageStack() && context_->pageStack()->depth() > 0;
    // With no page stack in the context, nothing covers the screen and Escape is handled here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !covered) {
        if (selectedIndex_ != 0)
            navigateToTab(0);
        // Escape is accepted even on the first page, so it does not travel on to the parent.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeDesktopScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Focus is taken on the first show only, so later shows keep whatever had it.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

bool HomeDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pageArea_ && event->type() == QEvent::Resize) {
        const QRect r = pageArea_->rect();
        if (page_)
            page_->setGeometry(r);
        // The shadow spans the full width but keeps its own 6 px height.
        headerShadow_->setGeometry(0, 0, r.width(), headerShadow_->height());
    }
    // The resize is only observed, never swallowed: the base result is returned.
    return QWidget::eventFilter(watched, event);
}
