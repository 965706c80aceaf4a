// The autostart desktop entry that the Linux back end writes, read back
// by the Desktop Entry rules, checked with desktop-file-validate, and
// loaded and started by GLib as GLib-based sessions do at log-on.
#ifdef TAVIK_TEST_WITH_GIO
// Before Qt, whose signals/slots macros clash with member names in GIO.
#include <gio/gdesktopappinfo.h>
#endif

#include "core/startupentry.h"
#include "platform/x11/desktopentry.h"
#include "platform/x11/x11platform.h"
#include "support/files.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tavik;
using namespace tavik::testfiles;

namespace {

}  // namespace

// Each test has X11Platform write or remove a real entry and then looks at the file on disk. The
// back end finds its folder through environment variables, which belong to the whole process, so
// init() sets XDG_CONFIG_HOME again before every test.
class AutostartX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // Set by init(), which leaves the folder missing: the back end has to create both it and
    // "autostart" below it.
    QString config_;
    // Built from config_ and not from the environment, so it keeps naming the same file while a
    // test points XDG_CONFIG_HOME elsewhere.
    QString entryPath() const { return config_ + "/autostart/" + QString(kAppTitle) + ".desktop"; }

    // desktop-file-validate's complaints, its warnings and hints included;
    // empty when it has nothing to say.
    QString validate(const QString& path)
    {
        const QString tool = QStandardPaths::findExecutable("desktop-file-validate");
        // A missing tool gives the same empty answer as a valid entry, so callers look for the
        // tool first and skip the check or the test without it.
        if (tool.isEmpty())
            return {};
        QProcess p;
        p.start(tool, {path});
        // A timeout comes back as text, which makes the caller's comparison with an empty string
        // fail and show the reason.
        if (!p.waitForFinished(60000))
            return "desktop-file-validate did not finish";
        const QString out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QStringList complaints;
        for (const QString& l : out.split('\n', Qt::SkipEmptyParts))
            complaints << l;
        // A failure without any output still counts: exit code 1 alone gives "exit code 1" and not
        // an empty result.
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            complaints << QString("exit code %1").arg(p.exitCode());
        return complaints.join('\n');
    }

