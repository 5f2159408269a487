/*
 * Builds and drives the editor's photo section. showState_ shows exactly one of the spinner, the
 * empty view and the grid, chosen from loading_ and photos_. The constructor schedules reload for
 * after the first frame, and every change path ends in reload: an add finishing, a type being
 * chosen, a delete being confirmed. Reload refreshes photos_, the grid, the title and the tab
 * order, then emits photosLoaded. Adds run through a PhotoAddTask whose finished signal arrives in
 * addFinished_. Type changes and deletes run synchronously in dialog callbacks that hold a
 * QPointer and do nothing once the section is gone.
 */
#include "screens/desktop/find_editor/edit_find_photos_section.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "l10n/app_localizations.h"
#include "screens/desktop/find_editor/edit_find_photo_delete_button.h"
#include "screens/desktop/find_editor/edit_find_photo_grid.h"
#include "screens/desktop/find_editor/edit_find_photo_tile.h"
#include "screens/desktop/find_editor/edit_find_photo_type_dialog.h"
#include "screens/desktop/find_editor/edit_find_photo_types.h"
#include "services/photo_add_task.h"
#include "services/photo_service.h"
#include "utils/contrast.h"
#include "utils/icon_font.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/busy_focus.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/photo_type_badge.h"
#include "widgets/desktop/slide_up_route.h"
#include "widgets/desktop/spinner.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// The accent colour passed to the delete confirmation dialog.
const QColor kDeleteRed(0xF4, 0x43, 0x36);

// Builds a stylesheet colour with its own alpha. For example, kDeleteRed at 0.5 gives
// rgba(244,67,54,0.5).
QString rgba(const QColor &c, double alpha) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(alpha);
}
}  // namespace

