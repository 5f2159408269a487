#pragma once
// Settings of this implementation that are not user preferences. Code that talks to the
// network takes these as constructor arguments, so tests can point it at 127.0.0.1.
#include <QString>

namespace ImplementationSettings {
inline constexpr const char *kOrganizationName = "Kelmora";
inline constexpr const char *kApplicationName = "Kelmora Desktop";
inline constexpr const char *kApplicationVersion = "1.0.0";

inline constexpr const char *kWebSiteUrl = "https://www.kelmora.app";
inline constexpr const char *kWebSiteHost = "www.kelmora.app";
inline constexpr const char *kSupportEmail = "support@kelmora.app";

// Tile services, requested over https by path template.
inline constexpr const char *kOsmTileTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
inline constexpr const char *kOpenTopoTileTemplate = "https://tile.opentopomap.org/{z}/{x}/{y}.png";
inline constexpr const char *kEsriSatelliteTileTemplate =
    "https://server.arcgisonline.com/ArcGIS/rest/services/World_Imagery/MapServer/tile/{z}/{y}/{x}";

// Every tile request carries "User-Agent: <client name> (<application id>)".
inline constexpr const char *kUserAgentClientName = "KelmoraDesktop/1.0";
inline constexpr const char *kApplicationId = "app.kelmora.desktop";

inline QString userAgent() {
    return QString::fromLatin1(kUserAgentClientName) + QStringLiteral(" (") +
           QString::fromLatin1(kApplicationId) + QLatin1Char(')');
}
}  // namespace ImplementationSettings