private slots:
    void init()
    {
        QVERIFY(tmp_.isValid());
        config_ = tmp_.filePath("config");
        // tmp_ lives as long as the test object, so entries left by the test before are cleared
        // here.
        QDir(config_).removeRecursively();
        qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    }

    void folderFollowsXdgConfigHome()
    {
        // One X11Platform serves the whole test while the variables change, so the folder has to
        // be worked out at each call and not once at construction.
        X11Platform p;
        QVERIFY(createStartupLink(p, "/opt/bar", "/opt/bar/bar", nullptr));
        QVERIFY(QFile::exists(entryPath()));

        const QByteArray home = qgetenv("HOME");
        // HOME moves into the temporary folder too, because the fallback below would otherwise
        // write into the real user's autostart folder.
        qputenv("HOME", tmp_.filePath("home").toUtf8());
        const QString inHome = tmp_.filePath("home") + "/.config/autostart/" + QString(kAppTitle) + ".desktop";
        // An empty value and a relative one both count as not set, and the entry goes to .config
        // under HOME.
        for (const QByteArray& value : {QByteArray(), QByteArray("relative/dir")}) {
            qputenv("XDG_CONFIG_HOME", value);
            QVERIFY(createStartupLink(p, "/opt/bar", "/opt/bar/bar", nullptr));
            QVERIFY(QFile::exists(inHome));
            // Removal has to follow the same folder rule as writing, or the file would stay
            // behind.
            removeStartupLink(p);
            QVERIFY(!QFile::exists(inHome));
        }
        qputenv("HOME", home);
        // The entry from the first call is still in config_: the writes and removals made under
        // the other values did not reach it.
        QVERIFY(QFile::exists(entryPath()));
    }

    void entryHasTheFields()
    {
        // The validator's verdict is part of this test, so the whole test is skipped without it;
        // the other tests only leave out that step.
        if (QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            QSKIP("desktop-file-validate is not installed");
        X11Platform p;
        const QString program = tmp_.filePath("prog");
        QString error;
        QVERIFY2(createStartupLink(p, program, program + "/tavik-ledge", &error), qPrintable(error));

        const auto keys = desktopentry::readFile(entryPath().toStdString());
        QVERIFY(keys);
        QCOMPARE(keys->at("Type"), std::string("Application"));
        QCOMPARE(keys->at("Name"), std::string(kAppTitle));
        // What the session's list of start-up programs shows under the name.
        QCOMPARE(QString::fromStdString(keys->at("Comment")),
                 QString("Панель быстрого запуска: кнопки для файлов и папок, Alt+X выводит её вперёд"));
        QCOMPARE(keys->at("Path"), program.toStdString());
        QCOMPARE(keys->at("Terminal"), std::string("false"));
        // The program's own icon, as its menu entry names it.
        QCOMPARE(keys->at("Icon"), std::string("org.tavikledge.TavikLedge"));
        const auto exec = desktopentry::splitExec(keys->at("Exec"));
        QVERIFY(exec);
        // Exactly one word: a path without a percent sign needs no launcher before it, and the
        // program gets no arguments.
        QCOMPARE(*exec, std::vector<std::string>{(program + "/tavik-ledge").toStdString()});
        QCOMPARE(validate(entryPath()), QString());
    }

    // The program path round-trips through Exec, and the file stays valid.
    void execRoundTrip_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces") << "My Programs/ALT_X _Tavik-Ledge";
        QTest::newRow("double quotes") << "a \"quoted\" name";
        QTest::newRow("single quote") << "it's";
        QTest::newRow("dollar") << "$HOME and ${x}";
        // Percent signs in a folder name are plain text. Exec must double each one, or %f would be
        // read as a field code and %% would shrink to a single sign.
        QTest::newRow("percent") << "100% %f %%";
        // The folder name ends in a backslash, so that one stands right before the slash that
        // joins it to the program's name.
        QTest::newRow("backslash") << "back\\slash\\";
        QTest::newRow("backtick and others") << "`a` ; & | < > * ? # ( ) ~";
        QTest::newRow("cyrillic") << "Программы";
        QTest::newRow("everything") << " lead \"q\" 'a' $v %u \\ `c`";
    }
    void execRoundTrip()
    {
        QFETCH(QString, folder);
        X11Platform p;
        // Neither the folder nor the program is created; writing the entry does not need them to
        // exist.
        const QString program = tmp_.filePath(folder);
        // The file name is tavik ledge $%\" with a space, dollar, percent, backslash and double
        // quote, so even the plainest row has to get through all the escaping.
        const QString exe = program + "/tavik ledge $%\\\"";
        QString error;
        QVERIFY2(createStartupLink(p, program, exe, &error), qPrintable(error));
        const auto keys = desktopentry::readFile(entryPath().toStdString());
        QVERIFY(keys);
        // readFile has undone the string escapes; splitExec undoes the quoting.
        // The program is the last word (a launcher may come before it).
        const auto exec = desktopentry::splitExec(keys->at("Exec"));
        QVERIFY(exec);
        QVERIFY(!exec->empty());
        QCOMPARE(exec->back(), exe.toStdString());
        // Path has no quoting and no field codes, so once the string escapes are undone it is the
        // folder as given, with single percent signs.
        QCOMPARE(keys->at("Path"), program.toStdString());
        if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            QCOMPARE(validate(entryPath()), QString());
    }

    // The entry as GLib reads it: GLib refuses an entry whose Exec does not
    // start with a program it can find, and starts the rest itself, with
    // Path as the working directory. The stand-in program notes how it was
    // started.
    void glibLoadsAndStartsTheEntry_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "prog" << "tavik-ledge";
        QTest::newRow("spaces and quotes") << "My \"Programs\" it's" << "tavik ledge";
        QTest::newRow("percent") << "100% done" << "tavik-ledge";
        QTest::newRow("field code look-alikes") << "%f %U %%" << "tavik%k";
        // The equals sign rules out env as the launcher, because env takes a word with "=" in it
        // for a variable to set and not for the program to run.
        QTest::newRow("percent and equals") << "a=b 50%" << "x=1";
        QTest::newRow("shell characters") << "$HOME `id` ; & |" << "tavik-ledge";
        QTest::newRow("leading dash and cyrillic") << "-Программы" << "-бар";
        QTest::newRow("backslash") << "back\\slash" << "tavik\\ledge";
    }
    void glibLoadsAndStartsTheEntry()
    {
#ifndef TAVIK_TEST_WITH_GIO
        QSKIP("built without GIO (libglib2.0-dev)");
#else
        QFETCH(QString, folder);
        QFETCH(QString, file);
        const QString program = tmp_.filePath(folder);
        // Here the folder must really exist, since GLib starts the program with it as the working
        // directory.
        QVERIFY(QDir().mkpath(program));
        const QString exe = program + "/" + file;
        const QString mark = tmp_.filePath("started");
        // The rows share tmp_, so a mark left by the row before would end the wait below at once
        // with the wrong content.
        QFile::remove(mark);
        QFile standIn(exe);
        QVERIFY(standIn.open(QIODevice::WriteOnly));
        // The script notes its own path, the number of its arguments and its working directory. It
        // writes to a .tmp file and renames it, so whoever sees the mark finds all three lines in
        // it.
        standIn.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$(pwd)\" > \"$TAVIK_TEST_MARK.tmp\"\n"
                      "mv \"$TAVIK_TEST_MARK.tmp\" \"$TAVIK_TEST_MARK\"\n");
        standIn.close();
        // Without the execute permission GLib would not accept the file as a program and would
        // refuse the entry.
        QVERIFY(standIn.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // The script learns where to write from its environment, which it inherits through the
        // launch; the entry itself stays free of arguments.
        qputenv("TAVIK_TEST_MARK", mark.toLocal8Bit());
        // GLib looks for a session bus when it launches; a bus that is not
        // there keeps it from starting one of its own (dbus-launch).
        qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + tmp_.filePath("no-bus")).toLocal8Bit());

        X11Platform p;
        QString error;
        QVERIFY2(createStartupLink(p, program, exe, &error), qPrintable(error));
        if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty())
            QCOMPARE(validate(entryPath()), QString());

        // Gives null when GLib refuses the entry; the check below then prints the file's text.
        GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(entryPath()).constData());
        QVERIFY2(info, qPrintable("GLib refuses the entry:\n" + QString::fromUtf8(readAll(entryPath()))));
        GError* launchError = nullptr;
        const bool launched = g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, &launchError);
        // The message is copied before g_clear_error frees it. Both GLib objects are released
        // before the check, because a failing QVERIFY2 leaves the function at once.
        const QString why = launchError ? QString::fromUtf8(launchError->message) : QString();
        g_clear_error(&launchError);
        g_object_unref(info);
        QVERIFY2(launched, qPrintable(why));

        // The launch returns when the program has been started, not when it has finished, so the
        // mark is waited for.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 10000);
        // value() gives an empty string for a line that is not there, so a short file fails the
        // comparison and does not stop the program.
        const QStringList lines = QString::fromLocal8Bit(readAll(mark)).split('\n');
        // The program itself, with no arguments, in its folder.
        QCOMPARE(lines.value(0), exe);
        QCOMPARE(lines.value(1), QString("0"));
        QCOMPARE(lines.value(2), program);
