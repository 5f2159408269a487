#pragma once
// How the find detail writes a find's values on its cards, in its coordinates bar and in the
// save dialog's proposal. Numbers are written in the C locale whatever the interface language.
#include <QDateTime>
#include <QString>
#include <optional>

#include "database/tables/find.h"

class AppLocalizations;

namespace FindDetailRules {
// The depth in whole centimetres, "35 cm"; none without a depth.
std::optional<QString> depthText(std::optional<qint64> centimetres);
// The discovery date as "dd.MM.yyyy".
QString dateText(const QDateTime &date);
// GPS accuracy in centimetres: none "-", from 100 up metres with one decimal ("1.3 m"),
// below it whole centimetres ("45 cm").
QString formatGpsAccuracy(std::optional<double> centimetres);
// The source's display text: the catalogue's internal / external for those words (any
// case), otherwise as stored.
QString gpsSourceText(const QString &source, const AppLocalizations &l10n);
// The satellite count; none when unset or below 1 (no card).
std::optional<QString> satellitesText(std::optional<qint64> count);
// The HDOP with two decimals, "0.80".
std::optional<QString> hdopText(std::optional<double> hdop);
// Whether any GPS card shows (source, accuracy, at least one satellite or HDOP).
bool hasGpsInfo(const Find &find);
// Latitude and longitude with six decimals, ", " between.
QString formatCoordinates(double latitude, double longitude);
// The save dialog's proposal "<name>.<extension>": characters file systems refuse become
// "_", and the name is cut so the whole stays within 255 UTF-8 bytes.
QString suggestedExportName(const QString &name, const QString &extension);
}  // namespace FindDetailRules
