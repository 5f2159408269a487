#pragma once
// A settings-style section: a flat rounded card headed by a 28 px primary icon beside a bold
// title and a grey subtitle; the section's own content goes into layout() below the head.
#include <QString>

#include "widgets/desktop/card_frame.h"

class QLabel;
struct ShellColors;

class HeadedCard : public CardFrame {
    Q_OBJECT
public:
    struct Look {
        QMargins margins;
        Qt::Alignment iconAlignment = Qt::AlignTop;
        bool wrapSubtitle = false;
    };
    HeadedCard(const QString &iconName, const Look &look, QWidget *parent = nullptr);

    // The title also names the card for screen readers.
    void setTexts(const QString &title, const QString &subtitle);
    void restyle(const ShellColors &colors);

    QLabel *titleLabel() const { return title_; }
    QLabel *subtitleLabel() const { return subtitle_; }

private:
    QString iconName_;
    QLabel *icon_;
    QLabel *title_;
    QLabel *subtitle_;
};
