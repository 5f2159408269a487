/*
 * Builds the settings page: a header and four cards for interface language, theme mode, colour
 * theme and program facts, plus the painted flag, option-row and colour-swatch widgets those cards
 * hold. A click on an option goes straight to the locale or theme provider. The page never marks
 * an option on its own; it waits for the providers' changed signals and rereads their state in
 * refresh. retranslate and restyle rewrite every text and colour from the app context. Several
 * lists are filled in table order and later read by index against the same tables, so the tables
 * and the loops must stay in step.
 */
#include "screens/desktop/settings_desktop_screen.h"

#include "widgets/desktop/label_helpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include "l10n/app_localizations.h"
#include "providers/locale_provider.h"
#include "providers/theme_provider.h"
#include "widgets/desktop/app_context.h"
#include "widgets/desktop/card_frame.h"
#include "widgets/desktop/flow_layout.h"
#include "widgets/desktop/message_bar.h"
#include "widgets/desktop/shell_icons.h"

namespace {

// One language row: the code is compared with the locale provider's value and handed to
// LanguageFlag, and the name becomes the row's title, which retranslate never changes.
struct LanguageInfo {
    const char *code;
    const char *name;  // UTF-8, in its own language
};
// The order here is the order of the rows and of the parallel lists languageOptions_ and
// languageCodes_.
const LanguageInfo kLanguages[] = {
    {"cs", "Čeština"}, {"en", "English"}, {"de", "Deutsch"},
    {"fr", "Français"}, {"pl", "Polski"}, {"uk", "Українська"},
};

// Pairs a theme mode with its object-name key and its icon name. title and subtitle are
// member-function pointers that retranslate calls on the current AppLocalizations.
struct ModeInfo {
    ThemeMode mode;
    const char *key;
    const char *icon;
    QString (AppLocalizations::*title)() const;
    QString (AppLocalizations::*subtitle)() const;
};
// Entry i belongs to modeOptions_[i] and is the argument of pickMode_, so the constructor's
// three-row loop relies on this table having three entries.
const ModeInfo kModes[] = {
    {ThemeMode::System, "system", "brightness_auto", &AppLocalizations::settingsThemeSystem,
     &AppLocalizations::settingsThemeSystemSubtitle},
    {ThemeMode::Light, "light", "light_mode", &AppLocalizations::settingsThemeLight,
     &AppLocalizations::settingsThemeLightSubtitle},
    {ThemeMode::Dark, "dark", "dark_mode", &AppLocalizations::settingsThemeDark,
     &AppLocalizations::settingsThemeDarkSubtitle},
};

// A colour theme: the name sent to the theme provider and compared with its selected theme, the
// swatch colour, and the getter for its tooltip.
struct ColorInfo {
    const char *name;
    QRgb rgb;
    QString (AppLocalizations::*tooltip)() const;
};
// circles_ is filled in this order, and retranslate reads the tooltips by the same index.
const ColorInfo kColors[] = {
    {"blue", 0x2196F3, &AppLocalizations::settingsColorBlue},
    {"green", 0x4CAF50, &AppLocalizations::settingsColorGreen},
    {"purple", 0x673AB7, &AppLocalizations::settingsColorPurple},
    {"amber", 0xFFC107, &AppLocalizations::settingsColorAmber},
    {"teal", 0x009688, &AppLocalizations::settingsColorTeal},
    {"red", 0xF44336, &AppLocalizations::settingsColorRed},
};

// Option tints: Material blue for languages, purple for theme modes (shades 50 / 900).
QColor tintStrong(SettingsOption::Tint t) { return t == SettingsOption::Tint::Blue ? QColor(0x21, 0x96, 0xF3) : QColor(0x9C, 0x27, 0xB0); }
// The dark fills carry alpha 110 of 255 so the card behind shows through; the light fills are
// opaque.
QColor tintFill(SettingsOption::Tint t, bool dark) {
    if (t == SettingsOption::Tint::Blue)
        return dark ? QColor(0x0D, 0x47, 0xA1, 110) : QColor(0xE3, 0xF2, 0xFD);
    return dark ? QColor(0x4A, 0x14, 0x8C, 110) : QColor(0xF3, 0xE5, 0xF5);
}

// Splits r into equal stripes, one per colour, running left to right when vertical and top to
// bottom otherwise. For three vertical stripes in a 36-wide rect, the stripes start at x 0, 12 and
// 24, each 12 wide, and the first two are widened to 12.5. An empty list paints nothing.
void fillStripes(QPainter &p, const QRectF &r, const QList<QColor> &colors, bool vertical) {
    const int n = int(colors.size());
    for (int i = 0; i < n; ++i) {
        QRectF s = vertical ? QRectF(r.x() + r.width() * i / n, r.y(), r.width() / n, r.height())
                            : QRectF(r.x(), r.y() + r.height() * i / n, r.width(), r.height() / n);
        // Overlap by a hair so no seam shows between stripes.
        if (i + 1 < n)
            s = vertical ? s.adjusted(0, 0, 0.5, 0) : s.adjusted(0, 0, 0, 0.5);
        p.fillRect(s, colors[i]);
    }
}

}  // namespace

