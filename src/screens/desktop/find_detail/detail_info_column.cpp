/*
 * Builds the detail's left column once, in the constructor: a heading, then four sections
 * (information, GPS, notes, location). The information and GPS sections hold HoverInfoCards in
 * flow layouts. Later calls change only contents. showFind stores the find and category name,
 * refills the texts, and hides each card, the GPS section and the notes section when its value is
 * missing. setCategoryName and retranslate refill from those stored copies, and restyle applies
 * the theme's colours and focus rings.
 */
#include "screens/desktop/find_detail/detail_info_column.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "map/map_view.h"
#include "screens/desktop/find_detail/detail_map.h"
#include "screens/desktop/find_detail/find_detail_rules.h"
#include "screens/desktop/find_detail/hover_info_card.h"
#include "screens/desktop/find_detail/notes_box.h"
#include "screens/desktop/find_detail/section_header.h"
#include "utils/icon_font.h"
#include "utils/type_scale.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/focus_ring.h"
#include "widgets/desktop/label_helpers.h"
#include "widgets/desktop/message_bar.h"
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
// Flow spacing is 12 less twice HoverInfoCard::kMargin, the margin two neighbouring cards put
// between them. With a kMargin of 4 it would be 12 - 8 = 4.
constexpr int kCardGap = 12 - 2 * HoverInfoCard::kMargin;

// A missing value hides the card and sets its value text to an empty string.
void showCard(HoverInfoCard *card, const QString &label, const std::optional<QString> &value) {
    card->setTexts(label, value.value_or(QString()));
    card->setVisible(value.has_value());
}

// Turns an empty string into nullopt, so its card hides for both a null and an empty text.
std::optional<QString> nonEmpty(const std::optional<QString> &text) {
    return text && !text->isEmpty() ? text : std::nullopt;
}
}  // namespace

