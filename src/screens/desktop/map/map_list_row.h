#pragma once
// One row of the side panel's track or area list: colour dot (opens the style dialog), name and
// point count, visibility switch, delete button; a click, Enter or Space elsewhere on the row
// brings it into view. The switch shows only what setItem() says: the provider's flag.
#include <QColor>
#include <QFrame>
#include <QString>

class ColorDotButton;
class ElidedLabel;
class QLabel;
class QToolButton;
class ToggleSwitch;
struct ShellColors;

struct MapListItem {
    qint64 id = 0;
    QString name;
    QString pointsText;  // "120 points"
    QColor color;
    bool visible = true;
};

class MapListRow : public QFrame {
    Q_OBJECT
public:
    explicit MapListRow(QWidget *parent = nullptr);
    void setItem(const MapListItem &item, const QString &dotHint);
    void setColors(const ShellColors &colors);
    qint64 id() const { return item_.id; }
    const MapListItem &item() const { return item_; }
    ColorDotButton *dot() const { return dot_; }
    ToggleSwitch *visibilitySwitch() const { return switch_; }
    QToolButton *deleteButton() const { return delete_; }
    ElidedLabel *nameLabel() const { return name_; }

signals:
    void styleRequested(qint64 id);
    void visibilityToggled(qint64 id);
    void deleteRequested(qint64 id);
    void flyRequested(qint64 id);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MapListItem item_;
    ColorDotButton *dot_;
    ElidedLabel *name_;
    QLabel *points_;
    ToggleSwitch *switch_;
    QToolButton *delete_;
    QColor hover_;
    QColor focus_;
    bool hovered_ = false;
};
