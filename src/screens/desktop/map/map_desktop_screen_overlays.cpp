// The map screen's track and area actions: fly to, show or hide, style and delete.
#include "screens/desktop/map/map_desktop_screen.h"
#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "providers/finds_provider.h"
#include "providers/finds_provider_release.h"
#include "providers/prospections_provider.h"
#include "providers/tracks_provider.h"
#include "screens/desktop/map/map_info_card.h"
#include "screens/desktop/map/map_side_panel.h"
#include "screens/desktop/map/map_style_dialog.h"
#include "utils/color_text.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "utils/point_list.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/centered_state_view.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/home_navigator.h"
#include "widgets/desktop/spinner.h"
#include <QDialog>
#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include "screens/desktop/map/map_overlay_points.h"

using namespace MapOverlayPoints;

namespace {

// Passed to the area colour dialog in the same place where the track style dialog gets
// kDeepOrange.
const QColor kGreen{0x4C, 0xAF, 0x50};

// A yes/no question through the program's confirmation dialog; onYes runs only on its confirm
// button, and nothing it throws reaches the event loop.
void askToConfirm(QWidget *parent, const QString &objectName, const QString &title, const QString &message,
                  const QString &cancelText, const QString &confirmText, std::function<void()> onYes) {
    // The dialog is only built here. The red colour and the empty fifth text are passed as they
    // are to confirmationDialog.
    QDialog *dialog = confirmationDialog(parent, objectName, title, message, QString(), cancelText, confirmText,
                                         QColor(0xF4, 0x43, 0x36));
    // The connection's context is the dialog itself, so the handler goes away with the dialog.
    // onYes is moved into the handler, which then owns the only copy.
    QObject::connect(dialog, &QDialog::accepted, dialog, [onYes = std::move(onYes)] {
        // Only std::exception is caught. It is logged and swallowed so that a failing write cannot
        // escape a Qt slot.
        try {
            onYes();
        } catch (const std::exception &e) {
            qWarning("map: confirmed action failed: %s", e.what());
        }
    });
    // open() shows the dialog and returns at once, so onYes runs later, after the caller has
    // returned. This is why the delete callers capture a QPointer instead of relying on this.
    dialog->open();
}
}  // namespace

// Does a linear search of the tracks provider's current list by id. Returns nullptr when no track
// has that id, for example after a deletion has been reloaded.
const Track *MapDesktopScreen::track_(qint64 id) const {
    for (const Track &t : context_->tracksProvider()->tracks())
        if (t.id == id)
            return &t;
    return nullptr;
}

// Does the same lookup as track_, over the prospections provider's list.
const Prospection *MapDesktopScreen::area_(qint64 id) const {
    for (const Prospection &a : context_->prospectionsProvider()->prospections())
        if (a.id == id)
            return &a;
    return nullptr;
}

// Returns true only when call returns normally. Any std::exception thrown while getting the
// database, leasing a worker or writing is logged under what, and the result is false.
template <typename Call>
bool MapDesktopScreen::guardedWrite_(const char *what, Call &&call) {
    // The write runs here, in order with the others; the reload that follows runs on a worker
    // over its own lease, and the last one started decides what is shown.
    try {
        DatabaseProvider *files = context_->databaseProvider();
        const auto db = files->database();
        // The lease is handed to call by value, so each write gets its own lease and passes it on
        // to the provider's reload.
        call(*db, files->leaseWorker());
        return true;
    } catch (const std::exception &e) {
        qWarning("map: %s failed: %s", what, e.what());
    }
    return false;
}

void MapDesktopScreen::flyToTrack_(qint64 id) {
    const Track *t = track_(id);
    if (!t)
        return;
    // Checks the decoded-points cache first. A missing id gives an empty vector, and that falls
    // through to decoding.
    QVector<LatLng> points = trackPoints_.value(id);
    if (points.isEmpty()) {
        const auto decoded = decodePoints(t->pointsJson);
        // A track whose JSON cannot be decoded, or decodes to no points, is neither shown nor
        // flown to.
        if (!decoded || decoded->isEmpty())
            return;
        points = *decoded;
        // The decoded list is cached so that a later fly-to skips the JSON parse.
        trackPoints_.insert(id, points);
    }
    if (!t->isVisible)
        toggleTrack_(id);  // brought into view means shown (and saved)
    // The fit runs even when the visibility write above failed, so the view still moves to a track
    // that stays hidden.
    fitPointsBounds_(points);
}

void MapDesktopScreen::flyToArea_(qint64 id) {
    const Prospection *a = area_(id);
    if (!a)
        return;
    // Uses the same cache, decode and show path as flyToTrack_, applied to areaPoints_.
    QVector<LatLng> points = areaPoints_.value(id);
    if (points.isEmpty()) {
        const auto decoded = decodePoints(a->pointsJson);
        if (!decoded || decoded->isEmpty())
            return;
        points = *decoded;
        areaPoints_.insert(id, points);
    }
    if (!a->isVisible)
        toggleArea_(id);
    fitPointsBounds_(points);
}

void MapDesktopScreen::toggleTrack_(qint64 id) {
    // busyTracks_ holds the id while the write and its reload are running. Repeated clicks are
    // ignored rather than queued, which keeps two toggles from cancelling each other out.
    if (busyTracks_.contains(id))
        return;  // a second toggle while the first one's write and reload run
    busyTracks_.insert(id);
    if (!guardedWrite_("track visibility", [&](AppDatabase &db, DatabaseLease lease) {
            context_->tracksProvider()->toggleVisibility(db, id, std::move(lease), reloadFailed_(true, "tracks not reloaded"));
        }))
        busyTracks_.remove(id);
    // Runs whether or not the write succeeded, so the panel rows are redrawn against the current
    // busy set.
    refreshPanelRows_();
}

