// The Linux back end's search for a system information tool among the
// installed desktop entries, in a made-up data folder layout.
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Checks which desktop entry's program the platform starts to show system information, and what it
// says when none starts. Before each data row init builds a new folder tree, points the XDG
// variables at it and installs a script that leaves a marker file. The row's strings go through
// writeEntry, which turns them into entries under the user or the system folder. The platform
// object is created only after that, and the result is judged by its return value together with
// the markers, or by its problem text.
class SysInfoTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startSystemInformation_data();
    void startSystemInformation();
    // What may be shown in the current desktop: NoDisplay, OnlyShowIn and
    // NotShowIn against XDG_CURRENT_DESKTOP, as the desktop's menus decide.
    void currentDesktopRules_data();
    void currentDesktopRules();
    // When nothing starts, what is missing or did not start is said.
    void whatIsMissingIsSaid_data();
    void whatIsMissingIsSaid();

private:
    // "home/x.desktop" or "system/sub/x.desktop" with its extra lines; the
    // Exec line starts the fake tool with the entry's base name, unless the
    // extra lines give their own.
    void writeEntry(const QString& entry);
    // Starts the search and checks that exactly the tool of that entry ran
    // (none when empty).
    void expectStarted(const QString& started);

    // Replaced for each data row, so neither entries nor markers of one row can be seen by the
    // next.
    std::unique_ptr<QTemporaryDir> root;
    QString toolPath;
    QString markDir;
};

// The folder name "fake bin" and the file name "info tool" both contain a blank, so the tool only
// starts if the quotes in the Exec line are honoured.
void SysInfoTest::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    const QDir dir(root->path());
    QVERIFY(dir.mkpath(QStringLiteral("home/applications")));
    QVERIFY(dir.mkpath(QStringLiteral("system/applications")));
    QVERIFY(dir.mkpath(QStringLiteral("fake bin")));
    QVERIFY(dir.mkpath(QStringLiteral("marks")));
    markDir = dir.filePath(QStringLiteral("marks"));
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    // The first folder of the list, "none", is never made: the search has to get past a missing
    // data folder to reach "system".
    qputenv("XDG_DATA_DIRS", (dir.filePath(QStringLiteral("none")) + QLatin1Char(':') +
                              dir.filePath(QStringLiteral("system"))).toLocal8Bit());
    // The variable belongs to the whole process. Without this, a desktop set by the tester's
    // session or by an earlier row would decide which entries count.
    qunsetenv("XDG_CURRENT_DESKTOP");

    // The fake tool writes its arguments after the first into a marker
    // file named by the first.
    toolPath = dir.filePath(QStringLiteral("fake bin/info tool"));
    QFile tool(toolPath);
    QVERIFY(tool.open(QIODevice::WriteOnly));
    // The marker is written under a .tmp name and then renamed, so once a file with the final name
    // exists its content is complete. Run with the arguments monitor --flag, the script takes
    // monitor as the name, shifts it away and leaves a file "monitor" holding the one line
    // "--flag".
    tool.write("#!/bin/sh\nname=\"$1\"\nshift\nprintf '%s\\n' \"$@\" > \"" + markDir.toLocal8Bit() +
               "/$name.tmp\"\nmv \"" + markDir.toLocal8Bit() + "/$name.tmp\" \"" + markDir.toLocal8Bit() +
               "/$name\"\n");
    // Closed before any start: Linux refuses to execute a file that is still open for writing.
    tool.close();
    QVERIFY(tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void SysInfoTest::cleanup()
{
    root.reset();
}

// The entry is split at its first colon, which has to be there; later colons stay in the extra
// lines. "system/vendor/monitor.desktop:Categories=GTK;System;Monitor;" gives the place "system",
// the file "vendor/monitor.desktop" and the name "monitor", which is also the marker's name.
void SysInfoTest::writeEntry(const QString& entry)
{
    const int colon = entry.indexOf(QLatin1Char(':'));
    const QString rel = entry.left(colon);
    QString extra = entry.mid(colon + 1);
    const QString where = rel.section(QLatin1Char('/'), 0, 0);
    const QString file = rel.section(QLatin1Char('/'), 1);
    const QString name = QFileInfo(file).completeBaseName();
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\n").arg(name);
    // The rows write a line break as a backslash and an n, so an own Exec line is looked for at
    // the start or right after that pair. A TryExec line does not match and still gets the default
    // Exec.
    if (!extra.startsWith(QLatin1String("Exec=")) && !extra.contains(QLatin1String("\\nExec=")))
        text += QStringLiteral("Exec=\"%1\" %2 --flag %U\n").arg(toolPath, name);
    // The extra lines follow the fixed ones, so the row with Type=Link produces an entry that has
    // two Type lines.
    text += extra.replace(QLatin1String("\\n"), QLatin1String("\n")) + QLatin1Char('\n');

    const QString path = root->path() + QLatin1Char('/') + where + QStringLiteral("/applications/") + file;
    // Needed for entries in a subfolder, such as vendor, which init does not make.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

void SysInfoTest::startSystemInformation_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("started");  // the entry whose tool ran; empty: none

    QTest::newRow("no entries") << QStringList{} << "";
    QTest::newRow("system monitor, user folder")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;"} << "monitor";
    QTest::newRow("system monitor in a subfolder")
        << QStringList{"system/vendor/monitor.desktop:Categories=GTK;System;Monitor;"} << "monitor";
    // The entry lacks the Monitor category, so only its file name can make it a candidate; compare
    // "system without monitor", where tweak is not started.
    QTest::newRow("known tool by its name")
        << QStringList{"system/hardinfo.desktop:Categories=System;"} << "hardinfo";
    // The name has to outrank the place: the monitor lies in the user's folder, hardinfo only in
    // the system one.
    QTest::newRow("known tool before a monitor")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;", "system/hardinfo.desktop:Categories=System;"}
        << "hardinfo";
    QTest::newRow("system without monitor")
        << QStringList{"home/tweak.desktop:Categories=System;Settings;", "home/watch.desktop:Categories=Monitor;"}
        << "";
    QTest::newRow("other applications")
        << QStringList{"home/editor.desktop:Categories=Utility;TextEditor;"} << "";
    QTest::newRow("hidden user entry removes the system one")
        << QStringList{"home/monitor.desktop:Hidden=true", "system/monitor.desktop:Categories=System;Monitor;"}
        << "";
    // The user's entry is no candidate itself, yet it still has to hide the system entry with the
    // same file name.
    QTest::newRow("user entry replaces the system one")
        << QStringList{"home/monitor.desktop:Categories=Utility;", "system/monitor.desktop:Categories=System;Monitor;"}
        << "";
    QTest::newRow("terminal program")
        << QStringList{"home/top.desktop:Categories=System;Monitor;\\nTerminal=true"} << "";
    QTest::newRow("TryExec not installed")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nTryExec=no-such-program-here"} << "";
    QTest::newRow("not an application")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nType=Link"} << "";
    QTest::newRow("missing program gives way to the next")
        << QStringList{"home/amonitor.desktop:Categories=System;Monitor;\\nExec=/no/such/dir/monitor",
                       "home/bmonitor.desktop:Categories=System;Monitor;"}
        << "bmonitor";
    QTest::newRow("broken Exec quoting")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nExec=\"unterminated"} << "";
}