DetailInfoColumn::DetailInfoColumn(AppContext *context, const Find &find, QWidget *parent)
    : QScrollArea(parent), context_(context), find_(find) {
    setObjectName(QStringLiteral("detailInfoScroll"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("detailInfoContent"));
    auto *col = new QVBoxLayout(content);
    col->setContentsMargins(24, 24, 24, 24);
    col->setSpacing(24);

    // The heading starts empty and gets its text from showFind.
    heading_ = plainLabel(content, 32, QFont::Bold);
    heading_->setObjectName(QStringLiteral("detailHeading"));
    heading_->setWordWrap(true);
    col->addWidget(heading_);

    // The header pointer is written through the reference parameter, so each call sets one of the
    // header members. The returned pair gives the section widget and its layout.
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
    // The cards lambda sets flow and the card lambda adds to whichever flow was set last. So each
    // group of card calls must come right after its own cards call.
    FlowLayout *flow = nullptr;
    auto cards = [&](QVBoxLayout *l, QWidget *&box, const QString &name) {
        box = new QWidget(l->parentWidget());
        box->setObjectName(name);
        flow = new FlowLayout(box, kCardGap, kCardGap);
        // Negative left and top margins cancel the outer margin of the first row and column of
        // cards.
        flow->setContentsMargins(-HoverInfoCard::kMargin, -HoverInfoCard::kMargin, 0, 0);
        l->addWidget(box);
    };
    auto card = [&](QWidget *box, const QColor &accent, const QString &icon) {
        auto *c = new HoverInfoCard(icon, QString(), QString(), accent, box);
        flow->addWidget(c);
        // Kept so restyle can reach every card in one loop.
        allCards_ << c;
        return c;
    };

    auto [info, infoLayout] = section(QStringLiteral("infoSection"), infoHeader_, QStringLiteral("info"), kBlue);
    Q_UNUSED(info);
    QWidget *infoCards = nullptr;
    cards(infoLayout, infoCards, QStringLiteral("infoCards"));
    // The order of these calls is the order the cards flow in.
    materialCard_ = card(infoCards, kBlue, QStringLiteral("category"));
    conditionCard_ = card(infoCards, kGreen, QStringLiteral("info_outline"));
    depthCard_ = card(infoCards, kOrange, QStringLiteral("vertical_align_bottom"));
    dateCard_ = card(infoCards, kPurple, QStringLiteral("calendar_today"));
    localityCard_ = card(infoCards, kBrown, QStringLiteral("terrain"));
    detectorCard_ = card(infoCards, kIndigo, QStringLiteral("sensors"));
    categoryCard_ = card(infoCards, kDeepOrange, QStringLiteral("label"));
    auto [gps, gpsLayout] = section(QStringLiteral("gpsSection"), gpsHeader_, QStringLiteral("satellite_alt"), kTeal);
    // Kept so showFind can hide the whole GPS section.
    gpsSection_ = gps;
    QWidget *gpsCards = nullptr;
    cards(gpsLayout, gpsCards, QStringLiteral("gpsCards"));
    gpsSourceCard_ = card(gpsCards, kTeal, QStringLiteral("gps_fixed"));
    gpsAccuracyCard_ = card(gpsCards, kCyan, QStringLiteral("my_location"));
    satellitesCard_ = card(gpsCards, kDeepPurple, QStringLiteral("satellite_alt"));
    hdopCard_ = card(gpsCards, kBlueGrey, QStringLiteral("straighten"));
    auto [notes, notesLayout] = section(QStringLiteral("notesSection"), notesHeader_, QStringLiteral("notes"), kAmber);
    notesSection_ = notes;
    notes_ = new NotesBox(notes);
    notes_->setObjectName(QStringLiteral("detailNotes"));
    notesLayout->addWidget(notes_);
    auto [location, locationLayout] =
        section(QStringLiteral("locationSection"), locationHeader_, QStringLiteral("map"), kGreen);
    Q_UNUSED(location);

    // restyle finds this bar by its object name, so the name must stay in step with restyle.
    auto *coordsBar = new QFrame(location);
    coordsBar->setObjectName(QStringLiteral("coordinatesBar"));
    auto *coordsRow = new QHBoxLayout(coordsBar);
    coordsRow->setContentsMargins(12, 6, 6, 6);
    coordsRow->addWidget(iconLabel(coordsBar, QStringLiteral("place"), 20, kGreen));
    coordinates_ = new QLabel(coordsBar);
    coordinates_->setObjectName(QStringLiteral("coordinatesText"));
    // Plain text, so coordinate strings are never read as markup.
    coordinates_->setTextFormat(Qt::PlainText);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSizeF(TypeScale::points(14));
    coordinates_->setFont(mono);
    coordinates_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    coordsRow->addWidget(coordinates_, 1);
    copyButton_ = iconToolButton(coordsBar, QStringLiteral("copyCoordinatesButton"), 24);
    copyButton_->setIcon(IconFont::icon(QStringLiteral("content_copy"), 24, kGreen));
    copyButton_->setAutoRaise(true);
    // Formats find_ at click time, so the copy follows the find most recently passed to showFind.
    connect(copyButton_, &QToolButton::clicked, this, [this] {
        const QString text = FindDetailRules::formatCoordinates(find_.latitude, find_.longitude);
        QGuiApplication::clipboard()->setText(text);
        if (MessageBar *bar = context_->messageBar())
            bar->success(context_->l10n().desktopDetailCopyCoordinates() + QStringLiteral(": ") + text, 2000);
    });
    coordsRow->addWidget(copyButton_);
    locationLayout->addWidget(coordsBar);

    // Also found by object name in restyle.
    auto *mapCard = new QFrame(location);
    mapCard->setObjectName(QStringLiteral("mapCard"));
    mapCard->setFixedHeight(300);
    auto *mapLayout = new QVBoxLayout(mapCard);
    mapLayout->setContentsMargins(1, 1, 1, 1);
    // Starts at the constructor's find, with the fullscreen icon and a corner margin of 8 for its
    // button.
    smallMap_ = new DetailMap(LatLng{find.latitude, find.longitude}, context_->tileServices(),
                              context_->detailTileProvider(), QStringLiteral("fullscreen"), 8, mapCard);
    smallMap_->setObjectName(QStringLiteral("smallMap"));
    smallMap_->cornerButton()->setObjectName(QStringLiteral("mapFullscreenButton"));
    mapLayout->addWidget(smallMap_);
    locationLayout->addWidget(mapCard);

    // The trailing stretch keeps the sections at the top when the column is taller than its
    // content.
    col->addStretch(1);
    // Set after the content is built. With widgetResizable, the content follows the viewport's
    // width.
    setWidget(content);
}

void DetailInfoColumn::showFind(const Find &find, const std::optional<QString> &categoryName) {
    find_ = find;
    categoryName_ = categoryName;
    heading_->setText(find.name);
    fillInfoCards_();
    // GPS cards are refilled only when the section shows; a hidden section keeps its old texts.
    const bool gps = FindDetailRules::hasGpsInfo(find);
    gpsSection_->setVisible(gps);
    if (gps)
        fillGpsCards_();
    // Absent or empty notes hide the section and clear the box.
    const bool hasNotes = find.notes && !find.notes->isEmpty();
    notesSection_->setVisible(hasNotes);
    notes_->setText(hasNotes ? *find.notes : QString());
    coordinates_->setText(FindDetailRules::formatCoordinates(find.latitude, find.longitude));
    smallMap_->setLocation(LatLng{find.latitude, find.longitude});
}

// Refills every information card from the stored find, not only the category card.
void DetailInfoColumn::setCategoryName(const std::optional<QString> &name) {
    categoryName_ = name;
    fillInfoCards_();
}

void DetailInfoColumn::fillInfoCards_() {
    const AppLocalizations &t = context_->l10n();
    const Find &f = find_;
    showCard(materialCard_, t.desktopDetailMaterial(), f.material);
    showCard(conditionCard_, t.desktopDetailCondition(), f.condition);
    showCard(depthCard_, t.desktopDetailDepth(), FindDetailRules::depthText(f.depth));
    showCard(dateCard_, t.desktopDetailDate(), FindDetailRules::dateText(f.discoveryDate));
    showCard(localityCard_, t.desktopDetailLocality(), nonEmpty(f.localityType));
    showCard(detectorCard_, t.desktopDetailDetector(), nonEmpty(f.detectorType));
    showCard(categoryCard_, t.desktopDetailCategory(), categoryName_);
}

// An empty or missing source hides its card; a source that is present is shown as gpsSourceText's
// localised wording.
void DetailInfoColumn::fillGpsCards_() {
    const AppLocalizations &t = context_->l10n();
    const Find &f = find_;
    const std::optional<QString> source = nonEmpty(f.gpsSource);
    showCard(gpsSourceCard_, t.desktopDetailGpsSource(),
             source ? std::optional(FindDetailRules::gpsSourceText(*source, t)) : std::nullopt);
    showCard(gpsAccuracyCard_, t.desktopDetailGpsAccuracy(),
             f.gpsAccuracy ? std::optional(FindDetailRules::formatGpsAccuracy(f.gpsAccuracy)) : std::nullopt);
    showCard(satellitesCard_, t.desktopDetailGpsSatellites(), FindDetailRules::satellitesText(f.gpsSatellites));
    showCard(hdopCard_, t.desktopDetailGpsHdop(), FindDetailRules::hdopText(f.gpsHdop));
}

// Refills the cards too, because their labels, and some of their values, come from the
// localisations.
void DetailInfoColumn::retranslate() {
    const AppLocalizations &t = context_->l10n();
    copyButton_->setToolTip(t.desktopDetailCopyCoordinates());
    copyButton_->setAccessibleName(t.desktopDetailCopyCoordinates());
    infoHeader_->setTitle(t.desktopDetailBasicInfo());
    gpsHeader_->setTitle(t.desktopDetailGpsInfo());
    notesHeader_->setTitle(t.desktopDetailNotes());
    locationHeader_->setTitle(t.desktopDetailLocation());
    setAccessibleName(t.desktopDetailBasicInfo());
    smallMap_->view()->setAccessibleName(t.desktopDetailLocation());
    smallMap_->cornerButton()->setToolTip(t.desktopDetailMapFullScreen());
    smallMap_->cornerButton()->setAccessibleName(t.desktopDetailMapFullScreen());
    fillInfoCards_();
    // As in showFind, GPS cards are filled only when the find has GPS data.
    if (FindDetailRules::hasGpsInfo(find_))
        fillGpsCards_();
}

// Depends on the object names coordinatesBar and mapCard set in the constructor.
void DetailInfoColumn::restyle() {
    const ShellColors &c = context_->colors();
    const QString border = c.sectionBorder().name();
    findChild<QFrame *>(QStringLiteral("coordinatesBar"))
        ->setStyleSheet(QStringLiteral("#coordinatesBar{background:%1;border:1px solid %2;border-radius:8px;}")
                            .arg(withAlpha(kGreen, 0.08).name(QColor::HexArgb), border));
    findChild<QFrame *>(QStringLiteral("mapCard"))
        ->setStyleSheet(QStringLiteral("#mapCard{border:1px solid %1;border-radius:12px;}").arg(border));
    notes_->setTextColor(c.onSurface);
    // Ring on the scroll area itself, with square corners.
    FocusRing::attach(this, c.primary, 0);
    // The map's ground may be light or dark whatever the theme: the ring has a halo.
    FocusRing::attach(smallMap_->view(), c.primary, 12, nullptr, c.dark ? QColor(Qt::black) : QColor(Qt::white));
    // Each card in allCards_ follows the theme's dark flag.
    for (HoverInfoCard *card : std::as_const(allCards_))
        card->setDark(c.dark);
}
