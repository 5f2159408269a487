/*
 * Shows one find as a clickable card. setFind fills the name, a reused set of chips, optional
 * notes, the favourite star, the position and the thumbnail from a Find and its labels. Hovering
 * runs a 0-to-1 lift animation whose value the parent column reads to paint the shadow, so the
 * card itself only asks its parent to repaint. A left click released inside the card, or Return,
 * Enter or Space, emits opened; the star emits starClicked on its own.
 */
#include "screens/desktop/finds_list/find_card.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "screens/desktop/finds_list/find_thumbnail.h"
#include "screens/desktop/finds_list/list_palette.h"
#include "screens/desktop/finds_list/list_rules.h"
#include "utils/icon_font.h"
#include "utils/material_helpers.h"
#include "utils/position_text.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/find_chip.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/notes_label.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/widget_helpers.h"

using namespace ListPalette;

FindCard::FindCard(ThumbnailCache *thumbnails, QWidget *parent)
    : QFrame(parent), liftAnim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("findCard"));
    setAttribute(Qt::WA_Hover, true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A screen reader announces the card as a button named after its find.
    AccessibleRole::set(this, QAccessible::Button);
    // The lift runs from 0 to 1 in 200 ms; each step stores lift_ and asks the parent to repaint
    // the shadow.
    liftAnim_->setDuration(200);
    liftAnim_->setStartValue(0.0);
    liftAnim_->setEndValue(1.0);
    connect(liftAnim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) { applyLift_(v.toDouble()); });
    applyLift_(0);

    auto *row = new QHBoxLayout(this);
    // The left margin is 16 px plus the 4 px accent bar painted at the card's left edge.
    row->setContentsMargins(4 + 16, 16, 16, 16);
    row->setSpacing(16);

    thumbnail_ = new FindThumbnail(thumbnails, this);
    row->addWidget(thumbnail_, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout();
    middle->setSpacing(8);
    name_ = plainLabel(this, 18, QFont::Bold);
    name_->setObjectName(QStringLiteral("findName"));
    name_->setWordWrap(true);
    middle->addWidget(name_);
    chipBox_ = new QWidget(this);
    chipBox_->setObjectName(QStringLiteral("findChips"));
    chipLayout_ = new FlowLayout(chipBox_, 8, 6);
    chipLayout_->setContentsMargins(0, 0, 0, 0);
    // Seven chips cover every add call setFind can make (material, condition, depth, date,
    // category, locality, area); they are reused on each setFind and never created again.
    for (int i = 0; i < 7; ++i) {
        auto *chip = new FindChip(chipBox_);
        chip->hide();
        chipLayout_->addWidget(chip);
        chipPool_ << chip;
    }
    middle->addWidget(chipBox_);
    notesRow_ = new QWidget(this);
    notesRow_->setObjectName(QStringLiteral("findNotes"));
    auto *notesLayout = new QHBoxLayout(notesRow_);
    notesLayout->setContentsMargins(0, 0, 0, 0);
    notesLayout->setSpacing(6);
    notesIcon_ = iconLabel(notesRow_, 16);
    notes_ = new NotesLabel(notesRow_);
    notesLayout->addWidget(notesIcon_, 0, Qt::AlignTop);
    notesLayout->addWidget(notes_, 1);
    middle->addWidget(notesRow_);
    middle->addStretch(1);
    row->addLayout(middle, 1);

    auto *right = new QVBoxLayout();
    right->setSpacing(8);
    star_ = new QToolButton(this);
    star_->setObjectName(QStringLiteral("favoriteStar"));
    star_->setProperty("variant", "icon");
    star_->setAutoRaise(true);
    star_->setIconSize(QSize(22, 22));
    star_->setCursor(Qt::PointingHandCursor);
    connect(star_, &QToolButton::clicked, this, &FindCard::starClicked);
    right->addWidget(star_, 0, Qt::AlignRight);
    auto *posRow = new QHBoxLayout();
    posRow->setSpacing(4);
    gpsIcon_ = iconLabel(this, 14);
    position_ = plainLabel(this, 12);
    position_->setObjectName(QStringLiteral("findPosition"));
    QFont mono = position_->font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    position_->setFont(mono);
    posRow->addStretch(1);
    posRow->addWidget(gpsIcon_);
    posRow->addWidget(position_);
    right->addLayout(posRow);
    right->addStretch(1);
    row->addLayout(right);
}

