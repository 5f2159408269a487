/*
 * A test-side client for the AT-SPI accessibility bus, reached over D-Bus. connectTo must run
 * first: it joins the given session bus, asks the org.a11y.Bus service for the accessibility bus
 * address, opens a second named connection there, subscribes to StateChanged signals and registers
 * a focus listener with the registry. Every later query goes through that named connection, stored
 * in busName_, to call Accessible, Component, Action and EditableText methods on objects named by
 * an AtspiRef (bus name plus object path). applicationOf and findDescendant walk the tree through
 * children(). onStateChanged records focus gains in focused_ and focusMoves_, which
 * waitForFocusMove polls, and the destructor drops both named connections.
 */
#include "e2e/atspi_client.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QQueue>
#include <QSet>
#include <QTest>

namespace {

// Interface and path names from the AT-SPI D-Bus protocol, used by the queries below.
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");
// Timeout in milliseconds for each blocking D-Bus call.
constexpr int kCallMs = 3000;

// Reads one object reference, a structure of bus name then object path; reading moves arg forward,
// so children can call it in a loop over an array.
AtspiRef refFrom(const QDBusArgument &arg) {
    AtspiRef ref;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> ref.service >> path;
    arg.endStructure();
    ref.path = path.path();
    return ref;
}

// A D-Bus value that QtDBus left as an argument: unwrap a variant first.
QDBusArgument argumentOf(QVariant value) {
    // Replies read through Properties.Get arrive wrapped in a variant; direct method replies do
    // not.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value.value<QDBusArgument>();
}

}  // namespace

AtspiClient::AtspiClient(QObject *parent) : QObject(parent) {}

// Only the connections connectTo managed to name are dropped.
AtspiClient::~AtspiClient() {
    if (!busName_.isEmpty())
        QDBusConnection::disconnectFromBus(busName_);
    if (!sessionName_.isEmpty())
        QDBusConnection::disconnectFromBus(sessionName_);
}

// One deadline covers every wait below. On failure the reason is written to *error, so error must
// not be null; success leaves it untouched.
bool AtspiClient::connectTo(const QString &sessionBusAddress, int timeoutMs, QString *error) {
    const QDeadlineTimer deadline(timeoutMs);
    sessionName_ = QStringLiteral("kelmora-e2e-session");
    // A named connection, so that later methods can reopen it by name.
    QDBusConnection session = QDBusConnection::connectToBus(sessionBusAddress, sessionName_);
    if (!session.isConnected()) {
        *error = QStringLiteral("no session bus: ") + session.lastError().message();
        return false;
    }
    const QString busService = QStringLiteral("org.a11y.Bus");
    // Polls until the accessibility bus service is registered or the time left on the deadline
    // runs out.
    if (!QTest::qWaitFor([&] { return session.interface()->isServiceRegistered(busService).value(); },
                         int(deadline.remainingTime()))) {
        *error = QStringLiteral("org.a11y.Bus never appeared on the session bus");
        return false;
    }
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall(busService, QStringLiteral("/org/a11y/bus"), busService, QStringLiteral("GetAddress")),
        QDBus::Block, kCallMs);
    // An error reply has no arguments, so it also ends up as an empty address.
    const QString address = reply.arguments().value(0).toString();
    if (address.isEmpty()) {
        *error = QStringLiteral("no AT-SPI bus address: ") + reply.errorMessage();
        return false;
    }
    busName_ = QStringLiteral("kelmora-e2e-a11y");
    QDBusConnection bus = QDBusConnection::connectToBus(address, busName_);
    if (!bus.isConnected()) {
        *error = QStringLiteral("cannot join the AT-SPI bus: ") + bus.lastError().message();
        return false;
    }
    // An empty service and path match the signal from any sender; onStateChanged filters it
    // further.
    bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("StateChanged"), this,
                SLOT(onStateChanged(QDBusMessage)));
    // Toolkits send events only while a listener is registered with the registry (which the
    // call starts when it is not running yet).
    QDBusMessage registerEvent = QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"),
                                                                kRegistry, QStringLiteral("RegisterEvent"));
    // The event name, then an empty list and an empty string as the call's other two arguments.
    registerEvent << QStringLiteral("object:state-changed:focused") << QStringList() << QString();
    QDBusMessage registered;
    // Retries every 50 ms until the registry replies; the loop always calls at least once, even
    // when the deadline has already passed.
    while (true) {
        registered = bus.call(registerEvent, QDBus::Block, kCallMs);
        if (registered.type() == QDBusMessage::ReplyMessage || deadline.hasExpired())
            break;
        QTest::qWait(50);
    }
    if (registered.type() != QDBusMessage::ReplyMessage) {
        *error = QStringLiteral("the AT-SPI registry refused the focus listener: ") + registered.errorMessage();
        return false;
    }
    return true;
}

// Lists the registry root's children on each poll and matches each application's bus name against
// the process id; returns an empty reference on timeout.
AtspiRef AtspiClient::applicationOf(qint64 pid, int timeoutMs) {
    QDBusConnection bus(busName_);
    AtspiRef found;
    (void)QTest::qWaitFor(
        [&] {
            for (const AtspiRef &app : children({kRegistry, kRootPath}))
                if (bus.interface()->servicePid(app.service).value() == quint64(pid)) {
                    found = app;
                    return true;
                }
            return false;
        },
        timeoutMs);
    return found;
}

QDBusMessage AtspiClient::call(const AtspiRef &ref, const QString &interface, const QString &method,
                               const QVariantList &args) {
    QDBusMessage m = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
    m.setArguments(args);
    // Reopens by name the connection opened in connectTo, so it must run after a successful
    // connectTo.
    return QDBusConnection(busName_).call(m, QDBus::Block, kCallMs);
}

