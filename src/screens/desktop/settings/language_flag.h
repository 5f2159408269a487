#pragma once
#include <QWidget>

class QPainter;

// The painted or striped flag of a language code, 36 x 24.
class LanguageFlag : public QWidget {
public:
    explicit LanguageFlag(const QString &code, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {36, 24}; }
    // Draws the flag into rect (used by the widget and by tests).
    static void paintFlag(QPainter &p, const QString &code, const QRectF &rect);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString code_;
};