// The fixed size gives every language row a leading widget of the same width, so the titles line
// up.
LanguageFlag::LanguageFlag(const QString &code, QWidget *parent) : QWidget(parent), code_(code) {
    setFixedSize(36, 24);
}

// Saves and restores the painter so the clip, pen and antialiasing set here do not leak to the
// caller; the at lambda maps fractions of the rectangle to points.
void LanguageFlag::paintFlag(QPainter &p, const QString &code, const QRectF &r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width();
    const double h = r.height();
    auto at = [&](double fx, double fy) { return QPointF(r.x() + fx * w, r.y() + fy * h); };
    // These two codes clip to a radius-4 rounded rect and draw no border.
    if (code == QLatin1String("cs") || code == QLatin1String("en")) {
        QPainterPath clip;
        clip.addRoundedRect(r, 4, 4);
        p.setClipPath(clip);
        if (code == QLatin1String("cs")) {
            p.fillRect(QRectF(r.x(), r.y(), w, h / 2), QColor(0xFF, 0xFF, 0xFF));
            p.fillRect(QRectF(r.x(), r.y() + h / 2, w, h / 2), QColor(0xD7, 0x14, 0x1A));
            // A triangle from both left corners to 45 % of the width at half height, filled over
            // the two halves.
            QPainterPath tri;
            tri.moveTo(at(0, 0));
            tri.lineTo(at(0, 1));
            tri.lineTo(at(0.45, 0.5));
            tri.closeSubpath();
            p.fillPath(tri, QColor(0x11, 0x45, 0x7E));
        } else {
            const QColor red(0xC8, 0x10, 0x2E);
            p.fillRect(r, QColor(0x01, 0x21, 0x69));
            // Each diagonal is drawn wide in white first and then at half that width in red on
            // top, so a white edge remains. The cross below keeps the same order: white first,
            // then a narrower red.
            p.setPen(QPen(Qt::white, h * 0.15));
            p.drawLine(at(0, 0), at(1, 1));
            p.drawLine(at(0, 1), at(1, 0));
            p.setPen(QPen(red, h * 0.07));
            p.drawLine(at(0, 0), at(1, 1));
            p.drawLine(at(0, 1), at(1, 0));
            p.fillRect(QRectF(at(0.40, 0), at(0.60, 1)), Qt::white);
            p.fillRect(QRectF(at(0, 0.35), at(1, 0.65)), Qt::white);
            p.fillRect(QRectF(at(0.43, 0), at(0.57, 1)), red);
            p.fillRect(QRectF(at(0, 0.40), at(1, 0.60)), red);
        }
        // restore also removes the clip path before the early return.
        p.restore();
        return;
    }
    // Striped flags: stripes clipped to radius 3.5 inside a 0.5 hairline border.
    QPainterPath clip;
    clip.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    p.setClipPath(clip);
    // A code not matched here sets the clip but fills nothing, so only the faint border below is
    // painted.
    if (code == QLatin1String("de"))
        fillStripes(p, r, {QColor(0, 0, 0), QColor(0xDD, 0, 0), QColor(0xFF, 0xCC, 0)}, false);
    else if (code == QLatin1String("fr"))
        fillStripes(p, r, {QColor(0, 0x23, 0x95), QColor(0xFF, 0xFF, 0xFF), QColor(0xED, 0x29, 0x39)}, true);
    else if (code == QLatin1String("pl"))
        fillStripes(p, r, {QColor(0xFF, 0xFF, 0xFF), QColor(0xDC, 0x14, 0x3C)}, false);
    else if (code == QLatin1String("uk"))
        fillStripes(p, r, {QColor(0, 0x57, 0xB8), QColor(0xFF, 0xD7, 0)}, false);
    // Clipping is turned off so the border's stroke, which straddles the edge, is not cut.
    p.setClipping(false);
    QColor border(0x9E, 0x9E, 0x9E);
    border.setAlphaF(0.3);
    p.setPen(QPen(border, 0.5));
    p.setBrush(Qt::NoBrush);
    // Inset by half the 0.5 pen width so the hairline stays within r.
    p.drawRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
    p.restore();
}

