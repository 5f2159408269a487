/*
 * Builds ZIP archives in memory for tests. Each add method appends an entry whose CRC, method and
 * written bytes are fixed up front. The faulty variants then overwrite one header field of the
 * entry just added. bytes() writes each local header followed by its data and records where each
 * began. It then writes the central directory, which points back at those offsets, and an end
 * record; write() saves those bytes to a file.
 */
#include "support/archive_builder.h"

#include <QFile>
#include <QtEndian>

namespace {

// ZIP fields are little-endian; put16 and put32 each append one field.
void put16(QByteArray &out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray &out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Raw deflate: qCompress gives a 4-byte length, a 2-byte zlib header, the data and an Adler-32.
QByteArray rawDeflate(const QByteArray &data) {
    const QByteArray z = qCompress(data, 6);
    // Drops the 6 leading bytes and the 4-byte checksum, so a 30-byte result yields its middle 20
    // bytes.
    return z.mid(6, z.size() - 6 - 4);
}

}  // namespace

quint32 ArchiveBuilder::crc32(const QByteArray &data) {
    // The table is filled on first use and kept for all later calls.
    static quint32 table[256];
    static bool ready = false;
    if (!ready) {
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        ready = true;
    }
    // Starts from all ones and is inverted at the end. Each byte indexes the table together with
    // the low byte of the running value.
    quint32 crc = 0xFFFFFFFFu;
    for (char ch : data)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

ArchiveBuilder &ArchiveBuilder::addFile(const QByteArray &rawName, const QByteArray &content, bool stored) {
    Item it;
    it.name = rawName;
    it.content = content;
    it.crc = crc32(content);
    it.uncompressedSize = static_cast<quint32>(content.size());
    // Empty content is always stored, even when deflate was asked for.
    if (stored || content.isEmpty()) {
        it.method = 0;
        it.stored = content;
    } else {
        it.method = 8;
        it.stored = rawDeflate(content);
    }
    m_items.push_back(it);
    return *this;
}

ArchiveBuilder &ArchiveBuilder::addFolder(const QByteArray &rawName) {
    Item it;
    // A folder has no content, so its method and sizes stay 0.
    it.name = rawName.endsWith('/') ? rawName : rawName + '/';
    it.crc = 0;
    m_items.push_back(it);
    return *this;
}

ArchiveBuilder &ArchiveBuilder::addBadCrc(const QByteArray &rawName, const QByteArray &content) {
    addFile(rawName, content, true);
    // Flipping these bits always changes the value, so the CRC never matches the content.
    m_items.last().crc ^= 0x5A5A5A5Au;
    return *this;
}

ArchiveBuilder &ArchiveBuilder::addWithClaimedSize(const QByteArray &rawName, const QByteArray &content,
                                                   quint32 claimedSize) {
    addFile(rawName, content, true);
    // Only the size field changes. The written bytes are still the real content, and both headers
    // carry the claimed size.
    m_items.last().uncompressedSize = claimedSize;
    return *this;
}

QByteArray ArchiveBuilder::bytes() const {
    QByteArray out;
    QVector<quint32> offsets;
    for (const Item &it : m_items) {
        // The offset of this local header, written later into its central directory record.
        offsets.push_back(static_cast<quint32>(out.size()));
        put32(out, 0x04034b50);
        put16(out, 20);                 // version needed
        put16(out, 0x0800);             // UTF-8 names
        put16(out, it.method);
        put16(out, 0);                  // time
        put16(out, 0x5A21);             // date 2025-01-01
        put32(out, it.crc);
        // The compressed size is the length of the written bytes.
        put32(out, static_cast<quint32>(it.stored.size()));
        put32(out, it.uncompressedSize);
        put16(out, static_cast<quint16>(it.name.size()));
        put16(out, 0);
        out.append(it.name);
        out.append(it.stored);
    }
    const quint32 cdStart = static_cast<quint32>(out.size());
    for (int i = 0; i < m_items.size(); ++i) {
        const Item &it = m_items[i];
        put32(out, 0x02014b50);
        put16(out, 0x031E);             // made by Unix, 3.0
        put16(out, 20);
        put16(out, 0x0800);
        put16(out, it.method);
        put16(out, 0);
        put16(out, 0x5A21);
        put32(out, it.crc);
        put32(out, static_cast<quint32>(it.stored.size()));
        put32(out, it.uncompressedSize);
        put16(out, static_cast<quint16>(it.name.size()));
        put16(out, 0);                  // extra
        put16(out, 0);                  // comment
        put16(out, 0);                  // disk
        put16(out, 0);                  // internal attributes
        // Folders and files get different fixed external attributes, chosen by the trailing slash.
        put32(out, it.name.endsWith('/') ? 0x41ED0010u : 0x81A40000u);
        put32(out, offsets[i]);
        out.append(it.name);
    }
    const quint32 cdSize = static_cast<quint32>(out.size()) - cdStart;
    if (m_truncate) {
        // Keep the end record but cut the directory it points to in half.
        QByteArray cut = out.left(cdStart + cdSize / 2);
        put32(cut, 0x06054b50);
        put16(cut, 0);
        put16(cut, 0);
        put16(cut, static_cast<quint16>(m_items.size()));
        put16(cut, static_cast<quint16>(m_items.size()));
        put32(cut, cdSize);
        put32(cut, cdStart);
        put16(cut, 0);
        return cut;
    }
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // The entry counts for this disk and in total, both holding the item count in 16 bits.
    put16(out, static_cast<quint16>(m_items.size()));
    put16(out, static_cast<quint16>(m_items.size()));
    put32(out, cdSize);
    put32(out, cdStart);
    put16(out, 0);
    return out;
}

QString ArchiveBuilder::write(const QString &path) const {
    QFile f(path);
    // An unwritable path stops the whole test run.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("ArchiveBuilder: cannot write %s", qPrintable(path));
    f.write(bytes());
    f.close();
    return path;
}
