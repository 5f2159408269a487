#pragma once
// The home screen's navigation rail: the logo (opens the web site), a short divider and one
// labelled destination per page, with the Material 3 pill behind the selected one.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QColor>
#include <QList>
#include <QWidget>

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
    QSize sizeHint() const override { return {80, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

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
    QSize sizeHint() const override { return {72, 56}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RailColors colors_;
};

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

signals:
    // A destination was chosen (click, keyboard or accessibility action).
    void destinationSelected(int index);
    void logoClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RailLogo *logo_;
    QWidget *divider_;
    QList<RailDestination *> buttons_;
    QButtonGroup group_;
    RailColors colors_;
    bool selecting_ = false;
};