void SysInfoTest::startSystemInformation()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, started);
    for (const QString& e : entries)
        writeEntry(e);
    expectStarted(started);
}

void SysInfoTest::currentDesktopRules_data()
{
    QTest::addColumn<QByteArray>("desktop");  // XDG_CURRENT_DESKTOP; empty: unset
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("started");

    // It has no Monitor category, so it counts by its name alone, and OnlyShowIn then limits it to
    // KDE.
    const QString kdeOnly = "system/kinfocenter.desktop:Categories=System;\\nOnlyShowIn=KDE;";
    QTest::newRow("another desktop's tool, desktop unset") << QByteArray() << QStringList{kdeOnly} << "";
    // Here the variable is set, but a lone colon separates two empty names, and neither may pass
    // for KDE.
    QTest::newRow("another desktop's tool, empty desktop list") << QByteArray(":") << QStringList{kdeOnly} << "";
    QTest::newRow("another desktop's tool gives way to a general one")
        << QByteArray() << QStringList{kdeOnly, "system/monitor.desktop:Categories=System;Monitor;"} << "monitor";
    QTest::newRow("another desktop's tool in GNOME") << QByteArray("GNOME") << QStringList{kdeOnly} << "";
    QTest::newRow("the desktop's own tool") << QByteArray("KDE") << QStringList{kdeOnly} << "kinfocenter";
    QTest::newRow("own tool, desktop named second") << QByteArray("ubuntu:KDE") << QStringList{kdeOnly}
                                                    << "kinfocenter";
    // The desktop names are taken in order and the first one found in either list settles it:
    // X-Cinnamon is in OnlyShowIn, so the entry is shown before GNOME's place in NotShowIn
    // matters.
    QTest::newRow("OnlyShowIn of the first desktop decides")
        << QByteArray("X-Cinnamon:GNOME")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nOnlyShowIn=X-Cinnamon;\\nNotShowIn=GNOME;"}
        << "monitor";
    // The reverse case: GNOME comes first and is in NotShowIn, so Unity's place in OnlyShowIn no
    // longer helps.
    QTest::newRow("NotShowIn of the first desktop decides")
        << QByteArray("GNOME:Unity")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nOnlyShowIn=Unity;\\nNotShowIn=GNOME;"}
        << "";
    QTest::newRow("NotShowIn another desktop")
        << QByteArray("XFCE") << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nNotShowIn=GNOME;KDE;"}
        << "monitor";
    // With no desktop named nothing can match NotShowIn, so the entry stays, whereas OnlyShowIn
    // under the same condition excludes it.
    QTest::newRow("NotShowIn, desktop unset")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nNotShowIn=GNOME;"}
        << "monitor";
    QTest::newRow("NoDisplay")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nNoDisplay=true"} << "";
    QTest::newRow("NoDisplay gives way to the next")
        << QByteArray("GNOME")
        << QStringList{"system/hardinfo.desktop:Categories=System;\\nNoDisplay=true",
                       "system/monitor.desktop:Categories=System;Monitor;"}
        << "monitor";
    QTest::newRow("NoDisplay false")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nNoDisplay=false"}
        << "monitor";
    QTest::newRow("Hidden written as 1")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nHidden=1"} << "";
    QTest::newRow("Hidden with a trailing blank")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nHidden=true "} << "";
    QTest::newRow("TryExec on PATH")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nTryExec=sh"} << "monitor";
    // The root folder exists and can normally be searched, which sets its execute bit, so a test
    // for existence or for that bit alone would accept it.
    QTest::newRow("TryExec a folder")
        << QByteArray() << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nTryExec=/"} << "";
}

