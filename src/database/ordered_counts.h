#pragma once
// Counts per key in the order a statistics query defines (QMap and QHash would reorder them),
// and the month record of the finds timeline.
#include <QDateTime>
#include <QHash>
#include <QList>

template <typename Key>
class OrderedCounts {
public:
    struct Entry {
        Key key;
        qint64 count = 0;
        bool operator==(const Entry &other) const = default;
    };

    // Adds to the key's entry, or appends a new entry at the end.
    void add(const Key &key, qint64 count) {
        const auto it = index_.constFind(key);
        if (it != index_.cend()) {
            entries_[*it].count += count;
            return;
        }
        index_.insert(key, int(entries_.size()));
        entries_.append(Entry{key, count});
    }
    qint64 value(const Key &key, qint64 fallback = 0) const {
        const auto it = index_.constFind(key);
        return it == index_.cend() ? fallback : entries_[*it].count;
    }
    bool contains(const Key &key) const { return index_.contains(key); }
    const QList<Entry> &entries() const { return entries_; }
    QList<Key> keys() const {
        QList<Key> out;
        out.reserve(entries_.size());
        for (const Entry &e : entries_)
            out.append(e.key);
        return out;
    }
    qint64 total() const {
        qint64 sum = 0;
        for (const Entry &e : entries_)
            sum += e.count;
        return sum;
    }
    bool isEmpty() const { return entries_.isEmpty(); }
    int size() const { return int(entries_.size()); }
    bool operator==(const OrderedCounts &other) const { return entries_ == other.entries_; }

private:
    QList<Entry> entries_;
    QHash<Key, int> index_;
};

using TextCounts = OrderedCounts<QString>;
using IdCounts = OrderedCounts<qint64>;

// One month of the timeline: the finds discovered in it and local midnight of its first day.
struct TimelineMonth {
    qint64 count = 0;
    QDateTime month;
    bool operator==(const TimelineMonth &other) const = default;
};
