#pragma once
// The editor's category drop-down: first the empty choice (grey italics), then the categories in
// tree order, roots with a folder icon, children indented with an arrow. The list opens as
// MenuItemButton rows like the finds list's menus. Only a person's pick reports picked(): filling
// the list or showing the find's category never does, so a save writes back what the find held.
// An id that is not among the loaded categories shows "?" until another pick.
#include <QColor>
#include <QComboBox>
#include <QList>
#include <optional>

#include "database/tables/category.h"

class QMenu;
struct ShellColors;

class CategoryField : public QComboBox {
    Q_OBJECT
public:
    explicit CategoryField(QWidget *parent = nullptr);

    void setNoneText(const QString &text);
    void setColors(const ShellColors &colors);
    // The loaded categories; selected is then shown ("?" when it is not among them).
    void setCategories(const QList<Category> &categories, std::optional<qint64> selected);
    // The category of an item; none for the empty choice and outside the list.
    std::optional<qint64> idAt(int index) const;
    // The open list (null before the first opening).
    QMenu *menu() const { return menu_; }

    void showPopup() override;
    void hidePopup() override;

signals:
    void picked(std::optional<qint64> id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool isChildAt_(int index) const;

    QMenu *menu_ = nullptr;
    QColor primary_;
    QColor ink_;
    QColor grey_;
};