void LanguageFlag::paintEvent(QPaintEvent *) {
    QPainter p(this);
    paintFlag(p, code_, QRectF(rect()));
}

SettingsOption::SettingsOption(AppContext *context, Tint tint, QWidget *parent)
    : QAbstractButton(parent), context_(context), tint_(tint) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // WA_Hover makes Qt repaint the row on enter and leave, which the underMouse overlay in
    // paintEvent needs.
    setAttribute(Qt::WA_Hover, true);
    // Expanding fills the card's width, while the fixed vertical policy holds the height at
    // sizeHint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    title_ = plainLabel(this, 16, QFont::Bold);
    subtitle_ = plainLabel(this, 14);
    subtitle_->hide();
    check_ = new QLabel(this);
    check_->setFixedSize(24, 24);
    check_->hide();
    // The child labels let mouse events pass through, so a click anywhere on the row reaches the
    // button.
    for (QWidget *w : {static_cast<QWidget *>(title_), static_cast<QWidget *>(subtitle_), static_cast<QWidget *>(check_)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsOption::setLeading(QWidget *leading) {
    leading_ = leading;
    // Reparenting makes the row own the widget, and resizeEvent positions it. leading must not be
    // null, since it is dereferenced.
    leading->setParent(this);
    leading->setAttribute(Qt::WA_TransparentForMouseEvents);
    updateGeometry();
}

// Keeps the icon name for restyle, which redraws the pixmap in a colour that depends on current_.
// The 40 x 40 label becomes the leading widget, and paintEvent draws a rounded square behind it.
void SettingsOption::setModeIcon(const QString &iconName) {
    modeIcon_ = iconName;
    icon_ = new QLabel(this);
    icon_->setFixedSize(40, 40);
    icon_->setAlignment(Qt::AlignCenter);
    setLeading(icon_);
}

void SettingsOption::setTexts(const QString &title, const QString &subtitle) {
    title_->setText(title);
    subtitle_->setText(subtitle);
    // An empty subtitle hides its label, which switches both sizeHint and resizeEvent to the
    // one-line layout.
    subtitle_->setVisible(!subtitle.isEmpty());
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(subtitle);
    updateGeometry();
    // Runs the layout directly so the labels are placed for the new subtitle visibility even when
    // the size does not change; resizeEvent ignores its argument.
    resizeEvent(nullptr);
}

void SettingsOption::setCurrent(bool current) {
    current_ = current;
    check_->setVisible(current);
    // Restyles because the mode icon's colour depends on current_ as well as on the theme.
    restyle();
}

void SettingsOption::restyle() {
    const ShellColors &c = context_->colors();
    setTextColor(title_, c.onSurface);
    setTextColor(subtitle_, c.greyText());
    check_->setPixmap(ShellIcons::pixmap(QStringLiteral("check_circle"), 24, tintStrong(tint_)));
    if (icon_) {
        // White on the tinted square when current, grey on the neutral square otherwise.
        const QColor fg = current_ ? QColor(Qt::white) : c.greyText();
        icon_->setPixmap(ShellIcons::pixmap(modeIcon_, 24, fg));
    }
    update();
}

// 56 pixels for a title alone and 68 when a subtitle shows; the width of 300 is only a preference,
// since the row expands.
QSize SettingsOption::sizeHint() const { return {300, subtitle_->isHidden() ? 56 : 68}; }

// Example: width 400, a 36 x 24 flag, height 56 and no subtitle. The flag goes to (16, 16) and x
// becomes 68. right is 348, so the title gets (68, 16, 280, 24) and the check goes to (360, 16).
void SettingsOption::resizeEvent(QResizeEvent *) {
    int x = 16;
    if (leading_) {
        const QSize s = leading_->size();
        leading_->move(x, (height() - s.height()) / 2);
        x += s.width() + 16;
    }
    // Leaves free a right margin of 16, the 24-wide check and a gap of 12.
    const int right = width() - 16 - 24 - 12;
    if (!subtitle_->isHidden()) {
        // Two lines centred on the middle: at height 68 the title spans y 12 to 34 and the
        // subtitle y 35 to 55.
        title_->setGeometry(x, height() / 2 - 22, right - x, 22);
        subtitle_->setGeometry(x, height() / 2 + 1, right - x, 20);
    } else {
        title_->setGeometry(x, (height() - 24) / 2, right - x, 24);
    }
    check_->move(width() - 16 - 24, (height() - 24) / 2);
}

void SettingsOption::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool dark = context_->colors().dark;
    // Current rows use the tint fill and the strong border; other rows use neutral greys for the
    // dark or light scheme.
    QColor fill = current_ ? tintFill(tint_, dark) : (dark ? QColor(0x42, 0x42, 0x42) : QColor(0xF5, 0xF5, 0xF5));
    QColor border = current_ ? tintStrong(tint_) : (dark ? QColor(0x61, 0x61, 0x61) : QColor(0xE0, 0xE0, 0xE0));
    const double bw = current_ ? 2.0 : 1.0;
    // Inset by half the pen width so the 1 or 2 pixel border is not cut off at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    p.setPen(QPen(border, bw));
    p.setBrush(fill);
    p.drawRoundedRect(r, 12, 12);
    // Focus wins over hover: the overlay is onSurface at 10 % with focus and at 5 % when the row
    // is only hovered.
    if (underMouse() || hasFocus()) {
        QColor hover = context_->colors().onSurface;
        hover.setAlphaF(hasFocus() ? 0.10 : 0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(r, 12, 12);
    }
    if (icon_) {
        // The mode's icon sits in a small rounded square.
        const QRectF sq = QRectF(icon_->geometry());
        p.setPen(Qt::NoPen);
        p.setBrush(current_ ? tintStrong(tint_) : (dark ? QColor(0x61, 0x61, 0x61) : QColor(0xEE, 0xEE, 0xEE)));
        p.drawRoundedRect(sq, 10, 10);
    }
}

ColorCircle::ColorCircle(const QString &name, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), name_(name), color_(color), anim_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("colorCircle_") + name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(64, 64);
    anim_->setDuration(200);
    connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        look_ = v.toDouble();
        update();
    });
}

