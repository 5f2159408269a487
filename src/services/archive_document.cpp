/*
 * Reads data.json without building it as one tree. The constructor checks UTF-8, then runs Scan
 * over the whole text: Scan enforces the depth and record limits, notes the root's form and counts
 * each list. locateMembers then steps over the accepted text to record where each root member's
 * value lies, keeping the lists as byte slices and parsing the headers whole. records() hands out
 * a Cursor over a list's slice, and each next() call builds only one element.
 */
#include "services/archive_document.h"

#include "utils/errors.h"

#include <cstring>

using ArchiveValues::Json;

namespace {

constexpr const char *kHeaderKeys[3] = {"app", "version", "export_date"};

// Checks the whole text without building it: depth, the root's form and the record counts.
class Scan : public nlohmann::json_sax<Json> {
public:
    QString error;
    bool rootIsObject = false;
    // Indexed by List and stored when a list's array closes; a list key given twice keeps the
    // count of its last array, matching locateMembers.
    std::array<qint64, 3> lastCounts{};

    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t &) override { return value(); }
    bool string(string_t &) override { return value(); }
    bool binary(binary_t &) override { return value(); }
    bool start_object(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_array() override { return close(); }
    bool key(string_t &k) override {
        // Only root members (depth 1) matter: each key resets m_rootList, so only an array that
        // follows a list key starts a count. The parser passes keys already unescaped, so an
        // escaped spelling of a list key matches too.
        if (m_depth == 1) {
            m_rootList = -1;
            for (int i = 0; i < 3; ++i)
                if (k == listKey(i))
                    m_rootList = i;
        }
        return true;
    }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e) override {
        error = QString::fromUtf8(e.what());
        return false;
    }

    static const char *listKey(int i) { return i == 0 ? "prospections" : i == 1 ? "tracks" : "finds"; }

private:
    int m_depth = 0;
    int m_rootList = -1;    // the list the current root member names, -1 for another key
    int m_inList = -1;      // the list whose array is open at depth 2
    qint64 m_records = 0, m_values = 0;

    bool fail(const QString &why) {
        error = why;
        return false;
    }
    // At depth 2 a value is a record, which raises the record count and restarts the value count;
    // deeper it belongs to the current record. The record {"a":[1,2]} counts 4 values (the object,
    // the array and both numbers), and keys are not counted.
    bool value() {
        if (m_inList < 0 || m_depth < 2)
            return true;
        if (m_depth == 2) {
            const qint64 limit = ArchiveDocument::kMaxRecords[m_inList];
            if (++m_records > limit)
                return fail(QStringLiteral("data.json holds more than %1 %2").arg(limit).arg(QString::fromLatin1(listKey(m_inList))));
            m_values = 0;
        }
        if (++m_values > ArchiveDocument::kMaxRecordValues)
            return fail(QStringLiteral("data.json holds a record of more than %1 values in \"%2\"")
                            .arg(ArchiveDocument::kMaxRecordValues).arg(QString::fromLatin1(listKey(m_inList))));
        return true;
    }
    // value() runs before the depth rises, so a container is counted at the level where it stands.
    // The depth limit then refuses the container that would pass kMaxDepth.
    bool open(bool array) {
        if (m_depth == 0)
            rootIsObject = !array;
        if (!value())
            return false;
        if (array && m_depth == 1 && m_rootList >= 0) {
            m_inList = m_rootList;
            m_records = 0;
        }
        if (++m_depth > ArchiveDocument::kMaxDepth)
            return fail(QStringLiteral("data.json nests deeper than %1 levels").arg(ArchiveDocument::kMaxDepth));
        return true;
    }
    bool close() {
        // Depth falls first, so closing a list's array (2 to 1) stores its count, while closing a
        // record (3 to 2) does not.
        --m_depth;
        if (m_depth == 1 && m_inList >= 0) {
            lastCounts[m_inList] = m_records;
            m_inList = -1;
        }
        return true;
    }
};

// Byte scanning over text that Scan has accepted: strings, brackets and scalars only need to be
// stepped over, never understood.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

qsizetype skipBlanks(const char *s, qsizetype i, qsizetype n) {
    while (i < n && isBlank(s[i]))
        ++i;
    return i;
}

qsizetype skipString(const char *s, qsizetype i, qsizetype n) {
    // Starts on the opening quote. A backslash skips the next byte, so \" does not end the string.
    for (++i; i < n; ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i + 1;
    }
    return n;
}

// For a container, brackets are counted and strings are stepped over whole, so brackets inside
// strings do not count. A scalar ends at a blank, a comma or a closing bracket.
qsizetype skipValue(const char *s, qsizetype i, qsizetype n) {
    if (i >= n)
        return n;
    if (s[i] == '"')
        return skipString(s, i, n);
    if (s[i] == '{' || s[i] == '[') {
        qint64 depth = 0;
        while (i < n) {
            const char c = s[i];
            if (c == '"') {
                i = skipString(s, i, n);
                continue;
            }
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return n;
    }
    while (i < n && !isBlank(s[i]) && s[i] != ',' && s[i] != ']' && s[i] != '}')
        ++i;
    return i;
}

Json parseSlice(const QByteArray &bytes, qsizetype begin, qsizetype end) {
    return Json::parse(bytes.constData() + begin, bytes.constData() + end);
}

// A bounded quote of a value: its JSON form when small, else the start of its text.
QString quoteSlice(const QByteArray &bytes, qsizetype begin, qsizetype end) {
    // Above 4096 bytes, the text is cut at 200 bytes. The cut backs off over continuation bytes
    // (10xxxxxx), so a character straddling the cut is dropped whole instead of split.
    if (end - begin <= 4096)
        return ArchiveValues::jsonText(parseSlice(bytes, begin, end));
    qsizetype cut = begin + 200;
    while (cut > begin && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.constData() + begin, cut - begin) + QStringLiteral("...");
}

}  // namespace

