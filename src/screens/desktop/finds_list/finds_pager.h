#pragma once
// The finds list's pager: Previous, "Page n", Next, centred under the cards.
#include <QWidget>

class AppContext;
class FindsListState;
class QLabel;
class QPushButton;

class FindsPager : public QWidget {
    Q_OBJECT
public:
    FindsPager(AppContext *context, FindsListState *state, QWidget *parent = nullptr);

    // Shown from the second page on or while the loaded page came back full. A button that turns
    // off while focused hands the focus to its twin, or to fallback when both are off.
    void showState(bool hasMore, QWidget *fallback);
    // Keeps Previous and Next after the card (and its controls) in Tab order: a card made after
    // the pager would follow it, though it stands above it.
    void placeAfter(QWidget *card);
    void retranslate();
    void restyle();

private:
    AppContext *context_;
    FindsListState *state_;
    QPushButton *previousButton_;
    QLabel *pageLabel_;
    QPushButton *nextButton_;
};
