/*
 * Builds GPX 1.1 text by appending element text to one body string, while two flags record whether
 * a track and a segment are open. Each adding call first closes whatever must not contain its
 * element. Point calls open a segment when none is open, and with it an unnamed track. text()
 * closes the open elements on a copy and wraps the body in the gpx root, so building can go on
 * after reading it.
 */
#include "support/gpx_builder.h"

#include <QFile>

GpxBuilder::GpxBuilder(bool defaultNamespace) : m_ns(defaultNamespace) {}

void GpxBuilder::closeSegment_() {
    if (m_inSegment)
        m_body += QStringLiteral("    </trkseg>\n");
    m_inSegment = false;
}

// The segment closes first so the closing tags nest correctly.
void GpxBuilder::closeTrack_() {
    closeSegment_();
    if (m_inTrack)
        m_body += QStringLiteral("  </trk>\n");
    m_inTrack = false;
}

GpxBuilder &GpxBuilder::track(const std::optional<QString> &name) {
    // A track never contains another, so any open one is closed first.
    closeTrack_();
    m_body += QStringLiteral("  <trk>\n");
    if (name)
        m_body += QStringLiteral("    <name>%1</name>\n").arg(name->toHtmlEscaped());
    m_inTrack = true;
    return *this;
}

GpxBuilder &GpxBuilder::segment() {
    closeSegment_();
    // With no open track, segment() opens one without a name.
    if (!m_inTrack)
        track();
    m_body += QStringLiteral("    <trkseg>\n");
    m_inSegment = true;
    return *this;
}

GpxBuilder &GpxBuilder::rawPoint(const std::optional<QString> &lat, const std::optional<QString> &lon) {
    if (!m_inSegment)
        segment();
    QString attrs;
    if (lat)
        attrs += QStringLiteral(" lat=\"%1\"").arg(lat->toHtmlEscaped());
    if (lon)
        attrs += QStringLiteral(" lon=\"%1\"").arg(lon->toHtmlEscaped());
    // Every point carries the same elevation of 200.0.
    m_body += QStringLiteral("      <trkpt%1><ele>200.0</ele></trkpt>\n").arg(attrs);
    return *this;
}

GpxBuilder &GpxBuilder::point(double lat, double lon) {
    // 17 significant digits let the written text read back as the same double.
    return rawPoint(QString::number(lat, 'g', 17), QString::number(lon, 'g', 17));
}

GpxBuilder &GpxBuilder::points(int count, double lat, double lon) {
    // A count of zero or less writes no points. Point i is offset by i × 0.0001 in both
    // coordinates, so the third point (i = 2) sits 0.0002 from the start.
    for (int i = 0; i < count; ++i)
        point(lat + i * 0.0001, lon + i * 0.0001);
    return *this;
}

GpxBuilder &GpxBuilder::waypoint(double lat, double lon) {
    // Waypoints sit at document level. A later point opens a fresh track.
    closeTrack_();
    m_body += QStringLiteral("  <wpt lat=\"%1\" lon=\"%2\"><name>WP</name></wpt>\n")
                  .arg(QString::number(lat, 'g', 17), QString::number(lon, 'g', 17));
    return *this;
}

GpxBuilder &GpxBuilder::route(int points) {
    closeTrack_();
    m_body += QStringLiteral("  <rte><name>Route</name>\n");
    // Coordinates are built as text: point 3 gets lat="49.3" lon="16.3".
    for (int i = 0; i < points; ++i)
        m_body += QStringLiteral("    <rtept lat=\"49.%1\" lon=\"16.%1\"/>\n").arg(i);
    m_body += QStringLiteral("  </rte>\n");
    return *this;
}

GpxBuilder &GpxBuilder::raw(const QString &xml) {
    // The text is appended as given, and the open-track and open-segment flags stay unchanged.
    m_body += xml;
    return *this;
}

QString GpxBuilder::text() const {
    // Closing on a copy keeps the method const and leaves this builder's open elements open for
    // further calls.
    GpxBuilder copy = *this;
    copy.closeTrack_();
    QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"test\"");
    if (m_ns)
        head += QStringLiteral(" xmlns=\"http://www.topografix.com/GPX/1/1\"");
    head += QStringLiteral(">\n");
    return head + copy.m_body + QStringLiteral("</gpx>\n");
}

QString GpxBuilder::write(const QString &path) const {
    QFile f(path);
    // qFatal ends the test process instead of returning an error.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("GpxBuilder: cannot write %s", qPrintable(path));
    f.write(bytes());
    return path;
}
