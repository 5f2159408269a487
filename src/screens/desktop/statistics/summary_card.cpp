/*
 * Builds a card that stacks an icon, a bold value and a wrapped label in one column, and keeps its
 * accessible name in step as "label: value". The icon is drawn from iconName_ in the accent
 * colour. restyle redraws the icon only after an accent has been set.
 */
#include "screens/desktop/statistics/summary_card.h"

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

#include <QLabel>
#include <QVBoxLayout>

SummaryCard::SummaryCard(const QString &objectName, const QString &iconName, QWidget *parent)
    : SectionCard(parent, 16), iconName_(iconName) {
    setObjectName(objectName);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(0);
    icon_ = new QLabel(this);
    icon_->setFixedSize(32, 32);
    value_ = plainLabel(this, 28, QFont::Bold);
    value_->setObjectName(objectName + QStringLiteral("Value"));
    label_ = plainLabel(this, 14);
    label_->setObjectName(objectName + QStringLiteral("Label"));
    label_->setWordWrap(true);
    col->addWidget(icon_);
    col->addSpacing(12);
    col->addWidget(value_);
    col->addSpacing(4);
    col->addWidget(label_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SummaryCard::setAccent(const QColor &accent) {
    accent_ = accent;
    // The accent is stored so that restyle can redraw the icon later.
    icon_->setPixmap(ShellIcons::pixmap(iconName_, 32, accent_));
}

void SummaryCard::setValue(const QString &value) {
    value_->setText(value);
    updateAccessible_();
}

void SummaryCard::setLabel(const QString &label) {
    label_->setText(label);
    updateAccessible_();
}

QString SummaryCard::value() const { return value_->text(); }
QString SummaryCard::label() const { return label_->text(); }

void SummaryCard::restyle(const ShellColors &colors) {
    setColors(colors.sectionCard(), colors.sectionBorder());
    setTextColor(value_, colors.onSurface);
    setTextColor(label_, colors.greyText());
    // accent_ stays an invalid QColor until setAccent runs. Until then no icon pixmap is drawn.
    if (accent_.isValid())
        setAccent(accent_);
}

void SummaryCard::updateAccessible_() {
    // Called after either text changes, so a label "Finds" and a value "42" read as "Finds: 42".
    setAccessibleName(label_->text() + QStringLiteral(": ") + value_->text());
}
