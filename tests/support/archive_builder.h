#pragma once
// Writes ZIP archives entry by entry, byte for byte, so tests can make what a ZIP library would
// refuse to write: raw names with "\" or "../", duplicate names, a bad CRC, a size field that
// lies, a truncated central directory, and data.json as raw text (7 vs 7.0, invalid UTF-8).
#include <QByteArray>
#include <QString>
#include <QVector>

class ArchiveBuilder {
public:
    // A file entry under its raw name (bytes as stored). Deflated unless `stored`.
    ArchiveBuilder &addFile(const QByteArray &rawName, const QByteArray &content, bool stored = false);
    ArchiveBuilder &addFile(const QString &name, const QByteArray &content, bool stored = false) {
        return addFile(name.toUtf8(), content, stored);
    }
    // A folder entry; a "/" is appended when missing.
    ArchiveBuilder &addFolder(const QByteArray &rawName);
    // The root "data.json" with the given raw text.
    ArchiveBuilder &addJson(const QByteArray &rawText) { return addFile(QByteArray("data.json"), rawText); }
    // A file entry whose stored CRC does not match its content.
    ArchiveBuilder &addBadCrc(const QByteArray &rawName, const QByteArray &content);
    // A stored entry whose headers claim `claimedSize` uncompressed bytes.
    ArchiveBuilder &addWithClaimedSize(const QByteArray &rawName, const QByteArray &content, quint32 claimedSize);
    // Cut the archive in the middle of its central directory.
    ArchiveBuilder &truncateCentralDirectory(bool on = true) {
        m_truncate = on;
        return *this;
    }

    QByteArray bytes() const;
    // Writes the archive to path; returns path for chaining into calls.
    QString write(const QString &path) const;

    static quint32 crc32(const QByteArray &data);

private:
    struct Item {
        QByteArray name;
        QByteArray content;     // uncompressed
        QByteArray stored;      // as written
        quint16 method = 0;     // 0 stored, 8 deflate
        quint32 crc = 0;
        quint32 uncompressedSize = 0;
    };
    QVector<Item> m_items;
    bool m_truncate = false;
};