void ColorCircle::setCurrent(bool current, bool animate) {
    // Same state and no animation running: look_ snaps to 0 or 1 and the circle repaints without
    // animating.
    if (current == current_ && anim_->state() != QAbstractAnimation::Running) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    current_ = current;
    // Stopping first lets a reversal start from the present look_. Marking and then unmarking
    // mid-fade turns back from the partial value instead of jumping.
    anim_->stop();
    // A hidden circle, or animate set to false, goes straight to the end value.
    if (!animate || !isVisible()) {
        look_ = current ? 1.0 : 0.0;
        update();
        return;
    }
    anim_->setStartValue(look_);
    anim_->setEndValue(current ? 1.0 : 0.0);
    anim_->start();
}

void ColorCircle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // A radius of 24 makes the 48-pixel swatch, centred in the 64 x 64 widget.
    const double radius = 24;
    if (look_ > 0) {
        // Glow: the colour at 60 % fading out over blur 12 beyond a spread of 2.
        QRadialGradient g(c, radius + 2 + 12);
        QColor inner = color_;
        inner.setAlphaF(0.6 * look_);
        QColor outer = color_;
        outer.setAlphaF(0);
        // With radius 24 the gradient reaches 38 and edge is 26/38, about 0.68. The colour stays
        // at 60 % of look_ out to 26 pixels, then fades to transparent at 38.
        const double edge = (radius + 2) / (radius + 14);
        g.setColorAt(0, inner);
        g.setColorAt(edge, inner);
        g.setColorAt(1, outer);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(c, radius + 14, radius + 14);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(color_);
    p.drawEllipse(c, radius, radius);
    if (look_ > 0) {
        QColor ring = Qt::white;
        ring.setAlphaF(look_);
        p.setPen(QPen(ring, 3));
        p.setBrush(Qt::NoBrush);
        // A 3-pixel pen at radius 22.5 puts the ring's outer edge on the swatch's edge at 24.
        p.drawEllipse(c, radius - 1.5, radius - 1.5);
        // The check fades in with look_; opacity is reset afterwards so the focus ring is drawn at
        // full strength.
        p.setOpacity(look_);
        p.drawPixmap(QPointF(c.x() - 12, c.y() - 12), ShellIcons::pixmap(QStringLiteral("check"), 24, Qt::white));
        p.setOpacity(1);
    }
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // A dotted focus ring at radius 29, just outside the swatch.
        p.drawEllipse(c, radius + 5, radius + 5);
    }
}

