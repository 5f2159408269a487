#pragma once
// Read-only view of a mobile export archive over libzip. Entry names are taken with "\" as "/";
// contents are read with hard size limits so a lying or hostile header cannot exhaust memory.
#include "services/gpx_service.h"
#include "utils/errors.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class QIODevice;
struct zip;
struct zip_file;

// An entry that holds more bytes than the limit its reader was given.
class EntryTooLarge : public GeneralException {
public:
    using GeneralException::GeneralException;
};

// Most bytes read from one entry, whatever its header claims.
struct ArchiveLimits {
    qint64 documentBytes = 64LL * 1024 * 1024;  // data.json, held whole in memory
    qint64 photoBytes = 256LL * 1024 * 1024;    // each photo entry
    qint64 gpxBytes = GpxService::kMaxFileBytes;  // each GPX entry, read as a stream, as a picked file
};

class MobileArchive {
public:
    struct Entry {
        qint64 index = 0;    // libzip index
        QString name;        // full name, "\" turned into "/"
        bool isFolder = false;
    };

    // Opens the archive file; throws FormatException when it cannot be read or is not a ZIP.
    // With checkConsistency the central directory is also checked against the local headers
    // (a cut or patched archive is refused before anything is read from it).
    explicit MobileArchive(const QString &path, ArchiveLimits limits = ArchiveLimits(),
                           bool checkConsistency = false);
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
    // Reads one entry's decompressed bytes in pieces, with the checks of copyTo; the CRC is
    // checked when the last piece has been read.
    class EntryReader {
    public:
        EntryReader(const MobileArchive &archive, const Entry &entry, qint64 maxBytes);
        ~EntryReader();
        EntryReader(const EntryReader &) = delete;
        EntryReader &operator=(const EntryReader &) = delete;
        // The next piece of at most 1 MiB; empty at the end.
        QByteArray next();

    private:
        const MobileArchive &m_archive;
        QString m_name;
        zip_file *m_file = nullptr;
        qint64 m_maxBytes = 0;
        qint64 m_claimed = -1;
        qint64 m_total = 0;
    };

    // The uncompressed size an entry's header claims, when it gives one.
    std::optional<qint64> declaredSize(const Entry &entry) const;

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
