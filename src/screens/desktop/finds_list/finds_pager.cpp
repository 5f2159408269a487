/*
 * Builds the pager row under the finds cards: a Previous button, a page label and a Next button,
 * centred between two stretches. The buttons call FindsListState's previousPage and nextPage
 * directly. showState then reads the state's zero-based page and the caller's hasMore flag to
 * show, enable and label the row, moving the keyboard focus off a button before disabling it.
 * placeAfter fixes the Tab order behind a card. retranslate supplies the tooltips and accessible
 * names and restyle the label colour and chevron icons, so both must run before the pager looks
 * complete.
 */
#include "screens/desktop/finds_list/finds_pager.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "l10n/app_localizations.h"
#include "screens/desktop/finds_list/finds_list_state.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_helpers.h"

namespace {

// An icon for a filled button: its ink while enabled, greyed like the button's text when not.
QIcon filledButtonIcon(const QString &name, int size, const ShellColors &c) {
    QIcon icon;
    const QColor disabled = withAlpha(c.onSurface, 0.38);
    // Pixmaps for device pixel ratios 1 and 2 are added to the same icon, so QIcon can pick a
    // sharp one on ordinary and high-DPI screens alike.
    for (qreal dpr : {1.0, 2.0}) {
        icon.addPixmap(IconFont::pixmap(name, size, c.onPrimary, dpr), QIcon::Normal);
        icon.addPixmap(IconFont::pixmap(name, size, disabled, dpr), QIcon::Disabled);
    }
    return icon;
}

}  // namespace

FindsPager::FindsPager(AppContext *context, FindsListState *state, QWidget *parent)
    : QWidget(parent), context_(context), state_(state) {
    setObjectName(QStringLiteral("findsPager"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    // Each button is tagged with the "variant" property and a 24 px icon size; its icon itself
    // only arrives in restyle.
    auto button = [this](const char *name) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("variant", "filled");
        b->setIconSize(QSize(24, 24));
        return b;
    };
    previousButton_ = button("previousPageButton");
    connect(previousButton_, &QPushButton::clicked, state_, &FindsListState::previousPage);
    pageLabel_ = plainLabel(this, 16);
    pageLabel_->setObjectName(QStringLiteral("pageLabel"));
    nextButton_ = button("nextPageButton");
    connect(nextButton_, &QPushButton::clicked, state_, &FindsListState::nextPage);
    row->addStretch(1);
    row->addWidget(previousButton_);
    row->addWidget(pageLabel_);
    row->addWidget(nextButton_);
    row->addStretch(1);
}

void FindsPager::showState(bool hasMore, QWidget *fallback) {
    // page() counts from zero, as the label's +1 below shows, so Previous exists from the second
    // page on.
    const bool previous = state_->page() >= 1;
    const bool next = hasMore;
    // With neither a previous nor a further page, the whole row is hidden, e.g. a first page that
    // came back short.
    setVisible(previous || next);
    // Not whatever control Qt finds next: the search field would keep the paging keys.
    if (!previous && previousButton_->hasFocus())
        (next ? static_cast<QWidget *>(nextButton_) : fallback)->setFocus(Qt::OtherFocusReason);
    // Same hand-over for Next: on the last page a focused Next passes the focus to Previous, or to
    // fallback on a single page.
    if (!next && nextButton_->hasFocus())
        (previous ? static_cast<QWidget *>(previousButton_) : fallback)->setFocus(Qt::OtherFocusReason);
    // Enabling comes after the focus moves: disabling a focused button first would let Qt pick the
    // next focus widget itself.
    previousButton_->setEnabled(previous);
    nextButton_->setEnabled(next);
    // The label counts from one, e.g. page() 0 shows the text for page 1.
    pageLabel_->setText(context_->l10n().desktopFindsPage(state_->page() + 1));
}

void FindsPager::placeAfter(QWidget *card) {
    QWidget *end = card;
    // Walks the focus chain from the card while it stays inside the card, stopping when it wraps
    // back to the card; end becomes the last focusable descendant, or the card itself when it has
    // none.
    for (QWidget *w = card->nextInFocusChain(); w != card && card->isAncestorOf(w); w = w->nextInFocusChain())
        if (w->focusPolicy() != Qt::NoFocus)  // Qt orders only widgets that take the focus
            end = w;
    // setTabOrder(a, b) puts b directly after a, so Previous follows the card's last control and
    // Next follows Previous.
    QWidget::setTabOrder(end, previousButton_);
    QWidget::setTabOrder(previousButton_, nextButton_);
}

void FindsPager::retranslate() {
    const AppLocalizations &t = context_->l10n();
    // The tooltip names the Shift+Left shortcut; the accessible name keeps the bare label.
    previousButton_->setToolTip(t.desktopFindsPrevious() + QStringLiteral(" (Shift+\u2190)"));
    previousButton_->setAccessibleName(t.desktopFindsPrevious());
    nextButton_->setToolTip(t.desktopFindsNext() + QStringLiteral(" (Shift+\u2192)"));
    nextButton_->setAccessibleName(t.desktopFindsNext());
}

void FindsPager::restyle() {
    const ShellColors &c = context_->colors();
    setTextColor(pageLabel_, c.onSurface);
    previousButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_left"), 24, c));
    nextButton_->setIcon(filledButtonIcon(QStringLiteral("chevron_right"), 24, c));
}
