#pragma once
#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

// One small chip of a card: an icon (or a coloured dot) and a 12 px text on a faint tint of its
// colour with a border in it.
class FindChip : public QWidget {
    Q_OBJECT
public:
    explicit FindChip(QWidget *parent = nullptr);
    // kind: "material", "condition", "depth", "date", "category", "locality" or "area".
    // iconName empty draws a 12 px dot in the colour instead of an icon (the area chip).
    void setContent(const QString &kind, const QString &iconName, const QString &text, const QColor &color,
                    bool dark, double fillAlpha, double borderAlpha);
    QString kind() const { return kind_; }
    QString text() const { return text_; }
    QColor color() const { return color_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void measure_();

    QString kind_;
    QString iconName_;
    QString text_;
    QColor color_;
    QColor fill_;
    QColor border_;
    QColor textColor_;
    QPixmap icon_;
    QSize sizeHint_;  // measured once per content (layouts ask often)
};
