#include "screens/desktop/find_detail/find_detail_desktop_screen.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrentRun>
#include <cmath>

#include "database/app_database.h"
#include "database/database_provider.h"
#include "database/tables/category.h"
#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/detail_photos_pane.h"
#include "screens/desktop/find_detail/hover_info_card.h"
#include "screens/desktop/find_detail/notes_box.h"
#include "screens/desktop/find_detail/photo_tile.h"
#include "screens/desktop/find_detail/section_header.h"
#include "services/export_service.h"
#include "services/export_worker.h"
#include "services/photo_add_task.h"
#include "utils/errors.h"
#include "utils/icon_font.h"
#include "widgets/desktop/accessible_role.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/dialogs.h"
#include "widgets/desktop/file_dialogs.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/photo_viewer_overlay.h"
#include "widgets/desktop/thumbnail_cache.h"
#include "widgets/desktop/widget_helpers.h"

namespace {
// Material shades of the sections and cards.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kTeal(0x00, 0x96, 0x88);
const QColor kAmber(0xFF, 0xC1, 0x07);
const QColor kGreen(0x4C, 0xAF, 0x50);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kPurple(0x9C, 0x27, 0xB0);
const QColor kBrown(0x79, 0x55, 0x48);
const QColor kIndigo(0x3F, 0x51, 0xB5);
const QColor kDeepOrange(0xFF, 0x57, 0x22);
const QColor kCyan(0x00, 0xBC, 0xD4);
const QColor kDeepPurple(0x67, 0x3A, 0xB7);
const QColor kBlueGrey(0x60, 0x7D, 0x8B);
constexpr int kCardGap = 12 - 2 * HoverInfoCard::kMargin;
constexpr int kMaxNameBytes = 255;


QToolButton *barButton(QWidget *parent, const QString &objectName, const QString &icon, const QColor &color) {
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setIcon(IconFont::icon(icon, 24, color));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setProperty("variant", "icon");  // the theme's round icon button, with its focus ring
    b->setFocusPolicy(Qt::StrongFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void setTip(QWidget *w, const QString &text) {
    w->setToolTip(text);
    w->setAccessibleName(text);
}

// Posted at low priority by a step: it reaches the screen after the window's update request,
// which the step has posted already, so the loads run once the new find is painted.
class LoadEvent : public QEvent {
public:
    explicit LoadEvent(quint64 token) : QEvent(type()), token(token) {}
    static QEvent::Type type() {
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    const quint64 token;
};

void showCard(HoverInfoCard *card, const QString &label, const std::optional<QString> &value) {
    card->setTexts(label, value.value_or(QString()));
    card->setVisible(value.has_value());
}

std::optional<QString> nonEmpty(const std::optional<QString> &text) {
    return text && !text->isEmpty() ? text : std::nullopt;
}

bool plainKey(const QKeyEvent *e) { return (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier; }
}  // namespace

// ---------------------------------------------------------------- rules

QString FindDetailDesktopScreen::formatGpsAccuracy(std::optional<double> centimetres) {
    if (!centimetres)
        return QStringLiteral("-");
    const double v = *centimetres;
    if (v >= 100)
        return QString::number(v / 100.0, 'f', 1) + QStringLiteral(" m");
    return QString::number(static_cast<long long>(std::llround(v))) + QStringLiteral(" cm");
}

QString FindDetailDesktopScreen::gpsSourceText(const QString &source, const AppLocalizations &l10n) {
    const QString lower = source.toLower();
    if (lower == QLatin1String("internal"))
        return l10n.desktopDetailGpsInternal();
    if (lower == QLatin1String("external"))
        return l10n.desktopDetailGpsExternal();
    return source;
}

bool FindDetailDesktopScreen::hasGpsInfo(const Find &f) {
    return (f.gpsSource && !f.gpsSource->isEmpty()) || f.gpsAccuracy.has_value() ||
           (f.gpsSatellites && *f.gpsSatellites >= 1) || f.gpsHdop.has_value();
}

QString FindDetailDesktopScreen::formatCoordinates(double latitude, double longitude) {
    return QString::number(latitude, 'f', 6) + QStringLiteral(", ") + QString::number(longitude, 'f', 6);
}

QString FindDetailDesktopScreen::suggestedExportName(const QString &name, const QString &extension) {
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name) {
        const ushort u = c.unicode();
        safe.append(u < 0x20 || u == 0x7F || kRefused.contains(c) ? QChar(u'_') : c);
    }
    const QString suffix = QStringLiteral(".") + extension;
    const int room = kMaxNameBytes - int(suffix.toUtf8().size());
    // Cut whole code points until the name fits.
    while (!safe.isEmpty() && safe.toUtf8().size() > room) {
        safe.chop(1);
        if (!safe.isEmpty() && safe.back().isHighSurrogate())
            safe.chop(1);
    }
    return safe + suffix;
}

// ---------------------------------------------------------------- construction

FindDetailDesktopScreen::FindDetailDesktopScreen(AppContext *context, const Find &find, const QList<Find> &list,
                                                 int index, QWidget *parent)
    : QWidget(parent), context_(context), list_(list), currentFind_(find),
      currentIndex_(list.isEmpty() ? 0 : std::clamp(index, 0, int(list.size()) - 1)),
      thumbnails_(std::make_unique<ThumbnailCache>(kThumbnailWidth)) {
    setObjectName(QStringLiteral("findDetailScreen"));
    // It holds the focus for its keys when it opens (named after the find), but is no Tab stop.
    setFocusPolicy(Qt::ClickFocus);
    AccessibleRole::set(this, QAccessible::Pane);
    setAutoFillBackground(true);
    editorOpener_ = [this](const Find &f, std::function<void(bool)> done) {
        context_->openFindEditor(f, std::move(done));
    };

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("detailAppBar"));
    buildAppBar_(bar);
    column->addWidget(bar);

    body_ = new QWidget(this);
    body_->setObjectName(QStringLiteral("detailBody"));
    auto *panes = new QHBoxLayout(body_);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(0);
    panes->addWidget(buildInfoColumn_(), 2);
    photosPane_ = new DetailPhotosPane(context_, thumbnails_.get(), body_);
    panes->addWidget(photosPane_, 1);
    column->addWidget(body_, 1);
    connect(photosPane_, &DetailPhotosPane::photoActivated, this, [this](int i) {
        if (i >= 0 && i < photos_.size())
            showPhotoFullscreen(photos_.at(i));
    });
    connect(photosPane_, &DetailPhotosPane::addRequested, this, &FindDetailDesktopScreen::addPhotos);
    photoAdder_ = new PhotoAddTask(context_->databaseProvider(), this);
    connect(photoAdder_, &PhotoAddTask::finished, this, &FindDetailDesktopScreen::photosAddFinished_);

    viewer_ = new PhotoViewerOverlay(body_);
    viewer_->setObjectName(QStringLiteral("detailPhotoViewer"));
    viewer_->setBackdropOpacity(0.95);
    viewer_->setCaption(QString(), QString());
    viewer_->setFindLink(QString());
    viewer_->hide();
    connect(viewer_, &PhotoViewerOverlay::closeRequested, this, &FindDetailDesktopScreen::closePhotoFullscreen);
    connect(viewer_, &PhotoViewerOverlay::previousRequested, this, &FindDetailDesktopScreen::showPreviousPhoto);
    connect(viewer_, &PhotoViewerOverlay::nextRequested, this, &FindDetailDesktopScreen::showNextPhoto);
    body_->installEventFilter(this);

    // Escape, Left and Right reach the screen whichever of its children has the focus; a dialog
    // or a page pushed over it receives its own keys.
    qApp->installEventFilter(this);

    connect(context_, &AppContext::languageChanged, this, &FindDetailDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &FindDetailDesktopScreen::restyle);

    retranslate();
    restyle();
    showFind_();
    photosPane_->setLoading(true);
    startLoads_();
}

FindDetailDesktopScreen::~FindDetailDesktopScreen() = default;

std::shared_ptr<AppDatabase> FindDetailDesktopScreen::database_() { return context_->databaseProvider()->database(); }

void FindDetailDesktopScreen::buildAppBar_(QWidget *bar) {
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(4);
    const QColor ink = context_->colors().onSurface;
    backButton_ = barButton(bar, QStringLiteral("backButton"), QStringLiteral("arrow_back"), ink);
    connect(backButton_, &QToolButton::clicked, this, [this] { close_(false); });
    row->addWidget(backButton_);
    title_ = plainLabel(bar, 22, QFont::Normal);
    title_->setObjectName(QStringLiteral("detailTitle"));
    row->addWidget(title_, 1);
    exportButton_ = barButton(bar, QStringLiteral("exportButton"), QStringLiteral("file_download"), ink);
    editButton_ = barButton(bar, QStringLiteral("editButton"), QStringLiteral("edit"), ink);
    deleteButton_ = barButton(bar, QStringLiteral("deleteButton"), QStringLiteral("delete"), ink);
    connect(exportButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::exportFind);
    connect(editButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::navigateToEdit);
    connect(deleteButton_, &QToolButton::clicked, this, &FindDetailDesktopScreen::confirmDelete);
    row->addWidget(exportButton_);
    row->addWidget(editButton_);
    row->addWidget(deleteButton_);
}

QWidget *FindDetailDesktopScreen::buildInfoColumn_() {
    infoScroll_ = new QScrollArea(body_);
    infoScroll_->setObjectName(QStringLiteral("detailInfoScroll"));
    infoScroll_->setWidgetResizable(true);
    infoScroll_->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(infoScroll_);
    content->setObjectName(QStringLiteral("detailInfoContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(24);

    heading_ = plainLabel(content, 32, QFont::Bold);
    heading_->setObjectName(QStringLiteral("detailHeading"));
    heading_->setWordWrap(true);
    col->addWidget(heading_);

    auto section = [&](const QString &name, SectionHeader *&header, const QString &icon, const QColor &color) {
        auto *w = new QWidget(content);
        w->setObjectName(name);
        auto *l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(16);
        header = new SectionHeader(icon, color, w);
        l->addWidget(header);
        col->addWidget(w);
        return std::pair{w, l};
    };
    FlowLayout *flow = nullptr;
    auto cards = [&](QVBoxLayout *l, QWidget *&box, const QString &name) {
        box = new QWidget(l->parentWidget());
        box->setObjectName(name);
        flow = new FlowLayout(box, kCardGap, kCardGap);
        flow->setContentsMargins(-HoverInfoCard::kMargin, -HoverInfoCard::kMargin, 0, 0);
        l->addWidget(box);
    };
    auto card = [&](QWidget *box, const QColor &accent, const QString &icon) {
        auto *c = new HoverInfoCard(icon, QString(), QString(), accent, box);
        flow->addWidget(c);
        allCards_ << c;
        return c;
    };

    auto [info, infoLayout] = section(QStringLiteral("infoSection"), infoHeader_, QStringLiteral("info"), kBlue);
    Q_UNUSED(info);
    cards(infoLayout, infoCards_, QStringLiteral("infoCards"));
    materialCard_ = card(infoCards_, kBlue, QStringLiteral("category"));
    conditionCard_ = card(infoCards_, kGreen, QStringLiteral("info_outline"));
    depthCard_ = card(infoCards_, kOrange, QStringLiteral("vertical_align_bottom"));
    dateCard_ = card(infoCards_, kPurple, QStringLiteral("calendar_today"));
    localityCard_ = card(infoCards_, kBrown, QStringLiteral("terrain"));
    detectorCard_ = card(infoCards_, kIndigo, QStringLiteral("sensors"));
    categoryCard_ = card(infoCards_, kDeepOrange, QStringLiteral("label"));
    auto [gps, gpsLayout] = section(QStringLiteral("gpsSection"), gpsHeader_, QStringLiteral("satellite_alt"), kTeal);
    gpsSection_ = gps;
    cards(gpsLayout, gpsCards_, QStringLiteral("gpsCards"));
    gpsSourceCard_ = card(gpsCards_, kTeal, QStringLiteral("gps_fixed"));
    gpsAccuracyCard_ = card(gpsCards_, kCyan, QStringLiteral("my_location"));
    satellitesCard_ = card(gpsCards_, kDeepPurple, QStringLiteral("satellite_alt"));
    hdopCard_ = card(gpsCards_, kBlueGrey, QStringLiteral("straighten"));
    auto [notes, notesLayout] = section(QStringLiteral("notesSection"), notesHeader_, QStringLiteral("notes"), kAmber);
    notesSection_ = notes;
    notes_ = new NotesBox(notes);
    notes_->setObjectName(QStringLiteral("detailNotes"));
    notesLayout->addWidget(notes_);
    auto [location, locationLayout] =
        section(QStringLiteral("locationSection"), locationHeader_, QStringLiteral("map"), kGreen);
    Q_UNUSED(location);

    auto *coordsBar = new QFrame(location);
    coordsBar->setObjectName(QStringLiteral("coordinatesBar"));
    auto *coordsRow = new QHBoxLayout(coordsBar);
    coordsRow->setContentsMargins(12, 6, 6, 6);
    coordsRow->addWidget(iconLabel(coordsBar, QStringLiteral("place"), 20, kGreen));
    coordinates_ = new QLabel(coordsBar);
    coordinates_->setObjectName(QStringLiteral("coordinatesText"));
    coordinates_->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(14);
    coordinates_->setFont(mono);
    coordinates_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    coordsRow->addWidget(coordinates_, 1);
    copyButton_ = barButton(coordsBar, QStringLiteral("copyCoordinatesButton"), QStringLiteral("content_copy"), kGreen);
    connect(copyButton_, &QToolButton::clicked, this, [this] {
        const QString text = formatCoordinates(currentFind_.latitude, currentFind_.longitude);
        QGuiApplication::clipboard()->setText(text);
        if (MessageBar *bar = context_->messageBar())
            bar->success(context_->l10n().desktopDetailCopyCoordinates() + QStringLiteral(": ") + text, 2000);
    });
    coordsRow->addWidget(copyButton_);
    locationLayout->addWidget(coordsBar);

    auto *mapCard = new QFrame(location);
    mapCard->setObjectName(QStringLiteral("mapCard"));
    mapCard->setFixedHeight(300);
    auto *mapLayout = new QVBoxLayout(mapCard);
    mapLayout->setContentsMargins(1, 1, 1, 1);
    smallMap_ = new DetailMap(LatLng{currentFind_.latitude, currentFind_.longitude}, context_->tileServices(),
                              context_->detailTileProvider(), QStringLiteral("fullscreen"), 8, mapCard);
    smallMap_->setObjectName(QStringLiteral("smallMap"));
    smallMap_->cornerButton()->setObjectName(QStringLiteral("mapFullscreenButton"));
    setTip(smallMap_->cornerButton(), QStringLiteral("Celá obrazovka"));
    connect(smallMap_, &DetailMap::cornerButtonClicked, this, &FindDetailDesktopScreen::openMapFullscreen);
    mapLayout->addWidget(smallMap_);
    locationLayout->addWidget(mapCard);

    col->addStretch(1);
    infoScroll_->setWidget(content);
    return infoScroll_;
}

// ---------------------------------------------------------------- showing

void FindDetailDesktopScreen::showFind_() {
    title_->setText(currentFind_.name);
    heading_->setText(currentFind_.name);
    setAccessibleName(currentFind_.name);
    fillInfoCards_();
    const bool gps = hasGpsInfo(currentFind_);
    gpsSection_->setVisible(gps);
    if (gps)
        fillGpsCards_();
    const bool hasNotes = currentFind_.notes && !currentFind_.notes->isEmpty();
    notesSection_->setVisible(hasNotes);
    notes_->setText(hasNotes ? *currentFind_.notes : QString());
    coordinates_->setText(formatCoordinates(currentFind_.latitude, currentFind_.longitude));
    smallMap_->setLocation(LatLng{currentFind_.latitude, currentFind_.longitude});
    updateArea_();
}

void FindDetailDesktopScreen::fillInfoCards_() {
    const AppLocalizations &t = context_->l10n();
    const Find &f = currentFind_;
    showCard(materialCard_, t.desktopDetailMaterial(), f.material);
    showCard(conditionCard_, t.desktopDetailCondition(), f.condition);
    showCard(depthCard_, t.desktopDetailDepth(),
             f.depth ? std::optional(QString::number(*f.depth) + QStringLiteral(" cm")) : std::nullopt);
    showCard(dateCard_, t.desktopDetailDate(), f.discoveryDate.toString(QStringLiteral("dd.MM.yyyy")));
    showCard(localityCard_, t.desktopDetailLocality(), nonEmpty(f.localityType));
    showCard(detectorCard_, t.desktopDetailDetector(), nonEmpty(f.detectorType));
    showCard(categoryCard_, t.desktopDetailCategory(), categoryName_);
}

void FindDetailDesktopScreen::fillGpsCards_() {
    const AppLocalizations &t = context_->l10n();
    const Find &f = currentFind_;
    const std::optional<QString> source = nonEmpty(f.gpsSource);
    showCard(gpsSourceCard_, t.desktopDetailGpsSource(),
             source ? std::optional(gpsSourceText(*source, t)) : std::nullopt);
    showCard(gpsAccuracyCard_, t.desktopDetailGpsAccuracy(),
             f.gpsAccuracy ? std::optional(formatGpsAccuracy(f.gpsAccuracy)) : std::nullopt);
    showCard(satellitesCard_, t.desktopDetailGpsSatellites(),
             f.gpsSatellites && *f.gpsSatellites > 0 ? std::optional(QString::number(*f.gpsSatellites))
                                                      : std::nullopt);
    showCard(hdopCard_, t.desktopDetailGpsHdop(),
             f.gpsHdop ? std::optional(QString::number(*f.gpsHdop, 'f', 2)) : std::nullopt);
}

void FindDetailDesktopScreen::updateArea_() {
    smallMap_->setArea(prospection_);
    if (fullMap_)
        fullMap_->setArea(prospection_);
}

void FindDetailDesktopScreen::retranslate() {
    const AppLocalizations &t = context_->l10n();
    setTip(backButton_, backButtonText(context_->languageCode()));
    setTip(exportButton_, t.desktopDetailExport());
    setTip(editButton_, t.desktopDetailEdit());
    setTip(deleteButton_, t.desktopDetailDelete());
    setTip(copyButton_, t.desktopDetailCopyCoordinates());
    infoHeader_->setTitle(t.desktopDetailBasicInfo());
    gpsHeader_->setTitle(t.desktopDetailGpsInfo());
    notesHeader_->setTitle(t.desktopDetailNotes());
    locationHeader_->setTitle(t.desktopDetailLocation());
    infoScroll_->setAccessibleName(t.desktopDetailBasicInfo());
    smallMap_->view()->setAccessibleName(t.desktopDetailLocation());
    viewer_->setTexts(t.desktopDetailPhotoClose(), t.desktopDetailPhotoPrevious(), t.desktopDetailPhotoNext());
    photosPane_->retranslate();
    fillInfoCards_();
    if (hasGpsInfo(currentFind_))
        fillGpsCards_();
}

void FindDetailDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c.surface);
    setPalette(pal);
    const QColor ink = c.onSurface;
    backButton_->setIcon(IconFont::icon(QStringLiteral("arrow_back"), 24, ink));
    exportButton_->setIcon(IconFont::icon(QStringLiteral("file_download"), 24, ink));
    editButton_->setIcon(IconFont::icon(QStringLiteral("edit"), 24, ink));
    deleteButton_->setIcon(IconFont::icon(QStringLiteral("delete"), 24, ink));
    const QString border = c.sectionBorder().name();
    findChild<QFrame *>(QStringLiteral("coordinatesBar"))
        ->setStyleSheet(QStringLiteral("#coordinatesBar{background:%1;border:1px solid %2;border-radius:8px;}")
                            .arg(withAlpha(kGreen, 0.08).name(QColor::HexArgb), border));
    findChild<QFrame *>(QStringLiteral("mapCard"))
        ->setStyleSheet(QStringLiteral("#mapCard{border:1px solid %1;border-radius:12px;}").arg(border));
    notes_->setTextColor(c.onSurface);
    FocusRing::attach(this, c.primary, 0);
    FocusRing::attach(infoScroll_, c.primary, 0);
    // The map's ground may be light or dark whatever the theme: the ring has a halo.
    FocusRing::attach(smallMap_->view(), c.primary, 12, nullptr, c.dark ? QColor(Qt::black) : QColor(Qt::white));
    photosPane_->restyle();
    for (HoverInfoCard *card : std::as_const(allCards_))
        card->setDark(c.dark);
}

void FindDetailDesktopScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    layoutOverlays_();
}

void FindDetailDesktopScreen::layoutOverlays_() {
    viewer_->setGeometry(body_->rect());
    if (fullMapOverlay_)
        fullMapOverlay_->setGeometry(body_->rect());
}

// ---------------------------------------------------------------- loads

void FindDetailDesktopScreen::startLoads_() {
    // After the frame that shows the new find: the loads then never delay the step's repaint.
    QCoreApplication::postEvent(this, new LoadEvent(++step_), Qt::LowEventPriority);
}

bool FindDetailDesktopScreen::event(QEvent *event) {
    if (event->type() == LoadEvent::type()) {
        const quint64 token = static_cast<LoadEvent *>(event)->token;
        try {
            loadPhotos_(token);
            loadCategoryName_(token);
            loadProspection_(token);
        } catch (const std::exception &e) {
            qWarning("detail loads: %s", e.what());
        }
        return true;
    }
    return QWidget::event(event);
}

void FindDetailDesktopScreen::loadPhotos_(quint64 token) {
    if (token != step_)
        return;
    const qint64 id = currentFind_.id;
    loadingPhotos_ = true;
    try {
        QList<Photo> photos = database_()->getPhotosForFind(id);
        if (token != step_ || id != currentFind_.id)
            return;
        photos_ = std::move(photos);
    } catch (const std::exception &e) {
        qWarning("photos of find %lld: %s", static_cast<long long>(id), e.what());
    }
    loadingPhotos_ = false;
    photosPane_->setPhotos(photos_);
    photosPane_->setLoading(false);
    if (fullscreenPhoto_) {
        // The open photo is gone (deleted in the editor): the viewer closes.
        auto it = std::find_if(photos_.cbegin(), photos_.cend(),
                               [&](const Photo &p) { return p.id == fullscreenPhoto_->id; });
        if (it == photos_.cend())
            closePhotoFullscreen();
        else
            viewer_->setStepButtonsVisible(photos_.size() > 1);
    }
    emit photosLoaded();
}

void FindDetailDesktopScreen::loadCategoryName_(quint64 token) {
    if (token != step_)
        return;
    const Find find = currentFind_;
    try {
        std::optional<QString> name;
        if (find.categoryId) {
            if (auto category = database_()->getCategoryById(*find.categoryId)) {
                name = category->name;
                if (category->parentId) {
                    if (auto parent = database_()->getCategoryById(*category->parentId))
                        name = parent->name + QStringLiteral(" \u203A ") + category->name;
                }
            }
        }
        if (token != step_ || find.id != currentFind_.id)
            return;
        if (name != categoryName_) {
            categoryName_ = name;
            fillInfoCards_();
        }
    } catch (const std::exception &e) {
        qWarning("category of find %lld: %s", static_cast<long long>(find.id), e.what());
    }
    emit categoryLoaded();
}

void FindDetailDesktopScreen::loadProspection_(quint64 token) {
    if (token != step_)
        return;
    const Find find = currentFind_;
    try {
        std::optional<Prospection> area;
        if (find.prospectionId)
            area = database_()->getProspectionById(*find.prospectionId);
        if (token != step_ || find.id != currentFind_.id)
            return;
        prospection_ = area;
        updateArea_();
    } catch (const std::exception &e) {
        qWarning("prospection of find %lld: %s", static_cast<long long>(find.id), e.what());
    }
    emit prospectionLoaded();
}

// ---------------------------------------------------------------- stepping and keys

bool FindDetailDesktopScreen::hasPreviousFind() const { return !list_.isEmpty() && currentIndex_ > 0; }
bool FindDetailDesktopScreen::hasNextFind() const {
    return !list_.isEmpty() && currentIndex_ < list_.size() - 1;
}

void FindDetailDesktopScreen::navigateToFind(int index) {
    if (index < 0 || index >= list_.size())
        return;
    currentIndex_ = index;
    currentFind_ = list_.at(index);
    // Nothing of the previous find stays on screen while the new one loads.
    fullscreenPhoto_.reset();
    viewer_->closeViewer();
    loadingPhotos_ = true;
    photos_.clear();
    categoryName_.reset();
    prospection_.reset();
    closeMapFullscreen();
    photosPane_->clearForNextFind();
    showFind_();
    startLoads_();
    centerMapOnFind_();
}

void FindDetailDesktopScreen::centerMapOnFind_() {
    QPointer<FindDetailDesktopScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->smallMap_->centreOnLocation();
    });
}

