#pragma once
// The header of a detail section: a short bar and the icon in the section's colour, the title in
// 20 px bold, a divider below.
#include <QColor>
#include <QWidget>

class QLabel;

class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString &iconName, const QColor &color, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    QString title() const;

private:
    QLabel *title_;
};
