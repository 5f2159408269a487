#pragma once
// The document data.json of a mobile export, held as its bytes and read record by record: the
// whole text is checked once (UTF-8, JSON syntax, nesting depth, record counts) without building
// it, and each pass over a record list builds one record at a time. A document of millions of
// records thus costs its bytes and one record, never a tree of every value.
#include "services/archive_values.h"

#include <QByteArray>
#include <array>

class ArchiveDocument {
public:
    enum class List { Prospections = 0, Tracks = 1, Finds = 2 };

    static constexpr int kMaxDepth = ArchiveValues::kMaxDepth;
    // Records of each list: a real catalogue holds a few hundred thousand finds at most, and
    // a few thousand tracks and areas.
    static constexpr qint64 kMaxRecords[3] = {100000, 100000, 1000000};  // by List
    // Values inside one record (a track of 600,000 points stays below it).
    static constexpr qint64 kMaxRecordValues = 2000000;
    // The top-level values read whole ("app", "version", "export_date").
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

    // Throws FormatException for bytes that are not UTF-8, not JSON, not an object, nested
    // deeper than kMaxDepth, or past a record limit.
    explicit ArchiveDocument(QByteArray bytes);

    // A top-level "app", "version" or "export_date" value; nullptr when absent or null.
    const ArchiveValues::Json *header(const char *key) const;
    bool isKelmora() const;

    // Throws the refusal of the first record list of another form, in the order given.
    void requireLists(std::initializer_list<List> lists) const;
    // Records of a list; 0 when absent.
    qint64 count(List list) const { return m_lists[index(list)].records; }

    // One pass over a list's records in document order.
    class Cursor {
    public:
        // False after the last record.
        bool next(ArchiveValues::Json &record);

    private:
        friend class ArchiveDocument;
        Cursor(const QByteArray &bytes, qsizetype begin, qsizetype end) : m_bytes(bytes), m_pos(begin), m_end(end) {}
        const QByteArray &m_bytes;
        qsizetype m_pos, m_end;
    };
    // Throws as requireLists for a list of another form.
    Cursor records(List list) const;

private:
    struct Slice {
        qsizetype begin = -1, end = -1;  // the value's bytes; begin < 0 when absent
        qint64 records = 0;
        bool present() const { return begin >= 0; }
    };
    static int index(List l) { return static_cast<int>(l); }
    static const char *keyOf(List l);
    void locateMembers();

    QByteArray m_bytes;
    std::array<Slice, 3> m_lists;
    std::array<ArchiveValues::Json, 3> m_headers;  // app, version, export_date (null when absent)
};
