// A stand-in for the freedesktop portal's GlobalShortcuts interface on a
// private session bus, for the tests: it records the shortcuts bound
// (a line "bound ID\tTRIGGER\tDESCRIPTION" on standard output) and emits
// Activated when the test calls its Activate(s id) method
// (interface org.tavikledge.TestPortal). BindShortcuts answers as a portal
// that bound them: each shortcut listed with the trigger "Alt+X"; with
// --bind-nothing it answers success with an empty list, as Plasma's portal
// does.
//   tavik-fakeportal [--without-shortcuts] [--refuse-bind] [--bind-nothing]
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>

#include <cstdio>

namespace {

// Goes over the bus as the D-Bus structure (sa{sv}), an id followed by its properties; a QList of
// them becomes the array that the answer to BindShortcuts carries.
struct Shortcut {
    QString id;
    QVariantMap properties;
};

}  // namespace

// The macro specialises a Qt template, so it has to stand at global scope; that is why the unnamed
// namespace closes before it and opens again after.
Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(QList<Shortcut>)

namespace {

// The order of the fields here is the wire signature, and the reading operator below must keep the
// same order.
QDBusArgument& operator<<(QDBusArgument& arg, const Shortcut& s)
{
    arg.beginStructure();
    arg << s.id << s.properties;
    arg.endStructure();
    return arg;
}

// qDBusRegisterMetaType needs both directions, though BindShortcuts takes its incoming list apart
// by hand.
const QDBusArgument& operator>>(const QDBusArgument& arg, Shortcut& s)
{
    arg.beginStructure();
    arg >> s.id >> s.properties;
    arg.endStructure();
    return arg;
}

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcuts = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kTest = QStringLiteral("org.tavikledge.TestPortal");

// Flushed line by line: into a pipe, stdout is block-buffered, and a test waiting for a line would
// not see it while the event loop runs.
void say(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// A map nested in a message arrives as a still packed QDBusArgument and must be unpacked by cast.
// A missing argument is an invalid variant and ends up as an empty map.
QVariantMap toMap(const QVariant& v)
{
    if (v.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(v.value<QDBusArgument>());
    return v.toMap();
}

class Portal : public QDBusVirtualObject {
public:
    Portal(QDBusConnection bus, bool withShortcuts, bool refuseBind, bool bindNothing)
        : m_bus(bus), m_withShortcuts(withShortcuts), m_refuseBind(refuseBind), m_bindNothing(bindNothing)
    {
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QString iface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // Only the version of GlobalShortcuts can be read. With --without-shortcuts that fails
        // too, and the shortcut methods below fall through to UnknownMethod.
        if (iface == QLatin1String("org.freedesktop.DBus.Properties") && member == QLatin1String("Get")) {
            if (m_withShortcuts && args.value(0).toString() == kShortcuts &&
                args.value(1).toString() == QLatin1String("version")) {
                m_bus.send(message.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
            } else {
                m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                    QStringLiteral("No such interface")));
            }
            return true;
        }
        if (iface == kShortcuts && m_withShortcuts && member == QLatin1String("CreateSession")) {
            const QVariantMap options = toMap(args.value(0));
            const QString request = requestPath(message, options);
            // Only the latest session is remembered; BindShortcuts and Activate compare with it or
            // use it. Sender ":1.42" with the token "t1" gives a path ending in session/1_42/t1.
            m_session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                            .arg(senderElement(message), options.value(QStringLiteral("session_handle_token")).toString());
            // The method reply carries only the request path; the session itself follows in the
            // Response signal sent from that path.
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            respondLater(request, 0, {{QStringLiteral("session_handle"), m_session}});
            return true;
        }
        if (iface == kShortcuts && m_withShortcuts && member == QLatin1String("BindShortcuts")) {
            const QString session = args.value(0).value<QDBusObjectPath>().path();
            const QDBusArgument list = args.value(1).value<QDBusArgument>();
            QList<Shortcut> bound;
            list.beginArray();
            while (!list.atEnd()) {
                QString id;
                QVariantMap props;
                list.beginStructure();
                list >> id >> props;
                list.endStructure();
                // The preferred trigger is not passed back: whatever was asked for, the answer
                // names Alt+X.
                bound << Shortcut{id, {{QStringLiteral("description"), props.value(QStringLiteral("description"))},
                                       {QStringLiteral("trigger_description"), QStringLiteral("Alt+X")}}};
                // A fourth field tells whether the call named the session made last. The
                // four-argument arg() fills all places in one pass, so a "%1" inside a description
                // stays as it is.
                say(QStringLiteral("bound %1\t%2\t%3\t%4")
                        .arg(id, props.value(QStringLiteral("preferred_trigger")).toString(),
                             props.value(QStringLiteral("description")).toString(),
                             session == m_session ? QStringLiteral("own session") : QStringLiteral("other session")));
            }
            list.endArray();
            // The options come fourth, after the session, the shortcuts and the parent window.
            const QString request = requestPath(message, toMap(args.value(3)));
            m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
            // Cleared only after the lines were printed, so the test still sees what was asked
            // for.
            if (m_bindNothing)
                bound.clear();
            // Response 0 means success, 2 that the request ended some other way. A refusal wins
            // over --bind-nothing and carries no results at all.
            respondLater(request, m_refuseBind ? 2u : 0u,
                         m_refuseBind ? QVariantMap()
                                      : QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}});
            return true;
        }
        if (iface == kTest && member == QLatin1String("Activate")) {
            // Activate(s id, b ownSession)
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kShortcuts, QStringLiteral("Activated"));
            const bool own = args.value(1).toBool();
            // The argument types must give the signature osta{sv}, hence qulonglong for the
            // timestamp. Without a true second argument the signal names a foreign session, which
            // a client should ignore.
            signal << QVariant::fromValue(QDBusObjectPath(own ? m_session : QStringLiteral("/elsewhere")))
                   << args.value(0).toString() << qulonglong(1) << QVariantMap();
            // Sent before the reply, so the signal is already on its way when the caller's
            // Activate returns.
            m_bus.send(signal);
            m_bus.send(message.createReply());
            return true;
        }
        // Returning true tells QtDBus that the message was answered here; otherwise it would send
        // an error of its own.
        m_bus.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        return true;
    }

