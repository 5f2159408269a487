/*
 * Turns a ColorScheme into the application's look: a QPalette, a Roboto body font and a Qt style
 * sheet. The style sheet is a template whose tokens are expanded in three passes. First, {pt:N}
 * sizes are set relative to the body font. Next, {img:kind:role} tokens become paths of small PNG
 * files drawn into the cache folder. Last, colour tokens become hex or rgba() text. The palette
 * sets every role for all colour groups and then overrides the disabled group with translucent
 * onSurface colours. build() uses one body size for the font and the sheet, so the sheet's point
 * sizes follow the font.
 */
#include "utils/app_theme.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QStandardPaths>

#include "utils/icon_font.h"
#include "utils/type_scale.h"

namespace {

// Material state layers: the content colour over the container at these opacities.
constexpr double kDisabledContent = 0.38;
constexpr double kDisabledContainer = 0.12;
// The body text: 14 px at 96 DPI, in points so that the desktop's font DPI scales it.
constexpr qreal kBodyPoints = 10.5;

QString rgba(const QColor &c, double opacity = 1.0) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(qRound(c.alphaF() * opacity * 255.0));
}

// The container with a state layer of the content colour, as one opaque colour.
QString layered(const QColor &container, const QColor &content, double opacity) {
    // A per-channel linear mix ending in an opaque #rrggbb, so the container's alpha is dropped.
    // White content over a black container at 0.08 gives round(20.4) = 20 on each channel.
    const auto mix = [opacity](int a, int b) { return qRound(a * (1.0 - opacity) + b * opacity); };
    return QColor(mix(container.red(), content.red()), mix(container.green(), content.green()),
                  mix(container.blue(), content.blue()))
        .name();
}

// Style sheets take indicator and arrow images only from files, so these small images are
// drawn once per colour into the cache folder (1x and @2x). An empty path leaves the image
// out: the control still works, it only lacks its mark.
QString indicatorImage(const QString &kind, const QColor &color) {
    // imageSize is the image's side at 1x; glyphSize is the IconFont glyph drawn centred on it;
    // dot is the diameter used when glyphSize is 0.
    struct Shape {
        const char *kind;
        int imageSize;
        int glyphSize;  // 0: a filled dot of that diameter instead of a glyph
        int dot;
    };
    static const Shape shapes[] = {
        {"check", 14, 18, 0}, {"remove", 14, 18, 0}, {"dot", 16, 0, 10},
        {"arrow_drop_down", 24, 24, 0}, {"arrow_drop_up", 24, 24, 0},
    };
    const Shape *shape = nullptr;
    for (const Shape &sh : shapes)
        if (kind == QLatin1String(sh.kind))
            shape = &sh;
    // A kind missing from the table gives no image.
    if (!shape)
        return QString();
    // The images go to a "style" folder under the cache location; if that folder cannot be made,
    // every image is left out.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/style");
    if (!QDir().mkpath(dir))
        return QString();
    // The file name holds the kind and the colour's ARGB value as eight hex digits, so each colour
    // has its own files: "check-ffffffff" for opaque white.
    const QString base = QStringLiteral("%1/%2-%3").arg(dir, kind).arg(color.rgba(), 8, 16, QLatin1Char('0'));
    for (int scale : {1, 2}) {
        const QString file = base + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
        // An existing file is kept, so an image drawn in this run or an earlier one is reused
        // rather than drawn again.
        if (QFile::exists(file))
            continue;
        const int side = shape->imageSize * scale;
        QPixmap pm(side, side);
        pm.fill(Qt::transparent);
        {
            QPainter painter(&pm);
            painter.setRenderHint(QPainter::Antialiasing);
            if (shape->glyphSize == 0) {
                const qreal d = shape->dot * scale;
                painter.setPen(Qt::NoPen);
                painter.setBrush(color);
                // The dot is centred: at 2x the "dot" image is 32 px with a 20 px dot, set 6 px
                // in.
                painter.drawEllipse(QRectF((side - d) / 2.0, (side - d) / 2.0, d, d));
            } else {
                const int g = shape->glyphSize * scale;
                // A glyph larger than its image is centred past the edges: the 18 px check in a 14
                // px image starts at -2, so its outer pixels fall outside.
                painter.drawPixmap((side - g) / 2, (side - g) / 2, IconFont::pixmap(kind, g, color));
            }
        }
        // A failed save returns an empty path, and that image is left out.
        if (!pm.save(file, "PNG"))
            return QString();
    }
    // Only the 1x path goes into the style sheet; the @2x file is written beside it under the same
    // base name.
    return base + QStringLiteral(".png");
}

