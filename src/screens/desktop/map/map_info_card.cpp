/*
 * Builds a floating card for one find: a wrapped bold name with a close button, a divider, a
 * column of icon, label and value rows, and an open-detail button, under a drop shadow. The
 * constructor lays out the fixed parts once; showFind restyles everything from the given colours
 * and texts, then fills rows through row_, which creates rows on demand and reuses them, hiding
 * any left from a longer earlier find. rowTexts reads back only the shown rows, with their
 * unelided values. The two buttons only forward their clicks as closeRequested and
 * openDetailRequested.
 */
#include "screens/desktop/map/map_info_card.h"

#include "l10n/app_localizations.h"
#include "screens/desktop/map/elided_label.h"
#include "utils/icon_font.h"
#include "utils/position_text.h"
#include "utils/type_scale.h"
#include "widgets/desktop/shell_colors.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>


MapInfoCard::MapInfoCard(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("mapInfoCard"));
    // The 300 px base is multiplied by the text growth factor and rounded: a factor of 1.25 gives
    // 375 px.
    setFixedWidth(qRound(300 * TypeScale::growth(this)));  // wider as text grows
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    auto *top = new QHBoxLayout;
    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("mapInfoName"));
    name_->setTextFormat(Qt::PlainText);
    name_->setWordWrap(true);
    top->addWidget(name_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("mapInfoCloseButton"));
    close_->setAutoRaise(true);
    close_->setFixedSize(28, 28);
    connect(close_, &QToolButton::clicked, this, &MapInfoCard::closeRequested);
    top->addWidget(close_, 0, Qt::AlignTop);
    column->addLayout(top);
    divider_ = new QFrame(this);
    divider_->setFrameShape(QFrame::HLine);
    column->addWidget(divider_);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setSpacing(6);
    column->addLayout(rowsColumn_);
    open_ = new QPushButton(this);
    open_->setObjectName(QStringLiteral("mapOpenDetailButton"));
    open_->setCursor(Qt::PointingHandCursor);
    connect(open_, &QPushButton::clicked, this, &MapInfoCard::openDetailRequested);
    column->addSpacing(4);
    column->addWidget(open_);
}

// Grows rows_ until index i exists, adding each new box to rowsColumn_ so rows stay in index
// order; asking for row 4 when two exist creates rows 2, 3 and 4. Rows are never deleted, only
// hidden by showFind.
MapInfoCard::InfoRow &MapInfoCard::row_(int i) {
    while (rows_.size() <= i) {
        InfoRow r;
        r.box = new QWidget(this);
        auto *line = new QHBoxLayout(r.box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        r.icon = new QLabel(r.box);
        r.label = new QLabel(r.box);
        r.label->setTextFormat(Qt::PlainText);
        r.value = new ElidedLabel(r.box);
        line->addWidget(r.icon);
        line->addWidget(r.label);
        line->addWidget(r.value, 1);
        rowsColumn_->addWidget(r.box);
        rows_.append(r);
    }
    return rows_[i];
}

void MapInfoCard::showFind(const Find &find, const AppLocalizations &t, const ShellColors &c) {
    find_ = find;
    // Rebuilt on every call, so new colours apply when the next find is shown; the first arg fills
    // %1 to %4 and the second fills %5 with the scaled size for 18.
    setStyleSheet(QStringLiteral("#mapInfoCard { background: %1; border-radius: 12px; }"
                                 "#mapInfoName { font-size: %5; font-weight: bold; color: %2; }"
                                 "#mapInfoCard QLabel { color: %2; }"
                                 "#mapOpenDetailButton { background: %3; color: %4; border: none; border-radius: 18px;"
                                 " padding: 8px 16px; font-weight: 500; }")
                      .arg(c.sectionCard().name(), c.onSurface.name(), c.primary.name(), c.onPrimary.name())
                      .arg(TypeScale::css(18)));
    divider_->setStyleSheet(QStringLiteral("color: %1;").arg(c.outlineVariant.name()));
    name_->setText(find.name);
    close_->setIcon(IconFont::icon(QStringLiteral("close"), 20, c.onSurfaceVariant));
    close_->setToolTip(t.desktopMapClose());
    close_->setAccessibleName(t.desktopMapClose());
    open_->setText(t.desktopMapOpenDetail());
    open_->setIcon(IconFont::icon(QStringLiteral("open_in_new"), 18, c.onPrimary));

    // Rows are gathered before any widget is touched so optional ones can be skipped: material,
    // condition and GPS always appear, depth only when set, locality only when set and non-empty,
    // giving three to five rows.
    struct Line {
        QString icon, label, value;
    };
    QList<Line> lines;
    lines.append({QStringLiteral("category"), t.desktopMapMaterial(), find.material});
    lines.append({QStringLiteral("info_outline"), t.desktopMapCondition(), find.condition});
    if (find.depth)
        lines.append({QStringLiteral("straighten"), t.desktopMapDepth(), QString::number(*find.depth) + QStringLiteral(" cm")});
    if (find.localityType && !find.localityType->isEmpty())
        lines.append({QStringLiteral("terrain"), t.desktopMapLocality(), *find.localityType});
    lines.append({QStringLiteral("gps_fixed"), t.desktopMapGPS(),
                  PositionText::format(find.latitude, find.longitude, 6)});
    for (int i = 0; i < lines.size(); ++i) {
        InfoRow &r = row_(i);
        r.icon->setPixmap(IconFont::pixmap(lines[i].icon, 16, c.onSurfaceVariant, devicePixelRatioF()));
        r.label->setText(lines[i].label + QStringLiteral(": "));
        r.label->setStyleSheet(QStringLiteral("font-size: %1; font-weight: 500;").arg(TypeScale::css(13)));
        r.value->setStyleSheet(QStringLiteral("font-size: %1;").arg(TypeScale::css(13)));
        r.value->setFullText(lines[i].value);
        // The value label may shorten what it displays, so the full text is kept here for
        // rowTexts.
        r.fullValue = lines[i].value;
        r.value->setToolTip(lines[i].value);
        r.box->show();
    }
    // Rows past the current count are left from a find with more lines; hiding rather than
    // deleting them lets a later find reuse them.
    for (int i = int(lines.size()); i < rows_.size(); ++i)
        rows_[i].box->hide();
    shownRows_ = int(lines.size());
    // The width is fixed, so this only recomputes the height for the new row count and the wrapped
    // name.
    adjustSize();
}

QStringList MapInfoCard::rowTexts() const {
    QStringList out;
    for (int i = 0; i < shownRows_; ++i)
        out << rows_[i].label->text() + rows_[i].fullValue;
    return out;
}
