/*
 * Lays out the main screen: a navigation rail on the left, then a header bar with the page title
 * and help button above a page area that holds one page at a time. Pages are created through the
 * context each time the selection changes; the old page is deleted at once while a snapshot of it
 * fades out over the new one. A HomeNavigator registered with the context forwards to
 * navigateToTab. Escape returns to the finds list, and filtering the page area's resize events
 * keeps the page and shadow sized to it.
 */
#include "screens/desktop/home/home_desktop_screen.h"
#include "utils/type_scale.h"
#include "widgets/desktop/widget_helpers.h"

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
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "utils/implementation_settings.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"
#include "screens/desktop/home/header_bar.h"
#include "screens/desktop/home/header_shadow.h"
#include "screens/desktop/home/rail_separator.h"

namespace {

struct PageInfo {
    const char *icon;
    const char *selectedIcon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*help)() const;
};

// The array has kPageCount entries, and index i must match the page index the rail and
// context_->createPage use. The help getter supplies that page's context help text.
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

// A page and its plain scroll areas are containers that draw no focus: they keep the focus a
// click or the page itself gives them (for their keys and scrolling) but are no Tab stops, so
// Tab goes from the rail and the header straight to the page's first control. Focusing a control
// scrolls it into view.
void dropContainerTabStops(QWidget *page) {
    // Clears only the TabFocus bit, so StrongFocus, for example, keeps its click and wheel focus;
    // a policy without TabFocus is left unchanged.
    const auto clickOnly = [](QWidget *w) {
        if (w->focusPolicy() & Qt::TabFocus)
            w->setFocusPolicy(Qt::FocusPolicy(w->focusPolicy() & ~Qt::TabFocus));
    };
    clickOnly(page);
    // The metaObject comparison matches only plain QScrollArea instances, so subclasses keep their
    // Tab stop.
    for (QScrollArea *area : page->findChildren<QScrollArea *>())
        if (area->metaObject() == &QScrollArea::staticMetaObject)
            clickOnly(area);
}

}  // namespace

HomeDesktopScreen::HomeDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("homeScreen"));
    // Holds the focus at start for Escape, but is no Tab stop: it could not show the focus.
    setFocusPolicy(Qt::NoFocus);
    // navigator_ is owned by this screen; its callback forwards the index to navigateToTab.
    navigator_ = std::make_unique<HomeNavigator>([this](int index) { navigateToTab(index); });
    context_->setHomeNavigator(navigator_.get());

    QList<NavigationRail::Destination> destinations;
    // Destinations are added in kPages order, so a rail index is also a page index.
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
    tf.setPointSizeF(TypeScale::points(22));
    tf.setBold(true);
    titleLabel_->setFont(tf);
    helpButton_ = new QToolButton(header_);
    helpButton_->setObjectName(QStringLiteral("contextHelpButton"));
    helpButton_->setAutoRaise(true);
    // The theme's icon buttons draw a 2 px focus ring; Fusion's own focus frame is too faint.
    setVariant(helpButton_, "icon");
    helpButton_->setIconSize(QSize(22, 22));
    helpButton_->setFixedSize(40, 40);
    helpButton_->setCursor(Qt::PointingHandCursor);
    connect(helpButton_, &QToolButton::clicked, this, &HomeDesktopScreen::showContextHelp);
    headerLayout->addWidget(titleLabel_, 1);
    headerLayout->addWidget(helpButton_);

    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(QStringLiteral("pageArea"));
    // Pages are not placed in a layout; this filter keeps the current page and the shadow sized to
    // the page area.
    pageArea_->installEventFilter(this);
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
    retranslate();
    restyle();

    // The rail selection 0 matches the first page created on the next line.
    rail_->setSelectedIndex(0);
    page_ = createPage_(0);
    if (page_) {
        page_->setParent(pageArea_);
        page_->setGeometry(pageArea_->rect());
        page_->show();
    }
    // The shadow is raised after the page is shown so it draws over the page's top edge.
    headerShadow_->raise();
}

HomeDesktopScreen::~HomeDesktopScreen() {
    // Clears the context's navigator only while it is still this screen's, so a navigator
    // registered later by another screen stays in place.
    if (context_->homeNavigator() == navigator_.get())
        context_->setHomeNavigator(nullptr);
}

QWidget *HomeDesktopScreen::createPage_(int index) {
    try {
        QWidget *page = context_->createPage(index);
        if (page)
            dropContainerTabStops(page);
        return page;
    } catch (const std::exception &e) {
        qWarning("page %d failed to open: %s", index, e.what());
        return nullptr;
    }
}

QString HomeDesktopScreen::titleOf_(int index) { return (context_->l10n().*kPages[index].title)(); }

QString HomeDesktopScreen::title() const { return titleLabel_->text(); }

