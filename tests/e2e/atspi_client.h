#pragma once
// Reads another program's accessibility tree over the AT-SPI bus, as a screen reader does: the
// bus address from org.a11y.Bus on the session bus, the objects through the Accessible, Action
// and Component interfaces, and the focus from the "focused" state-change events the registry
// forwards once a listener is registered.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

// One object: its owner's bus name and its path.
struct AtspiRef {
    QString service;
    QString path;
    bool isNull() const { return service.isEmpty() || path.isEmpty(); }
    bool operator==(const AtspiRef &other) const = default;
};

namespace AtspiState {
// Bits of the AT-SPI state set.
enum : int {
    Active = 1,
    Checked = 4,
    Expandable = 9,
    Expanded = 10,
    Focusable = 11,
    Focused = 12,
    Showing = 25,
    Visible = 30,
    Checkable = 41
};
}

class AtspiClient : public QObject {
    Q_OBJECT
public:
    explicit AtspiClient(QObject *parent = nullptr);
    ~AtspiClient() override;

    // Connects to the session bus at that address, waits for the AT-SPI bus, connects to it and
    // registers for focus events.
    bool connectTo(const QString &sessionBusAddress, int timeoutMs, QString *error);
    // The application root of the process, once it has joined the bus; null after the timeout.
    AtspiRef applicationOf(qint64 pid, int timeoutMs);

    QString name(const AtspiRef &ref);
    QString description(const AtspiRef &ref);
    QString roleName(const AtspiRef &ref);
    quint64 states(const AtspiRef &ref);
    bool hasState(const AtspiRef &ref, int state) { return states(ref) & (quint64(1) << state); }
    AtspiRef parent(const AtspiRef &ref);
    QList<AtspiRef> children(const AtspiRef &ref);
    // Screen coordinates; empty when the object has no Component interface.
    QRect extents(const AtspiRef &ref);
    QStringList actionNames(const AtspiRef &ref);
    // The action of that name (the first one when empty); false when it has none or it failed.
    bool doAction(const AtspiRef &ref, const QString &action = QString());
    // Replaces an editable text's content, as a screen reader's edit does; false when refused.
    bool setText(const AtspiRef &ref, const QString &text);

    // The first of root's descendants (breadth first, at most maxObjects visited) that matches;
    // null when none.
    AtspiRef findDescendant(const AtspiRef &root, const std::function<bool(const AtspiRef &)> &match,
                            int maxObjects = 3000);

    // A key press and release through the registry's device event controller (the X test
    // extension underneath), as from the keyboard; keysym as X names it (0xff09 Tab).
    bool pressKey(quint32 keysym);

    // The object that last took the focus in the application, and how many times it moved.
    AtspiRef focused() const { return focused_; }
    int focusMoves() const { return focusMoves_; }
    // Waits until the focus has moved past `moves`; false after the timeout.
    bool waitForFocusMove(int moves, int timeoutMs);
    // Restricts the focus events to one application's bus name.
    void followApplication(const QString &service) { service_ = service; }

private slots:
    void onStateChanged(const QDBusMessage &message);

private:
    QDBusMessage call(const AtspiRef &ref, const QString &interface, const QString &method,
                      const QVariantList &args = {});
    QVariant property(const AtspiRef &ref, const QString &interface, const QString &name);

    QString sessionName_, busName_;
    QString service_;
    AtspiRef focused_;
    int focusMoves_ = 0;
};
