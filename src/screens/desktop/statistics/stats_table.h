#pragma once
// A plain data table: a shaded bold heading row, one row of plain-text cells per entry, thin
// dividers, and an optional last row in its own colour and weight. It scrolls sideways when the
// page is narrower than its columns (Left and Right while it has the focus); the other keys go
// on to the page. Its accessible description reads every row, each cell after its heading.
#include <QColor>
#include <QList>
#include <QScrollArea>
#include <QStringList>

class QGridLayout;
class QLabel;

class StatsTableGrid;

class StatsTable : public QScrollArea {
    Q_OBJECT
public:
    explicit StatsTable(QWidget *parent = nullptr);

    void setHeaders(const QStringList &headers);
    // Replaces the rows (and the total row: empty for none).
    void setRows(const QList<QStringList> &rows, const QStringList &totalRow = {});
    // A language change: one cell of the total row.
    void setTotalCell(int column, const QString &text);
    void setColors(const QColor &text, const QColor &headerFill, const QColor &divider, const QColor &totalText);

    int rowCount() const { return int(rows_.size()); }
    // Shown texts: row -1 is the heading, rowCount() the total row.
    QString cellText(int row, int column) const;
    QLabel *cell(int row, int column) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateHeight_();
    void rebuild_();
    void restyle_();
    void describe_();

    StatsTableGrid *grid_;
    QGridLayout *layout_;
    QStringList headers_;
    QList<QStringList> rows_;
    QStringList total_;
    QList<QLabel *> headerLabels_;
    QList<QList<QLabel *>> rowLabels_;
    QList<QLabel *> totalLabels_;
    QColor text_{Qt::black};
    QColor headerFill_{0xEE, 0xEE, 0xEE};
    QColor divider_{0xE0, 0xE0, 0xE0};
    QColor totalText_{0x15, 0x65, 0xC0};
};
