/*
 * Builds the navigation rail: a logo button, a divider and one checkable RailDestination per
 * entry, held in an exclusive QButtonGroup whose ids are the entries' indexes. Every way a
 * destination becomes checked passes through idToggled. idToggled pulls the keyboard focus along,
 * recomputes the single Tab stop, and emits destinationSelected unless setSelectedIndex has set
 * selecting_. Arrow, Home and End keys on a destination only move the focus, through signals the
 * rail turns into moveFocusTo_; Enter, Space or a click makes the choice. Text comes from
 * setLabels and colours from setColors.
 */
#include "widgets/desktop/navigation_rail.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

#include "utils/type_scale.h"
#include "widgets/desktop/shell_icons.h"

namespace {
// The height of a label's line at the font DPI: labels sit under the icon and grow downwards.
int lineHeight(const QFont &base, int px, QFont::Weight weight) {
    return QFontMetrics(TypeScale::font(base, px, weight)).height();
}
}  // namespace

RailDestination::RailDestination(const QString &icon, const QString &selectedIcon, QWidget *parent)
    : QAbstractButton(parent), icon_(icon), selectedIcon_(selectedIcon) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);  // the rail makes one destination its Tab stop
    setAttribute(Qt::WA_Hover, true);
    // The expanding width fills the rail, and the height is fixed at sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void paintRailFocusRing(QPainter &painter, const QRectF &rect, const QColor &color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    // Inset 3 px at the sides and 2 px at top and bottom, with 12 px corners.
    painter.drawRoundedRect(rect.adjusted(3, 2, -3, -2), 12, 12);
    painter.restore();
}

void RailDestination::keyPressEvent(QKeyEvent *event) {
    // With any modifier other than the keypad one, the key gets the button's default handling. The
    // keypad modifier is allowed so the number-pad arrows move the focus too.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QAbstractButton::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        emit focusStepRequested(-1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        emit focusStepRequested(1);
        break;
    case Qt::Key_Home:
        emit focusEndRequested(false);
        break;
    case Qt::Key_End:
        emit focusEndRequested(true);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held Enter selects once, not on every repeat. Space is left to the default handling.
        if (!event->isAutoRepeat())
            click();
        break;
    default:
        QAbstractButton::keyPressEvent(event);
        return;
    }
    event->accept();
}

// The label's line starts at y 40. A 16 px line gives 58, so the minimum of 64 holds; a 30 px line
// gives 72.
QSize RailDestination::sizeHint() const { return {80, std::max(64, 40 + lineHeight(font(), 12, QFont::DemiBold) + 2)}; }

void RailDestination::setColors(const RailColors &colors) {
    colors_ = colors;
    update();
}

void RailDestination::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    // The 56 × 32 pill is centred horizontally, 6 px from the top, and the icon is centred in it.
    const QRectF pill(width() / 2.0 - 28, 6, 56, 32);
    if (on || underMouse() || hasFocus()) {
        QColor fill = colors_.indicator;
        // An unchecked destination gets a faint wash of the label colour, stronger for focus (12%)
        // than for hover (8%).
        if (!on) {
            fill = colors_.label;
            fill.setAlphaF(hasFocus() ? 0.12 : 0.08);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(pill, 16, 16);
    }
    const QPixmap pm = ShellIcons::pixmap(on ? selectedIcon_ : icon_, 24, on ? colors_.onIndicator : colors_.muted);
    p.drawPixmap(QPointF(pill.center().x() - 12, pill.center().y() - 12), pm);
    QFont f = font();
    f.setPointSizeF(TypeScale::points(12));
    f.setWeight(on ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(on ? colors_.label : colors_.muted);
    p.drawText(QRectF(2, 40, width() - 4, height() - 40), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
               QFontMetrics(f).elidedText(text(), Qt::ElideRight, width() - 4));
    if (hasFocus())
        paintRailFocusRing(p, QRectF(rect()), colors_.primary);
}

RailLogo::RailLogo(QWidget *parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("railLogo"));
    setText(QStringLiteral("Kelmora"));
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the logo, but a click does not give it the focus.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover, true);
}

// Follows the same scheme as the destinations: the text starts at y 38, under the 28 px icon drawn
// at y 6.
QSize RailLogo::sizeHint() const { return {72, std::max(56, 38 + lineHeight(font(), 10, QFont::Bold) + 2)}; }

void RailLogo::setColors(const RailColors &colors) {
    colors_ = colors;
    update();
}

void RailLogo::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || hasFocus()) {
        QColor hover = colors_.primary;
        hover.setAlphaF(0.08);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    p.drawPixmap(QPointF(width() / 2.0 - 14, 6), ShellIcons::pixmap(QStringLiteral("explore"), 28, colors_.primary));
    QFont f = font();
    f.setPointSizeF(TypeScale::points(10));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colors_.primary);
    p.drawText(QRectF(0, 38, width(), height() - 38), Qt::AlignHCenter | Qt::AlignTop, text());
    if (hasFocus())
        paintRailFocusRing(p, QRectF(rect()), colors_.primary);
}

