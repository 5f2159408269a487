/*
 * Builds a root tile as a header over a body widget. The body holds a top divider, the subcategory
 * rows with indented dividers between them, and a 4-pixel strip at the bottom. setData() copies
 * the data, reuses rows through syncRows_() and shows the body only while there are children and
 * the tile is expanded. setExpanded() animates the body's maximum height through heightAnimation_,
 * whose finished handler lifts the cap or hides the body. The hover look depends on having
 * children, so applyHoverLook_() reruns when that changes and on restyle().
 */
#include "screens/desktop/categories/root_category_tile.h"

#include <QEasingCurve>
#include <QFrame>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "l10n/app_localizations.h"
#include "screens/desktop/categories/expand_state_accessible.h"
#include "screens/desktop/categories/expand_toggle_button.h"
#include "screens/desktop/categories/root_tile_header.h"
#include "screens/desktop/categories/subcategory_row.h"
#include "widgets/desktop/shell_colors.h"

namespace {
constexpr int kResizeMs = 250;
constexpr int kHoverMs = 200;
constexpr int kRowIndent = 56;

// With indent 0 the line itself is returned; otherwise a 1-pixel-high holder whose left margin
// pushes the line in by indent pixels.
QFrame *divider(QWidget *parent, int indent) {
    auto *line = new QFrame(parent);
    line->setProperty("role", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    if (indent > 0) {
        // An indented divider: a transparent frame holding the line.
        auto *holder = new QFrame(parent);
        auto *l = new QVBoxLayout(holder);
        l->setContentsMargins(indent, 0, 0, 0);
        l->setSpacing(0);
        line->setParent(holder);
        l->addWidget(line);
        holder->setFixedHeight(1);
        return holder;
    }
    return line;
}

QEasingCurve easeInOut() {
    // The cubic Bézier with control points (0.42, 0) and (0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
    return curve;
}
}  // namespace

RootCategoryTile::RootCategoryTile(QWidget *parent)
    : CardFrame(parent, 12), heightAnimation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("rootCategoryTile"));
    // Hover is set from the header's hoverChanged signal, connected below.
    setHoverFollowsPointer(false);
    // TileColumn paints the shadow of cards flagged this way.
    setShadowPaintedByParent(true);
    setHoverDuration(kHoverMs);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new RootTileHeader(this);
    column->addWidget(header_);
    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("rootTileBody"));
    bodyLayout_ = new QVBoxLayout(body_);
    bodyLayout_->setContentsMargins(0, 0, 0, 0);
    bodyLayout_->setSpacing(0);
    topDivider_ = divider(body_, 0);
    bodyLayout_->addWidget(topDivider_);
    strip_ = new QWidget(body_);
    strip_->setFixedHeight(4);
    bodyLayout_->addWidget(strip_);
    column->addWidget(body_);
    body_->hide();

    heightAnimation_->setDuration(kResizeMs);
    heightAnimation_->setEasingCurve(easeInOut());
    connect(heightAnimation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &v) { body_->setMaximumHeight(v.toInt()); });
    // When the animation finishes, an open body loses its height cap so later layout changes are
    // not clipped; a closed body, which has reached height 0, is hidden.
    connect(heightAnimation_, &QVariantAnimation::finished, this, [this] {
        if (expanded_)
            body_->setMaximumHeight(QWIDGETSIZE_MAX);
        else
            body_->hide();
    });

    connect(header_, &RootTileHeader::hoverChanged, this, [this](bool hovered) { setHovered(hovered); });
    // A header click toggles only when there are rows to show; without children the expand button
    // is hidden.
    connect(header_, &QAbstractButton::clicked, this, [this] {
        if (hasChildren())
            setExpanded(!expanded_);
    });
    connect(header_->expandButton(), &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    connect(header_->addButton(), &QToolButton::clicked, this, [this] { emit addSubcategoryRequested(root_); });
    connect(header_->editButton(), &QToolButton::clicked, this, [this] { emit editRequested(root_); });
    connect(header_->deleteButton(), &QToolButton::clicked, this, [this] { emit deleteRequested(root_); });
}

void RootCategoryTile::setData(const Category &root, const QList<Category> &children,
                               const QHash<qint64, qint64> &counts, const AppLocalizations &l10n) {
    // Read before children_ changes, so a switch between empty and non-empty can be detected.
    const bool hadChildren = hasChildren();
    root_ = root;
    children_ = children;
    counts_ = counts;
    header_->setName(root.name);
    header_->setCountText(l10n.categoryFindsCount(counts.value(root.id, 0)));
    syncRows_(l10n);
    header_->expandButton()->setVisible(hasChildren());
    header_->setFolderOpen(hasChildren() && expanded_);
    ExpandStateAccessible::set(header_, hasChildren(), expanded_);
    // This block runs only when the child count crosses zero or on the first call. It cancels any
    // running animation, lifts the cap, sets visibility directly and reapplies the hover look.
    // Other updates leave a running animation alone.
    if (hadChildren != hasChildren() || !styled_) {
        heightAnimation_->stop();
        body_->setMaximumHeight(QWIDGETSIZE_MAX);
        body_->setVisible(hasChildren() && expanded_);
        applyHoverLook_();
    }
}

