// GNOME's own keyboard shortcut for the bar, written into a private
// GSettings store (a key file): added to the user's list of custom
// keybindings, never over one of theirs, and removed again, against the
// schema of GNOME's settings daemon where it is installed and a compiled
// stand-in of the same id everywhere.
#include "platform/x11/gnomeshortcut.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

using tavik::x11::GnomeShortcut;

// QtTest keeps table columns in QVariant, so a State in addColumn and QFETCH needs this
// declaration before the first column of that type.
Q_DECLARE_METATYPE(GnomeShortcut::State)

using Values = QMap<QString, QString>;

namespace {

// The list's group is written as the key file names it, without the outer slashes. kCustom keeps
// both slashes, because the entries of the list are full paths; group() turns such a path into a
// group name.
const QString kList = QStringLiteral("org/gnome/settings-daemon/plugins/media-keys");
const QString kCustom = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

// The two schemas as GNOME's settings daemon declares them, as far as the
// bar uses them.
const char kStandInSchema[] =
    "<schemalist>\n"
    "  <schema id=\"org.gnome.settings-daemon.plugins.media-keys\" "
    "path=\"/org/gnome/settings-daemon/plugins/media-keys/\">\n"
    "    <key name=\"custom-keybindings\" type=\"as\"><default>[]</default></key>\n"
    "  </schema>\n"
    "  <schema id=\"org.gnome.settings-daemon.plugins.media-keys.custom-keybinding\">\n"
    "    <key name=\"name\" type=\"s\"><default>''</default></key>\n"
    "    <key name=\"binding\" type=\"s\"><default>''</default></key>\n"
    "    <key name=\"command\" type=\"s\"><default>''</default></key>\n"
    "  </schema>\n"
    "</schemalist>\n";

// Cuts exactly one character off each end, so the path must start and end with a slash:
// /a/custom0/ becomes a/custom0.
QString group(const QString& path)
{
    QString g = path.mid(1);
    g.chop(1);
    return g;
}

}  // namespace

class GnomeShortcutTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void addAndRemove_data();
    void addAndRemove();
    void noSchemaIsNoCrash();
    void commandIsQuoted();
    void realSchema();

private:
    // The key file's groups and keys, as text: [group] key=value.
    QMap<QString, QString> read(const QString& file) const;
    void runCase(const GnomeShortcut::Store& store, const QMap<QString, QString>& before, const QString& action,
                 GnomeShortcut::State expectBefore, const QMap<QString, QString>& after);

    QTemporaryDir m_dir;
    QString m_standIn;
};

// QtTest runs this before the other test functions, and a skip or failure here keeps them all from
// running, realSchema included.
void GnomeShortcutTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_standIn = m_dir.filePath(QStringLiteral("schemas"));
    QVERIFY(QDir().mkpath(m_standIn));
    QFile xml(m_standIn + QStringLiteral("/org.gnome.settings-daemon.plugins.media-keys.gschema.xml"));
    QVERIFY(xml.open(QIODevice::WriteOnly));
    xml.write(kStandInSchema);
    xml.close();
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("glib-compile-schemas"));
    if (compiler.isEmpty())
        QSKIP("glib-compile-schemas is not installed");
    // With no target folder given, the compiler writes gschemas.compiled beside the XML file. A
    // program that crashed or did not start gives a negative number, not 0.
    QCOMPARE(QProcess::execute(compiler, {m_standIn}), 0);
}

// Flattens the key file into one map: the line name='x' under [a/b] becomes a/b/name with the
// value 'x', quotes kept, the form the tables use. The first = splits a line, so later ones stay
// in the value. A file that cannot be opened gives an empty map.
QMap<QString, QString> GnomeShortcutTest::read(const QString& file) const
{
    QMap<QString, QString> values;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return values;
    QString current;
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // A list value such as custom-keybindings=['...'] ends in a bracket too but does not begin
        // with one, so it is not taken for a group line.
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
            current = line.mid(1, line.size() - 2);
        else if (line.contains(QLatin1Char('=')))
            values.insert(current + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0),
                          line.section(QLatin1Char('='), 1));
    }
    return values;
}