bool FindDetailDesktopScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == body_ && event->type() == QEvent::Resize) {
        layoutOverlays_();
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !isVisible() || (w != this && !isAncestorOf(w)))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!plainKey(key))
        return false;
    try {
        return handleKey_(key->key());
    } catch (const std::exception &e) {
        qWarning("detail key: %s", e.what());
        return true;
    }
}

bool FindDetailDesktopScreen::handleKey_(int key) {
    switch (key) {
    case Qt::Key_Escape:
        if (mapFullscreen_)
            closeMapFullscreen();
        else if (fullscreenPhoto_)
            closePhotoFullscreen();
        else
            close_(false);
        return true;
    case Qt::Key_Left:
        if (fullscreenPhoto_)
            showPreviousPhoto();
        else if (hasPreviousFind())
            navigateToFind(currentIndex_ - 1);
        return true;
    case Qt::Key_Right:
        if (fullscreenPhoto_)
            showNextPhoto();
        else if (hasNextFind())
            navigateToFind(currentIndex_ + 1);
        return true;
    default:
        return false;
    }
}

void FindDetailDesktopScreen::close_(bool result) {
    if (PageStack *stack = context_->pageStack())
        stack->popPage(this, result);
}

// ---------------------------------------------------------------- viewer and full-screen map

