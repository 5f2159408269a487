#pragma once
// The home screen's navigation rail: the logo (opens the web site), a short divider and one
// labelled destination per page, with the Material 3 pill behind the selected one.
// Keyboard: the destinations are one Tab stop, the current page's; Up/Down/Home/End move the
// focus among them and Space/Enter picks. A focused logo or destination draws a ring.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QColor>
#include <QList>
#include <QWidget>

class QPainter;

struct RailColors {
    QColor background;      // surface
    QColor primary;         // logo
    QColor indicator;       // secondaryContainer: the pill of the selected destination
    QColor onIndicator;     // icon on the pill
    QColor label;           // selected label (onSurface)
    QColor muted;           // unselected icon and label (onSurfaceVariant)
    QColor divider;         // outlineVariant
};

// One destination: a checkable button, so keyboards and screen readers reach it by its label.
class RailDestination : public QAbstractButton {
    Q_OBJECT
public:
    RailDestination(const QString &icon, const QString &selectedIcon, QWidget *parent = nullptr);
    void setColors(const RailColors &colors);
    QSize sizeHint() const override;

signals:
    // Up/Down (or Left/Right) by one, Home/End to the ends: the rail moves the focus.
    void focusStepRequested(int step);
    void focusEndRequested(bool last);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString icon_;
    QString selectedIcon_;
    RailColors colors_;
};

class RailLogo : public QAbstractButton {
    Q_OBJECT
public:
    explicit RailLogo(QWidget *parent = nullptr);
    void setColors(const RailColors &colors);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RailColors colors_;
};

// The ring a focused rail control draws inside its rectangle, in the theme's primary colour.
void paintRailFocusRing(QPainter &painter, const QRectF &rect, const QColor &color);

class NavigationRail : public QWidget {
    Q_OBJECT
public:
    struct Destination {
        QString icon;
        QString selectedIcon;
    };
    explicit NavigationRail(const QList<Destination> &destinations, QWidget *parent = nullptr);

    void setLabels(const QStringList &labels);
    void setColors(const RailColors &colors);
    // Marks a destination without announcing it (destinationSelected is for a person's choice).
    void setSelectedIndex(int index);
    int selectedIndex() const;
    RailDestination *destination(int index) const { return buttons_.value(index); }
    RailLogo *logo() const { return logo_; }
    int count() const { return int(buttons_.size()); }
    // The one destination Tab stops at: the focused destination while the focus is in the rail,
    // else the current page's.
    RailDestination *tabStop() const;

signals:
    // A destination was chosen (click, keyboard or accessibility action).
    void destinationSelected(int index);
    void logoClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTabStop_();
    void moveFocusTo_(int index);
    void takeRailFocus_(int index);

    RailLogo *logo_;
    QWidget *divider_;
    QList<RailDestination *> buttons_;
    QButtonGroup group_;
    RailColors colors_;
    bool selecting_ = false;
};
