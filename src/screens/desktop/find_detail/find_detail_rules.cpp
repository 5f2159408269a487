/*
 * Turns a find's stored values into display text and holds no state. Missing or out-of-range
 * optionals give none, or "-" for accuracy. GPS numbers get units and fixed decimals through
 * QString::number, which writes in the C locale. Export names have refused characters replaced and
 * are cut to fit a byte limit.
 */
#include "screens/desktop/find_detail/find_detail_rules.h"
#include "utils/position_text.h"

#include <cmath>

#include "l10n/app_localizations.h"

namespace {
// Limit for the whole proposed file name, suffix included, counted in UTF-8 bytes.
constexpr int kMaxNameBytes = 255;
}  // namespace

std::optional<QString> FindDetailRules::depthText(std::optional<qint64> centimetres) {
    if (!centimetres)
        return std::nullopt;
    return QString::number(*centimetres) + QStringLiteral(" cm");
}

QString FindDetailRules::dateText(const QDateTime &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

QString FindDetailRules::formatGpsAccuracy(std::optional<double> centimetres) {
    if (!centimetres)
        return QStringLiteral("-");
    const double v = *centimetres;
    // 100 cm and more are shown in metres: 130 gives "1.3 m". Below that, centimetres are rounded:
    // 45.6 gives "46 cm".
    if (v >= 100)
        return QString::number(v / 100.0, 'f', 1) + QStringLiteral(" m");
    return QString::number(static_cast<long long>(std::llround(v))) + QStringLiteral(" cm");
}

QString FindDetailRules::gpsSourceText(const QString &source, const AppLocalizations &l10n) {
    // Compared lower-cased, so "Internal" or "EXTERNAL" match. Any other source is returned in its
    // stored case.
    const QString lower = source.toLower();
    if (lower == QLatin1String("internal"))
        return l10n.desktopDetailGpsInternal();
    if (lower == QLatin1String("external"))
        return l10n.desktopDetailGpsExternal();
    return source;
}

std::optional<QString> FindDetailRules::satellitesText(std::optional<qint64> count) {
    // Zero or negative counts give none, the same threshold hasGpsInfo uses for its satellite
    // test.
    if (!count || *count < 1)
        return std::nullopt;
    return QString::number(*count);
}

std::optional<QString> FindDetailRules::hdopText(std::optional<double> hdop) {
    if (!hdop)
        return std::nullopt;
    return QString::number(*hdop, 'f', 2);
}

bool FindDetailRules::hasGpsInfo(const Find &f) {
    return (f.gpsSource && !f.gpsSource->isEmpty()) || f.gpsAccuracy.has_value() ||
           (f.gpsSatellites && *f.gpsSatellites >= 1) || f.gpsHdop.has_value();
}

QString FindDetailRules::formatCoordinates(double latitude, double longitude) {
    return PositionText::format(latitude, longitude, 6);
}

QString FindDetailRules::suggestedExportName(const QString &name, const QString &extension) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const ushort u = c.unicode();
        // Control characters below 0x20 and DEL are replaced with "_" too, not only the listed
        // ones.
        safe.append(u < 0x20 || u == 0x7F || kRefused.contains(c) ? QChar(u'_') : c);
    }
    const QString suffix = QStringLiteral(".") + extension;
    // For ".pdf", 4 bytes, the name keeps at most 251 UTF-8 bytes.
    const int room = kMaxNameBytes - int(suffix.toUtf8().size());
    // Cut whole code points until the name fits.
    while (!safe.isEmpty() && safe.toUtf8().size() > room) {
        safe.chop(1);
        // When a chop leaves a lone high surrogate at the end, it goes as well, so a surrogate
        // pair is never split.
        if (!safe.isEmpty() && safe.back().isHighSurrogate())
            safe.chop(1);
    }
    return safe + suffix;
}
