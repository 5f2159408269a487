#pragma once
// The photo-type badge of the gallery, the find detail and the find editor: "cleaned" blue,
// "home" orange, anything else (no type included) green, compared exactly; a small rounded label,
// the colour at 85 % opacity behind the label in white bold type, optionally with a small white
// icon after the label (the editor's edit mark).
//
//   PhotoTypeBadge::colorFor(photo.photoType), PhotoTypeBadge::labelFor(photo.photoType, l10n)
//   PhotoTypeBadge::paint(painter, bottomLeft, label, colour)   // in a delegate
//   auto *badge = new PhotoTypeBadge(tile);                    // as a widget
//   badge->setType(photo.photoType, l10n); badge->setIconName("edit"); badge->setToolTip(...);
//
// The widget is a button: clickable (clicked(), Space, Enter, accessibility press) only after
// setClickable(true); otherwise mouse presses fall through to what lies under it.
#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <optional>

class AppLocalizations;
class QPainter;

class PhotoTypeBadge : public QAbstractButton {
    Q_OBJECT
public:
    static QColor colorFor(const std::optional<QString> &type);
    static QString labelFor(const std::optional<QString> &type, const AppLocalizations &l10n);
    // The badge's font (10 px bold).
    static QFont badgeFont();
    // The badge's size for a label, with room for an icon when iconName is not empty.
    static QSizeF sizeFor(const QString &label, bool withIcon = false);
    // Paints the badge with its bottom-left corner at bottomLeft; returns the rect painted.
    static QRectF paint(QPainter &p, const QPointF &bottomLeft, const QString &label, const QColor &color,
                        const QString &iconName = QString());

    explicit PhotoTypeBadge(QWidget *parent = nullptr);

    void setType(const std::optional<QString> &type, const AppLocalizations &l10n);
    void setIconName(const QString &name);
    void setClickable(bool on);
    bool isClickable() const { return clickable_; }
    QColor color() const { return color_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QColor color_{0x4C, 0xAF, 0x50};
    QString iconName_;
    bool clickable_ = false;
};
