/*
 * Opens a ZIP file with libzip and lists its entries once, in the constructor, together with a
 * hash from each name to its first entry; the lookups only scan or query that list. Every read
 * goes through EntryReader, which pulls pieces with zip_fread and checks them against the caller's
 * byte limit and the header's claimed size, then closes the file at the end so libzip checks the
 * CRC. content and copyTo are built on that reader. A reader keeps a reference to its archive and
 * uses its handle, so the archive must outlive every reader.
 */
#include "services/mobile_archive.h"

#include "utils/errors.h"
#include "utils/write_errors.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <limits>
#include <memory>
#include <zip.h>

namespace {

QString zipErrorText(int code) {
    // The temporary zip_error_t must be finalized after its text has been copied into the QString.
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

}  // namespace

MobileArchive::MobileArchive(const QString &path, ArchiveLimits limits, bool checkConsistency)
    : m_limits(limits) {
    // This check makes a missing path report the path itself rather than a libzip error code.
    if (!QFile::exists(path))
        throw GeneralException(QStringLiteral("Cannot open file, path = '%1' (No such file or directory)").arg(path));
    int errorCode = 0;
#ifdef Q_OS_WIN
    const QByteArray encoded = path.toUtf8();  // libzip takes UTF-8 paths on Windows
#else
    const QByteArray encoded = QFile::encodeName(path);
#endif
    // On failure libzip leaves its reason in errorCode, which zipErrorText turns into text.
    m_zip = zip_open(encoded.constData(), ZIP_RDONLY | (checkConsistency ? ZIP_CHECKCONS : 0), &errorCode);
    if (!m_zip)
        throw FormatException(QStringLiteral("Invalid ZIP archive: %1").arg(zipErrorText(errorCode)));
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_entries.reserve(static_cast<int>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        // An entry whose name cannot be read is skipped, so positions in m_entries can differ from
        // libzip indexes; e.index keeps the libzip one for reads.
        if (!raw)
            continue;
        Entry e;
        e.index = i;
        e.name = QString::fromUtf8(raw);
        // Backslashes are replaced before the folder test and the name index, so "a\b\" counts as
        // a folder and is found as "a/b/".
        e.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        e.isFolder = e.name.endsWith(QLatin1Char('/'));
        // A duplicate name stays in m_entries and shows up in scans, but findExact always returns
        // the first one.
        if (!m_firstByName.contains(e.name))  // the first of equal names wins
            m_firstByName.insert(e.name, m_entries.size());
        m_entries.push_back(e);
    }
}

MobileArchive::~MobileArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

const MobileArchive::Entry *MobileArchive::findExact(const QString &name) const {
    const auto it = m_firstByName.constFind(name);
    return it == m_firstByName.constEnd() ? nullptr : &m_entries[*it];
}

const MobileArchive::Entry *MobileArchive::dataGpx() const {
    // The whole name is compared, so "Data.GPX" matches but "x/data.gpx" does not.
    for (const Entry &e : m_entries)
        if (e.name.toLower() == QLatin1String("data.gpx"))
            return &e;
    return nullptr;
}

QVector<const MobileArchive::Entry *> MobileArchive::otherGpxEntries() const {
    QVector<const Entry *> out;
    for (const Entry &e : m_entries) {
        if (e.isFolder)
            continue;
        const QString lower = e.name.toLower();
        // For example "tracks/data.gpx" is returned, while a root "DATA.gpx" is left out.
        if (lower.endsWith(QLatin1String(".gpx")) && lower != QLatin1String("data.gpx"))
            out.push_back(&e);
    }
    return out;
}

int MobileArchive::photosFolderCount() const {
    int n = 0;
    for (const Entry &e : m_entries)
        if (e.name.startsWith(QLatin1String("photos/")))
            ++n;
    return n;
}

std::optional<QByteArray> MobileArchive::content(const Entry &entry, qint64 maxBytes) const {
    if (entry.isFolder)
        return std::nullopt;
    QByteArray out;
    // The header's size is only a hint and never trusted for more than a modest reservation.
    zip_stat_t st;
    // Space is reserved only when the stat gives a size within maxBytes, and never more than 16
    // MiB: a claimed 100 MiB under a 256 MiB limit reserves 16 MiB, and the buffer grows as bytes
    // arrive.
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && static_cast<qint64>(st.size) <= maxBytes)
        out.reserve(static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(st.size), 16 * 1024 * 1024)));
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    copyTo(entry, buffer, maxBytes);
    buffer.close();
    return out;
}