// UTF-8 is checked before the parser sees the bytes. locateMembers trusts that the text is valid
// JSON with an object root, so it runs only after both checks pass. Absent and non-array lists
// keep the count 0.
ArchiveDocument::ArchiveDocument(QByteArray bytes) : m_bytes(std::move(bytes)) {
    ArchiveValues::checkUtf8(m_bytes);
    Scan scan;
    const bool ok = Json::sax_parse(m_bytes.constData(), m_bytes.constData() + m_bytes.size(), &scan);
    if (!ok)
        throw FormatException(scan.error.isEmpty() ? QStringLiteral("data.json cannot be read") : scan.error);
    if (!scan.rootIsObject)
        throw FormatException(QStringLiteral("data.json does not hold a JSON object"));
    locateMembers();
    for (int i = 0; i < 3; ++i)
        if (m_lists[i].present() && m_bytes[m_lists[i].begin] == '[')
            m_lists[i].records = scan.lastCounts[i];
}

const char *ArchiveDocument::keyOf(List l) { return Scan::listKey(index(l)); }

void ArchiveDocument::locateMembers() {
    const char *s = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    qsizetype i = 0;
    // The parser accepts a byte order mark before the root, so it is stepped over here too.
    if (n >= 3 && std::memcmp(s, "\xEF\xBB\xBF", 3) == 0)
        i = 3;
    i = skipBlanks(s, i, n) + 1;  // past "{"
    std::array<Slice, 3> headers;
    while (true) {
        i = skipBlanks(s, i, n);
        if (i >= n || s[i] == '}')
            break;
        const qsizetype keyEnd = skipString(s, i, n);
        // Most keys are plain; one with escapes is read as JSON, so "fin\u0064s" is "finds".
        std::string key(s + i + 1, static_cast<std::size_t>(std::max<qsizetype>(keyEnd - i - 2, 0)));
        if (key.find('\\') != std::string::npos)
            key = parseSlice(m_bytes, i, keyEnd).get<std::string>();
        i = skipBlanks(s, keyEnd, n) + 1;  // past ":"
        i = skipBlanks(s, i, n);
        const qsizetype valueEnd = skipValue(s, i, n);
        // A key given twice counts with its last value, as a parsed object keeps it.
        const bool isNull = valueEnd - i == 4 && std::memcmp(s + i, "null", 4) == 0;
        // A null value leaves the slice absent, so a null list or header reads like a missing one.
        const Slice slice = isNull ? Slice() : Slice{i, valueEnd, 0};
        for (int k = 0; k < 3; ++k) {
            if (key == Scan::listKey(k))
                m_lists[k] = slice;
            if (key == kHeaderKeys[k])
                headers[k] = slice;
        }
        i = skipBlanks(s, valueEnd, n);
        if (i < n && s[i] == ',')
            ++i;
    }
    for (int k = 0; k < 3; ++k) {
        if (!headers[k].present())
            continue;
        // Headers are the only values parsed whole here, so their size is bounded before they are
        // built.
        if (headers[k].end - headers[k].begin > kMaxHeaderBytes)
            throw FormatException(QStringLiteral("The value of \"%1\" in data.json is larger than %2 bytes")
                                      .arg(QString::fromLatin1(kHeaderKeys[k])).arg(kMaxHeaderBytes));
        m_headers[k] = parseSlice(m_bytes, headers[k].begin, headers[k].end);
    }
}

const Json *ArchiveDocument::header(const char *key) const {
    for (int k = 0; k < 3; ++k)
        if (std::strcmp(key, kHeaderKeys[k]) == 0)
            return m_headers[k].is_null() ? nullptr : &m_headers[k];
    return nullptr;
}

bool ArchiveDocument::isKelmora() const {
    const Json *app = header("app");
    return app && app->is_string() && app->get_ref<const std::string &>() == "Kelmora";
}

void ArchiveDocument::requireLists(std::initializer_list<List> lists) const {
    // Each records() call is made only for its check. Absent lists pass, and the first present
    // list that is not an array throws.
    for (List l : lists)
        records(l);
}

// An absent list gives an empty Cursor that ends at once. The Cursor refers to m_bytes, so it must
// not outlive this document.
ArchiveDocument::Cursor ArchiveDocument::records(List list) const {
    const Slice &slice = m_lists[index(list)];
    if (!slice.present())
        return Cursor(m_bytes, 0, 0);
    if (m_bytes[slice.begin] != '[')
        throw FormatException(QStringLiteral("Invalid value for \"%1\" (expected a list): %2")
                                  .arg(QString::fromLatin1(keyOf(list)), quoteSlice(m_bytes, slice.begin, slice.end)));
    return Cursor(m_bytes, slice.begin + 1, slice.end - 1);
}

// Each call finds the end of the next element, parses only that slice and steps past a following
// comma. For [ {..} , 3 ], successive calls yield the object, then 3, then false, and the false
// call leaves record unchanged.
bool ArchiveDocument::Cursor::next(Json &record) {
    const char *s = m_bytes.constData();
    m_pos = skipBlanks(s, m_pos, m_end);
    if (m_pos >= m_end)
        return false;
    const qsizetype end = skipValue(s, m_pos, m_end);
    record = parseSlice(m_bytes, m_pos, end);
    m_pos = skipBlanks(s, end, m_end);
    if (m_pos < m_end && s[m_pos] == ',')
        ++m_pos;
    return true;
}
