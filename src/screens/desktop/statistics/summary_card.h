#pragma once
// One summary figure: an icon in its accent colour, the value in bold 28 px and the label below
// it in 14 px grey, on a flat card.
#include "screens/desktop/statistics/section_card.h"

class QLabel;
struct ShellColors;

class SummaryCard : public SectionCard {
    Q_OBJECT
public:
    SummaryCard(const QString &objectName, const QString &iconName, QWidget *parent = nullptr);
    void setAccent(const QColor &accent);
    void setValue(const QString &value);
    void setLabel(const QString &label);
    QString value() const;
    QString label() const;
    void restyle(const ShellColors &colors);

private:
    void updateAccessible_();
    QString iconName_;
    QColor accent_;
    QLabel *icon_;
    QLabel *value_;
    QLabel *label_;
};
