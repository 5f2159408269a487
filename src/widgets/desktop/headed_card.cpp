/*
 * Builds a card whose head is an icon beside a title over a subtitle, in a vertical layout that
 * callers extend below the head. The texts come from setTexts. The colours and the icon pixmap
 * come only from restyle, so the icon stays empty until restyle is first called.
 */
#include "widgets/desktop/headed_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

HeadedCard::HeadedCard(const QString &iconName, const Look &look, QWidget *parent)
    : CardFrame(parent, 16), iconName_(iconName) {
    setHoverShadow(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(look.margins);
    layout->setSpacing(12);
    auto *head = new QHBoxLayout();
    head->setSpacing(16);
    icon_ = new QLabel(this);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = plainLabel(this, 20, QFont::Bold);
    subtitle_ = plainLabel(this, 14);
    subtitle_->setWordWrap(look.wrapSubtitle);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    head->addWidget(icon_, 0, look.iconAlignment);
    // A stretch of 1 gives the text column all the width the icon leaves.
    head->addLayout(texts, 1);
    layout->addLayout(head);
}

void HeadedCard::setTexts(const QString &title, const QString &subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    setAccessibleName(title);
}

void HeadedCard::restyle(const ShellColors &c) {
    setColors(c.sectionCard(), c.sectionBorder());
    icon_->setPixmap(ShellIcons::pixmap(iconName_, 28, c.primary));
    setTextColor(title_, c.onSurface);
    setTextColor(subtitle_, c.greyText());
}
