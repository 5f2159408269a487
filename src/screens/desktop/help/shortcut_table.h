#pragma once
#include <QList>
#include <QWidget>

class AppContext;

// Header row on grey with rounded top corners, a thin line under each row.
class ShortcutTable : public QWidget {
public:
    ShortcutTable(AppContext *context, QWidget *parent) : QWidget(parent), context_(context) {}
    QWidget *headerCell = nullptr;
    QList<QWidget *> rowCells;  // the tallest cell of each row

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppContext *context_;
};
