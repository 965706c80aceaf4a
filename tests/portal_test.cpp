// Alt+X through the desktop's GlobalShortcuts portal, against a stand-in
// portal on a private session bus: what is bound, what counts as the
// shortcut's activation, and every way the portal can say no.
#include "platform/x11/shortcutportal.h"
#include "platform/x11/waylandhotkey.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

using namespace tavik;

// A private bus daemon is started once for the whole run, and a case that needs a portal launches
// a helper process on that bus while the ShortcutPortal under test runs in this process. Both
// sides meet through the address the daemon prints, which goes to the helper in its environment
// and to the portal object in its connection. The helper reports on its standard output, first
// that it is ready and then what it was asked to bind, so those lines must be read in that order.
// It is killed after each case, so the next one starts with no portal. The session and advice
// cases use no bus.
class PortalTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void answers_data();
    void answers();
    void activation_data();
    void activation();
    void waylandSessionIsRecognised_data();
    void waylandSessionIsRecognised();
    void adviceForTheDesktop_data();
    void adviceForTheDesktop();

private:
    void startPortal(const QStringList& options);
    QDBusConnection bus();

    QTemporaryDir m_busFolder;
    QProcess m_daemon;
    QString m_address;
    // Null while no helper runs; startPortal() creates it and cleanup() deletes it.
    QProcess* m_portal = nullptr;
    // Numbers the connection names, because connectToBus() hands back the existing connection when
    // a name is used again.
    int m_connections = 0;
};

void PortalTest::initTestCase()
{
    // A bus that starts no services: a portal installed on this machine
    // would otherwise be started for the case without one.
    QVERIFY(m_busFolder.isValid());
    QFile config(m_busFolder.filePath(QStringLiteral("bus.conf")));
    QVERIFY(config.open(QIODevice::WriteOnly));
    // The temporary folder serves twice: the daemon creates its socket there, and as the service
    // folder it holds no service files. The open policy lets the helper own the portal's bus name.
    config.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>unix:dir=" +
                 QFile::encodeName(m_busFolder.path()) +
                 "</listen><auth>EXTERNAL</auth><servicedir>" + QFile::encodeName(m_busFolder.path()) +
                 "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                 "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    // Closing flushes the text to disk before the daemon reads it.
    config.close();
    // Without forking, the daemon stays this process's child and can be killed through m_daemon.
    // The socket gets a generated name, so the address has to be read from standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    // A skip here skips every test of the class, including those that use no bus.
    if (!m_daemon.waitForStarted(5000))
        QSKIP("dbus-daemon is not installed");
    QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 5000);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void PortalTest::cleanupTestCase()
{
    m_daemon.kill();
    m_daemon.waitForFinished();
}

void PortalTest::cleanup()
{
    // Runs after each data row, failed ones too. When the helper dies the bus drops its names, so
    // the row without a portal finds none left from the rows before it.
    if (m_portal) {
        m_portal->kill();
        m_portal->waitForFinished();
        delete m_portal;
        m_portal = nullptr;
    }
}

void PortalTest::startPortal(const QStringList& options)
{
    m_portal = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Only the helper's environment is changed; this process reaches the private bus through bus()
    // alone.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    m_portal->setProcessEnvironment(env);
    m_portal->start(QStringLiteral(TAVIK_FAKEPORTAL), options);
    QVERIFY(m_portal->waitForStarted(5000));
    // Waiting for this line keeps a case from calling the portal too early, and reading it leaves
    // the binding report as the next line.
    QTRY_VERIFY_WITH_TIMEOUT(m_portal->canReadLine(), 5000);
    QCOMPARE(m_portal->readLine().trimmed(), QByteArray("ready"));
}

QDBusConnection PortalTest::bus()
{
    // A connection of its own for each case, as each bar has.
    return QDBusConnection::connectToBus(m_address, QStringLiteral("case%1").arg(++m_connections));
}

void PortalTest::answers_data()
{
    QTest::addColumn<bool>("portalRuns");
    QTest::addColumn<QStringList>("portalOptions");
    QTest::addColumn<bool>("binds");

    QTest::newRow("a portal with global shortcuts") << true << QStringList() << true;
    QTest::newRow("a portal without them") << true << QStringList{"--without-shortcuts"} << false;
    QTest::newRow("the user declines the binding") << true << QStringList{"--refuse-bind"} << false;
    // Plasma's portal: success, yet no shortcut in the answer.
    QTest::newRow("success with an empty shortcut list") << true << QStringList{"--bind-nothing"} << false;
    QTest::newRow("no portal on the bus") << false << QStringList() << false;
}

void PortalTest::answers()
{
    QFETCH(bool, portalRuns);
    QFETCH(QStringList, portalOptions);
    QFETCH(bool, binds);

    if (portalRuns)
        startPortal(portalOptions);
    ShortcutPortal portal(bus());
    // The spies are connected before start(), so a signal emitted during that call is counted as
    // well.
    QSignalSpy bound(&portal, &ShortcutPortal::bound);
    QSignalSpy unavailable(&portal, &ShortcutPortal::unavailable);
    portal.start();
    // Waits for whichever outcome comes first. With a sum of 1, checking bound alone also settles
    // unavailable: no bound signal means one unavailable.
    QTRY_COMPARE_WITH_TIMEOUT(bound.size() + unavailable.size(), 1, 10000);
    QCOMPARE(bound.size(), binds ? 1 : 0);
    QCOMPARE(portal.state(), binds ? ShortcutPortal::State::Bound : ShortcutPortal::State::Unavailable);
    QCOMPARE(portal.trigger(), binds ? QStringLiteral("Alt+X") : QString());
    // A refused or empty binding is reported too, since the request still reached the helper; only
    // a portal without the interface has nothing to print.
    if (portalRuns && !portalOptions.contains(QStringLiteral("--without-shortcuts"))) {
        // What the desktop shows the user: Alt+X, described in Russian,
        // in the session the portal gave.
        QTRY_VERIFY(m_portal->canReadLine());
        QCOMPARE(QString::fromUtf8(m_portal->readLine()).trimmed(),
                 QStringLiteral("bound show-bar\tALT+x\tВывести панель ALT_X _Tavik-Ledge вперёд\town session"));
    }
}