SettingsDesktopScreen::SettingsDesktopScreen(AppContext *context, QWidget *parent)
    : QWidget(parent), context_(context) {
    setObjectName(QStringLiteral("settingsScreen"));
    auto *column = centredScrollColumn(this, QStringLiteral("settings"), 800, 24);
    // The header and section widgets are parented to the widget that holds column.
    QWidget *columnWidget = column->parentWidget();

    auto *header = new QHBoxLayout();
    header->setSpacing(16);
    headerIcon_ = new QLabel(columnWidget);
    headerTitle_ = plainLabel(columnWidget, 32, QFont::Bold);
    headerTitle_->setObjectName(QStringLiteral("settingsTitle"));
    header->addWidget(headerIcon_);
    header->addWidget(headerTitle_, 1);
    column->addLayout(header);

    // 1: languages
    Section lang = addSection_(column, QStringLiteral("language"), QStringLiteral("languageSection"));
    for (const LanguageInfo &info : kLanguages) {
        const QString code = QString::fromLatin1(info.code);
        auto *option = new SettingsOption(context_, SettingsOption::Tint::Blue, lang.card);
        option->setObjectName(QStringLiteral("languageOption_") + code);
        // LanguageFlag is built without a parent; setLeading reparents it into the row.
        option->setLeading(new LanguageFlag(code));
        // Only a title: the language name stays in its own language and is never retranslated.
        option->setTexts(QString::fromUtf8(info.name));
        // The code is captured by value, so each row's click names its own language.
        connect(option, &QAbstractButton::clicked, this, [this, code] { pickLanguage_(code); });
        lang.card->layout()->addWidget(option);
        // refresh compares languageOptions_ and languageCodes_ index by index, so the two must
        // grow together.
        languageOptions_.append(option);
        languageCodes_.append(code);
    }
    // 2: theme modes
    Section modes = addSection_(column, QStringLiteral("palette"), QStringLiteral("themeSection"));
    // The texts come later from retranslate; only the icon and the index used by pickMode_ and
    // refresh are set here.
    for (int i = 0; i < 3; ++i) {
        auto *option = new SettingsOption(context_, SettingsOption::Tint::Purple, modes.card);
        option->setObjectName(QStringLiteral("themeModeOption_") + QString::fromLatin1(kModes[i].key));
        option->setModeIcon(QString::fromLatin1(kModes[i].icon));
        connect(option, &QAbstractButton::clicked, this, [this, i] { pickMode_(i); });
        modes.card->layout()->addWidget(option);
        modeOptions_.append(option);
    }
    // 3: colour circles
    Section colors = addSection_(column, QStringLiteral("color_lens"), QStringLiteral("colorSection"));
    auto *circleBox = new QWidget(colors.card);
    auto *flow = new FlowLayout(circleBox, 0, 0);  // 64-wide cells: 48 circles 16 apart
    for (const ColorInfo &info : kColors) {
        const QString name = QString::fromLatin1(info.name);
        auto *circle = new ColorCircle(name, QColor(info.rgb), circleBox);
        connect(circle, &QAbstractButton::clicked, this, [this, name] { pickColor_(name); });
        flow->addWidget(circle);
        circles_.append(circle);
    }
    colors.card->layout()->addWidget(circleBox);
    // 4: about
    Section about = addSection_(column, QStringLiteral("info_outline"), QStringLiteral("aboutSection"));
    // The values are fixed text; only the labels to their left are translated.
    const QStringList values = {QStringLiteral("2.0.0"), QStringLiteral("Kelmora Desktop"), platformName()};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            auto *divider = new QWidget(about.card);
            divider->setFixedHeight(1);
            // Lets this plain QWidget paint the stylesheet background that restyle gives it, so
            // the two dividers between the three rows show.
            divider->setAttribute(Qt::WA_StyledBackground, true);
            about.card->layout()->addWidget(divider);
            aboutDividers_.append(divider);
        }
        auto *row = new QHBoxLayout();
        row->setContentsMargins(0, 8, 0, 8);
        QLabel *label = plainLabel(about.card, 15, QFont::DemiBold);
        QLabel *value = plainLabel(about.card, 15, QFont::Medium);
        value->setObjectName(QStringLiteral("aboutValue%1").arg(i));
        value->setText(values[i]);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(label);
        row->addStretch(1);
        row->addWidget(value);
        // addSection_ always gives the card a QVBoxLayout, which this cast and addLayout rely on.
        static_cast<QVBoxLayout *>(about.card->layout())->addLayout(row);
        aboutLabels_.append(label);
        aboutValues_.append(value);
    }
    column->addStretch(1);

    // Language and theme changes reach the page through the context. Provider changes re-mark the
    // current options, and write failures go to the error bar.
    connect(context_, &AppContext::languageChanged, this, &SettingsDesktopScreen::retranslate);
    connect(context_, &AppContext::themeChanged, this, &SettingsDesktopScreen::restyle);
    ThemeProvider *theme = context_->themeProvider();
    LocaleProvider *locale = context_->localeProvider();
    connect(theme, &ThemeProvider::changed, this, &SettingsDesktopScreen::refresh);
    connect(locale, &LocaleProvider::changed, this, &SettingsDesktopScreen::refresh);
    connect(theme, &ThemeProvider::writeFailed, this, &SettingsDesktopScreen::showError_);
    connect(locale, &LocaleProvider::writeFailed, this, &SettingsDesktopScreen::showError_);
    // Runs once so the texts, colours and marks are in place before the first show. The page is
    // not yet visible here, so refresh snaps the circles instead of animating them.
    retranslate();
    restyle();
    refresh();
}