void GnomeShortcutTest::addAndRemove_data()
{
    using State = GnomeShortcut::State;
    QTest::addColumn<Values>("before");  // group/key -> value in the key file
    QTest::addColumn<QString>("action");                 // "add" or "remove"
    QTest::addColumn<State>("stateBefore");
    // Keys that are not listed here are not compared, so a row must name a key to have it checked.
    // An absent key reads as a null string, which equals the empty one.
    QTest::addColumn<Values>("after");   // what must be there afterwards ("" : gone)

    const QString ours = QString::fromLatin1(GnomeShortcut::kPath);
    const QString mine = kCustom + QStringLiteral("custom0/");
    const QString terminal = kCustom + QStringLiteral("custom1/");
    const QMap<QString, QString> usersOwn{
        {kList + "/custom-keybindings", "['" + mine + "', '" + terminal + "']"},
        {group(mine) + "/name", "'Мой редактор'"},
        {group(mine) + "/binding", "'<Super>e'"},
        {group(mine) + "/command", "'gedit'"},
        {group(terminal) + "/binding", "'<Primary><Alt>t'"},
        {group(terminal) + "/command", "'x-terminal-emulator'"},
    };
    // The values are GVariant text, quotes included. The command holds single quotes of its own,
    // so GVariant prints it in double quotes; the other two stay in single ones.
    const QMap<QString, QString> ourEntry{
        {group(ours) + "/name", "'ALT_X _Tavik-Ledge'"},
        {group(ours) + "/binding", "'<Alt>x'"},
        {group(ours) + "/command", "\"'/opt/tavik ledge/tavik-ledge' --show\""},
    };

    QMap<QString, QString> alone = ourEntry;
    alone.insert(kList + "/custom-keybindings", "['" + ours + "']");
    QTest::newRow("nothing there yet") << QMap<QString, QString>{} << "add" << State::Absent << alone;
    QMap<QString, QString> appended = usersOwn;
    for (auto it = ourEntry.begin(); it != ourEntry.end(); ++it)
        appended.insert(it.key(), it.value());
    appended.insert(kList + "/custom-keybindings", "['" + mine + "', '" + terminal + "', '" + ours + "']");
    QTest::newRow("after the user's own") << usersOwn << "add" << State::Absent << appended;
    // Adding twice must not put the path into the list a second time: before and after are the
    // same map.
    QTest::newRow("added again") << appended << "add" << State::Present << appended;

    QMap<QString, QString> taken = usersOwn;
    // The capital X matters: the bar's own binding is <Alt>x, so the clash is found only if the
    // letter's case is ignored. The action none changes nothing, so the row checks state() and an
    // untouched file.
    taken.insert(group(terminal) + "/binding", "'<Alt>X'");
    QTest::newRow("the user's own has Alt+X") << taken << "none" << State::Taken << taken;

    QMap<QString, QString> removed = usersOwn;
    for (auto it = ourEntry.begin(); it != ourEntry.end(); ++it)
        removed.insert(it.key(), QString());
    QTest::newRow("removed, the user's own kept") << appended << "remove" << State::Present << removed;
}

