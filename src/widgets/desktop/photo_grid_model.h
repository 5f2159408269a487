#pragma once
// The rows of a photo grid: groups of photos (one per find, in the order given), each optionally
// led by a header row. A flat list model so that item views, keyboard moves and accessibility
// see every header and tile as one row; the layout is PhotoGridView's.
//
//   model->setGroups({{findId, findName, photos}, ...});   // findName none: "#<id>", inert
//   model->appendGroups(moreGroups);                       // a load that streams in
//   model->setFindName(findId, std::nullopt);              // the find went: its header goes inert
//
// DisplayRole (and AccessibleTextRole) sums a row up: a header's title and photo count, a tile's
// file name, type label and find name. accessibleName/-Description are what a screen reader
// reads for the row as a child of the grid.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

#include "database/tables/photo.h"

struct PhotoGroup {
    qint64 findId = 0;
    std::optional<QString> findName;  // none: the find is not known
    QList<Photo> photos;
};

class PhotoGridModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { KindRole = Qt::UserRole + 1, FindIdRole, PhotoIdRole, PathRole, FindKnownRole };
    enum class Kind { Header, Photo };
    using TypeLabel = std::function<QString(const std::optional<QString> &type)>;
    using PositionText = std::function<QString(int number, int count)>;

    explicit PhotoGridModel(QObject *parent = nullptr);

    // Whether each group starts with a header row (the gallery) or not (a find's own photos).
    void setHeaders(bool on);
    bool hasHeaders() const { return headers_; }
    void setGroups(QList<PhotoGroup> groups);
    // Adds groups after the last one (rows inserted at the end; the rows before keep their
    // numbers). A group must not repeat a find id already shown.
    void appendGroups(QList<PhotoGroup> groups);
    // Changes the name a group shows (none: "#" and the id, not clickable).
    void setFindName(qint64 findId, const std::optional<QString> &name);
    // The badge label of a type, for the accessible texts.
    void setTypeLabel(TypeLabel label) { typeLabel_ = std::move(label); }
    QString typeLabel(const std::optional<QString> &type) const { return typeLabel_ ? typeLabel_(type) : QString(); }
    // The text before a header's photo count in its accessible name ("photos").
    void setCountNoun(const QString &noun) { countNoun_ = noun; }
    // A tile's place in its group for screen readers ("2 of 5"); number counts from 1.
    void setPositionText(PositionText text) { positionText_ = std::move(text); }

    // A header: the title. A tile: its file name, type label and place in its group.
    QString accessibleName(int row) const;
    // A header: its photo count. A tile: its find's name (empty while none is known).
    QString accessibleDescription(int row) const;

    int groupCount() const { return int(groups_.size()); }
    const PhotoGroup &group(int g) const { return groups_[g]; }
    int photoCount() const { return photoCount_; }
    // The group of a row, by binary search over the group starts; -1 outside.
    int groupOfRow(int row) const;
    // The first row of a group (its header, or its first photo without headers).
    int groupStartRow(int g) const { return starts_[g]; }
    int firstPhotoRow(int g) const { return starts_[g] + (headers_ ? 1 : 0); }
    Kind kind(int row) const;
    // The photo of a photo row (null for a header or outside).
    const Photo *photo(int row) const;
    // The photo's place in its group; -1 for a header.
    int indexInGroup(int row) const;
    // The title a header shows: the find's name, or "#" and the id.
    QString title(int g) const;
    // The row that shows the photo with this id; -1 when none.
    int rowOfPhoto(qint64 photoId) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void rebuildStarts_();

    QList<PhotoGroup> groups_;
    QVector<int> starts_;  // first row of each group, ascending
    QHash<qint64, int> groupOfFind_;
    int rows_ = 0;
    int photoCount_ = 0;
    bool headers_ = true;
    TypeLabel typeLabel_;
    PositionText positionText_;
    QString countNoun_;
};