void SysInfoTest::currentDesktopRules()
{
    QFETCH(QByteArray, desktop);
    QFETCH(QStringList, entries);
    QFETCH(QString, started);
    // An empty value leaves the variable unset, as init left it; putting an empty string there
    // would be a different case.
    if (!desktop.isEmpty())
        qputenv("XDG_CURRENT_DESKTOP", desktop);
    for (const QString& e : entries)
        writeEntry(e);
    expectStarted(started);
}

void SysInfoTest::whatIsMissingIsSaid_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("said");
    QTest::newRow("nothing installed")
        << QStringList{} << "Не установлена ни одна программа, которая их показывает,\nнапример hardinfo или kinfocenter "
                            "(или системный монитор).";
    QTest::newRow("a tool that does not start")
        << QStringList{"home/monitor.desktop:Categories=System;Monitor;\\nExec=/no/such/dir/monitor"}
        << "Не удалось запустить: /no/such/dir/monitor.";
}

void SysInfoTest::whatIsMissingIsSaid()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, said);
    for (const QString& e : entries)
        writeEntry(e);
    tavik::X11Platform platform;
    QVERIFY(!platform.startSystemInformation());
    // The text is asked of the same object whose start has just failed. In the second row it has
    // to name the program path from the Exec line.
    QCOMPARE(QString::fromStdString(platform.systemInformationProblem()), said);
}

void SysInfoTest::expectStarted(const QString& started)
{
    tavik::X11Platform platform;
    const bool ok = platform.startSystemInformation();
    QCOMPARE(ok, !started.isEmpty());
    if (started.isEmpty()) {
        // A failed start must leave nothing behind, so the folder is checked at once, without
        // waiting.
        QVERIFY(QDir(markDir).isEmpty());
        return;
    }
    const QString mark = markDir + QLatin1Char('/') + started;
    // The script runs as a process of its own and may finish after the start has returned, so the
    // marker is polled for up to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
    QFile f(mark);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The Exec line's own argument, the field code dropped, no shell.
    QCOMPARE(f.readAll(), QByteArray("--flag\n"));
    // Comparing the whole list also catches a second tool started along with the expected one, as
    // far as its marker is there by now.
    QCOMPARE(QDir(markDir).entryList(QDir::Files), QStringList{started});
}

// A GUI application: the back end talks to the display server through it.
QTEST_MAIN(SysInfoTest)
#include "sysinfo_test.moc"