// A filled button's ring is a ring of its text colour inside the edge, the fill on both sides of
// it ("double"): no one colour stands out by 3:1 both from the fill and from every ground the
// button sits on (the dark theme's primary is too close to its grey cards for that).
//
// {img:kind:role} is such an image in a scheme colour; {role} is a scheme colour, {role@0.38} the same at that opacity, {a+b@0.08} container a with
// a state layer of b.
const char *const kStyleSheet = R"QSS(
QMainWindow, QDialog, QMessageBox { background-color: {surface}; color: {onSurface}; }
QDialog, QMessageBox { background-color: {surfaceContainerHigh}; }
QToolTip { background-color: {inverseSurface}; color: {inverseOnSurface}; border: none; padding: 4px 8px; border-radius: 4px; }

QPushButton { border: 1px solid {outline}; border-radius: 20px; padding: 9px 23px; min-height: 20px;
  background-color: transparent; color: {primary}; font-weight: 500; }
QPushButton:hover { background-color: {primary@0.08}; }
QPushButton:pressed { background-color: {primary@0.12}; }
QPushButton:focus { border: 2px solid {primary}; padding: 8px 22px; }
QPushButton:disabled { color: {onSurface@0.38}; border-color: {onSurface@0.12}; background-color: transparent; }

QPushButton[variant="filled"] { border: none; padding: 10px 24px; background-color: {primary}; color: {onPrimary}; }
QPushButton[variant="filled"]:hover { background-color: {primary+onPrimary@0.08}; }
QPushButton[variant="filled"]:pressed { background-color: {primary+onPrimary@0.12}; }
QPushButton[variant="filled"]:focus { border: 6px double {onPrimary}; padding: 4px 18px; }
QPushButton[variant="filled"]:disabled { background-color: {onSurface@0.12}; color: {onSurface@0.38}; border: none; padding: 10px 24px; }

QPushButton[variant="tonal"] { border: none; padding: 10px 24px; background-color: {secondaryContainer}; color: {onSecondaryContainer}; }
QPushButton[variant="tonal"]:hover { background-color: {secondaryContainer+onSecondaryContainer@0.08}; }
QPushButton[variant="tonal"]:pressed { background-color: {secondaryContainer+onSecondaryContainer@0.12}; }
QPushButton[variant="tonal"]:focus { border: 2px solid {secondary}; padding: 8px 22px; }
QPushButton[variant="tonal"]:disabled { background-color: {onSurface@0.12}; color: {onSurface@0.38}; border: none; padding: 10px 24px; }

QPushButton[variant="danger"] { border: none; padding: 10px 24px; background-color: {error}; color: {onError}; }
QPushButton[variant="danger"]:hover { background-color: {error+onError@0.08}; }
QPushButton[variant="danger"]:pressed { background-color: {error+onError@0.12}; }
QPushButton[variant="danger"]:focus { border: 6px double {onError}; padding: 4px 18px; }
QPushButton[variant="danger"]:disabled { background-color: {onSurface@0.12}; color: {onSurface@0.38}; border: none; padding: 10px 24px; }

QPushButton[variant="text"], QDialogButtonBox QPushButton { border: none; padding: 10px 12px; background-color: transparent; color: {primary}; min-width: 48px; }
QPushButton[variant="text"]:hover, QDialogButtonBox QPushButton:hover { background-color: {primary@0.08}; }
QPushButton[variant="text"]:pressed, QDialogButtonBox QPushButton:pressed { background-color: {primary@0.12}; }
QPushButton[variant="text"]:focus, QDialogButtonBox QPushButton:focus { border: 2px solid {primary}; padding: 8px 10px; }
QPushButton[variant="text"]:disabled, QDialogButtonBox QPushButton:disabled { color: {onSurface@0.38}; background-color: transparent; border: none; padding: 10px 12px; }

QToolButton[variant="icon"] { border: none; border-radius: 20px; padding: 8px; background-color: transparent; color: {onSurfaceVariant}; }
QToolButton[variant="icon"]:hover { background-color: {onSurfaceVariant@0.08}; }
QToolButton[variant="icon"]:pressed { background-color: {onSurfaceVariant@0.12}; }
QToolButton[variant="icon"]:checked { background-color: {secondaryContainer}; color: {onSecondaryContainer}; }
QToolButton[variant="icon"]:focus { border: 2px solid {primary}; padding: 6px; }

QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox, QComboBox {
  border: 1px solid {outline}; border-radius: 4px; padding: 7px 11px; min-height: 22px;
  background-color: {surface}; color: {onSurface};
  selection-background-color: {primary}; selection-color: {onPrimary}; }
QPlainTextEdit, QTextEdit { padding: 4px 8px; }
QLineEdit:hover, QPlainTextEdit:hover, QTextEdit:hover, QAbstractSpinBox:hover, QComboBox:hover { border-color: {onSurface}; }
QLineEdit:focus, QAbstractSpinBox:focus, QComboBox:focus { border: 2px solid {primary}; padding: 6px 10px; }
QPlainTextEdit:focus, QTextEdit:focus { border: 2px solid {primary}; padding: 3px 7px; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QAbstractSpinBox:disabled, QComboBox:disabled {
  color: {onSurface@0.38}; border-color: {onSurface@0.12}; }
QLineEdit[readOnly="true"] { background-color: {surfaceContainerLow}; }
QComboBox { padding-right: 32px; }
QComboBox:focus { padding-right: 31px; }
QComboBox::drop-down { border: none; width: 32px; subcontrol-origin: border; subcontrol-position: center right; }
QComboBox::down-arrow { image: url({img:arrow_drop_down:onSurfaceVariant}); width: 24px; height: 24px; }
QComboBox::down-arrow:disabled { image: url({img:arrow_drop_down:onSurface}); }
QAbstractSpinBox { padding-right: 28px; }
QAbstractSpinBox:focus { padding-right: 27px; }
QAbstractSpinBox::up-button, QAbstractSpinBox::down-button { subcontrol-origin: border; width: 28px; border: none; background: transparent; }
QAbstractSpinBox::up-button { subcontrol-position: top right; }
QAbstractSpinBox::down-button { subcontrol-position: bottom right; }
QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover { background-color: {onSurface@0.08}; }
QAbstractSpinBox::up-arrow { image: url({img:arrow_drop_up:onSurfaceVariant}); width: 20px; height: 20px; }
QAbstractSpinBox::down-arrow { image: url({img:arrow_drop_down:onSurfaceVariant}); width: 20px; height: 20px; }
QAbstractSpinBox::up-arrow:disabled, QAbstractSpinBox::up-arrow:off { image: url({img:arrow_drop_up:outlineVariant}); }
QAbstractSpinBox::down-arrow:disabled, QAbstractSpinBox::down-arrow:off { image: url({img:arrow_drop_down:outlineVariant}); }
QComboBox QAbstractItemView { background-color: {surfaceContainer}; color: {onSurface}; border: none; padding: 4px 0;
  outline: none; selection-background-color: {secondaryContainer}; selection-color: {onSecondaryContainer}; }
QComboBox QAbstractItemView::item { min-height: 32px; padding: 0 12px; }

QCheckBox, QRadioButton { spacing: 10px; color: {onSurface}; }
QCheckBox:disabled, QRadioButton:disabled { color: {onSurface@0.38}; }
QCheckBox::indicator { width: 14px; height: 14px; border: 2px solid {onSurfaceVariant}; border-radius: 2px; background-color: transparent; }
QCheckBox::indicator:hover { border-color: {onSurface}; }
QCheckBox::indicator:checked { border-color: {primary}; background-color: {primary}; image: url({img:check:onPrimary}); }
QCheckBox::indicator:indeterminate { border-color: {primary}; background-color: {primary}; image: url({img:remove:onPrimary}); }
QCheckBox::indicator:disabled { border-color: {onSurface@0.38}; }
QCheckBox::indicator:checked:disabled, QCheckBox::indicator:indeterminate:disabled { border-color: {onSurface@0.38}; background-color: {onSurface@0.38}; image: url({img:check:surface}); }
QRadioButton::indicator { width: 16px; height: 16px; border: 2px solid {onSurfaceVariant}; border-radius: 10px; background-color: transparent; }
QRadioButton::indicator:hover { border-color: {onSurface}; }
QRadioButton::indicator:checked { border-color: {primary}; image: url({img:dot:primary}); }
QRadioButton::indicator:disabled { border-color: {onSurface@0.38}; }
QRadioButton::indicator:checked:disabled { image: url({img:dot:onSurface}); }

QMenu { background-color: {surfaceContainer}; color: {onSurface}; border: none; border-radius: 4px; padding: 8px 0; }
QMenu::item { padding: 8px 24px 8px 12px; background-color: transparent; }
QMenu::item:selected { background-color: {surfaceContainer+onSurface@0.08}; }
QMenu::item:disabled { color: {onSurface@0.38}; }
QMenu::separator { height: 1px; background: {outlineVariant}; margin: 8px 0; }
QMenu::icon { padding-left: 12px; }

QScrollBar:vertical { background: transparent; width: 10px; margin: 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; }
QScrollBar::handle:vertical { background: {onSurfaceVariant@0.38}; border-radius: 4px; min-height: 32px; margin: 1px; }
QScrollBar::handle:horizontal { background: {onSurfaceVariant@0.38}; border-radius: 4px; min-width: 32px; margin: 1px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: {onSurfaceVariant@0.6}; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QScrollArea { border: none; background: transparent; }

QProgressBar { border: none; border-radius: 4px; background-color: {secondaryContainer}; color: {onSurface}; text-align: center; min-height: 8px; }
QProgressBar::chunk { background-color: {primary}; border-radius: 4px; }
QProgressBar[variant="linear"] { max-height: 4px; min-height: 4px; border-radius: 2px; }
QProgressBar[variant="linear"]::chunk { border-radius: 2px; }

QTableView, QTreeView, QListView { background-color: {surface}; alternate-background-color: {surfaceContainerLow};
  color: {onSurface}; border: 1px solid {outlineVariant}; border-radius: 4px; gridline-color: {outlineVariant};
  selection-background-color: {secondaryContainer}; selection-color: {onSecondaryContainer}; outline: none; }
QHeaderView { background-color: {surfaceContainerHighest}; border: none; }
QHeaderView::section { background-color: {surfaceContainerHighest}; color: {onSurfaceVariant}; padding: 8px;
  border: none; border-bottom: 1px solid {outlineVariant}; font-weight: 500; }
QTableCornerButton::section { background-color: {surfaceContainerHighest}; border: none; }

QSplitter::handle { background-color: {outlineVariant}; }
QSplitter::handle:horizontal { width: 1px; }
QSplitter::handle:vertical { height: 1px; }

QLabel[role="headline"] { font-size: {pt:24}; color: {onSurface}; }
QLabel[role="title"] { font-size: {pt:22}; color: {onSurface}; }
QLabel[role="secondary"] { color: {onSurfaceVariant}; }
QLabel[role="error"] { color: {error}; }
QFrame[role="divider"] { background-color: {outlineVariant}; border: none; min-height: 1px; max-height: 1px; }
QFrame[role="surface"] { background-color: {surfaceContainerLow}; border: none; border-radius: 12px; }
)QSS";

// "{pt:N}": the size of a text N px high at 96 DPI beside the body, in points from the body's.
QString expandSizes(QString text, qreal bodyPoints) {
    // Each {pt:N} becomes bodyPoints × N / TypeScale::kBodyPx points. With a body of 14 px at 10.5
    // pt, {pt:24} gives 18pt.
    static const QRegularExpression size(QStringLiteral(R"(\{pt:([0-9.]+)\})"));
    QString out;
    qsizetype last = 0;
    for (auto it = size.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        // 'g' with six significant digits writes whole sizes without trailing zeros: 18, not
        // 18.000000.
        out += QString::number(bodyPoints * m.captured(1).toDouble() / TypeScale::kBodyPx, 'g', 6) + QStringLiteral("pt");
    }
    out += QStringView(text).mid(last);
    return out;
}

QString expand(const ColorScheme &scheme, qreal bodyPoints) {
    // Every role's name maps to its colour, so a token may name any ColorScheme member spelled
    // exactly as in the struct.
    QHash<QString, QColor> colours;
    for (const ColorScheme::Role &role : ColorScheme::roles())
        colours.insert(QString::fromLatin1(role.name), scheme.*role.member);
    static const QRegularExpression image(QStringLiteral(R"(\{img:(\w+):(\w+)\})"));
    // The groups are the role, an optional second role after "+", and an optional opacity after
    // "@". Image and size tokens hold a colon, which \w does not match, so this pattern takes only
    // colour tokens.
    static const QRegularExpression token(QStringLiteral(R"(\{(\w+)(?:\+(\w+))?(?:@([0-9.]+))?\})"));
    QString text = expandSizes(QString::fromUtf8(kStyleSheet), bodyPoints);
    QHash<QString, QString> images;
    for (auto it = image.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Each distinct image token is drawn once, however often it appears. The replace below
        // then swaps every occurrence for its path, and an empty path gives url().
        if (!images.contains(m.captured(0)))
            images.insert(m.captured(0), indicatorImage(m.captured(1), colours.value(m.captured(2))));
    }
    for (auto it = images.constBegin(); it != images.constEnd(); ++it)
        text.replace(it.key(), it.value());
    QString out;
    // Room for about a quarter more text, since values such as "rgba(255, 255, 255, 20)" are
    // longer than their tokens.
    out.reserve(text.size() + text.size() / 4);
    qsizetype last = 0;
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        const QColor base = colours.value(m.captured(1));
        // An unknown role gives an invalid QColor, which this assert catches in debug builds.
        Q_ASSERT_X(base.isValid(), "AppTheme", "unknown colour role in the style sheet");
        const double opacity = m.captured(3).isEmpty() ? 1.0 : m.captured(3).toDouble();
        if (!m.captured(2).isEmpty())
            out += layered(base, colours.value(m.captured(2)), opacity);
        else if (opacity < 1.0)
            out += rgba(base, opacity);
        else
            out += base.name();
    }
    out += QStringView(text).mid(last);
    return out;
}

