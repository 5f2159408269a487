#pragma once
// A painted bar chart: one bar per entry in the given order, y from 0 to the greatest count
// plus one, horizontal grid lines and value labels at the left at whole counts, the entry's
// label under its bar. The variant fixes the bar width and the space kept for the labels.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

class BarChart : public QWidget {
    Q_OBJECT
public:
    enum class Variant {
        Timeline,  // 20 px bars, month labels, 22 px below
        Category,  // 30 px bars, 40 px below and at the left
        Simple,    // 28 px bars, 36 px below and at the left
    };
    struct Bar {
        QString label;
        qint64 count = 0;
        QColor color;
    };

    explicit BarChart(Variant variant, QWidget *parent = nullptr);

    void setBars(const QList<Bar> &bars);
    const QList<Bar> &bars() const { return bars_; }
    // Grid lines and value labels follow the theme.
    void setColors(const QColor &grid, const QColor &labelText);

    // Geometry at the current size, for tests and the accessibility text.
    qint64 maxY() const;
    // The count between two grid lines: 1, 2 or 5 x 10^k, so that lines stay 24 px apart.
    qint64 gridStep() const;
    QRectF plotRect() const;
    QRectF barRect(int index) const;
    // "Bronz: 3, Zlato: 2"
    QString entriesText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {120, 120}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int barWidth_() const;
    int reservedLeft_() const;
    int reservedBottom_() const;

    Variant variant_;
    QList<Bar> bars_;
    QColor grid_{0xE0, 0xE0, 0xE0};
    QColor labelText_{0x9E, 0x9E, 0x9E};
};
