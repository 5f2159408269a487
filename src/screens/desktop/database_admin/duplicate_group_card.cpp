/*
 * Builds one review group as a card: a header button whose child labels show the find count, the
 * group key and a records line, over a body with one row per find. The header's checked state is
 * the expanded state, and each row's radio sits in the card's own QButtonGroup with an id equal to
 * its index in rows_, which the click handler maps back to a find id. Choosing, removing or first
 * building rows all end in refreshRows_, which shows the keep badge on the chosen row and a delete
 * button on the other rows. Delete clicks only leave the card as deleteRequested; the row goes
 * away when removeFind is called.
 */
#include "screens/desktop/database_admin/duplicate_group_card.h"
#include "utils/position_text.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "screens/desktop/database_admin/admin_dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/shell_colors.h"
#include "widgets/desktop/shell_icons.h"

// ---- GroupHeaderButton ----

GroupHeaderButton::GroupHeaderButton(QWidget *parent) : QAbstractButton(parent) {
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

// The card gives the header a QHBoxLayout, so the hint normally comes from the child labels;
// 200x56 applies only to a header built without a layout.
QSize GroupHeaderButton::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(200, 56); }

// Nothing is painted at rest, since the child labels draw the content; a rounded tint is drawn
// only on focus (10% alpha of the text colour) or hover (5%), with focus taking the stronger tint
// when both hold.
void GroupHeaderButton::paintEvent(QPaintEvent *) {
    if (!hasFocus() && !underMouse())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = palette().color(QPalette::Text);
    tint.setAlphaF(hasFocus() ? 0.10 : 0.05);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    p.drawRoundedRect(rect().adjusted(1, 1, -1, -1), 10, 10);
}

// ---- DuplicateGroupCard ----

