/*
 * Shows a heading that opens and closes the paragraph below it: a click on the heading flips open_
 * through setOpen, which shows or hides the body and tells the heading its state.
 */
#include "screens/desktop/help/expandable_text.h"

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
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/paragraph_label.h"
#include "widgets/desktop/shell_icons.h"
#include "screens/desktop/help/tile_heading.h"

ExpandableText::ExpandableText(AppContext *context, bool open, QWidget *parent)
    : QWidget(parent), open_(open) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *heading = new TileHeading(context, this);
    heading_ = heading;
    heading->setObjectName(QStringLiteral("expandableHeading"));
    body_ = new ParagraphLabel(this, 14, 1.6);
    body_->setObjectName(QStringLiteral("expandableBody"));
    body_->setContentsMargins(8, 0, 8, 8);
    layout->addWidget(heading_);
    layout->addWidget(body_);
    connect(heading_, &QAbstractButton::clicked, this, [this] { setOpen(!open_); });
    // Applied once here so the body's visibility and the heading match the starting state.
    setOpen(open);
}

void ExpandableText::setTexts(const QString &heading, const QString &body) {
    heading_->setText(heading);
    // The heading's text doubles as its accessible name.
    heading_->setAccessibleName(heading);
    body_->setText(body);
}

void ExpandableText::setOpen(bool open) {
    open_ = open;
    body_->setVisible(open);
    // heading_ was created as a TileHeading in the constructor, which this cast relies on.
    static_cast<TileHeading *>(heading_)->setOpen(open);
}

void ExpandableText::restyle(const ShellColors &colors) {
    body_->setColor(colors.onSurfaceVariant);
    // The heading is only asked to repaint; no colours are passed to it.
    heading_->update();
}
