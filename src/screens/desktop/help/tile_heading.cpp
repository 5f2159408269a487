/*
 * Implements the expandable heading button: it paints its own hover or focus tint, title, arrow
 * and focus ring. It reports itself to accessibility through a custom interface, which a
 * process-wide factory returns for every TileHeading. A click only emits clicked; open_ changes
 * only through setOpen.
 */
#include "screens/desktop/help/tile_heading.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>

#include "utils/type_scale.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/navigation_rail.h"
#include "widgets/desktop/shell_icons.h"

namespace {

class TileHeadingAccessible : public QAccessibleWidget {
public:
    explicit TileHeadingAccessible(TileHeading *heading) : QAccessibleWidget(heading, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // The state is read live from isOpen, so a query made after setOpen already sees the new
        // expanded or collapsed flag.
        const bool open = static_cast<TileHeading *>(widget())->isOpen();
        s.expandable = true;
        s.expanded = open;
        s.collapsed = !open;
        return s;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    // Press clicks the heading only while it is enabled but is consumed either way; any other
    // action goes to the base class.
    void doAction(const QString &action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                static_cast<TileHeading *>(widget())->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *headingAccessible(const QString &className, QObject *object) {
    // Answers only for widget objects whose class name is TileHeading; returning null lets Qt fall
    // back to its other factories.
    if (className == QLatin1String("TileHeading") && object && object->isWidgetType())
        return new TileHeadingAccessible(static_cast<TileHeading *>(object));
    return nullptr;
}

}  // namespace

TileHeading::TileHeading(AppContext *context, QWidget *parent) : QAbstractButton(parent), context_(context) {
    // A function-local static runs the lambda once, on the first heading constructed, so the
    // factory is installed once per process however many headings exist.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(headingAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QFont f = font();
    f.setPointSizeF(TypeScale::points(15));
    f.setWeight(QFont::DemiBold);
    setFont(f);
}

void TileHeading::setOpen(bool open) {
    // Returns early when the state is unchanged, so no redundant repaint or accessibility event is
    // sent.
    if (open == open_)
        return;
    open_ = open;
    update();
    QAccessible::State changed;
    // Both flags are marked as changed because opening turns one on and the other off.
    changed.expanded = true;
    changed.collapsed = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void TileHeading::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const ShellColors &c = context_->colors();
    if (underMouse() || hasFocus()) {
        QColor h = c.onSurface;
        // The focus tint (0.08) is stronger than the hover tint (0.04); when a heading has both,
        // focus wins.
        h.setAlphaF(hasFocus() ? 0.08 : 0.04);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(h);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    p.setPen(open_ ? c.primary : c.onSurface);
    // The text box leaves 48 px on the right for the arrow. The 24 px icon starts 32 px from the
    // edge, keeping an 8 px margin; at a height of 48 its top is (48 - 24) / 2 = 12.
    p.drawText(QRect(8, 0, width() - 48, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
    p.drawPixmap(width() - 32, (height() - 24) / 2,
                 ShellIcons::pixmap(open_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"), 24,
                                    open_ ? c.primary : c.onSurfaceVariant));
    // The tint alone is too faint to find the focus by.
    if (hasFocus())
        paintRailFocusRing(p, QRectF(rect()), c.primary);
}