#endif
    }

    // The whole file, byte for byte, as every version of the bar writes it:
    // a session that read the entry once must find it the same.
    void entryBytes_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("exec");
        QTest::addColumn<QByteArray>("icon");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("plain") << "/opt/bar" << "tavik-ledge" << QByteArray("/opt/bar/tavik-ledge")
                               << QByteArray("org.tavikledge.TavikLedge") << QByteArray("/opt/bar");
        // Two layers of escaping: quoting turns a double quote into \" and the string rules then
        // double the backslash, so the file holds \\" for each. Path goes through the string rules
        // alone and keeps its quotes bare.
        QTest::newRow("spaces, quotes, Cyrillic")
            << "/opt/Мой \"бар\"" << "tavik ledge" << QByteArray("\"/opt/Мой \\\\\"бар\\\\\"/tavik ledge\"")
            << QByteArray("org.tavikledge.TavikLedge") << QByteArray("/opt/Мой \"бар\"");
        // The percent sign is doubled in Exec but stays single in Path, and env comes first so
        // that the command starts with a word free of percent signs.
        QTest::newRow("percent: through env") << "/opt/100%" << "bar" << QByteArray("env /opt/100%%/bar")
                                              << QByteArray("org.tavikledge.TavikLedge") << QByteArray("/opt/100%");
        // With "=" in the path env would set a variable, so nice takes its place; -n 0 leaves the
        // priority as it was.
        QTest::newRow("percent and equals: through nice")
            << "/opt/a=b 50%" << "bar" << QByteArray("nice -n 0 \"/opt/a=b 50%%/bar\"")
            << QByteArray("org.tavikledge.TavikLedge") << QByteArray("/opt/a=b 50%");
        // A newline or tab is written as a backslash and a letter, in Exec and in Path alike. A
        // raw newline would end the line and break the entry.
        QTest::newRow("newline and tab") << "/opt/a\nb" << "c\td" << QByteArray("\"/opt/a\\nb/c\\td\"")
                                         << QByteArray("org.tavikledge.TavikLedge") << QByteArray("/opt/a\\nb");
        // Icon follows the program's file: bar.png gives its own full path, while the programs in
        // the other rows get the application's icon name.
        QTest::newRow("a picture file names itself") << "/opt/bar" << "bar.png" << QByteArray("/opt/bar/bar.png")
                                                     << QByteArray("/opt/bar/bar.png") << QByteArray("/opt/bar");
    }
    void entryBytes()
    {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QFETCH(QByteArray, exec);
        QFETCH(QByteArray, icon);
        QFETCH(QByteArray, path);
        X11Platform p;
        QString error;
        QVERIFY2(createStartupLink(p, folder, folder + "/" + file, &error), qPrintable(error));
        // The order of the keys, the missing blank lines and the final newline all count. A new
        // key in the back end has to be added here too.
        const QByteArray expected = "[Desktop Entry]\n"
                                    "Type=Application\n"
                                    "Version=1.4\n"
                                    "Name=ALT_X _Tavik-Ledge\n"
                                    "Comment=Панель быстрого запуска: кнопки для файлов и папок, Alt+X выводит её "
                                    "вперёд\n"
                                    "Exec=" + exec + "\n"
                                    "Icon=" + icon + "\n"
                                    "Path=" + path + "\n"
                                    "Terminal=false\n"
                                    "X-GNOME-Autostart-enabled=true\n";
        QCOMPARE(readAll(entryPath()), expected);
    }

    void everyLoadWritesTheSameEntry()
    {
        X11Platform p;
        const QString program = tmp_.filePath("prog");
        QVERIFY(createStartupLink(p, program, program + "/bar", nullptr));
        const QByteArray first = readAll(entryPath());
        QVERIFY(!first.isEmpty());
        QVERIFY(createStartupLink(p, program, program + "/bar", nullptr));
        // A fresh object has to write the same bytes, so nothing in the entry may depend on what
        // one X11Platform remembers from earlier calls.
        X11Platform again;
        QVERIFY(createStartupLink(again, program, program + "/bar", nullptr));
        QCOMPARE(readAll(entryPath()), first);
        // Hidden files are listed as well, so a temporary or backup file left beside the entry
        // would be noticed.
        QCOMPARE(QDir(config_ + "/autostart").entryList(QDir::Files | QDir::Hidden), QStringList{QString(kAppTitle) + ".desktop"});
    }

    void removeDeletesTheEntry()
    {
        X11Platform p;
        QVERIFY(createStartupLink(p, "/opt/bar", "/opt/bar/bar", nullptr));
        QVERIFY(QFile::exists(entryPath()));
        // Called on the platform directly to see the result, which the test does not get from
        // removeStartupLink.
        QVERIFY(p.removeStartupEntry(kAppTitle));
        QVERIFY(!QFile::exists(entryPath()));
        QVERIFY(p.removeStartupEntry(kAppTitle));  // already gone: no error
        QVERIFY(!QFile::exists(entryPath()));
    }

    void unwritableAutostartFolder()
    {
        // A plain file stands where the configuration folder should be, so "autostart" cannot be
        // created below it. Unlike missing write permission, this stops root too.
        const QString blocker = tmp_.filePath("blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("XDG_CONFIG_HOME", blocker.toUtf8());
        X11Platform p;
        QString error;
        QVERIFY(!createStartupLink(p, "/opt/bar", "/opt/bar/bar", &error));
        QVERIFY(!error.isEmpty());
    }

    // The name is the file's: a slash in it cannot lead out of the folder.
    void slashInTheName()
    {
        X11Platform p;
        std::string error;
        // Goes past createStartupLink, which offers no way to choose the name. Taken as a path,
        // "../a/b" would put the file in a folder "a" beside "autostart".
        QVERIFY(p.setStartupEntry("../a/b", "/opt/bar/bar", "/opt/bar", &error));
        const QString inFolder = config_ + "/autostart/.._a_b.desktop";
        QVERIFY(QFile::exists(inFolder));
        // Nothing but "autostart" may appear in the configuration folder; a stray "a" would show
        // up here.
        QCOMPARE(QDir(config_).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"autostart"});
        // Only the file name has its slashes replaced by underscores; the Name key keeps the text
        // as given.
        QCOMPARE(desktopentry::readFile(inFolder.toStdString())->at("Name"), std::string("../a/b"));
        // Removal takes the original name and has to turn it into a file name by the same rule as
        // writing.
        QVERIFY(p.removeStartupEntry("../a/b"));
        QVERIFY(!QFile::exists(inFolder));
    }

    void noProgramIsRefused()
    {
        X11Platform p;
        std::string error;
        // An empty program is an error with a message, and no file is left that a session would
        // try to start.
        QVERIFY(!p.setStartupEntry(kAppTitle, "", "/opt/bar", &error));
        QVERIFY(!error.empty());
        QVERIFY(!QFile::exists(entryPath()));
    }
};

QTEST_MAIN(AutostartX11Test)
#include "autostart_x11_test.moc"