// Chosen at compile time; any platform other than Windows or macOS reports Linux Desktop.
QString SettingsDesktopScreen::platformName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("Windows Desktop");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macOS Desktop");
#else
    return QStringLiteral("Linux Desktop");
#endif
}

SettingsDesktopScreen::Section SettingsDesktopScreen::addSection_(QLayout *column, const QString &iconName,
                                                                  const QString &objectName) {
    // Built without a parent; column->addWidget reparents it to the column's widget.
    auto *card = new CardFrame(nullptr, 16);
    card->setObjectName(objectName);
    card->setHoverShadow(false);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    auto *head = new QHBoxLayout();
    head->setSpacing(16);
    auto *icon = new QLabel(card);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel *title = plainLabel(card, 20, QFont::Bold);
    QLabel *subtitle = plainLabel(card, 14);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    head->addWidget(icon, 0, Qt::AlignTop);
    head->addLayout(texts, 1);
    layout->addLayout(head);
    // Adds 8 to the layout's spacing of 12 to set the head apart from the section's content.
    layout->addSpacing(8);
    column->addWidget(card);
    // The copy kept in sections_ and the returned copy share the same widget pointers.
    Section s{card, icon, title, subtitle, iconName};
    sections_.append(s);
    return s;
}

void SettingsDesktopScreen::retranslate() {
    const AppLocalizations &l = context_->l10n();
    headerTitle_->setText(l.settingsTitle());
    const QString titles[4] = {l.settingsLanguage(), l.settingsTheme(), l.settingsColorTheme(), l.settingsAbout()};
    const QString subtitles[4] = {l.settingsLanguageSubtitle(), l.settingsThemeSubtitle(),
                                  l.settingsColorThemeSubtitle(), l.settingsAboutSubtitle()};
    // sections_[i] takes titles[i]; the arrays have four entries, one for each section the
    // constructor adds.
    for (int i = 0; i < sections_.size(); ++i) {
        sections_[i].title->setText(titles[i]);
        sections_[i].subtitle->setText(subtitles[i]);
        sections_[i].card->setAccessibleName(titles[i]);
    }
    for (int i = 0; i < modeOptions_.size(); ++i)
        modeOptions_[i]->setTexts((l.*kModes[i].title)(), (l.*kModes[i].subtitle)());
    for (int i = 0; i < circles_.size(); ++i) {
        const QString name = (l.*kColors[i].tooltip)();
        circles_[i]->setToolTip(name);
        circles_[i]->setAccessibleName(name);
    }
    const QString labels[3] = {l.settingsVersion(), l.settingsAppName(), l.settingsPlatform()};
    // Three labels for the three about rows, in the same order as the values.
    for (int i = 0; i < aboutLabels_.size(); ++i)
        aboutLabels_[i]->setText(labels[i]);
}