void FindCard::setFind(const Find &find, const std::optional<Photo> &firstPhoto, const Labels &labels,
                       const ShellColors &colors) {
    find_ = find;
    accent_ = MaterialHelpers::getMaterialColor(find.material);
    fill_ = colors.dark ? QColor(0x30, 0x30, 0x30) : QColor(Qt::white);
    border_ = colors.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xE0, 0xE0, 0xE0);
    name_->setText(find.name);
    setTextColor(name_, colors.onSurface);
    setAccessibleName(find.name);

    const bool dark = colors.dark;
    // The default chip fill alpha is 0.15 in a dark theme and 0.08 in a light one.
    const double fillA = dark ? 0.15 : 0.08;
    int used = 0;
    // Takes the next pool chip in order; a negative fill means the theme default fillA, and only
    // the area chip overrides fill and border.
    auto add = [&](const char *kind, const char *icon, const QString &text, const QColor &color, double fill = -1,
                   double border = 0.30) {
        FindChip *chip = chipPool_[used++];
        chip->setContent(QString::fromLatin1(kind), QString::fromLatin1(icon), text, color, dark,
                         fill < 0 ? fillA : fill, border);
        chip->show();
    };
    // The material, condition, date and category chips always appear; depth, locality and area
    // appear only when set.
    add("material", "category", find.material, accent_);
    add("condition", "info", find.condition, kGreen);
    if (find.depth)
        add("depth", "vertical_align_bottom", QString::number(*find.depth) + QStringLiteral(" cm"), kOrange);
    add("date", "calendar_today", find.discoveryDate.toString(QString::fromLatin1(kDateFormat)), kPurple);
    // The category chip is grey when the find has no category; its text comes from labels either
    // way.
    add("category", "label", labels.category, labels.hasCategory ? kDeepOrange : kGrey);
    if (find.localityType && !find.localityType->isEmpty())
        add("locality", "terrain", *find.localityType, kBrown);
    // The area chip has no icon and takes the area's colour parsed from hex, with a stronger fill
    // (0.12) and border (0.40).
    if (labels.area)
        add("area", "", labels.area->name, ListRules::parseHexColor(labels.area->color), 0.12, 0.40);
    // Chips left over from a find that had more of them are hidden.
    for (int i = used; i < chipPool_.size(); ++i)
        chipPool_[i]->hide();
    // The flow layout is invalidated so it reflows after the visibility changes.
    chipLayout_->invalidate();

    // The notes text and icon are refreshed only when shown; a hidden row keeps the previous
    // find's text, which notesText still returns.
    const bool hasNotes = find.notes && !find.notes->isEmpty();
    notesRow_->setVisible(hasNotes);
    if (hasNotes) {
        setLabelIcon(notesIcon_, QStringLiteral("notes"), 16, colors.greyText());
        notes_->setText(labels.notesPrefix + QStringLiteral(": ") + *find.notes);
        notes_->setColor(colors.greyText());
    }

    star_->setIcon(find.isFavorite ? IconFont::icon(QStringLiteral("star"), 22, kAmber)
                                   : IconFont::icon(QStringLiteral("star_border"), 22, kGrey));
    star_->setToolTip(labels.favoritesTip);
    star_->setAccessibleName(labels.favoritesTip);
    setLabelIcon(gpsIcon_, QStringLiteral("gps_fixed"), 14, colors.greyText());
    position_->setText(PositionText::format(find.latitude, find.longitude, 4));
    setTextColor(position_, colors.greyText());

    thumbnail_->setPhoto(find, firstPhoto, colors);
    update();
}

void FindCard::setFirstPhoto(const std::optional<Photo> &firstPhoto, const ShellColors &colors) {
    // Uses the stored find, so setFind must have been called first; only the thumbnail changes.
    thumbnail_->setPhoto(find_, firstPhoto, colors);
}

QList<FindChip *> FindCard::chips() const {
    // Returns the visible chips in pool order, which is the order in which setFind added them.
    QList<FindChip *> out;
    for (FindChip *chip : chipPool_)
        if (!chip->isHidden())
            out << chip;
    return out;
}

QString FindCard::positionText() const { return position_->text(); }
QString FindCard::notesText() const { return notes_->text(); }
bool FindCard::notesShown() const { return !notesRow_->isHidden(); }

void FindCard::applyLift_(double t) {
    // The parent's repaint area is widened by kShadowReach on each side plus 4 px at the bottom,
    // which covers the shadow's downward offset of up to 1 + 3 = 4 px.
    lift_ = t;
    // The list under the cards paints the shadows (a card cannot paint outside itself).
    if (QWidget *host = parentWidget())
        host->update(geometry().adjusted(-kShadowReach, -kShadowReach, kShadowReach, kShadowReach + 4));
}

void FindCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px border on pixel centres.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, 12, 12);
    p.fillPath(path, fill_);
    // The accent bar follows the rounded left edge.
    p.save();
    p.setClipPath(path);
    p.fillRect(QRectF(0, 0, 4, height()), accent_);
    p.restore();
    p.setPen(QPen(border_, 1));
    p.drawPath(path);
    // The focus ring is drawn 1 px inside the border with radius 11 so it stays concentric with
    // it.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 11, 11);
    }
}

void FindCard::enterEvent(QEnterEvent *event) {
    hovered_ = true;
    liftAnim_->setDirection(QAbstractAnimation::Forward);
    // If a backward run is still going, turning the direction makes it climb back from its current
    // point.
    if (liftAnim_->state() != QAbstractAnimation::Running)
        liftAnim_->start();
    QFrame::enterEvent(event);
}

void FindCard::leaveEvent(QEvent *event) {
    hovered_ = false;
    liftAnim_->setDirection(QAbstractAnimation::Backward);
    if (liftAnim_->state() != QAbstractAnimation::Running) {
        // The backward run starts from the current lift; for example, a lift of 0.5 gives 100 ms
        // of the 200.
        liftAnim_->setCurrentTime(int(lift_ * liftAnim_->duration()));
        liftAnim_->start();
    }
    QFrame::leaveEvent(event);
}

void FindCard::mousePressEvent(QMouseEvent *event) {
    // Presses on the labels and chips inside come here too: the whole card is the target.
    if (event->button() == Qt::LeftButton) {
        // Accepting the press makes the card receive the matching release, where opened is
        // emitted.
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void FindCard::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing outside the card cancels the open, as with a button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit opened();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void FindCard::keyPressEvent(QKeyEvent *event) {
    // Only unmodified Return, Enter and Space open the card, as they activate a button; any other
    // key goes on to QFrame.
    if (event->modifiers() == Qt::NoModifier &&
        (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit opened();
        return;
    }
    QFrame::keyPressEvent(event);
}
