/*
 * Builds the gallery's toolbar row and turns clicks on its pills and buttons into signals. It
 * keeps no filter or column state of its own, only what display last passed, so display has to be
 * called again after each change for the pills, count and enabled buttons to follow. retranslate
 * and restyle supply the texts, tooltips, icons and colours, which the constructor leaves empty.
 */
#include "screens/desktop/gallery/gallery_toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "l10n/app_localizations.h"
#include "utils/icon_font.h"
#include "widgets/desktop/filter_pill.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/shell_colors.h"

namespace {
// Shared setup of the three icon buttons; StrongFocus lets Tab reach them as well as a click.
QToolButton *iconButton(QWidget *parent, const char *objectName) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setAutoRaise(true);
    b->setProperty("variant", "icon");  // the theme's round icon button, with its focus ring
    b->setIconSize(QSize(22, 22));
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
}  // namespace

GalleryToolbar::GalleryToolbar(QWidget *parent) : QWidget(parent) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 8);
    row->setSpacing(6);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("galleryCounter"));
    counter_->setTextFormat(Qt::PlainText);
    QFont bold = counter_->font();
    bold.setBold(true);
    counter_->setFont(bold);
    row->addWidget(counter_);
    row->addSpacing(16);

    // Texts come later from retranslate; the "all" pill's colour stays unset until restyle gives
    // it the primary colour.
    all_ = new FilterPill(QString(), QColor(), this);
    field_ = new FilterPill(QString(), PhotoTypeBadge::colorFor(QStringLiteral("field")), this);
    cleaned_ = new FilterPill(QString(), PhotoTypeBadge::colorFor(QStringLiteral("cleaned")), this);
    home_ = new FilterPill(QString(), PhotoTypeBadge::colorFor(QStringLiteral("home")), this);
    const std::pair<FilterPill *, const char *> pills[] = {
        {all_, "galleryChipAll"}, {field_, "galleryChipField"}, {cleaned_, "galleryChipCleaned"}, {home_, "galleryChipHome"}};
    for (const auto &[pill, name] : pills) {
        pill->setObjectName(QString::fromLatin1(name));
        row->addWidget(pill);
    }
    // None stands for no filter; the other pills send the type string that GalleryFilter compares
    // against.
    connect(all_, &FilterPill::clicked, this, [this] { emit filterChosen(std::nullopt); });
    connect(field_, &FilterPill::clicked, this, [this] { emit filterChosen(QStringLiteral("field")); });
    connect(cleaned_, &FilterPill::clicked, this, [this] { emit filterChosen(QStringLiteral("cleaned")); });
    connect(home_, &FilterPill::clicked, this, [this] { emit filterChosen(QStringLiteral("home")); });
    row->addStretch(1);

    less_ = iconButton(this, "galleryColumnsLess");
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("galleryColumnsCount"));
    count_->setTextFormat(Qt::PlainText);
    count_->setFont(bold);
    count_->setMinimumWidth(16);
    count_->setAlignment(Qt::AlignCenter);
    more_ = iconButton(this, "galleryColumnsMore");
    refresh_ = iconButton(this, "galleryRefresh");
    row->addWidget(less_);
    row->addWidget(count_);
    row->addWidget(more_);
    row->addSpacing(8);
    row->addWidget(refresh_);
    // "Less" shrinks the thumbnails, so it asks for one more column, and "more" for one fewer.
    connect(less_, &QToolButton::clicked, this, [this] { emit columnStep(+1); });
    connect(more_, &QToolButton::clicked, this, [this] { emit columnStep(-1); });
    connect(refresh_, &QToolButton::clicked, this, &GalleryToolbar::refreshRequested);
}

void GalleryToolbar::display(int filtered, int total, const std::optional<QString> &filter, int columns,
                             const QString &columnsName, int minColumns, int maxColumns) {
    // The counts are kept because retranslate renders the counter again later without them being
    // passed.
    filtered_ = filtered;
    total_ = total;
    filteredView_ = filter.has_value();
    updateCounter_();
    // At most one pill is selected; a filter string other than the three types selects none.
    all_->setSelected(!filter);
    field_->setSelected(filter && *filter == QLatin1String("field"));
    cleaned_->setSelected(filter && *filter == QLatin1String("cleaned"));
    home_->setSelected(filter && *filter == QLatin1String("home"));
    count_->setText(QString::number(columns));
    count_->setAccessibleName(columnsName);
    // The buttons switch off at the ends of the range: with 2 to 8 columns, "less" is off at 8 and
    // "more" is off at 2.
    less_->setEnabled(columns < maxColumns);
    more_->setEnabled(columns > minColumns);
}

void GalleryToolbar::updateCounter_() {
    // A negative total means the counts are not known yet, so the counter is blank instead of
    // showing zero.
    if (total_ < 0) {
        counter_->clear();
        return;
    }
    const QString tail = QLatin1Char(' ') + countNoun_;
    // A filtered view shows both counts, e.g. 12 of 40 as "12 / 40" plus the noun; otherwise only
    // the total.
    counter_->setText(filteredView_ ? QString::number(filtered_) + QStringLiteral(" / ") + QString::number(total_) + tail
                                    : QString::number(total_) + tail);
}

void GalleryToolbar::retranslate(const AppLocalizations &l10n) {
    countNoun_ = l10n.desktopGalleryPhotosCount();
    all_->setText(l10n.galleryFilterAll());
    field_->setText(l10n.editFindPhotoTypeField());
    cleaned_->setText(l10n.editFindPhotoTypeCleaned());
    home_->setText(l10n.editFindPhotoTypeHome());
    const std::pair<QToolButton *, QString> tips[] = {{less_, l10n.desktopGalleryDecreaseSize()},
                                                     {more_, l10n.desktopGalleryIncreaseSize()},
                                                     {refresh_, l10n.desktopGalleryRefresh()}};
    for (const auto &[button, text] : tips) {
        button->setToolTip(text);
        button->setAccessibleName(text);
    }
    // New texts change the pills' widths, so their size hints are refreshed for the layout.
    for (FilterPill *pill : {all_, field_, cleaned_, home_})
        pill->updateGeometry();
    // Renders the counter again with the new noun and the stored counts.
    updateCounter_();
}

void GalleryToolbar::restyle(const ShellColors &colors) {
    all_->setColor(colors.primary);
    // The pill border grey depends only on whether the theme is dark.
    QColor border = colors.dark ? QColor(0x75, 0x75, 0x75) : QColor(0xBD, 0xBD, 0xBD);
    for (FilterPill *pill : {all_, field_, cleaned_, home_})
        pill->setTextColors(colors.onSurface, border, colors.surface);
    // The colour is given when each icon is made, so a new theme needs new icons.
    less_->setIcon(IconFont::icon(QStringLiteral("remove"), 22, colors.onSurface));
    more_->setIcon(IconFont::icon(QStringLiteral("add"), 22, colors.onSurface));
    refresh_->setIcon(IconFont::icon(QStringLiteral("refresh"), 22, colors.onSurface));
    QPalette pal = counter_->palette();
    pal.setColor(QPalette::WindowText, colors.onSurface);
    counter_->setPalette(pal);
    // The column count shares the counter's text colour.
    count_->setPalette(pal);
}