void SettingsDesktopScreen::restyle() {
    const ShellColors &c = context_->colors();
    // Every colour comes from the context's current ShellColors. The options restyle themselves
    // because their icon colours also depend on their current state.
    headerIcon_->setPixmap(ShellIcons::pixmap(QStringLiteral("settings"), 32, c.primary));
    setTextColor(headerTitle_, c.onSurface);
    for (Section &s : sections_) {
        s.card->setColors(c.sectionCard(), c.sectionBorder());
        s.icon->setPixmap(ShellIcons::pixmap(s.iconName, 28, c.primary));
        setTextColor(s.title, c.onSurface);
        setTextColor(s.subtitle, c.greyText());
    }
    for (SettingsOption *o : languageOptions_)
        o->restyle();
    for (SettingsOption *o : modeOptions_)
        o->restyle();
    for (QLabel *l : aboutLabels_)
        setTextColor(l, c.onSurface);
    for (QLabel *l : aboutValues_)
        setTextColor(l, c.onSurface);
    for (QWidget *d : aboutDividers_)
        d->setStyleSheet(QStringLiteral("background: %1;").arg(c.sectionBorder().name()));
}

void SettingsDesktopScreen::refresh() {
    // One language row is marked only when the provider's code appears in kLanguages; otherwise no
    // row is marked.
    const QString code = context_->localeProvider()->locale();
    for (int i = 0; i < languageOptions_.size(); ++i)
        languageOptions_[i]->setCurrent(languageCodes_[i] == code);
    const ThemeMode mode = context_->themeProvider()->themeMode();
    for (int i = 0; i < modeOptions_.size(); ++i)
        modeOptions_[i]->setCurrent(kModes[i].mode == mode);
    const QString selected = context_->themeProvider()->selectedTheme();
    // A visible circle fades its mark in or out through setCurrent's animation.
    for (ColorCircle *circle : circles_)
        circle->setCurrent(circle->name() == selected);
}

void SettingsDesktopScreen::pickLanguage_(const QString &code) {
    if (!context_->localeProvider()->setLocale(code))
        return;  // writeFailed has shown the red bar
    // Built after the new texts are in place, so the message is in the new language.
    QPointer<SettingsDesktopScreen> self(this);
    // The QPointer and the visibility check skip the bar if the page has been destroyed or hidden
    // before the deferred call runs.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible() && self->context_->messageBar())
            self->context_->messageBar()->success(self->context_->l10n().settingsLanguageChanged(), kBarMs);
    });
}

void SettingsDesktopScreen::pickMode_(int index) {
    if (!context_->themeProvider()->setThemeMode(kModes[index].mode))
        return;
    // Unlike the language case, the message is built at once, because a mode change does not
    // change the texts.
    if (isVisible() && context_->messageBar())
        context_->messageBar()->success(context_->l10n().settingsThemeChanged(), kBarMs);
}

// No message and no marking here; the circle is marked only when refresh runs.
void SettingsDesktopScreen::pickColor_(const QString &name) { context_->themeProvider()->setSelectedTheme(name); }

void SettingsDesktopScreen::showError_(const QString &message) {
    // With no message bar, the error is dropped.
    if (context_->messageBar())
        context_->messageBar()->error(message);
}
