#pragma once
// The material breakdown: a painted ring of one section per entry (size = count), each labelled
// with its share of the total where the label has room, and its legend of colour squares with
// "name (count)". The accessible description names every entry with its count and share.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QList>
#include <QString>
#include <QWidget>

struct DonutEntry {
    QString label;
    qint64 count = 0;
    QColor color;
};

class DonutChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRadius = 100;
    static constexpr int kHoleRadius = 40;

    explicit DonutChart(QWidget *parent = nullptr);
    void setEntries(const QList<DonutEntry> &entries);
    // The card's fill, drawn as the gaps between the sections.
    void setGapColor(const QColor &color);
    // Each entry's share of the total, times 100, rounded one by one ("33%").
    QStringList shareTexts() const;
    // "Bronz: 3 (60%), Zlato: 2 (40%)"
    QString entriesText() const;
    // A share label as drawn, in widget coordinates.
    struct ShareLabel {
        int entry = -1;
        QString text;
        QRectF rect;
    };
    // The labels drawn: halfway along each section's ring, larger sections first; a label that
    // would overlap one already placed is left out (the share stays in the description).
    QList<ShareLabel> shareLabels() const;
    QSize sizeHint() const override { return {2 * kRadius + 4, 2 * kRadius + 4}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont shareFont_() const;
    QList<DonutEntry> entries_;
    QColor gap_{Qt::white};
};

class DonutLegend : public QWidget {
    Q_OBJECT
public:
    explicit DonutLegend(QWidget *parent = nullptr);
    void setEntries(const QList<DonutEntry> &entries);
    void setTextColor(const QColor &color);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {80, 24}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString lineText_(const DonutEntry &e) const;
    QList<DonutEntry> entries_;
    QColor text_{Qt::black};
};
