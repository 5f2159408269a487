/*
 * Keeps the groups as one flat list of rows and answers each row question from a table of group
 * start rows. starts_ holds each group's first row in ascending order, rows_ the total row count,
 * photoCount_ the photos and groupOfFind_ each find id's group. setHeaders and setGroups rebuild
 * all four inside a model reset, while appendGroups extends them inside a row insert. Row lookups
 * go through groupOfRow, and a row's offset from firstPhotoRow picks its photo.
 */
#include "widgets/desktop/photo_grid_model.h"

#include <algorithm>

PhotoGridModel::PhotoGridModel(QObject *parent) : QAbstractListModel(parent) {}

void PhotoGridModel::setHeaders(bool on) {
    beginResetModel();
    headers_ = on;
    rebuildStarts_();
    endResetModel();
}

void PhotoGridModel::setGroups(QList<PhotoGroup> groups) {
    beginResetModel();
    groups_ = std::move(groups);
    rebuildStarts_();
    endResetModel();
}

void PhotoGridModel::appendGroups(QList<PhotoGroup> groups) {
    // Rows are counted first, because the insert must announce its exact range and zero added rows
    // cannot be announced as an insert.
    int added = 0;
    for (const PhotoGroup &g : std::as_const(groups))
        added += int(g.photos.size()) + (headers_ ? 1 : 0);
    if (added == 0) {
        // Empty groups add no rows but still count as groups (as setGroups keeps them).
        if (groups.isEmpty())
            return;
        // Only empty groups without headers reach this point; a reset keeps groups_ and the lookup
        // tables in step without inserting zero rows.
        beginResetModel();
        groups_.append(std::move(groups));
        rebuildStarts_();
        endResetModel();
        return;
    }
    // New rows go after all existing ones, from rows_ on. starts_ is extended with the running row
    // count, so an empty group without headers shares its start with the next group.
    beginInsertRows(QModelIndex(), rows_, rows_ + added - 1);
    for (PhotoGroup &g : groups) {
        starts_.append(rows_);
        groupOfFind_.insert(g.findId, int(groups_.size()));
        rows_ += int(g.photos.size()) + (headers_ ? 1 : 0);
        photoCount_ += int(g.photos.size());
        groups_.append(std::move(g));
    }
    endInsertRows();
}

// Prefix sums of group sizes in rows. Example with headers: groups of 2, 0 and 3 photos give
// starts 0, 3 and 4 and 8 rows in all. For a repeated find id, groupOfFind_ keeps the later group.
void PhotoGridModel::rebuildStarts_() {
    starts_.resize(groups_.size());
    groupOfFind_.clear();
    int row = 0;
    photoCount_ = 0;
    for (int g = 0; g < int(groups_.size()); ++g) {
        starts_[g] = row;
        groupOfFind_.insert(groups_[g].findId, g);
        row += int(groups_[g].photos.size()) + (headers_ ? 1 : 0);
        photoCount_ += int(groups_[g].photos.size());
    }
    rows_ = row;
}

void PhotoGridModel::setFindName(qint64 findId, const std::optional<QString> &name) {
    // An id that no group has is ignored.
    const auto it = groupOfFind_.constFind(findId);
    if (it == groupOfFind_.constEnd())
        return;
    const int g = *it;
    groups_[g].findName = name;
    // This is the group's last row, header included; std::max keeps the range from ending before
    // it starts for a group with no rows.
    const int last = starts_[g] + int(groups_[g].photos.size()) + (headers_ ? 1 : 0) - 1;
    emit dataChanged(index(starts_[g]), index(std::max(starts_[g], last)));
}

int PhotoGridModel::groupOfRow(int row) const {
    if (row < 0 || row >= rows_)
        return -1;
    // upper_bound finds the first start above row, and the group before it owns the row. For
    // starts 0, 3, 3, 5 and row 3 this is index 3, giving group 2, so a group that shares its
    // start with a later group never owns a row.
    const auto it = std::upper_bound(starts_.cbegin(), starts_.cend(), row);
    return int(it - starts_.cbegin()) - 1;
}