void HomeDesktopScreen::retranslate() {
    QStringList labels;
    // All rail labels are rebuilt on every language change, along with the current title.
    for (int i = 0; i < AppContext::kPageCount; ++i)
        labels << titleOf_(i);
    rail_->setLabels(labels);
    titleLabel_->setText(titleOf_(selectedIndex_));
    helpButton_->setToolTip(context_->l10n().helpContextTitle());
    helpButton_->setAccessibleName(context_->l10n().helpContextTitle());
}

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

void HomeDesktopScreen::navigateToTab(int index) {
    // Out-of-range indexes such as -1 are ignored.
    if (index < 0 || index >= AppContext::kPageCount)
        return;
    // The rail is set before the same-index check, so reselecting the current tab still leaves the
    // rail on it without rebuilding the page.
    rail_->setSelectedIndex(index);
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    titleLabel_->setText(titleOf_(index));
    QWidget *old = page_;
    // Checked before the old page is hidden and deleted, because hiding it moves the focus away.
    const bool hadFocus = old && old->isAncestorOf(QApplication::focusWidget());
    QWidget *page = createPage_(index);
    if (old)
        fadeOut_(old);
    page_ = page;
    if (page) {
        page->setParent(pageArea_);
        page->setGeometry(pageArea_->rect());
        page->show();
        // lower puts the new page under the ghost that fadeOut_ raised, so the fade plays over it;
        // the shadow is then raised above both.
        page->lower();
    }
    headerShadow_->raise();
    // The home screen takes the focus if it was inside the old page, if no widget has it, or if it
    // sits in another window, so Escape still reaches keyPressEvent.
    if (hadFocus || !QApplication::focusWidget() || !window()->isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
}

// The old page goes at once; a picture of it fades out over the new one.
void HomeDesktopScreen::fadeOut_(QWidget *oldPage) {
    QPixmap shot;
    // A snapshot is grabbed only while both widgets are visible; otherwise the old page just
    // disappears without a fade.
    if (oldPage->isVisible() && isVisible())
        shot = oldPage->grab();
    oldPage->hide();
    oldPage->deleteLater();
    if (shot.isNull())
        return;
    auto *ghost = new QLabel(pageArea_);
    ghost->setObjectName(QStringLiteral("pageFade"));
    // The ghost lets clicks through to the new page while it fades.
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(shot);
    ghost->setGeometry(oldPage->geometry());
    auto *effect = new QGraphicsOpacityEffect(ghost);
    ghost->setGraphicsEffect(effect);
    ghost->show();
    ghost->raise();
    // The animation is a child of the ghost and deletes itself when stopped; its finished signal
    // deletes the ghost, which takes the effect with it.
    auto *anim = new QPropertyAnimation(effect, "opacity", ghost);
    anim->setDuration(kFadeMs);
    anim->setStartValue(1.0);
    anim->setEndValue(0.0);
    connect(anim, &QPropertyAnimation::finished, ghost, &QObject::deleteLater);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void HomeDesktopScreen::showContextHelp() {
    // Only one help dialog exists at a time: any open one is closed first, and WA_DeleteOnClose
    // frees each dialog once closed.
    if (helpDialog_)
        helpDialog_->close();
    auto *dialog = new ContextHelpDialog(context_, (context_->l10n().*kPages[selectedIndex_].help)(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    helpDialog_ = dialog;
    const QRect area = window()->geometry();
    // Centres the popup on the window: a window centre of (800, 450) and a 500 × 300 dialog give a
    // top-left of (550, 300). The popup is a top-level window, so move takes screen coordinates,
    // as window()->geometry() gives.
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->show();
}

void HomeDesktopScreen::keyPressEvent(QKeyEvent *event) {
    // Keys belong to a pushed page while one covers the home screen.
    const bool covered = context_->pageStack() && context_->pageStack()->depth() > 0;
    // Escape with a modifier, or while a pushed page is showing, falls through to the base
    // handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && !covered) {
        if (selectedIndex_ != DesktopPage::FindsList)
            navigateToTab(DesktopPage::FindsList);
        // Accepted even when the finds list is already showing, so this Escape goes no further.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void HomeDesktopScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Takes the focus only on the first show; later shows keep whatever focus the user had.
    if (!focusedOnce_) {
        focusedOnce_ = true;
        setFocus(Qt::OtherFocusReason);
    }
}

bool HomeDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == pageArea_ && event->type() == QEvent::Resize) {
        // rect() is in page-area coordinates, so the page fills it from (0, 0), and the shadow
        // keeps its 6 px height across the full width.
        const QRect r = pageArea_->rect();
        if (page_)
            page_->setGeometry(r);
        headerShadow_->setGeometry(0, 0, r.width(), headerShadow_->height());
    }
    // The resize is never consumed here, so the page area still handles it normally.
    return QWidget::eventFilter(watched, event);
}