DuplicateGroupCard::DuplicateGroupCard(const DuplicateGroup &group, const QList<DuplicateFindDetail> &details,
                                       const AppLocalizations &l10n, const ShellColors &colors, QWidget *parent)
    : QFrame(parent), colors_(colors), group_(group), details_(details), choice_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("duplicateGroupCard"));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#duplicateGroupCard { background-color: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(colors.sectionCard().name(), colors.sectionBorder().name()));
    // The first find is the one kept by default; with no details chosen_ stays empty and
    // mergeChoices() leaves this group out.
    if (!details_.isEmpty())
        chosen_ = details_.first().find.id;

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);
    outer->setSpacing(0);

    header_ = new GroupHeaderButton(this);
    header_->setObjectName(QStringLiteral("groupHeader"));
    header_->setAccessibleName(group.groupKey + QStringLiteral(", ") + l10n.dbAdminRecords(group.count));
    auto *head = new QHBoxLayout(header_);
    head->setContentsMargins(8, 8, 8, 8);
    head->setSpacing(12);
    QLabel *badge = plainLabel(header_, 14, QFont::Bold);
    badge->setObjectName(QStringLiteral("groupCountBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(36, 36);
    badge->setText(QString::number(group.count));
    badge->setStyleSheet(QStringLiteral("background-color: %1; color: %2; border-radius: 18px;")
                             .arg(AdminDialogs::kOrange.name(), QStringLiteral("white")));
    head->addWidget(badge);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel *key = plainLabel(header_, 15, QFont::Bold);
    key->setObjectName(QStringLiteral("groupKey"));
    key->setText(group.groupKey);
    setTextColor(key, colors.onSurface);
    QLabel *records = plainLabel(header_, 13);
    records->setObjectName(QStringLiteral("groupRecords"));
    records->setText(l10n.dbAdminRecords(group.count));
    setTextColor(records, colors.greyText());
    texts->addWidget(key);
    texts->addWidget(records);
    head->addLayout(texts, 1);
    expandIcon_ = new QLabel(header_);
    expandIcon_->setFixedSize(24, 24);
    head->addWidget(expandIcon_);
    // The labels let mouse events through so that clicks anywhere on the header reach the button
    // and toggle it.
    for (QLabel *l : {badge, key, records, static_cast<QLabel *>(expandIcon_)})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(header_);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("groupBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(8, 4, 8, 8);
    bodyLayout_->setSpacing(4);
    outer->addWidget(body_);
    for (const DuplicateFindDetail &d : details_)
        addRow_(d, l10n);

    connect(header_, &QAbstractButton::toggled, this, &DuplicateGroupCard::setExpanded);
    // The id is the row's place in rows_, kept current by removeFind(); the bounds check ignores
    // any id that no longer matches a row.
    connect(choice_, &QButtonGroup::idClicked, this, [this](int index) {
        if (index >= 0 && index < rows_.size())
            choose(rows_[index].id);
    });
    // The header starts unchecked, so this only hides the body and sets the expand icon;
    // refreshRows_ then marks the default choice.
    setExpanded(false);
    refreshRows_();
}

void DuplicateGroupCard::addRow_(const DuplicateFindDetail &detail, const AppLocalizations &l10n) {
    FindRow row;
    row.id = detail.find.id;
    row.widget = new QWidget(body_);
    row.widget->setObjectName(QStringLiteral("findRow_%1").arg(detail.find.id));
    auto *layout = new QHBoxLayout(row.widget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(8);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *nameRow = new QHBoxLayout();
    nameRow->setSpacing(8);
    // QRadioButton shows its text as plain text: a name is never read as markup.
    row.radio = new QRadioButton(AdminDialogs::literal(detail.find.name), row.widget);
    row.radio->setObjectName(QStringLiteral("keepRadio"));
    row.radio->setFont(TypeScale::font(row.radio->font(), 14));
    setTextColor(row.radio, colors_.onSurface);
    nameRow->addWidget(row.radio);
    row.keep = plainLabel(row.widget, 11, QFont::Bold);
    row.keep->setObjectName(QStringLiteral("keepBadge"));
    row.keep->setText(l10n.dbAdminKeep());
    row.keep->setStyleSheet(QStringLiteral("background-color: %1; color: white; border-radius: 8px; padding: 1px 8px;")
                                .arg(AdminDialogs::kGreen.name()));
    nameRow->addWidget(row.keep);
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    row.line = plainLabel(row.widget, 12);
    row.line->setObjectName(QStringLiteral("findDetailLine"));
    row.line->setWordWrap(true);
    row.line->setText(detailLine(l10n, detail));
    row.line->setContentsMargins(26, 0, 0, 0);
    setTextColor(row.line, colors_.greyText());
    texts->addWidget(row.line);
    layout->addLayout(texts, 1);
    row.deleteButton = new QToolButton(row.widget);
    row.deleteButton->setObjectName(QStringLiteral("deleteFindButton"));
    row.deleteButton->setProperty("variant", QStringLiteral("icon"));
    row.deleteButton->setIcon(ShellIcons::icon(QStringLiteral("delete"), 22, AdminDialogs::kRed));
    row.deleteButton->setIconSize(QSize(22, 22));
    row.deleteButton->setToolTip(l10n.desktopDetailDelete());
    row.deleteButton->setAccessibleName(l10n.desktopDetailDelete() + QStringLiteral(": ") + detail.find.name);
    const qint64 id = detail.find.id;
    // The id is captured by value, so the signal names this find even after other rows are removed
    // and the indices shift.
    connect(row.deleteButton, &QToolButton::clicked, this, [this, id] { emit deleteRequested(id); });
    layout->addWidget(row.deleteButton, 0, Qt::AlignVCenter);
    bodyLayout_->addWidget(row.widget);
    // The button id is the row's index at insertion, which equals rows_.size() before the append.
    choice_->addButton(row.radio, int(rows_.size()));
    rows_.append(row);
}

void DuplicateGroupCard::choose(qint64 findId) {
    chosen_ = findId;
    refreshRows_();
}

// Only the first row with this id is removed; an id with no row still renumbers the buttons and
// filters details_ and the group's ids.
void DuplicateGroupCard::removeFind(qint64 findId) {
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        if (rows_[i].id != findId)
            continue;
        choice_->removeButton(rows_[i].radio);
        delete rows_[i].widget;
        rows_.removeAt(i);
        break;
    }
    // Button ids follow the rows' places.
    for (qsizetype i = 0; i < rows_.size(); ++i)
        choice_->setId(rows_[i].radio, int(i));
    details_.removeIf([findId](const DuplicateFindDetail &d) { return d.find.id == findId; });
    group_.findIds.removeAll(findId);
    // When the kept find is deleted, the choice falls back to the first remaining find, or to none
    // when the card is empty.
    if (chosen_ == findId)
        chosen_ = details_.isEmpty() ? std::nullopt : std::optional<qint64>(details_.first().find.id);
    refreshRows_();
}

// Used to switch off a row's delete button while its deletion is pending and to switch it on again
// if the deletion fails.
void DuplicateGroupCard::setDeleteEnabled(qint64 findId, bool enabled) {
    for (const FindRow &row : rows_)
        if (row.id == findId)
            row.deleteButton->setEnabled(enabled);
}

void DuplicateGroupCard::refreshRows_() {
    // With three rows and the second chosen, rows one and three show delete buttons; once only one
    // row is left, no row can be deleted, so the group always keeps a find.
    const bool canDelete = rows_.size() > 1;
    for (const FindRow &row : rows_) {
        const bool chosen = chosen_ == row.id;
        row.radio->setChecked(chosen);
        QFont f = row.radio->font();
        f.setBold(chosen);
        row.radio->setFont(f);
        row.keep->setVisible(chosen);
        row.deleteButton->setVisible(!chosen && canDelete);
    }
}

bool DuplicateGroupCard::isExpanded() const { return header_->isChecked(); }

void DuplicateGroupCard::setExpanded(bool expanded) {
    if (header_->isChecked() != expanded)
        header_->setChecked(expanded);  // comes back through toggled
    body_->setVisible(expanded);
    expandIcon_->setPixmap(ShellIcons::pixmap(expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                              colors_.onSurfaceVariant));
}

// A 41-unit string whose unit at index 39 is a high surrogate is cut to 39 units plus "...", so
// the pair at 39–40 is not split; strings of 40 units or fewer come back unchanged.
QString DuplicateGroupCard::cutNotes(const QString &notes) {
    constexpr qsizetype kMax = 40;
    if (notes.size() <= kMax)
        return notes;
    qsizetype cut = kMax;
    if (notes.at(cut - 1).isHighSurrogate())
        --cut;
    return notes.left(cut) + QStringLiteral("...");
}

QString DuplicateGroupCard::detailLine(const AppLocalizations &l10n, const DuplicateFindDetail &detail) {
    const Find &f = detail.find;
    // The date is taken in local time and written without zero padding, so day 3 of month 7 shows
    // as 3.7 followed by the year.
    const QDate day = f.discoveryDate.toLocalTime().date();
    QString line = f.material + QStringLiteral(" | ") +
                   QStringLiteral("%1.%2.%3").arg(day.day()).arg(day.month()).arg(day.year()) +
                   QStringLiteral(" | GPS: ") + PositionText::format(f.latitude, f.longitude, 4) + QStringLiteral(" | ") + l10n.dbAdminPhotosCount(detail.photoCount);
    // Notes that are absent and notes that are empty both leave the line without a trailing notes
    // part.
    if (f.notes && !f.notes->isEmpty())
        line += QStringLiteral(" | ") + cutNotes(*f.notes);
    return line;
}