PhotoGridModel::Kind PhotoGridModel::kind(int row) const {
    const int g = groupOfRow(row);
    return (headers_ && g >= 0 && row == starts_[g]) ? Kind::Header : Kind::Photo;
}

int PhotoGridModel::indexInGroup(int row) const {
    const int g = groupOfRow(row);
    if (g < 0)
        return -1;
    // A header lies one row before firstPhotoRow, so its offset is negative and yields -1.
    const int i = row - firstPhotoRow(g);
    return i >= 0 ? i : -1;
}

const Photo *PhotoGridModel::photo(int row) const {
    const int g = groupOfRow(row);
    if (g < 0)
        return nullptr;
    const int i = row - firstPhotoRow(g);
    return i >= 0 ? &groups_[g].photos[i] : nullptr;
}

QString PhotoGridModel::title(int g) const {
    const PhotoGroup &group = groups_[g];
    return group.findName ? *group.findName : QStringLiteral("#") + QString::number(group.findId);
}

// Scans every group in order, and the first photo with the id wins.
int PhotoGridModel::rowOfPhoto(qint64 photoId) const {
    for (int g = 0; g < int(groups_.size()); ++g) {
        const QList<Photo> &photos = groups_[g].photos;
        for (int i = 0; i < int(photos.size()); ++i)
            if (photos[i].id == photoId)
                return firstPhotoRow(g) + i;
    }
    return -1;
}

QString PhotoGridModel::accessibleName(int row) const {
    const int g = groupOfRow(row);
    if (g < 0)
        return {};
    const Photo *p = photo(row);
    if (!p)
        return title(g);
    const int n = int(groups_[g].photos.size());
    const int number = indexInGroup(row) + 1;
    QStringList parts{p->filename};
    if (typeLabel_)
        parts << typeLabel_(p->photoType);
    // Without a position formatter, the place reads as "2 / 5".
    parts << (positionText_ ? positionText_(number, n) : QStringLiteral("%1 / %2").arg(number).arg(n));
    return parts.join(QStringLiteral(", "));
}

QString PhotoGridModel::accessibleDescription(int row) const {
    const int g = groupOfRow(row);
    if (g < 0)
        return {};
    const PhotoGroup &group = groups_[g];
    // A tile is described by its find's name, and a header by its photo count and count noun.
    if (photo(row))
        return group.findName.value_or(QString());
    QString text = QString::number(group.photos.size());
    if (!countNoun_.isEmpty())
        text += QLatin1Char(' ') + countNoun_;
    return text;
}

int PhotoGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rows_; }

QVariant PhotoGridModel::data(const QModelIndex &index, int role) const {
    const int row = index.row();
    const int g = groupOfRow(row);
    // Rows outside the model are rejected through groupOfRow's -1 before groups_ is indexed.
    if (!index.isValid() || g < 0)
        return {};
    const PhotoGroup &group = groups_[g];
    const Photo *p = photo(row);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        if (!p) {
            // A header sums itself up as its title, then its photo count and the noun.
            QString text = title(g) + QStringLiteral(", ") + QString::number(group.photos.size());
            if (!countNoun_.isEmpty())
                text += QLatin1Char(' ') + countNoun_;
            return text;
        }
        QStringList parts{p->filename};
        if (typeLabel_)
            parts << typeLabel_(p->photoType);
        if (group.findName)
            parts << *group.findName;
        return parts.join(QStringLiteral(", "));
    }
    case KindRole:
        return int(p ? Kind::Photo : Kind::Header);
    case FindIdRole:
        return group.findId;
    case PhotoIdRole:
        return p ? QVariant(p->id) : QVariant();
    case PathRole:
        return p ? QVariant(p->localPath) : QVariant();
    case FindKnownRole:
        return group.findName.has_value();
    default:
        return {};
    }
}

Qt::ItemFlags PhotoGridModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
