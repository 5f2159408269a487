#pragma once
// Colour and icon of a find's free-text material, shared by the finds list, the map markers and
// the statistics so that one material looks the same everywhere.
#include <QColor>
#include <QString>

class MaterialHelpers {
public:
    // Colour of the first matching row of the material table (blue #2196F3 when none matches).
    static QColor getMaterialColor(const QString &material);
    // Material icon ligature name of the same row ("category" when none matches).
    static QString getMaterialIcon(const QString &material);
};
