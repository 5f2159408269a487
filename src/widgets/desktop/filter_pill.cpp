/*
 * Paints and animates a selectable pill button and presents it to assistive technology as a radio
 * button. setSelected stores the state, reports the checked change and drives a QVariantAnimation
 * whose value t_ (0 unselected to 1 selected) is used by every paint to blend the fill, border,
 * border width and label colour. A hidden pill jumps straight to its end value. The accessibility
 * factory is installed once, by the first pill built, and serves every FilterPill after that.
 */
#include "widgets/desktop/filter_pill.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QVariantAnimation>

#include "utils/contrast.h"
#include "utils/type_scale.h"

namespace {
constexpr int kPadX = 12;
constexpr int kPadY = 6;
constexpr double kFocusInset = 4;  // the focus ring's middle line, clear of the border

// Straight per-channel blend, alpha included: t 0 gives a, t 1 gives b, and t 0.5 the midpoint.
QColor mix(const QColor &a, const QColor &b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Used by both sizeHint and paintEvent, so both follow the widget font at the 13 step of the type
// scale.
QFont pillFont(const QFont &base, bool bold) {
    QFont f = base;
    f.setPointSizeF(TypeScale::points(13));
    f.setBold(bold);
    return f;
}

// One of a set of exclusive choices: a radio button whose checked state is the selection (the
// pill is no checkable QAbstractButton, so the toolkit's own button interface would not say it).
class FilterPillAccessible : public QAccessibleWidget {
public:
    explicit FilterPillAccessible(FilterPill *pill) : QAccessibleWidget(pill, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        // Falls back to the visible label when no accessible name was set.
        if (t == QAccessible::Name && pill()->accessibleName().isEmpty())
            return pill()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = pill()->isSelected();
        // Reports the pill as pressed while the mouse or key holds it down.
        s.pressed = pill()->isDown();
        return s;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pill()->isEnabled())
            names = QStringList{pressAction(), toggleAction()} + names;
        return names;
    }

    void doAction(const QString &action) override {
        if (action == pressAction() || action == toggleAction()) {
            // Both actions only emit clicked() through click(); the selection changes solely
            // through setSelected.
            if (pill()->isEnabled())
                pill()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    FilterPill *pill() const { return static_cast<FilterPill *>(widget()); }
};

QAccessibleInterface *pillAccessible(const QString &className, QObject *object) {
    // Asked about every accessible object; nullptr for anything else lets the other factories and
    // the default interface handle it.
    if (className == QLatin1String("FilterPill") && object && object->isWidgetType())
        return new FilterPillAccessible(static_cast<FilterPill *>(object));
    return nullptr;
}
}  // namespace

FilterPill::FilterPill(const QString &label, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), color_(color), animation_(new QVariantAnimation(this)) {
    // A function-local static runs its initializer once per process, so the factory is installed a
    // single time, however many pills are built.
    static const bool accessibleInstalled = [] {
        QAccessible::installFactory(pillAccessible);
        return true;
    }();
    Q_UNUSED(accessibleInstalled);
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed: the pill always takes its sizeHint and never stretches.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    animation_->setDuration(kAnimationMs);
    // Each animation step stores the new blend value and repaints.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        t_ = v.toDouble();
        update();
    });
}

void FilterPill::setSelected(bool selected) {
    // Setting the same state again sends no accessibility event and does not restart the
    // animation.
    if (selected == selected_)
        return;
    selected_ = selected;
    updateGeometry();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        // Marks which flag changed; the new value is read back through state().
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    // Stopped and restarted from the current t_, so reversing halfway runs, for example, from 0.4
    // back to 0 instead of jumping.
    animation_->stop();
    // Nothing to watch while hidden, so t_ takes its end value at once and the pill shows its
    // final look when it appears.
    if (!isVisible()) {
        t_ = selected ? 1 : 0;
        update();
        return;
    }
    animation_->setStartValue(t_);
    animation_->setEndValue(selected ? 1.0 : 0.0);
    animation_->start();
}

void FilterPill::setColor(const QColor &color) {
    color_ = color;
    update();
}

void FilterPill::setTextColors(const QColor &text, const QColor &border, const QColor &ground) {
    text_ = text;
    border_ = border;
    ground_ = ground;
    update();
}

QSize FilterPill::sizeHint() const {
    // Sized for the bold label, so selecting does not move the pills beside it.
    const QFontMetrics fm(pillFont(font(), true));
    // For example, a 40 px bold label gives 40 + 24 + 2 = 66 px wide, and the height is the font
    // height plus 12.
    return {fm.horizontalAdvance(text()) + 2 * kPadX + 2, fm.height() + 2 * kPadY};
}

void FilterPill::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QAbstractButton::changeEvent(event);
}

void FilterPill::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 0.75 inset keeps the widest pen (1.5 px, half of it outside the path) inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    const double radius = r.height() / 2;
    QColor fill = color_;
    // The tint's alpha runs from 0 through 0.075 at halfway to 0.15 when selected.
    fill.setAlphaF(float(0.15 * t_));
    QColor border = mix(border_, color_, t_);
    QColor unselectedText = text_;
    unselectedText.setAlphaF(0.6f);
    // The dimmed label is passed through Contrast::readable against the ground the pill sits on.
    unselectedText = Contrast::readable(unselectedText, ground_);
    QColor selectedFill = color_;
    selectedFill.setAlphaF(0.15f);
    // The selected label is checked against the tint as composited over the ground, not against
    // the bare ground.
    const QColor selectedText = Contrast::readable(color_, Contrast::over(selectedFill, ground_));
    // The border widens from 1 px to 1.5 px with the selection.
    p.setPen(QPen(border, 1.0 + 0.5 * t_));
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    if (hasFocus()) {
        // Inside the border, on the pill's own ground: a ring on the border would have to stand
        // out from the grey, the tint and the page at once.
        const QColor under = Contrast::over(fill, ground_);
        const QRectF ring = QRectF(rect()).adjusted(kFocusInset, kFocusInset, -kFocusInset, -kFocusInset);
        // The ring is set to a 3:1 contrast against the colour actually beneath it.
        p.setPen(QPen(Contrast::readable(color_, under, 3.0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    // Boldness switches at once with selected_, while the colour blends with t_.
    p.setFont(pillFont(font(), selected_));
    p.setPen(mix(unselectedText, selectedText, t_));
    p.drawText(rect(), Qt::AlignCenter, text());
}