void GnomeShortcutTest::runCase(const GnomeShortcut::Store& store, const QMap<QString, QString>& before,
                                const QString& action, GnomeShortcut::State expectBefore,
                                const QMap<QString, QString>& after)
{
    QFile::remove(store.keyFile);
    {
        // Written as GSettings' key file back end writes it.
        QMap<QString, QStringList> groups;
        // Splits each key at its last slash: a/b/name goes into group a/b as name=value.
        // Collecting by group first gives one header for each group.
        for (auto it = before.begin(); it != before.end(); ++it)
            groups[it.key().section(QLatin1Char('/'), 0, -2)] << it.key().section(QLatin1Char('/'), -1) + "=" + it.value();
        // The block around the file closes it, so the text is on disk before GnomeShortcut opens
        // the store.
        QFile f(store.keyFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        for (auto it = groups.begin(); it != groups.end(); ++it)
            f.write(("[" + it.key() + "]\n" + it.value().join(QLatin1Char('\n')) + "\n\n").toUtf8());
    }
    const GnomeShortcut shortcut(store);
    QCOMPARE(shortcut.state(), expectBefore);
    QString why;
    const QString command = GnomeShortcut::showCommand(QStringLiteral("/opt/tavik ledge/tavik-ledge"));
    if (action == QLatin1String("add"))
        QVERIFY2(shortcut.add(QStringLiteral("ALT_X _Tavik-Ledge"), command, &why), qPrintable(why));
    else if (action == QLatin1String("remove"))
        QVERIFY2(shortcut.remove(&why), qPrintable(why));
    // Read straight from the disk with no wait in between, so add and remove must have flushed
    // their writes by the time they return.
    const QMap<QString, QString> got = read(store.keyFile);
    for (auto it = after.begin(); it != after.end(); ++it)
        QCOMPARE(got.value(it.key()), it.value());
    if (action == QLatin1String("add"))
        QCOMPARE(shortcut.state(), GnomeShortcut::State::Present);
    if (action == QLatin1String("remove"))
        QCOMPARE(shortcut.state(), GnomeShortcut::State::Absent);
}

void GnomeShortcutTest::addAndRemove()
{
    // The alias is needed here: QFETCH is a macro, and the comma in QMap<QString, QString> would
    // split its argument.
    QFETCH(Values, before);
    QFETCH(QString, action);
    QFETCH(GnomeShortcut::State, stateBefore);
    QFETCH(Values, after);
    runCase({m_standIn, m_dir.filePath(QStringLiteral("keyfile"))}, before, action, stateBefore, after);
}

void GnomeShortcutTest::noSchemaIsNoCrash()
{
    // The folder exists but holds no compiled schema. g_settings_new ends the process when its
    // schema is missing, so the lack has to show as a state, and as add and remove returning
    // false.
    const QString empty = m_dir.filePath(QStringLiteral("no-schemas"));
    QVERIFY(QDir().mkpath(empty));
    const GnomeShortcut shortcut({empty, m_dir.filePath(QStringLiteral("keyfile-none"))});
    QCOMPARE(shortcut.state(), GnomeShortcut::State::Unsupported);
    QString why;
    QVERIFY(!shortcut.add(QStringLiteral("x"), QStringLiteral("x --show"), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!shortcut.remove(&why));
}

void GnomeShortcutTest::commandIsQuoted()
{
    QCOMPARE(GnomeShortcut::showCommand(QStringLiteral("/usr/bin/tavik-ledge")),
             QStringLiteral("'/usr/bin/tavik-ledge' --show"));
    // A shell cannot hold a single quote inside single quotes, so the text is closed, an escaped
    // quote added and the text opened again. The space, the semicolon and $x stay plain
    // characters.
    QCOMPARE(GnomeShortcut::showCommand(QStringLiteral("/tmp/it's; $x/tavik-ledge")),
             QStringLiteral("'/tmp/it'\\''s; $x/tavik-ledge' --show"));
}

void GnomeShortcutTest::realSchema()
{
    // GNOME's own schema, from the system's schema folders.
    GnomeShortcut::Store store{QString(), m_dir.filePath(QStringLiteral("keyfile-real"))};
    if (GnomeShortcut(store).state() == GnomeShortcut::State::Unsupported) {
        const char* why = "the schema of GNOME's settings daemon (gnome-settings-daemon-common) is not installed";
        // With the variable set, the process ends here with status 77, so a runner can tell a skip
        // from a pass; QSKIP alone leaves the exit status at 0. The other test functions have
        // already run by now.
        if (qEnvironmentVariableIsSet("TAVIK_SKIP_EXIT")) {
            std::printf("SKIPPED: gnome_shortcut_real_schema: %s\n", why);
            std::fflush(stdout);
            std::exit(77);
        }
        QSKIP(why);
    }
    const QString mine = kCustom + QStringLiteral("custom0/");
    const QString ours = QString::fromLatin1(GnomeShortcut::kPath);
    runCase(store, {{kList + "/custom-keybindings", "['" + mine + "']"}, {group(mine) + "/binding", "'<Super>e'"}},
            QStringLiteral("add"), GnomeShortcut::State::Absent,
            {{kList + "/custom-keybindings", "['" + mine + "', '" + ours + "']"},
             {group(mine) + "/binding", "'<Super>e'"},
             {group(ours) + "/binding", "'<Alt>x'"}});
}

QTEST_GUILESS_MAIN(GnomeShortcutTest)
#include "gnomeshortcut_test.moc"
