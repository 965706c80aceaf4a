/*
 * Binds the shortcut through the desktop portal in three steps: read the interface version, create
 * a session, bind the shortcut in that session. The last two go through request(), which
 * subscribes to a Response signal whose slot carries the work on: onCreateSessionResponse() sends
 * the bind call and onBindResponse() settles the result. m_state lets those slots act while
 * Starting and lets key presses through once Bound. The session handle kept from the second step
 * is later used to recognise our own presses.
 */
#include "platform/x11/shortcutportal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

constexpr char kService[] = "org.freedesktop.portal.Desktop";
constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.GlobalShortcuts";
constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";

// One element of BindShortcuts' a(sa{sv}).
struct PortalShortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace

// The macro specialises a Qt template and has to stand in the global namespace, which is why the
// unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(QList<PortalShortcut>)

namespace {

// The order of the fields gives the wire type (sa{sv}), the id first and then the properties. The
// reading operator below must keep the same order.
QDBusArgument& operator<<(QDBusArgument& arg, const PortalShortcut& s)
{
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PortalShortcut& s)
{
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

QString qs(const char* s)
{
    return QString::fromLatin1(s);
}

}  // namespace

namespace tavik {

// Either sign is enough. A compositor started by hand from a text console may leave
// XDG_SESSION_TYPE at "tty" and still set WAYLAND_DISPLAY.
bool waylandSession()
{
    return qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QString ShortcutPortal::description()
{
    return QStringLiteral("Вывести панель ALT_X _Tavik-Ledge вперёд");
}

ShortcutPortal::ShortcutPortal(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus)
{
    // Without the registration QtDBus cannot marshal the shortcut list that BindShortcuts takes as
    // an argument, so it is done before any call can be made.
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<QList<PortalShortcut>>();
}

void ShortcutPortal::start()
{
    // Nothing returns the state to Idle, so one object makes one attempt, whatever its outcome.
    if (m_state != State::Idle)
        return;
    if (!m_bus.isConnected()) {
        fail(QStringLiteral("no session bus"));
        return;
    }
    m_state = State::Starting;
    // The interface's version property tells whether the portal has it at
    // all; an older portal, or none, answers with an error.
    QDBusMessage get = QDBusMessage::createMethodCall(qs(kService), qs(kPath),
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << qs(kInterface) << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 5000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (reply.isError()) {
            fail(QStringLiteral("the portal has no global shortcuts (%1)").arg(reply.error().name()));
            return;
        }
        // Subscribed before a session exists, so no press can slip by between the binding and the
        // subscription; onActivated() drops whatever comes before Bound.
        m_bus.connect(qs(kService), qs(kPath), qs(kInterface), QStringLiteral("Activated"), this,
                      SLOT(onActivated(QDBusMessage)));
        // Session and request tokens share one counter and so never repeat within this object: the
        // session gets tavik_session_1, the CreateSession request tavik_2 and the BindShortcuts
        // request tavik_3.
        const QString token = QStringLiteral("tavik_session_%1").arg(++m_tokens);
        request(QStringLiteral("CreateSession"), {}, {{QStringLiteral("session_handle_token"), token}},
                SLOT(onCreateSessionResponse(uint, QVariantMap)));
    });
}

bool ShortcutPortal::request(const QString& method, QList<QVariant> args, QVariantMap options, const char* slot)
{
    // The request object's path is known before the call, so the answer
    // cannot arrive before we listen for it.
    const QString token = QStringLiteral("tavik_%1").arg(++m_tokens);
    // The portal builds the path from the caller's unique bus name without its colon and with
    // underscores for dots. For :1.42 and token tavik_2 it ends in request/1_42/tavik_2.
    QString sender = m_bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    // One request is followed at a time. The previous one has to be disconnected with the slot it
    // was connected with, which is what m_requestSlot remembers.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(qs(kService), m_requestPath, qs(kRequestInterface), QStringLiteral("Response"), this,
                         m_requestSlot);
    m_requestPath = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    // The pointer is stored, not the text, so callers must pass a string that outlives the
    // request, as the literals made by SLOT() do.
    m_requestSlot = slot;
    m_bus.connect(qs(kService), m_requestPath, qs(kRequestInterface), QStringLiteral("Response"), this, slot);

