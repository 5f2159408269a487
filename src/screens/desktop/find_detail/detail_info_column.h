#pragma once
// The detail's left pane, a scrolling column: the find's name, its information and GPS cards,
// its notes, and its location (the coordinates bar with its copy button, and the small map). The
// cards are made once, in their order; showing a find sets their texts and shows those that apply.
#include <QList>
#include <QScrollArea>
#include <QString>
#include <optional>

#include "database/tables/find.h"

class AppContext;
class DetailMap;
class HoverInfoCard;
class NotesBox;
class QLabel;
class QToolButton;
class SectionHeader;

class DetailInfoColumn : public QScrollArea {
    Q_OBJECT
public:
    DetailInfoColumn(AppContext *context, const Find &find, QWidget *parent = nullptr);

    // Every text of the find; the small map's pin moves, its camera stays.
    void showFind(const Find &find, const std::optional<QString> &categoryName);
    // The category card, once its name is loaded (none: no card).
    void setCategoryName(const std::optional<QString> &name);
    DetailMap *smallMap() const { return smallMap_; }

    void retranslate();
    void restyle();

private:
    void fillInfoCards_();
    void fillGpsCards_();

    AppContext *context_;
    Find find_;
    std::optional<QString> categoryName_;

    QLabel *heading_;
    SectionHeader *infoHeader_;
    HoverInfoCard *materialCard_;
    HoverInfoCard *conditionCard_;
    HoverInfoCard *depthCard_;
    HoverInfoCard *dateCard_;
    HoverInfoCard *localityCard_;
    HoverInfoCard *detectorCard_;
    HoverInfoCard *categoryCard_;
    QWidget *gpsSection_;
    SectionHeader *gpsHeader_;
    HoverInfoCard *gpsSourceCard_;
    HoverInfoCard *gpsAccuracyCard_;
    HoverInfoCard *satellitesCard_;
    HoverInfoCard *hdopCard_;
    QList<HoverInfoCard *> allCards_;
    QWidget *notesSection_;
    SectionHeader *notesHeader_;
    NotesBox *notes_;
    SectionHeader *locationHeader_;
    QLabel *coordinates_;
    QToolButton *copyButton_;
    DetailMap *smallMap_;
};