MobileArchive::EntryReader::EntryReader(const MobileArchive &archive, const Entry &entry, qint64 maxBytes)
    : m_archive(archive), m_name(entry.name), m_maxBytes(maxBytes) {
    if (entry.isFolder)
        throw GeneralException(QStringLiteral("Entry %1 has no content").arg(entry.name));
    // m_claimed stays -1 when no size is given, which turns off the header check in next().
    if (const auto claimed = archive.declaredSize(entry))
        m_claimed = *claimed;
    m_file = zip_fopen_index(archive.m_zip, static_cast<zip_uint64_t>(entry.index), 0);
    if (!m_file)
        throw GeneralException(QStringLiteral("Cannot read entry %1: %2")
                                   .arg(entry.name, QString::fromUtf8(zip_strerror(archive.m_zip))));
}

MobileArchive::EntryReader::~EntryReader() {
    if (m_file)
        zip_fclose(m_file);
}

QByteArray MobileArchive::EntryReader::next() {
    if (!m_file)
        return QByteArray();
    constexpr qint64 kPieceBytes = 1024 * 1024;
    // A small entry costs a small buffer: what its header claims is left, and one byte more to
    // catch one that holds more.
    const qint64 want = m_claimed >= 0 ? std::clamp<qint64>(m_claimed - m_total + 1, 1, kPieceBytes) : kPieceBytes;
    QByteArray piece(static_cast<qsizetype>(want), Qt::Uninitialized);
    const zip_int64_t got = zip_fread(m_file, piece.data(), static_cast<zip_uint64_t>(want));
    if (got < 0)
        throw GeneralException(QStringLiteral("Cannot read entry %1: %2")
                                   .arg(m_name, QString::fromUtf8(zip_file_strerror(m_file))));
    // After this, m_file is null, so any later call returns an empty piece at once.
    if (got == 0) {
        // Closing checks the CRC of what was read.
        const int closeResult = zip_fclose(m_file);
        m_file = nullptr;
        if (closeResult != 0)
            throw GeneralException(QStringLiteral("Cannot read entry %1: %2").arg(m_name, zipErrorText(closeResult)));
        return QByteArray();
    }
    m_total += got;
    // The limit is checked before the header claim, so an entry past both throws EntryTooLarge,
    // the type that isTooLarge recognizes.
    if (m_total > m_maxBytes)
        throw EntryTooLarge(QStringLiteral("Entry %1 is larger than %2 bytes").arg(m_name).arg(m_maxBytes));
    if (m_claimed >= 0 && m_total > m_claimed)
        throw GeneralException(QStringLiteral("Entry %1 holds more than its header claims").arg(m_name));
    piece.truncate(static_cast<qsizetype>(got));
    return piece;
}

void MobileArchive::copyTo(const Entry &entry, QIODevice &out, qint64 maxBytes) const {
    EntryReader reader(*this, entry, maxBytes);
    // Every piece before the end holds at least one byte, so the first empty piece marks the end.
    for (QByteArray piece = reader.next(); !piece.isEmpty(); piece = reader.next())
        if (!WriteErrors::writeAll(out, piece))
            throw GeneralException(QStringLiteral("Cannot write entry %1: %2").arg(entry.name, WriteErrors::reason(out)));
}

std::optional<qint64> MobileArchive::declaredSize(const Entry &entry) const {
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return std::nullopt;
    // A claimed size above the qint64 range is capped at the largest qint64.
    return static_cast<qint64>(std::min<zip_uint64_t>(st.size, std::numeric_limits<qint64>::max()));
}

QString MobileArchive::ownName(const QString &entryName) {
    const int slash = entryName.lastIndexOf(QLatin1Char('/'));
    // For example "a/b/c.gpx" gives "c.gpx", and a name with no slash is returned whole.
    return slash < 0 ? entryName : entryName.mid(slash + 1);
}

bool MobileArchive::isUsableOwnName(const QString &ownName) {
    // Backslashes and NUL characters are refused as well.
    return !ownName.isEmpty() && ownName != QLatin1String(".") && ownName != QLatin1String("..") &&
           !ownName.contains(QLatin1Char('/')) && !ownName.contains(QLatin1Char('\\')) &&
           !ownName.contains(QChar(0));
}
