#include "services/mobile_archive.h"

#include "utils/errors.h"

#include <QFile>
#include <zip.h>

namespace {

QString zipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
    return text;
}

}  // namespace

MobileArchive::MobileArchive(const QString &path, ArchiveLimits limits) : m_limits(limits) {
    if (!QFile::exists(path))
        throw GeneralException(QStringLiteral("Cannot open file, path = '%1' (No such file or directory)").arg(path));
    int errorCode = 0;
#ifdef Q_OS_WIN
    const QByteArray encoded = path.toUtf8();  // libzip takes UTF-8 paths on Windows
#else
    const QByteArray encoded = QFile::encodeName(path);
#endif
    m_zip = zip_open(encoded.constData(), ZIP_RDONLY, &errorCode);
    if (!m_zip)
        throw FormatException(QStringLiteral("Invalid ZIP archive: %1").arg(zipErrorText(errorCode)));
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    m_entries.reserve(static_cast<int>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw)
            continue;
        Entry e;
        e.index = i;
        e.name = QString::fromUtf8(raw);
        e.name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        e.isFolder = e.name.endsWith(QLatin1Char('/'));
        m_entries.push_back(e);
    }
}

MobileArchive::~MobileArchive() {
    if (m_zip)
        zip_discard(m_zip);
}

const MobileArchive::Entry *MobileArchive::findExact(const QString &name) const {
    for (const Entry &e : m_entries)
        if (e.name == name)
            return &e;
    return nullptr;
}

const MobileArchive::Entry *MobileArchive::dataGpx() const {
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
    zip_file_t *file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0);
    if (!file)
        throw GeneralException(QStringLiteral("Cannot read entry %1: %2")
                                   .arg(entry.name, QString::fromUtf8(zip_strerror(m_zip))));
    QByteArray out;
    // Grow as data arrives; the header's size is only a hint and never trusted for allocation.
    zip_stat_t st;
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(entry.index), 0, &st) == 0 &&
        (st.valid & ZIP_STAT_SIZE) && static_cast<qint64>(st.size) <= maxBytes)
        out.reserve(static_cast<qsizetype>(std::min<qint64>(static_cast<qint64>(st.size), 16 * 1024 * 1024)));
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
        if (got < 0) {
            const QString why = QString::fromUtf8(zip_file_strerror(file));
            zip_fclose(file);
            throw GeneralException(QStringLiteral("Cannot read entry %1: %2").arg(entry.name, why));
        }
        if (got == 0)
            break;
        if (out.size() + got > maxBytes) {
            zip_fclose(file);
            throw GeneralException(QStringLiteral("Entry %1 is larger than %2 bytes").arg(entry.name).arg(maxBytes));
        }
        out.append(buffer, static_cast<qsizetype>(got));
    }
    const int closeResult = zip_fclose(file);
    if (closeResult != 0)
        throw GeneralException(QStringLiteral("Cannot read entry %1: %2").arg(entry.name, zipErrorText(closeResult)));
    return out;
}

QString MobileArchive::ownName(const QString &entryName) {
    const int slash = entryName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? entryName : entryName.mid(slash + 1);
}

bool MobileArchive::isUsableOwnName(const QString &ownName) {
    return !ownName.isEmpty() && ownName != QLatin1String(".") && ownName != QLatin1String("..") &&
           !ownName.contains(QLatin1Char('/')) && !ownName.contains(QLatin1Char('\\')) &&
           !ownName.contains(QChar(0));
}
