#pragma once
// Builds GPX text for tests: tracks with or without a name, segments, points with raw
// attribute texts, waypoints and routes.
#include <QString>
#include <optional>

class GpxBuilder {
public:
    explicit GpxBuilder(bool defaultNamespace = true);
    // Opens a track; without a name no <name> element is written.
    GpxBuilder &track(const std::optional<QString> &name = std::nullopt);
    GpxBuilder &segment();
    GpxBuilder &point(double lat, double lon);
    // A point whose attributes are written as given; nullopt leaves the attribute out.
    GpxBuilder &rawPoint(const std::optional<QString> &lat, const std::optional<QString> &lon);
    // `count` points starting at (lat, lon), stepping 0.0001 degrees.
    GpxBuilder &points(int count, double lat, double lon);
    GpxBuilder &waypoint(double lat, double lon);
    GpxBuilder &route(int points);
    // Raw XML inside the current track (or the document when no track is open).
    GpxBuilder &raw(const QString &xml);
    QString text() const;
    QByteArray bytes() const { return text().toUtf8(); }
    QString write(const QString &path) const;

private:
    void closeSegment_();
    void closeTrack_();
    QString m_body;
    bool m_ns;
    bool m_inTrack = false;
    bool m_inSegment = false;
};