NavigationRail::NavigationRail(const QList<Destination> &destinations, QWidget *parent)
    : QWidget(parent), logo_(new RailLogo(this)), divider_(new QWidget(this)) {
    setObjectName(QStringLiteral("navigationRail"));
    setMinimumWidth(80);
    // The width is fixed; it is set to 80 below and widened by setLabels.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    layout->addWidget(logo_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    divider_->setFixedSize(48, 1);
    divider_->setAttribute(Qt::WA_StyledBackground, true);
    layout->addWidget(divider_, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    group_.setExclusive(true);
    for (int i = 0; i < destinations.size(); ++i) {
        auto *b = new RailDestination(destinations[i].icon, destinations[i].selectedIcon, this);
        b->setObjectName(QStringLiteral("railDestination%1").arg(i));
        // The id is the index, the one that destinationSelected, setSelectedIndex and
        // selectedIndex all use.
        group_.addButton(b, i);
        buttons_.append(b);
        // The rail watches each destination's focus so it can move the Tab stop.
        b->installEventFilter(this);
        connect(b, &QAbstractButton::clicked, this, [this, i] { takeRailFocus_(i); });
        // An index past either end finds no button, so the focus stops at the first and at the
        // last destination.
        connect(b, &RailDestination::focusStepRequested, this, [this, i](int step) { moveFocusTo_(i + step); });
        connect(b, &RailDestination::focusEndRequested, this,
                [this](bool last) { moveFocusTo_(last ? int(buttons_.size()) - 1 : 0); });
        layout->addWidget(b);
        layout->addSpacing(4);
    }
    layout->addStretch(1);
    // A destination becoming checked is the choice, whether by click, key or an accessibility
    // action (whose toggle sends no click).
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // The exclusive group also reports the destination that loses its check; only the newly
        // checked one counts.
        if (!checked)
            return;
        takeRailFocus_(id);
        updateTabStop_();
        if (!selecting_)
            emit destinationSelected(id);
    });
    connect(logo_, &QAbstractButton::clicked, this, &NavigationRail::logoClicked);
    setFixedWidth(80);
    // No destination is checked yet, so the first one becomes the Tab stop.
    updateTabStop_();
}


void NavigationRail::setLabels(const QStringList &labels) {
    // At least 80 wide, wider when a label needs it (German "Einstellungen").
    QFont f = font();
    f.setPointSizeF(TypeScale::points(12));
    f.setWeight(QFont::DemiBold);
    const QFontMetrics fm(f);
    int widest = 0;
    for (const QString &label : labels)
        widest = qMax(widest, fm.horizontalAdvance(label));
    // Example: a widest label of 100 px makes the rail 116 wide.
    setFixedWidth(qMax(80, widest + 16));
    // Only as many labels as both lists have are applied. The tooltip shows a label that the
    // painting elides.
    for (int i = 0; i < buttons_.size() && i < labels.size(); ++i) {
        buttons_[i]->setText(labels[i]);
        buttons_[i]->setAccessibleName(labels[i]);
        buttons_[i]->setToolTip(labels[i]);
    }
}

void NavigationRail::setColors(const RailColors &colors) {
    colors_ = colors;
    logo_->setColors(colors);
    // HexArgb keeps the divider colour's alpha.
    divider_->setStyleSheet(QStringLiteral("background: %1;").arg(colors.divider.name(QColor::HexArgb)));
    for (RailDestination *b : buttons_)
        b->setColors(colors);
    update();
}

void NavigationRail::setSelectedIndex(int index) {
    QAbstractButton *b = group_.button(index);
    // An unknown index changes nothing.
    if (!b)
        return;
    // selecting_ silences only destinationSelected; the focus and the Tab stop still follow. If b
    // is already checked, no toggle is sent at all.
    selecting_ = true;
    b->setChecked(true);
    selecting_ = false;
}

// Returns -1 while no destination is checked.
int NavigationRail::selectedIndex() const { return group_.checkedId(); }

RailDestination *NavigationRail::tabStop() const {
    for (RailDestination *b : buttons_)
        if (b->focusPolicy() & Qt::TabFocus)
            return b;
    return nullptr;
}

void NavigationRail::updateTabStop_() {
    // The stop is the checked destination, or the first when none is checked, unless a destination
    // holds the focus. Afterwards at most one destination has TabFocus, so Tab enters the rail
    // once.
    RailDestination *stop = buttons_.value(group_.checkedId(), buttons_.value(0));
    for (RailDestination *b : buttons_)
        if (b->hasFocus())
            stop = b;
    for (RailDestination *b : buttons_)
        b->setFocusPolicy(b == stop ? Qt::TabFocus : Qt::NoFocus);
}

// A choice by mouse (or Escape) while the keyboard is in the rail takes the focus along, so the
// focus and the Tab stop never stay behind on another destination.
void NavigationRail::takeRailFocus_(int index) {
    QWidget *focus = QApplication::focusWidget();
    RailDestination *target = buttons_.value(index);
    // qobject_cast gives null for a widget that is not a destination, and the list holds no null.
    // So the focus moves only when it already sits on another destination.
    if (target && focus != target && buttons_.contains(qobject_cast<RailDestination *>(focus)))
        target->setFocus(Qt::OtherFocusReason);
}

void NavigationRail::moveFocusTo_(int index) {
    if (RailDestination *b = buttons_.value(index))
        b->setFocus(Qt::OtherFocusReason);
}

bool NavigationRail::eventFilter(QObject *watched, QEvent *event) {
    if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
        buttons_.contains(qobject_cast<RailDestination *>(watched)))
        updateTabStop_();
    return QWidget::eventFilter(watched, event);
}

void NavigationRail::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), colors_.background);
}