// Updates numbers only; the rows keep their categories, so a changed child list needs setData().
void RootCategoryTile::setCounts(const QHash<qint64, qint64> &counts, const AppLocalizations &l10n) {
    counts_ = counts;
    header_->setCountText(l10n.categoryFindsCount(counts.value(root_.id, 0)));
    for (SubcategoryRow *row : rows_)
        row->setCategory(row->category(), counts.value(row->category().id, 0), l10n);
}

void RootCategoryTile::syncRows_(const AppLocalizations &l10n) {
    // Extra rows are removed from the end, each with one divider. At one row dividers_ is already
    // empty, which keeps it one shorter than rows_.
    while (rows_.size() > children_.size()) {
        delete rows_.takeLast();
        if (!dividers_.isEmpty())
            delete dividers_.takeLast();
    }
    // Each new row goes just before strip_, after a divider unless it is the first; e.g. growing
    // from 0 to 3 adds row, divider, row, divider, row.
    while (rows_.size() < children_.size()) {
        if (!rows_.isEmpty()) {
            QFrame *line = divider(body_, kRowIndent);
            dividers_.append(line);
            bodyLayout_->insertWidget(bodyLayout_->indexOf(strip_), line);
        }
        auto *row = new SubcategoryRow(body_);
        connect(row, &SubcategoryRow::editRequested, this, &RootCategoryTile::editChildRequested);
        connect(row, &SubcategoryRow::deleteRequested, this, &RootCategoryTile::deleteChildRequested);
        row->retranslate(l10n);
        // colors_ is empty until the first restyle(); rows made before then are styled when
        // restyle() runs.
        if (colors_)
            row->restyle(*colors_);
        rows_.append(row);
        bodyLayout_->insertWidget(bodyLayout_->indexOf(strip_), row);
    }
    // Every row is rebound by index, so reused rows take the new children's data.
    for (int i = 0; i < rows_.size(); ++i)
        rows_[i]->setCategory(children_[i], counts_.value(children_[i].id, 0), l10n);
}

void RootCategoryTile::setExpanded(bool expanded, bool animate) {
    // A call with the current state does nothing, so the expand button and accessibility see no
    // change.
    if (expanded == expanded_)
        return;
    expanded_ = expanded;
    header_->expandButton()->setExpanded(expanded, animate);
    header_->setFolderOpen(hasChildren() && expanded);
    ExpandStateAccessible::set(header_, hasChildren(), expanded);
    // Without children only the state and icons change; the body keeps its visibility.
    if (!hasChildren())
        return;
    if (!animate || !isVisible()) {
        heightAnimation_->stop();
        body_->setMaximumHeight(QWIDGETSIZE_MAX);
        body_->setVisible(expanded);
        return;
    }
    animateBody_(expanded);
}

void RootCategoryTile::animateBody_(bool open) {
    // from is the body's current height clipped to full, or 0 when hidden; e.g. reversing a
    // half-done open at 120 of 240 starts the close at 120.
    const int full = body_->sizeHint().height();
    const int from = body_->isVisible() ? qMin(body_->height(), full) : 0;
    heightAnimation_->stop();
    if (open) {
        // The cap is set before show() so the body does not appear at full height.
        body_->setMaximumHeight(from);
        body_->show();
    }
    heightAnimation_->setStartValue(from);
    heightAnimation_->setEndValue(open ? full : 0);
    heightAnimation_->start();
}

void RootCategoryTile::applyHoverLook_() {
    // With children the hover is a 1-pixel border at 40% alpha without shadow; a leaf tile gets a
    // 1.5-pixel border at 50% and a tinted shadow at 30%.
    QColor hover = primary_;
    if (hasChildren()) {
        hover.setAlphaF(0.4);
        setHoverBorder(hover, 1.0);
        setHoverShadow(false);
    } else {
        hover.setAlphaF(0.5);
        setHoverBorder(hover, 1.5);
        QColor tint = primary_;
        tint.setAlphaF(0.3);
        setHoverShadowTint(tint);
        setHoverShadow(true);
    }
    styled_ = true;
}

void RootCategoryTile::retranslate(const AppLocalizations &l10n) {
    header_->setCountText(l10n.categoryFindsCount(counts_.value(root_.id, 0)));
    header_->addButton()->setToolTip(l10n.categoryAddSubcategory());
    header_->addButton()->setAccessibleName(l10n.categoryAddSubcategory());
    header_->expandButton()->setTexts(l10n.categoryCollapse(), l10n.categoryExpand());
    header_->editButton()->setToolTip(l10n.categoryEdit());
    header_->editButton()->setAccessibleName(l10n.categoryEdit());
    header_->deleteButton()->setToolTip(l10n.categoryDelete());
    header_->deleteButton()->setAccessibleName(l10n.categoryDelete());
    for (SubcategoryRow *row : rows_)
        row->retranslate(l10n);
}

void RootCategoryTile::restyle(const ShellColors &colors) {
    colors_ = colors;
    primary_ = colors.primary;
    // The border is a fixed grey for the dark and for the light theme.
    border_ = colors.dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0);
    setColors(colors.sectionCard(), border_);
    header_->restyle(colors);
    for (SubcategoryRow *row : rows_)
        row->restyle(colors);
    applyHoverLook_();
}
