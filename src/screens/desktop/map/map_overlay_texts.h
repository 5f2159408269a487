#pragma once
// The map's two kinds of overlay, GPS tracks (lines) and survey areas (filled polygons), and the
// one place where their words differ: the screen, its actions and the side panel ask here.
#include <QString>

class AppLocalizations;

enum class MapOverlayKind { track = 0, area = 1 };
inline constexpr MapOverlayKind kMapOverlayKinds[] = {MapOverlayKind::track, MapOverlayKind::area};

class MapOverlayTexts {
public:
    MapOverlayTexts(MapOverlayKind kind, const AppLocalizations &l10n) : kind_(kind), l10n_(l10n) {}

    QString tab() const;          // the panel tab's title, before its count
    QString emptyList() const;    // the list's text when there is nothing to show
    QString points(qint64 count) const;
    QString styleHint() const;   // the colour dot's tooltip and accessible name
    QString styleTitle() const;  // the style dialog's title
    QString deleteTitle() const;
    QString deleteMessage(const QString &name) const;
    QString deleteCancel() const;
    QString deleteConfirm() const;  // also the row's delete button

private:
    MapOverlayKind kind_;
    const AppLocalizations &l10n_;
};