void MapDesktopScreen::toggleArea_(qint64 id) {
    // Uses the same busy guard as toggleTrack_, kept in its own set so that a track and an area
    // with equal ids do not block each other.
    if (busyAreas_.contains(id))
        return;
    busyAreas_.insert(id);
    if (!guardedWrite_("area visibility", [&](AppDatabase &db, DatabaseLease lease) {
            context_->prospectionsProvider()->toggleVisibility(db, id, std::move(lease), reloadFailed_(false, "areas not reloaded"));
        }))
        busyAreas_.remove(id);
    refreshPanelRows_();
}

void MapDesktopScreen::showTrackStyle_(qint64 id) {
    const Track *t = track_(id);
    if (!t)
        return;
    // The dialog is created with the track's current colour and stroke width. Each choice is
    // written as soon as it is signalled, not when the dialog closes.
    auto *dialog = new MapStyleDialog(QStringLiteral("Styl trasy"), t->color, t->strokeWidth, kDeepOrange,
                                      context_->colors(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The lambda captures the id, not the Track pointer, because a reload can replace the
    // provider's list while the dialog is open.
    connect(dialog, &MapStyleDialog::colorChosen, this, [this, id](const QString &colour) {
        guardedWrite_("track colour", [&](AppDatabase &db, DatabaseLease lease) {
            context_->tracksProvider()->updateColor(db, id, colour, std::move(lease), reloadFailed_(true, "tracks not reloaded"));
        });
    });
    connect(dialog, &MapStyleDialog::widthChosen, this, [this, id](double width) {
        guardedWrite_("track width", [&](AppDatabase &db, DatabaseLease lease) {
            context_->tracksProvider()->updateStrokeWidth(db, id, width, std::move(lease), reloadFailed_(true, "tracks not reloaded"));
        });
    });
    dialog->adjustSize();
    // Centres the dialog over this screen. For example, a screen centre at global (800, 500) with
    // a 300×200 dialog puts the dialog's top-left corner at (650, 400).
    dialog->move(mapToGlobal(rect().center()) - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->open();
}

void MapDesktopScreen::showAreaColor_(qint64 id) {
    const Prospection *a = area_(id);
    if (!a)
        return;
    // No stroke width is given here, and no widthChosen handler is connected, so for an area only
    // the colour can change.
    auto *dialog = new MapStyleDialog(QStringLiteral("Barva prospekce"), a->color, std::nullopt, kGreen,
                                      context_->colors(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &MapStyleDialog::colorChosen, this, [this, id](const QString &colour) {
        guardedWrite_("area colour", [&](AppDatabase &db, DatabaseLease lease) {
            context_->prospectionsProvider()->updateColor(db, id, colour, std::move(lease), reloadFailed_(false, "areas not reloaded"));
        });
    });
    dialog->adjustSize();
    dialog->move(mapToGlobal(rect().center()) - QPoint(dialog->width() / 2, dialog->height() / 2));
    dialog->open();
}

void MapDesktopScreen::confirmDeleteTrack_(qint64 id) {
    const Track *t = track_(id);
    if (!t)
        return;
    const AppLocalizations &l = context_->l10n();
    // The guarded pointer lets the confirm callback notice that the screen was destroyed while the
    // dialog was open, and return without doing anything.
    QPointer<MapDesktopScreen> self(this);
    askToConfirm(this, QStringLiteral("deleteTrackDialog"), l.mapTrackDeleteTitle(), l.mapTrackDeleteMessage(t->name),
                 l.mapTrackDeleteCancel(), l.mapTrackDeleteConfirm(), [self, id] {
                     if (!self)
                         return;
                     self->guardedWrite_("track delete", [&](AppDatabase &db, DatabaseLease lease) {
                         self->context_->tracksProvider()->deleteTrack(db, id, std::move(lease),
                                                                       self->reloadFailed_(true, "tracks not reloaded"));
                         // The cached points and shapes are dropped only after deleteTrack
                         // returns. If it throws, they stay in place along with the track.
                         self->trackPoints_.remove(id);
                         self->trackShapes_.remove(id);
                     });
                 });
}

void MapDesktopScreen::confirmDeleteArea_(qint64 id) {
    const Prospection *a = area_(id);
    if (!a)
        return;
    const AppLocalizations &l = context_->l10n();
    QPointer<MapDesktopScreen> self(this);
    askToConfirm(this, QStringLiteral("deleteAreaDialog"), l.mapProspectionDeleteTitle(),
                 l.mapProspectionDeleteMessage(a->name), l.mapProspectionDeleteCancel(),
                 l.mapProspectionDeleteConfirm(), [self, id] {
                     if (!self)
                         return;
                     self->guardedWrite_("area delete", [&](AppDatabase &db, DatabaseLease lease) {
                         self->context_->prospectionsProvider()->deleteProspection(db, id, std::move(lease),
                                                                                   self->reloadFailed_(false, "areas not reloaded"));
                         // Works like the track delete: areaPoints_ and areaShapes_ are cleared
                         // only when deleteProspection does not throw.
                         self->areaPoints_.remove(id);
                         self->areaShapes_.remove(id);
                     });
                 });
}