void PortalTest::activation_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("ownSession");
    // Counts the tested activation only, not the closing one that activation() sends after it.
    QTest::addColumn<int>("activations");

    QTest::newRow("ours") << "show-bar" << true << 1;
    QTest::newRow("another shortcut of the session") << "other" << true << 0;
    QTest::newRow("ours, in another session") << "show-bar" << false << 0;
}

void PortalTest::activation()
{
    QFETCH(QString, shortcut);
    QFETCH(bool, ownSession);
    QFETCH(int, activations);

    startPortal({});
    QDBusConnection connection = bus();
    ShortcutPortal portal(connection);
    QSignalSpy bound(&portal, &ShortcutPortal::bound);
    QSignalSpy activated(&portal, &ShortcutPortal::activated);
    portal.start();
    QTRY_COMPARE_WITH_TIMEOUT(bound.size(), 1, 10000);

    // The helper answers this test interface under the portal's own bus name and path.
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.tavikledge.TestPortal"),
                                                       QStringLiteral("Activate"));
    call << shortcut << ownSession;
    QCOMPARE(connection.call(call).type(), QDBusMessage::ReplyMessage);
    // Our own shortcut again afterwards: the signal has certainly arrived
    // by the time this one has.
    QDBusMessage ours = call;
    ours.setArguments({QStringLiteral("show-bar"), true});
    connection.call(ours);
    // The bus keeps one sender's messages in order, so the last signal shows that the earlier one
    // was delivered. "Ours" expects 1 + 1 = 2, the two foreign rows 0 + 1 = 1.
    QTRY_COMPARE(activated.size(), activations + 1);
}

void PortalTest::waylandSessionIsRecognised_data()
{
    QTest::addColumn<QByteArray>("sessionType");
    QTest::addColumn<QByteArray>("waylandDisplay");
    QTest::addColumn<bool>("wayland");

    QTest::newRow("X11 session") << QByteArray("x11") << QByteArray() << false;
    QTest::newRow("nothing said") << QByteArray() << QByteArray() << false;
    QTest::newRow("Wayland session") << QByteArray("wayland") << QByteArray("wayland-0") << true;
    QTest::newRow("only the compositor's socket") << QByteArray() << QByteArray("wayland-0") << true;
}

void PortalTest::waylandSessionIsRecognised()
{
    QFETCH(QByteArray, sessionType);
    QFETCH(QByteArray, waylandDisplay);
    QFETCH(bool, wayland);
    // Both variables are overwritten in every row, so the session the tests run in cannot decide
    // the result.
    qputenv("XDG_SESSION_TYPE", sessionType);
    qputenv("WAYLAND_DISPLAY", waylandDisplay);
    QCOMPARE(waylandSession(), wayland);
}

void PortalTest::adviceForTheDesktop_data()
{
    QTest::addColumn<QString>("desktops");
    QTest::addColumn<bool>("refusedByKde");
    QTest::addColumn<QString>("program");
    // A passage the advice must contain, not its whole text.
    QTest::addColumn<QString>("has");

    // The desktop comes as a colon-separated list, and GNOME has to be found behind another entry.
    QTest::newRow("GNOME") << "ubuntu:GNOME" << false << "/usr/bin/tavik-ledge"
                           << "«Дополнительные комбинации клавиш» сочетание Alt+X с командой «/usr/bin/tavik-ledge --show»";
    QTest::newRow("Plasma, Alt+X taken there") << "KDE" << true << "/usr/bin/tavik-ledge"
                                               << "Alt+X уже занято другим глобальным сочетанием клавиш KDE";
    QTest::newRow("sway") << "sway" << false << "/usr/bin/tavik-ledge"
                          << "bindsym Mod1+x exec /usr/bin/tavik-ledge --show";
    // The space calls for quotes around the program's path, with --show left outside them; the
    // sway row has a plain path and no quotes.
    QTest::newRow("Hyprland, a folder with a space") << "Hyprland" << false << "/opt/my apps/tavik-ledge"
                                                     << "bind = ALT, X, exec, '/opt/my apps/tavik-ledge' --show";
}

void PortalTest::adviceForTheDesktop()
{
    QFETCH(QString, desktops);
    QFETCH(bool, refusedByKde);
    QFETCH(QString, program);
    QFETCH(QString, has);
    const QString advice = hotKeyAdvice(desktops, refusedByKde, program);
    QVERIFY2(advice.contains(has), qPrintable(advice));
    // The opening is the same for every desktop; only what follows differs.
    QVERIFY(advice.startsWith(QStringLiteral("В этом сеансе Wayland клавиша Alt+X")));
}

// No display is needed, yet the application object supplies the event loop that delivers D-Bus
// signals during the waits.
QTEST_GUILESS_MAIN(PortalTest)
#include "portal_test.moc"
