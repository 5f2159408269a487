#pragma once
// Read-only view of a mobile export archive over libzip. Entry names are taken with "\" as "/";
// contents are read with hard size limits so a lying or hostile header cannot exhaust memory.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class QIODevice;
struct zip;

// Most bytes read from one entry, whatever its header claims.
struct ArchiveLimits {
    qint64 documentBytes = 64LL * 1024 * 1024;  // data.json and GPX entries
    qint64 photoBytes = 256LL * 1024 * 1024;    // each photo entry
};

class MobileArchive {
public:
    struct Entry {
        qint64 index = 0;    // libzip index
        QString name;        // full name, "\" turned into "/"
        bool isFolder = false;
    };

    // Opens the archive file; throws FormatException when it cannot be read or is not a ZIP.
    explicit MobileArchive(const QString &path, ArchiveLimits limits = ArchiveLimits());
    ~MobileArchive();
    MobileArchive(const MobileArchive &) = delete;
    MobileArchive &operator=(const MobileArchive &) = delete;

    const QVector<Entry> &entries() const { return m_entries; }
    const ArchiveLimits &limits() const { return m_limits; }

    // The first entry whose name is exactly `name`.
    const Entry *findExact(const QString &name) const;
    // The first entry named "data.json" at the root, exact case.
    const Entry *document() const { return findExact(QStringLiteral("data.json")); }
    // The first root entry whose lower-cased name is "data.gpx".
    const Entry *dataGpx() const;
    // Every file entry ending in ".gpx" (any case, any depth) other than the root "data.gpx".
    QVector<const Entry *> otherGpxEntries() const;
    // Number of entries whose name begins with "photos/" (folder entries included).
    int photosFolderCount() const;

    // The decompressed bytes of an entry, at most maxBytes; nullopt for an entry that has no
    // content (a folder entry). Throws GeneralException on a read error (bad CRC, broken data)
    // and when the entry holds more than maxBytes, whatever its header claims.
    std::optional<QByteArray> content(const Entry &entry, qint64 maxBytes) const;
    // Streams an entry's decompressed bytes into `out` through a 1 MiB buffer, so an entry of
    // any size costs no more memory than that. Throws GeneralException on a read or write
    // error, for a folder entry, and when the entry yields more than maxBytes or more than its
    // header claims; `out` may then hold part of the bytes.
    void copyTo(const Entry &entry, QIODevice &out, qint64 maxBytes) const;

    // The part of an entry name after the last "/".
    static QString ownName(const QString &entryName);
    // An own name that is safe to use as a file name: not empty, not "." or "..".
    static bool isUsableOwnName(const QString &ownName);

private:
    zip *m_zip = nullptr;
    ArchiveLimits m_limits;
    QVector<Entry> m_entries;
    QHash<QString, qsizetype> m_firstByName;  // index into m_entries
};
