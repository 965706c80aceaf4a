/*
 * Binds Alt+X through KDE's service as a chain of asynchronous D-Bus calls: a check that the
 * service's bus name has an owner, the registration of the action, the request for the key, and
 * the lookup of the component object whose signal reports presses. The handler of one answer sends
 * the next call, and an error there ends the chain in Unavailable with a reason. m_state ties the
 * ends together: start() acts in Idle, presses count in Bound, and stop() releases the action and
 * returns to Idle.
 */
#include "platform/x11/kglobalaccel.h"

#include "platform/x11/shortcutportal.h"
#include "version.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tavik {

namespace {

constexpr char kPath[] = "/kglobalaccel";
constexpr char kInterface[] = "org.kde.KGlobalAccel";
constexpr char kComponentInterface[] = "org.kde.kglobalaccel.Component";
// setShortcut's flags: the action is present (its program runs), and the
// key the user chose in System Settings, if any, is loaded over ours.
constexpr uint kSetPresent = 2;

QString qs(const char* s)
{
    return QString::fromLatin1(s);
}

}  // namespace

KGlobalAccelShortcut::KGlobalAccelShortcut(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus)
{
}

KGlobalAccelShortcut::~KGlobalAccelShortcut()
{
    // The release message has to go out while m_bus still exists; destroying the object alone
    // would leave the action marked as present.
    stop();
}

// doRegister, setShortcut and setInactive all send this same list, so the key is requested and
// released for one action. onPressed() compares the first two entries with what the signal
// carries.
QStringList KGlobalAccelShortcut::actionId()
{
    // Component and action, each by its unique and its shown name.
    return {qs(kComponent), qs(kAction), QString::fromUtf8(kAppTitle), ShortcutPortal::description()};
}

QDBusMessage KGlobalAccelShortcut::call(const QString& method) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(qs(kService), qs(kPath), qs(kInterface), method);
    // If the service quits between the ownership check and a later call, the call fails instead of
    // making the bus launch the service.
    message.setAutoStartService(false);
    return message;
}

void KGlobalAccelShortcut::start()
{
    // Unavailable is final: neither start() nor stop() leads out of it, so another attempt needs a
    // new object.
    if (m_state != State::Idle)
        return;
    if (!m_bus.isConnected()) {
        fail(QStringLiteral("no session bus"));
        return;
    }
    m_state = State::Starting;
    // Asked first, so that a desktop other than Plasma never gets KDE's
    // daemon started by the bus.
    QDBusMessage has = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("NameHasOwner"));
    has << qs(kService);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(has, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<bool> reply = *w;
        if (reply.isError() || !reply.value()) {
            fail(QStringLiteral("KDE's global shortcuts service does not run"));
            return;
        }
        // Set before anything is registered, so that a later failure reads as a refusal by a
        // running service. WaylandHotKey decides by this flag whether to try the portal.
        m_serviceRuns = true;
        registerAction();
    });
}

void KGlobalAccelShortcut::registerAction()
{
    QDBusMessage doRegister = call(QStringLiteral("doRegister"));
    doRegister << actionId();
    m_bus.asyncCall(doRegister, 5000);  // calls on one connection are answered in order

    QDBusMessage set = call(QStringLiteral("setShortcut"));
    set << actionId() << QVariant::fromValue(QList<int>{kAltX}) << kSetPresent;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(set, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QList<int>> reply = *w;
        if (reply.isError()) {
            fail(QStringLiteral("KDE's global shortcuts refused the key (%1)").arg(reply.error().message()));
            return;
        }
        m_keys = reply.value();
        // A zero stands for no key. An answer of [0] becomes empty and counts as a failure, while
        // [0x08000058], which is kAltX, stays.
        m_keys.removeAll(0);
        if (m_keys.isEmpty()) {
            // Another program's shortcut holds Alt+X, or the user took the
            // key away in System Settings.
            fail(QStringLiteral("KDE's global shortcuts gave the action no key (Alt+X is taken, or was removed in "
                                "System Settings)"));
            return;
        }
        QDBusMessage get = call(QStringLiteral("getComponent"));
        get << qs(kComponent);
        auto* next = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
        connect(next, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w2) {
            w2->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> path = *w2;
            if (path.isError()) {
                fail(QStringLiteral("KDE's global shortcuts have no component for the bar (%1)")
                         .arg(path.error().message()));
                return;
            }
            m_componentPath = path.value().path();
            // Presses are signalled by the component's own object, not by the main one, hence the
            // lookup of its path. The stored path also tells stop() that there is a signal
            // connection to undo.
            m_bus.connect(qs(kService), m_componentPath, qs(kComponentInterface),
                          QStringLiteral("globalShortcutPressed"), this,
                          SLOT(onPressed(QString, QString, qlonglong)));
            m_state = State::Bound;
            emit bound();
        });
    });
}

void KGlobalAccelShortcut::stop()
{
    if (m_state != State::Bound && m_state != State::Starting)
        return;
    if (!m_componentPath.isEmpty())
        m_bus.disconnect(qs(kService), m_componentPath, qs(kComponentInterface),
                         QStringLiteral("globalShortcutPressed"), this, SLOT(onPressed(QString, QString, qlonglong)));
    if (m_bus.isConnected()) {
        QDBusMessage inactive = call(QStringLiteral("setInactive"));
        inactive << actionId();
        // Sent without waiting for an answer, so that quitting does not hang on a slow service.
        m_bus.call(inactive, QDBus::NoBlock);
    }
    m_componentPath.clear();
    m_state = State::Idle;
}

void KGlobalAccelShortcut::onPressed(const QString& component, const QString& action, qlonglong)
{
    // The component's signal names the action that was pressed, so both names are compared before
    // the press is passed on.
    if (m_state == State::Bound && component == qs(kComponent) && action == qs(kAction))
        emit activated();
}

void KGlobalAccelShortcut::fail(const QString& reason)
{
    // The state changes before the signal, so a slot that asks state() already sees Unavailable.
    m_state = State::Unavailable;
    emit unavailable(reason);
}

}  // namespace tavik
