#pragma once
// The header of a root tile: a round badge with a folder icon, the root's name and number of
// finds, and its icon buttons (expand when it has subcategories, add subcategory, rename,
// delete). The header itself is a button: a click, Enter or Space toggles the tile.
#include <QAbstractButton>

class ExpandToggleButton;
class QLabel;
class QToolButton;
struct ShellColors;

class RootTileHeader : public QAbstractButton {
    Q_OBJECT
public:
    explicit RootTileHeader(QWidget *parent = nullptr);

    void setName(const QString &name);
    void setCountText(const QString &text);
    // The badge shows "folder_open" only for an expanded root with subcategories.
    void setFolderOpen(bool open);
    void restyle(const ShellColors &colors);

    QLabel *nameLabel() const { return name_; }
    QLabel *countLabel() const { return count_; }
    ExpandToggleButton *expandButton() const { return expand_; }
    QToolButton *addButton() const { return add_; }
    QToolButton *editButton() const { return edit_; }
    QToolButton *deleteButton() const { return delete_; }
    bool isPointerOver() const { return pointerOver_; }

    QSize sizeHint() const override;

signals:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *badge_;
    QLabel *name_;
    QLabel *count_;
    ExpandToggleButton *expand_;
    QToolButton *add_;
    QToolButton *edit_;
    QToolButton *delete_;
    QColor primary_;
    QColor focus_;
    bool open_ = false;
    bool pointerOver_ = false;
};