EditFindPhotosSection::EditFindPhotosSection(AppContext *context, qint64 findId, QWidget *parent)
    : QWidget(parent), context_(context), findId_(findId),
      thumbnails_(std::make_unique<ThumbnailCache>(kThumbnailWidth)) {
    setObjectName(QStringLiteral("editFindPhotosSection"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("photosHeaderBar"));
    bar_->setFixedSize(4, 24);
    header->addWidget(bar_);
    headerIcon_ = iconLabel(this, 24);
    header->addWidget(headerIcon_);
    title_ = plainLabel(this, 20, QFont::Bold);
    title_->setObjectName(QStringLiteral("photosTitle"));
    header->addWidget(title_, 1);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto *adds = new QHBoxLayout;
    adds->setSpacing(8);
    addIcon_ = iconLabel(this, 20);
    adds->addWidget(addIcon_);
    addLabel_ = plainLabel(this, 14, QFont::DemiBold);
    adds->addWidget(addLabel_);
    adds->addSpacing(8);
    // Creates one button per type, in the order of all(). The type's value is kept in the
    // photoType property, which addButton, retranslate and restyle match against.
    for (const EditFindPhotoType &type : EditFindPhotoTypes::all()) {
        auto *button = new QPushButton(this);
        QString name = type.value;
        // Capitalises the first letter for the object name, so field becomes addFieldPhotoButton.
        // Every value in all() is non-empty, so name[0] exists.
        name[0] = name[0].toUpper();
        button->setObjectName(QStringLiteral("add%1PhotoButton").arg(name));
        button->setProperty("photoType", type.value);
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        button->setAutoDefault(false);
        // Each button captures its own type value.
        connect(button, &QPushButton::clicked, this, [this, value = type.value] { addPhotos_(value); });
        adds->addWidget(button);
        addButtons_.append(button);
    }
    // The pressed button turns off while its add runs: a keyboard user's focus waits in the
    // section and comes back to it.
    BusyFocus::keep(this, QList<QWidget *>(addButtons_.cbegin(), addButtons_.cend()));
    adds->addStretch(1);
    column->addLayout(adds);

    spinnerView_ = new QWidget(this);
    spinnerView_->setObjectName(QStringLiteral("photosLoading"));
    {
        auto *l = new QVBoxLayout(spinnerView_);
        l->setContentsMargins(0, 24, 0, 24);
        l->addWidget(new Spinner(spinnerView_, 32), 0, Qt::AlignCenter);
    }
    column->addWidget(spinnerView_);
    emptyView_ = new QWidget(this);
    emptyView_->setObjectName(QStringLiteral("photosEmpty"));
    {
        auto *l = new QVBoxLayout(emptyView_);
        l->setContentsMargins(0, 24, 0, 24);
        l->setSpacing(8);
        emptyIcon_ = iconLabel(emptyView_, 48);
        l->addWidget(emptyIcon_, 0, Qt::AlignCenter);
        emptyText_ = plainLabel(emptyView_, 14);
        emptyText_->setAlignment(Qt::AlignCenter);
        emptyText_->setWordWrap(true);
        l->addWidget(emptyText_);
    }
    column->addWidget(emptyView_);
    // The grid gets the cache as a raw pointer and uses it until the destructor removes the grid.
    grid_ = new EditFindPhotoGrid(thumbnails_.get(), this);
    grid_->setObjectName(QStringLiteral("editPhotoGrid"));
    connect(grid_, &EditFindPhotoGrid::changeTypeRequested, this, &EditFindPhotosSection::changePhotoType_);
    connect(grid_, &EditFindPhotoGrid::deleteRequested, this, &EditFindPhotosSection::deletePhoto_);
    column->addWidget(grid_);

    // A single PhotoAddTask serves every add, and addPhotos_ refuses to start another while it is
    // running.
    adder_ = new PhotoAddTask(context_->databaseProvider(), this);
    connect(adder_, &PhotoAddTask::finished, this, &EditFindPhotosSection::addFinished_);

    connect(context_, &AppContext::languageChanged, this, &EditFindPhotosSection::retranslate);
    connect(context_, &AppContext::themeChanged, this, &EditFindPhotosSection::restyle);
    // Both run once so the first frame already has its texts and colours; the two signals keep
    // them current afterwards.
    retranslate();
    restyle();
    // loading_ starts true, so this shows only the spinner.
    showState_();
    // The first frame shows the spinner; the rows come right after it.
    QTimer::singleShot(0, this, &EditFindPhotosSection::reload);
}

// The grid is deleted in the destructor body because thumbnails_ is destroyed after the body, and
// ~QWidget would delete the child grid only after that, leaving the tiles with a dead cache.
EditFindPhotosSection::~EditFindPhotosSection() {
    // The tiles ask the cache while they are destroyed with this widget: drop them first.
    delete grid_;
}

// The provider is asked on every call, so each operation uses whatever database it holds at that
// moment.
std::shared_ptr<AppDatabase> EditFindPhotosSection::database_() { return context_->databaseProvider()->database(); }

// Loading takes priority. After the first reload the state depends only on whether photos_ is
// empty.
QString EditFindPhotosSection::state() const {
    if (loading_)
        return QStringLiteral("loading");
    return photos_.isEmpty() ? QStringLiteral("empty") : QStringLiteral("grid");
}

QList<EditFindPhotoTile *> EditFindPhotosSection::tiles() const { return grid_->tiles(); }

// Returns nullptr for any text that is not one of the three type values.
QPushButton *EditFindPhotosSection::addButton(const QString &type) const {
    for (QPushButton *b : addButtons_)
        if (b->property("photoType").toString() == type)
            return b;
    return nullptr;
}

// ---------------------------------------------------------------- loading

void EditFindPhotosSection::reload() {
    // On failure photos_ keeps its previous list, which is empty on the first load. Everything
    // below still runs, so the spinner always gives way.
    try {
        photos_ = database_()->getPhotosForFind(findId_);
    } catch (const std::exception &e) {
        qWarning("photos of find %lld: %s", static_cast<long long>(findId_), e.what());
    } catch (...) {
        qWarning("photos of find %lld: unknown failure", static_cast<long long>(findId_));
    }
    loading_ = false;
    // setPhotos reuses the existing tiles, so the grid updates in place.
    grid_->setPhotos(photos_, context_->l10n());
    title_->setText(context_->l10n().editFindPhotos(int(photos_.size())));
    showState_();
    // The tab order is rebuilt after every load because setPhotos may have created new tiles.
    chainTabOrder_();
    emit photosLoaded();
}

void EditFindPhotosSection::showState_() {
    spinnerView_->setVisible(loading_);
    emptyView_->setVisible(!loading_ && photos_.isEmpty());
    grid_->setVisible(!loading_ && !photos_.isEmpty());
}

void EditFindPhotosSection::chainTabOrder_() {
    // Tiles made after the form sit at the end of the window's tab chain: move their buttons
    // right behind the add buttons, in the grid's order.
    QWidget *previous = addButtons_.last();
    // addButtons_ holds three buttons, one per entry of all(), so last() is valid. With two tiles
    // the chain becomes: last add button, badge 1, delete 1, badge 2, delete 2.
    for (EditFindPhotoTile *tile : grid_->tiles()) {
        QWidget::setTabOrder(previous, tile->badge());
        QWidget::setTabOrder(tile->badge(), tile->deleteButton());
        previous = tile->deleteButton();
    }
}

// Returns a pointer into photos_ that stays valid only until the next reload replaces the list, so
// callers copy what they need first.
const Photo *EditFindPhotosSection::photoById_(qint64 photoId) const {
    for (const Photo &p : photos_)
        if (p.id == photoId)
            return &p;
    return nullptr;
}

// ---------------------------------------------------------------- messages

void EditFindPhotosSection::showSuccess_(const QString &text) {
    // Without a message bar the outcome is simply not shown.
    if (MessageBar *bar = context_->messageBar())
        bar->success(text);
}

void EditFindPhotosSection::showFailure_(const QString &text) {
    if (MessageBar *bar = context_->messageBar())
        bar->error(context_->l10n().editFindError() + QStringLiteral(": ") + text);
}

// ---------------------------------------------------------------- photo changes

void EditFindPhotosSection::addPhotos_(const QString &type) {
    // One add at a time: the buttons are disabled meanwhile, and a request by other ways is dropped.
    if (adder_->isRunning())
        return;
    const AppLocalizations &t = context_->l10n();
    // The QPointer detects the section being deleted while the file dialog's own event loop runs.
    QPointer<EditFindPhotosSection> self(this);
    QStringList paths;
    try {
        // Without a file dialog service, paths stays empty and nothing happens.
        if (FileDialogs *dialogs = context_->fileDialogs())
            paths = dialogs->openFiles(
                window(), t.addPhotos(),
                {FileTypeGroup{QStringLiteral("Images"), {QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                                          QStringLiteral("png"), QStringLiteral("webp")}}});
    } catch (const std::exception &e) {
        qWarning("photo picker: %s", e.what());
        // A failing picker only logs a warning: no add starts and no message is shown.
        return;
    }
    // The native dialog runs its own event loop; the editor may have gone meanwhile.
    if (!self || paths.isEmpty() || adder_->isRunning())
        return;
    // The buttons are disabled only when start accepts the job. A refused start leaves them
    // enabled and shows nothing.
    if (adder_->start(findId_, paths, type))
        setAdding_(true);
}

void EditFindPhotosSection::addFinished_(const PhotoAddOutcome &outcome) {
    // The buttons are re-enabled first, even when the section is no longer on its page.
    setAdding_(false);
    // The editor was closed meanwhile (its page may still be sliding away): the photos are
    // stored, nobody is told.
    if (PageStack *stack = context_->pageStack(); stack && !stack->holds(this))
        return;
    // outcome.stored selects the plural form of the message, so three stored photos give the text
    // for 3.
    if (outcome.ok)
        showSuccess_(context_->l10n().editFindPhotosAdded(outcome.stored));
    else
        showFailure_(outcome.error);
    // Photos stored before a failure stay: the grid shows them either way.
    reload();
    // Emitted after the reload, so listeners already see the refreshed photos().
    emit photosChanged();
}

void EditFindPhotosSection::setAdding_(bool adding) {
    for (QPushButton *b : std::as_const(addButtons_))
        b->setEnabled(!adding);
}

// An id that is no longer in photos_ does nothing.
void EditFindPhotosSection::changePhotoType_(qint64 photoId) {
    const Photo *photo = photoById_(photoId);
    if (!photo)
        return;
    // The stored optional goes to the dialog to mark the current row. current, which turns an
    // unset type into field, is what the callback compares against.
    const std::optional<QString> stored = photo->photoType;
    const QString current = stored.value_or(QStringLiteral("field"));
    QPointer<EditFindPhotosSection> self(this);
    QDialog *dialog = EditFindPhotoTypeDialog::make(
        this, context_->l10n(), context_->colors(), stored, [self, photoId, current](const QString &chosen) {
            // Picking the type already in effect writes nothing and does not reload. Choosing
            // field for an untyped photo counts as the same type.
            if (!self || chosen == current)
                return;
            try {
                self->database_()->updatePhotoType(photoId, chosen);
            } catch (const std::exception &e) {
                self->showFailure_(errorText(e));
            } catch (...) {
                self->showFailure_(QStringLiteral("Unknown error"));
            }
            // The reload and photosChanged also run after a failed update.
            self->reload();
            emit self->photosChanged();
        });
    dialog->open();
}

void EditFindPhotosSection::deletePhoto_(qint64 photoId) {
    const Photo *photo = photoById_(photoId);
    if (!photo)
        return;
    // The path is copied because the photo pointer dangles once reload replaces photos_.
    const QString localPath = photo->localPath;
    const AppLocalizations &t = context_->l10n();
    QDialog *dialog = confirmationDialog(this, QStringLiteral("deletePhotoDialog"), t.editFindDeletePhotoTitle(),
                                         t.editFindDeletePhotoMessage(), QString(), t.desktopDetailCancel(),
                                         t.editFindDeletePhotoTitle(), kDeleteRed);
    QPointer<EditFindPhotosSection> self(this);
    // Runs only when the dialog is accepted; cancelling or pressing Escape changes nothing.
    connect(dialog, &QDialog::accepted, this, [self, photoId, localPath] {
        if (!self)
            return;
        try {
            const std::shared_ptr<AppDatabase> db = self->database_();
            PhotoService(*db).deletePhoto(photoId, localPath);
            self->showSuccess_(self->context_->l10n().editFindPhotoDeleted());
        } catch (const std::exception &e) {
            self->showFailure_(errorText(e));
        } catch (...) {
            self->showFailure_(QStringLiteral("Unknown error"));
        }
        // Focus is sampled before the reload, because the reload may destroy the button that had
        // focus.
        QWidget *focused = self->window()->focusWidget();
        const bool focusWasInGrid = focused && self->grid_->isAncestorOf(focused);
        self->reload();
        self->keepFocusInGrid_(focusWasInGrid);
        emit self->photosChanged();
    });
    dialog->open();
}

void EditFindPhotosSection::keepFocusInGrid_(bool focusWasInGrid) {
    // A delete removes the grid's last tile; a keyboard user whose focus was on it stays in the
    // grid (on the new last tile, or the add buttons when none is left) instead of starting over
    // at the top of the window.
    QWidget *focused = window()->focusWidget();
    // Acts only if focus was in the grid and has now been lost, meaning there is no focus widget
    // or the window itself holds it. Focus still on a surviving widget is left alone.
    if (!focusWasInGrid || (focused && focused != window()))
        return;
    const QList<EditFindPhotoTile *> tiles = grid_->tiles();
    // For example, deleting the last of three tiles moves focus to the delete button of the second
    // tile.
    if (!tiles.isEmpty())
        tiles.last()->deleteButton()->setFocus(Qt::TabFocusReason);
    else
        addButtons_.first()->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------- language and theme

void EditFindPhotosSection::retranslate() {
    const AppLocalizations &t = context_->l10n();
    // The count in the title follows photos_ as last loaded.
    title_->setText(t.editFindPhotos(int(photos_.size())));
    addLabel_->setText(t.addPhotos());
    for (QPushButton *b : std::as_const(addButtons_)) {
        // Each button's label is chosen from the type value stored on it.
        const QString label = EditFindPhotoTypes::addLabel(b->property("photoType").toString(), t);
        b->setText(label);
        b->setAccessibleName(t.addPhotos() + QStringLiteral(": ") + label);
    }
    emptyText_->setText(t.desktopDetailNoPhotos());
    grid_->retranslate(t);
}

void EditFindPhotosSection::restyle() {
    const ShellColors &c = context_->colors();
    // The small header bar is drawn in the primary colour with rounded ends.
    bar_->setStyleSheet(QStringLiteral("QFrame{background:%1;border-radius:2px;}").arg(c.primary.name()));
    setLabelIcon(headerIcon_, QStringLiteral("photo_library"), 24, c.primary);
    setTextColor(title_, c.onSurface);
    setLabelIcon(addIcon_, QStringLiteral("add_photo_alternate"), 20, c.primary);
    setTextColor(addLabel_, c.primary);
    for (QPushButton *b : std::as_const(addButtons_)) {
        const QString type = b->property("photoType").toString();
        // One colour per type drives both the icon and the button's stylesheet. In the stylesheet,
        // the text and the focus ring use the contrast-adjusted colour; the border, hover, pressed
        // and disabled states use the raw colour at alphas of 0.5, 0.08, 0.16, 0.2 and 0.38.
        const QColor color = PhotoTypeBadge::colorFor(type);
        // Looks up the button's type in all() to get its icon name.
        for (const EditFindPhotoType &t : EditFindPhotoTypes::all())
            if (t.value == type)
                b->setIcon(IconFont::icon(t.iconName, 18, color));
        // The label and the focus ring in the type's colour, darkened or lightened as far as
        // 4.5:1 on the page needs (orange on white is 2:1).
        b->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %1;color:%2;padding:6px 16px;border-radius:16px;}"
                                        "QPushButton:hover{background-color:%3;}"
                                        "QPushButton:pressed{background-color:%4;}"
                                        "QPushButton:focus{border:2px solid %2;padding:5px 15px;}"
                                        // While an add runs: faded, as Material draws a disabled button.
                                        "QPushButton:disabled{border:1px solid %5;color:%6;padding:6px 16px;}")
                             .arg(rgba(color, 0.5), Contrast::readable(color, c.surface).name(), rgba(color, 0.08),
                                  rgba(color, 0.16),
                                  rgba(color, 0.2), rgba(color, 0.38)));
    }
    setLabelIcon(emptyIcon_, QStringLiteral("photo_library"), 48, c.greyText());
    setTextColor(emptyText_, c.greyText());
    // The placeholder fill follows dark mode, while the icon's grey is the same in both themes.
    const QColor fill = c.dark ? QColor(0x42, 0x42, 0x42) : QColor(0xEE, 0xEE, 0xEE);
    grid_->setPlaceholderColors(fill, QColor(0x9E, 0x9E, 0x9E));
    update();
}