private:
    // Turns a unique bus name into a path element as portals do: ":1.42" loses its colon and
    // becomes "1_42".
    static QString senderElement(const QDBusMessage& message)
    {
        QString s = message.service().mid(1);
        s.replace(QLatin1Char('.'), QLatin1Char('_'));
        return s;
    }

    // Built from the sender and its own token, so a client can work out the path beforehand and
    // listen there before it calls.
    QString requestPath(const QDBusMessage& message, const QVariantMap& options)
    {
        return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
            .arg(senderElement(message), options.value(QStringLiteral("handle_token")).toString());
    }

    // The delay lets the method reply go out first. The lambda copies its values because the
    // caller's are gone by then, and it uses this, so the portal must outlive the timer.
    void respondLater(const QString& path, uint response, const QVariantMap& results)
    {
        QTimer::singleShot(20, [this, path, response, results] {
            QDBusMessage signal =
                QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
            signal << response << results;
            m_bus.send(signal);
        });
    }

    QDBusConnection m_bus;
    bool m_withShortcuts;
    bool m_refuseBind;
    bool m_bindNothing;
    QString m_session;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Both types must be registered before the first answer that holds a list of shortcuts, or
    // QtDBus cannot marshal it.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<QList<Shortcut>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        say(QStringLiteral("no bus"));
        return 1;
    }
    Portal portal(bus, !args.contains(QStringLiteral("--without-shortcuts")),
                  args.contains(QStringLiteral("--refuse-bind")), args.contains(QStringLiteral("--bind-nothing")));
    // The object is registered before the name, so whoever sees the name appear finds the object
    // there. SingleNode leaves the request and session paths below it unserved.
    bus.registerVirtualObject(kPath, &portal, QDBusConnection::SingleNode);
    if (!bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        say(QStringLiteral("name taken"));
        return 1;
    }
    // Printed once both object and name are in place, so a test can wait for this line before it
    // starts a client.
    say(QStringLiteral("ready"));
    return app.exec();
}
