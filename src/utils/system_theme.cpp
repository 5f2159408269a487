/*
 * Decides whether the desktop prefers a dark look and reports switches. The constructor first
 * samples the palette as a fallback. On Windows it then reads the registry and watches ThemeChange
 * events through an application-wide event filter. Elsewhere it asks the settings portal once with
 * a bounded blocking call and subscribes to its SettingChanged signal. Every live update goes
 * through setDark_, which emits changed only when the value actually flips.
 */
#include "utils/system_theme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QEvent>
#include <QSettings>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
}  // namespace

SystemTheme::SystemTheme(QObject *parent, int portalTimeoutMs) : QObject(parent) {
    m_paletteDark = isDarkPalette(QGuiApplication::palette());
    std::optional<bool> dark;
#ifdef Q_OS_WIN
    Q_UNUSED(portalTimeoutMs);
    dark = readWindowsRegistry_();
    if (qApp)
        qApp->installEventFilter(this);
#else
    dark = readPortal_(portalTimeoutMs);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // Connected by signature string, because the signal arrives over the bus. If the session
        // bus is not connected, the answer stays fixed after construction.
        bus.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
                    SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    }
#endif
    // When the platform gives no answer, the palette decides. m_dark is set directly, with no
    // emission, because nothing is connected yet.
    m_dark = dark.value_or(m_paletteDark);
}

std::optional<bool> SystemTheme::darkFromPortalValue(const QVariant &value) {
    QVariant v = value;
    // Read (the older call) wraps the value in a variant of a variant.
    for (int depth = 0; depth < 3; ++depth) {
        if (v.userType() == qMetaTypeId<QDBusVariant>())
            v = qvariant_cast<QDBusVariant>(v).variant();
        else if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            QDBusVariant inner;
            qvariant_cast<QDBusArgument>(v) >> inner;
            v = inner.variant();
        } else
            break;
    }
    // Only integer types pass, so a string "1" or a bool is refused rather than converted by
    // toUInt.
    switch (v.typeId()) {
    case QMetaType::UInt: case QMetaType::Int: case QMetaType::UShort: case QMetaType::Short:
    case QMetaType::UChar: case QMetaType::ULongLong: case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    // 1 means dark and 2 means light; 0 and any other number give nullopt.
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}

bool SystemTheme::isDarkPalette(const QPalette &palette) {
    // White window colour (lightness 255) with black text (0) counts as light; the reverse counts
    // as dark.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

std::optional<bool> SystemTheme::readPortal_(int timeoutMs) const {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    // ReadOne is tried first. Only an UnknownMethod error moves on to Read, so a timeout blocks
    // for at most one call.
    for (const QString &method : {QStringLiteral("ReadOne"), QStringLiteral("Read")}) {
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface, method);
        call << kAppearance << kColorScheme;
        const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            return darkFromPortalValue(reply.arguments().first());
        // No portal at all, or too slow: the older method would not answer either.
        if (reply.type() == QDBusMessage::ErrorMessage &&
            reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return std::nullopt;
    }
    // Reached when both replies lacked arguments, or when Read was unknown too.
    return std::nullopt;
}

std::optional<bool> SystemTheme::readWindowsRegistry_() {
#ifdef Q_OS_WIN
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    const QVariant light = personalize.value(QStringLiteral("AppsUseLightTheme"));
    bool ok = false;
    const int value = light.toInt(&ok);
    // AppsUseLightTheme 0 means dark. A missing or non-integer value gives nullopt.
    if (light.isValid() && ok)
        return value == 0;
#endif
    return std::nullopt;
}

void SystemTheme::onPortalSettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value) {
    if (nameSpace != kAppearance || key != kColorScheme)
        return;
    // A switch to "no preference" reverts to the palette answer captured at construction.
    setDark_(darkFromPortalValue(value.variant()).value_or(m_paletteDark));
}

bool SystemTheme::eventFilter(QObject *watched, QEvent *event) {
#ifdef Q_OS_WIN
    if (event->type() == QEvent::ThemeChange) {
        // A theme change that leaves the registry value unreadable keeps the current answer.
        if (const std::optional<bool> dark = readWindowsRegistry_())
            setDark_(*dark);
    }
#endif
    // The filter only observes: passing on the base result lets every event reach its target.
    return QObject::eventFilter(watched, event);
}

void SystemTheme::setDark_(bool dark) {
    // Repeated signals with the same value produce no duplicate changed emissions.
    if (dark == m_dark)
        return;
    m_dark = dark;
    emit changed(dark);
}