// An error reply has no arguments, so this returns an invalid QVariant and name() and
// description() give empty strings.
QVariant AtspiClient::property(const AtspiRef &ref, const QString &interface, const QString &name) {
    const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                    {interface, name});
    const QVariant v = reply.arguments().value(0);
    return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant() : v;
}

QString AtspiClient::name(const AtspiRef &ref) { return property(ref, kAccessible, QStringLiteral("Name")).toString(); }

QString AtspiClient::description(const AtspiRef &ref) {
    return property(ref, kAccessible, QStringLiteral("Description")).toString();
}

QString AtspiClient::roleName(const AtspiRef &ref) {
    return call(ref, kAccessible, QStringLiteral("GetRoleName")).arguments().value(0).toString();
}

// The state set arrives as an array of 32-bit words: the first fills the low half and the second
// the high half, so [5, 1] gives 5 | (1 << 32). Words past the second are ignored.
quint64 AtspiClient::states(const AtspiRef &ref) {
    const QDBusMessage reply = call(ref, kAccessible, QStringLiteral("GetState"));
    const QList<uint> words = qdbus_cast<QList<uint>>(reply.arguments().value(0));
    quint64 bits = 0;
    for (int i = 0; i < words.size() && i < 2; ++i)
        bits |= quint64(words[i]) << (32 * i);
    return bits;
}

AtspiRef AtspiClient::parent(const AtspiRef &ref) {
    const QVariant v = property(ref, kAccessible, QStringLiteral("Parent"));
    // A reply that is not a structure gives an empty reference.
    if (!v.canConvert<QDBusArgument>())
        return {};
    return refFrom(v.value<QDBusArgument>());
}

// An error or an empty reply gives an empty list.
QList<AtspiRef> AtspiClient::children(const AtspiRef &ref) {
    const QDBusMessage reply = call(ref, kAccessible, QStringLiteral("GetChildren"));
    QList<AtspiRef> out;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return out;
    const QDBusArgument arg = argumentOf(reply.arguments().first());
    arg.beginArray();
    while (!arg.atEnd())
        out << refFrom(arg);
    arg.endArray();
    return out;
}

QRect AtspiClient::extents(const AtspiRef &ref) {
    const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"),
                                    {QVariant::fromValue(uint(0))});
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    // The reply is a structure of four ints: x, y, width and height; an error reply gives a null
    // QRect.
    const QDBusArgument arg = argumentOf(reply.arguments().first());
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

// Each action is a structure of name, description and key binding; only the names are kept, in the
// order whose index DoAction takes.
QStringList AtspiClient::actionNames(const AtspiRef &ref) {
    const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetActions"));
    QStringList names;
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return names;
    const QDBusArgument arg = argumentOf(reply.arguments().first());
    arg.beginArray();
    while (!arg.atEnd()) {
        QString name, description, keys;
        arg.beginStructure();
        arg >> name >> description >> keys;
        arg.endStructure();
        names << name;
    }
    arg.endArray();
    return names;
}

bool AtspiClient::doAction(const AtspiRef &ref, const QString &action) {
    const QStringList names = actionNames(ref);
    // An empty name picks the first action; an unknown name or an object without actions gives -1,
    // and the method returns false without calling DoAction.
    const int index = action.isEmpty() ? (names.isEmpty() ? -1 : 0) : int(names.indexOf(action));
    if (index < 0)
        return false;
    const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    // True only when the call succeeds and the object reports that the action ran.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool AtspiClient::setText(const AtspiRef &ref, const QString &text) {
    const QDBusMessage reply =
        call(ref, QStringLiteral("org.a11y.atspi.EditableText"), QStringLiteral("SetTextContents"), {text});
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Breadth-first walk that tracks visited objects by path alone. The root is never matched, and the
// walk stops with an empty reference once the queue empties or maxObjects objects have been
// visited.
AtspiRef AtspiClient::findDescendant(const AtspiRef &root, const std::function<bool(const AtspiRef &)> &match,
                                     int maxObjects) {
    QQueue<AtspiRef> queue;
    QSet<QString> seen;
    queue.enqueue(root);
    while (!queue.isEmpty() && seen.size() < maxObjects) {
        const AtspiRef ref = queue.dequeue();
        if (seen.contains(ref.path))
            continue;
        seen.insert(ref.path);
        if (ref != root && match(ref))
            return ref;
        for (const AtspiRef &child : children(ref))
            queue.enqueue(child);
    }
    return {};
}

bool AtspiClient::pressKey(quint32 keysym) {
    constexpr uint kKeySym = 3;  // ATSPI_KEY_SYM: press and release the key of that symbol
    const QDBusMessage reply = call({kRegistry, QStringLiteral("/org/a11y/atspi/registry/deviceeventcontroller")},
                                    QStringLiteral("org.a11y.atspi.DeviceEventController"),
                                    QStringLiteral("GenerateKeyboardEvent"),
                                    {int(keysym), QString(), QVariant::fromValue(kKeySym)});
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The caller passes the count it saw before acting, so moves = 3 waits for a fourth focus gain.
bool AtspiClient::waitForFocusMove(int moves, int timeoutMs) {
    return QTest::qWaitFor([&] { return focusMoves_ > moves; }, timeoutMs);
}

void AtspiClient::onStateChanged(const QDBusMessage &message) {
    const QVariantList args = message.arguments();
    // Only gains of the focused state count: the first argument names the state and the second is
    // 1 when it was set.
    if (args.size() < 2 || args[0].toString() != QLatin1String("focused") || args[1].toInt() != 1)
        return;
    // While service_ is non-empty, events from other bus names are ignored.
    if (!service_.isEmpty() && message.service() != service_)
        return;
    focused_ = {message.service(), message.path()};
    ++focusMoves_;
}