QPalette paletteOf(const ColorScheme &s) {
    QPalette p;
    // Each role is set in all colour groups first; the disabled overrides below must come after,
    // or this would overwrite them.
    const auto all = [&p](QPalette::ColorRole role, const QColor &c) {
        p.setColor(QPalette::All, role, c);
    };
    all(QPalette::Window, s.surface);
    all(QPalette::WindowText, s.onSurface);
    all(QPalette::Base, s.surface);
    all(QPalette::AlternateBase, s.surfaceContainerLow);
    all(QPalette::Text, s.onSurface);
    all(QPalette::PlaceholderText, s.onSurfaceVariant);
    all(QPalette::Button, s.surfaceContainerHigh);
    all(QPalette::ButtonText, s.onSurface);
    all(QPalette::BrightText, s.error);
    all(QPalette::Highlight, s.primary);
    all(QPalette::HighlightedText, s.onPrimary);
    all(QPalette::ToolTipBase, s.inverseSurface);
    all(QPalette::ToolTipText, s.inverseOnSurface);
    all(QPalette::Link, s.primary);
    all(QPalette::LinkVisited, s.tertiary);
    all(QPalette::Light, s.surfaceBright);
    all(QPalette::Midlight, s.surfaceContainerHighest);
    all(QPalette::Mid, s.outlineVariant);
    all(QPalette::Dark, s.outline);
    all(QPalette::Shadow, s.shadow);
    QColor disabledText = s.onSurface;
    disabledText.setAlphaF(float(kDisabledContent));
    QColor disabledContainer = s.onSurface;
    disabledContainer.setAlphaF(float(kDisabledContainer));
    // HighlightedText is among the dimmed roles, so disabled selected text uses the same
    // translucent onSurface as other disabled text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                                     QPalette::PlaceholderText, QPalette::HighlightedText})
        p.setColor(QPalette::Disabled, role, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, disabledContainer);
    // A disabled highlight is the 12 % container colour rather than primary.
    p.setColor(QPalette::Disabled, QPalette::Highlight, disabledContainer);
    return p;
}

}  // namespace

AppTheme AppTheme::build(const ColorScheme &scheme) {
    AppTheme theme;
    theme.palette = paletteOf(scheme);
    // Roboto is requested by family name. Its point size is the same kBodyPoints that the style
    // sheet's {pt:N} sizes are scaled from, so headline and title labels keep their ratio to body
    // text.
    theme.font = QFont(QStringLiteral("Roboto"));
    theme.font.setPointSizeF(kBodyPoints);
    theme.styleSheet = expand(scheme, kBodyPoints);
    // PreferAntialias only asks for antialiased glyphs; family and size are already set.
    theme.font.setStyleStrategy(QFont::PreferAntialias);
    return theme;
}