void FindDetailDesktopScreen::showPhotoFullscreen(const Photo &photo) {
    fullscreenPhoto_ = photo;
    showViewerPhoto_();
}

void FindDetailDesktopScreen::showViewerPhoto_() {
    viewer_->setStepButtonsVisible(photos_.size() > 1);
    layoutOverlays_();
    const QString path = fullscreenPhoto_->localPath;
    viewer_->showPhoto(path, thumbnails_->lookup(path).image);
    if (fullMapOverlay_ && mapFullscreen_)
        fullMapOverlay_->raise();
}

void FindDetailDesktopScreen::closePhotoFullscreen() {
    if (!fullscreenPhoto_)
        return;
    const qint64 closed = fullscreenPhoto_->id;
    fullscreenPhoto_.reset();
    viewer_->closeViewer();
    // The focus goes back to the photo's tile, so the keyboard user is where they were.
    const QList<PhotoTile *> tiles = photosPane_->tiles();
    for (int i = 0; i < photos_.size() && i < tiles.size(); ++i) {
        if (photos_.at(i).id == closed) {
            tiles.at(i)->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void FindDetailDesktopScreen::showNextPhoto() {
    if (!fullscreenPhoto_)
        return;
    for (int i = 0; i + 1 < photos_.size(); ++i) {
        if (photos_.at(i).id == fullscreenPhoto_->id) {
            fullscreenPhoto_ = photos_.at(i + 1);
            showViewerPhoto_();
            return;
        }
    }
}

void FindDetailDesktopScreen::showPreviousPhoto() {
    if (!fullscreenPhoto_)
        return;
    for (int i = 1; i < photos_.size(); ++i) {
        if (photos_.at(i).id == fullscreenPhoto_->id) {
            fullscreenPhoto_ = photos_.at(i - 1);
            showViewerPhoto_();
            return;
        }
    }
}

void FindDetailDesktopScreen::openMapFullscreen() {
    const LatLng here{currentFind_.latitude, currentFind_.longitude};
    if (!fullMapOverlay_) {
        fullMapOverlay_ = new QWidget(body_);
        fullMapOverlay_->setObjectName(QStringLiteral("fullscreenMapOverlay"));
        fullMapOverlay_->setAutoFillBackground(true);
        QPalette pal = fullMapOverlay_->palette();
        pal.setColor(QPalette::Window, Qt::black);
        fullMapOverlay_->setPalette(pal);
        auto *l = new QVBoxLayout(fullMapOverlay_);
        l->setContentsMargins(0, 0, 0, 0);
        fullMap_ = new DetailMap(here, context_->tileServices(), context_->detailTileProvider(),
                                 QStringLiteral("fullscreen_exit"), 16, fullMapOverlay_);
        fullMap_->setObjectName(QStringLiteral("fullscreenMap"));
        fullMap_->cornerButton()->setObjectName(QStringLiteral("mapCloseButton"));
        setTip(fullMap_->cornerButton(), QStringLiteral("Zavřít mapu"));
        connect(fullMap_, &DetailMap::cornerButtonClicked, this, &FindDetailDesktopScreen::closeMapFullscreen);
        l->addWidget(fullMap_);
    }
    mapFullscreen_ = true;
    fullMap_->setLocation(here);
    fullMap_->setArea(prospection_);
    layoutOverlays_();
    fullMapOverlay_->show();
    fullMapOverlay_->raise();
    fullMap_->centreOnLocation();
    fullMap_->cornerButton()->setFocus(Qt::OtherFocusReason);
}

void FindDetailDesktopScreen::closeMapFullscreen() {
    if (!mapFullscreen_)
        return;
    mapFullscreen_ = false;
    if (fullMapOverlay_)
        fullMapOverlay_->hide();
    smallMap_->cornerButton()->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- delete
