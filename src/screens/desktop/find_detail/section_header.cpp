/*
 * Builds a section header from a vertical layout. Its first row holds a coloured bar, an icon and
 * a title label, and a divider sits below that row. The title label is the only part kept, so
 * setTitle and title read and write it.
 */
#include "screens/desktop/find_detail/section_header.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/widget_helpers.h"

SectionHeader::SectionHeader(const QString &iconName, const QColor &color, QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *bar = new QFrame(this);
    bar->setFixedSize(4, 24);
    // QColor::name gives the colour as #rrggbb, so any alpha of color is not part of the bar.
    bar->setStyleSheet(QStringLiteral("background:%1;border-radius:2px;").arg(color.name()));
    row->addWidget(bar);
    row->addWidget(iconLabel(this, iconName, 24, color));
    title_ = plainLabel(this, 20, QFont::Bold);
    // The stretch of 1 gives the title all the width left after the bar and icon.
    row->addWidget(title_, 1);
    column->addLayout(row);
    column->addWidget(divider(this));
}

void SectionHeader::setTitle(const QString &title) { title_->setText(title); }
QString SectionHeader::title() const { return title_->text(); }
