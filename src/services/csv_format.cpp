/*
 * Builds the export CSV in one growing byte buffer. Every cell method first calls beginCell, which
 * puts a comma before each cell but a row's first and CR LF before the first cell of each row
 * after the first, so endRow only resets the cell count and bumps the row count. Text cells are
 * quoted and guarded against formula reading, and dates from stored seconds go through a one-day
 * cache. A caller may take bytes() and empty it between rows; the counts carry on, so the next row
 * still starts with CR LF.
 */
#include "services/csv_format.h"

#include "utils/number_format.h"

#include <cstdio>

namespace CsvFormat {

const QStringList &headerCells() {
    static const QStringList cells = {
        QStringLiteral("ID"),          QStringLiteral("Name"),
        QStringLiteral("Material"),    QStringLiteral("Condition"),
        QStringLiteral("Depth (cm)"),  QStringLiteral("Latitude"),
        QStringLiteral("Longitude"),   QStringLiteral("Discovery Date"),
        QStringLiteral("Locality"),    QStringLiteral("Detector"),
        QStringLiteral("Notes"),       QStringLiteral("GPS Source"),
        QStringLiteral("GPS Accuracy (cm)"), QStringLiteral("GPS Satellites"),
        QStringLiteral("GPS HDOP")};
    return cells;
}

QString dateCell(const QDateTime &value) {
    // Stored times are read as local time: a late-evening find keeps its local day.
    const QDate d = value.toLocalTime().date();
    // An invalid time gives an invalid date, and the cell is then left empty.
    if (!d.isValid())
        return QString();
    return QString::asprintf("%02d.%02d.%04d", d.day(), d.month(), d.year());
}

Writer::Writer() { m_out.reserve(1 << 17); }

// Example: after the header's endRow, m_cell is 0 and m_rows is 1, so the first cell of the next
// row writes CR LF first; nothing is written after the last row.
void Writer::beginCell() {
    if (m_cell > 0)
        m_out.append(',');
    else if (m_rows > 0)
        m_out.append("\r\n", 2);
    ++m_cell;
}

void Writer::endRow() {
    m_cell = 0;
    ++m_rows;
}

namespace {

// A spreadsheet reads a cell starting with one of these as a formula (or strips the blank and
// then does); a leading apostrophe keeps it text.
bool startsLikeFormula(const char *utf8, qsizetype size) {
    if (size == 0)
        return false;
    switch (utf8[0]) {
    case '=': case '+': case '-': case '@': case '\t': case '\r':
        return true;
    default:
        return false;
    }
}

}  // namespace

void Writer::text(const char *utf8, qsizetype size) {
    beginCell();
    // The guard is decided on the raw first byte, before any quoting, and the apostrophe then goes
    // inside the quotes.
    const bool guard = startsLikeFormula(utf8, size);
    // The four special characters are ASCII, so a byte scan is exact in UTF-8.
    bool quote = false;
    // The scan stops at the first comma, quote, CR or LF, since one is enough to need quoting.
    for (qsizetype i = 0; i < size && !quote; ++i) {
        const char c = utf8[i];
        quote = c == ',' || c == '"' || c == '\r' || c == '\n';
    }
    if (!quote) {
        if (guard)
            m_out.append('\'');
        m_out.append(utf8, size);
        return;
    }
    m_out.append('"');
    if (guard)
        m_out.append('\'');
    // Example: -5, "rusty" becomes "'-5, ""rusty""": opening quote, apostrophe for the leading
    // '-', each inner quote doubled, closing quote.
    for (qsizetype i = 0; i < size; ++i) {
        if (utf8[i] == '"')
            m_out.append('"');
        m_out.append(utf8[i]);
    }
    m_out.append('"');
}

void Writer::text(const QString &value) {
    const QByteArray utf8 = value.toUtf8();
    text(utf8.constData(), utf8.size());
}

void Writer::whole(qint64 value) {
    beginCell();
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    m_out.append(buf, n);
}

void Writer::real(double value) {
    beginCell();
    m_out.append(NumberFormat::shortestDouble(value).toLatin1());
}

void Writer::empty() { beginCell(); }

void Writer::date(qint64 unixSeconds) {
    // The cached range starts empty (start 1, end 0), so the first call always misses; later times
    // inside [start, end) reuse m_dayText without a zone lookup.
    if (unixSeconds < m_dayStart || unixSeconds >= m_dayEnd) {
        const QDate day = QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::LocalTime).date();
        char buf[32];
        const int n = std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", day.day(), day.month(), day.year());
        m_dayText = QByteArray(buf, n);
        m_dayStart = day.startOfDay(Qt::LocalTime).toSecsSinceEpoch();
        m_dayEnd = day.addDays(1).startOfDay(Qt::LocalTime).toSecsSinceEpoch();
        // When the computed day does not contain the time, the range is emptied so the next call
        // computes again.
        if (unixSeconds < m_dayStart || unixSeconds >= m_dayEnd) {  // a day the zone skips
            m_dayStart = m_dayEnd = unixSeconds;
        }
    }
    beginCell();
    m_out.append(m_dayText);
}

void Writer::date(const QDateTime &value) {
    const QString text = dateCell(value);
    // This overload has no cache: each call formats through dateCell, whose ASCII digits make
    // toLatin1 exact.
    beginCell();
    m_out.append(text.toLatin1());
}

}  // namespace CsvFormat
