/*
 * For each text the overlay screens need, picks the track string or the survey-area string from
 * AppLocalizations, according to the kind given at construction.
 */
#include "screens/desktop/map/map_overlay_texts.h"

#include "l10n/app_localizations.h"

namespace {
// Only track selects the track strings; area, and any other value, gets the prospection strings.
bool isTrack(MapOverlayKind kind) { return kind == MapOverlayKind::track; }
}  // namespace

QString MapOverlayTexts::tab() const {
    return isTrack(kind_) ? l10n_.mapSidePanelTracks() : l10n_.mapSidePanelProspections();
}

QString MapOverlayTexts::emptyList() const {
    return isTrack(kind_) ? l10n_.mapTrackNoTracks() : l10n_.mapProspectionNoProspections();
}

QString MapOverlayTexts::points(qint64 count) const {
    return isTrack(kind_) ? l10n_.mapTrackPoints(count) : l10n_.mapProspectionPoints(count);
}

QString MapOverlayTexts::styleHint() const {
    return isTrack(kind_) ? l10n_.mapTrackStyleHint() : l10n_.mapProspectionColorHint();
}

QString MapOverlayTexts::styleTitle() const {
    return isTrack(kind_) ? l10n_.mapTrackStyleTitle() : l10n_.mapProspectionColorTitle();
}

QString MapOverlayTexts::deleteTitle() const {
    return isTrack(kind_) ? l10n_.mapTrackDeleteTitle() : l10n_.mapProspectionDeleteTitle();
}

// The name goes into the localized call rather than being concatenated here, so each language's
// string decides where it sits.
QString MapOverlayTexts::deleteMessage(const QString &name) const {
    return isTrack(kind_) ? l10n_.mapTrackDeleteMessage(name) : l10n_.mapProspectionDeleteMessage(name);
}

QString MapOverlayTexts::deleteCancel() const {
    return isTrack(kind_) ? l10n_.mapTrackDeleteCancel() : l10n_.mapProspectionDeleteCancel();
}

QString MapOverlayTexts::deleteConfirm() const {
    return isTrack(kind_) ? l10n_.mapTrackDeleteConfirm() : l10n_.mapProspectionDeleteConfirm();
}