    // Makes the portal create the request object under the path subscribed to above.
    options.insert(QStringLiteral("handle_token"), token);
    QDBusMessage call = QDBusMessage::createMethodCall(qs(kService), qs(kPath), qs(kInterface), method);
    args << options;
    call.setArguments(args);
    // The 25 seconds cover the reply that names the request object. The Response signal has no
    // time limit here, so the state can stay Starting while the portal waits for the user.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 25000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, method, slot](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (reply.isError()) {
            fail(QStringLiteral("%1 failed: %2").arg(method, reply.error().message()));
            return;
        }
        // A portal older than the handle_token rules picks its own path.
        const QString path = reply.value().path();
        if (path != m_requestPath) {
            m_bus.disconnect(qs(kService), m_requestPath, qs(kRequestInterface), QStringLiteral("Response"),
                             this, slot);
            m_requestPath = path;
            m_bus.connect(qs(kService), path, qs(kRequestInterface), QStringLiteral("Response"), this, slot);
        }
    });
    return true;
}

void ShortcutPortal::onCreateSessionResponse(uint response, const QVariantMap& results)
{
    // An answer that arrives after a failure has been reported must not revive the attempt.
    if (m_state != State::Starting)
        return;
    if (response != 0) {
        fail(QStringLiteral("the portal refused a session (%1)").arg(response));
        return;
    }
    // A text in the documented form, an object path in some portals.
    const QVariant handle = results.value(QStringLiteral("session_handle"));
    m_sessionHandle = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                             : handle.toString();
    if (m_sessionHandle.isEmpty()) {
        fail(QStringLiteral("the portal gave no session"));
        return;
    }
    PortalShortcut shortcut;
    shortcut.id = qs(kShortcutId);
    shortcut.properties = {{QStringLiteral("description"), description()},
                           {QStringLiteral("preferred_trigger"), qs(kPreferredTrigger)}};
    const QList<PortalShortcut> shortcuts{shortcut};
    // The session handle must go out as an object path, even if it came as text. request() appends
    // the options map as the last argument, with its handle_token.
    request(QStringLiteral("BindShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_sessionHandle)), QVariant::fromValue(shortcuts), QString()}, {},
            SLOT(onBindResponse(uint, QVariantMap)));
}

QString ShortcutPortal::boundTrigger(const QVariantMap& results)
{
    const QVariant listed = results.value(QStringLiteral("shortcuts"));
    QList<PortalShortcut> shortcuts;
    // An answer fresh from the bus holds the list as a still packed QDBusArgument, which is
    // unpacked here; a map filled in by the program can hold the finished list. A missing entry
    // gives an empty list and so no trigger.
    if (listed.canConvert<QDBusArgument>())
        listed.value<QDBusArgument>() >> shortcuts;
    else
        shortcuts = listed.value<QList<PortalShortcut>>();
    for (const PortalShortcut& s : shortcuts) {
        if (s.id != qs(kShortcutId))
            continue;
        // The first entry with our id decides. A missing or blank trigger_description comes out
        // empty, which onBindResponse() treats as not bound.
        return s.properties.value(QStringLiteral("trigger_description")).toString().trimmed();
    }
    return {};
}

void ShortcutPortal::onBindResponse(uint response, const QVariantMap& results)
{
    if (m_state != State::Starting)
        return;
    if (response != 0) {
        fail(QStringLiteral("the portal did not bind the shortcut (%1)").arg(response));
        return;
    }
    // Success alone binds nothing: Plasma's portal answers 0 with no
    // shortcut at all and opens its settings instead. Only a shortcut the
    // answer lists with a key is one that will ever be pressed.
    const QString trigger = boundTrigger(results);
    if (trigger.isEmpty()) {
        fail(QStringLiteral("the portal answered without binding the shortcut (no \"%1\" with a key in its answer)")
                 .arg(qs(kShortcutId)));
        return;
    }
    m_trigger = trigger;
    m_state = State::Bound;
    emit bound();
}

void ShortcutPortal::onActivated(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // The first two arguments, session and shortcut id, are read below, so a shorter message is
    // dropped.
    if (m_state != State::Bound || args.size() < 2)
        return;
    const QVariant handle = args.at(0);
    const QString session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                                   : handle.toString();
    // Both must match, so a press that belongs to another session or another id is ignored.
    if (session == m_sessionHandle && args.at(1).toString() == qs(kShortcutId))
        emit activated();
}

void ShortcutPortal::fail(const QString& reason)
{
    m_state = State::Unavailable;
    emit unavailable(reason);
}

}  // namespace tavik
