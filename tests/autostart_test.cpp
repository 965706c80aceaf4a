/*
 * Drives createStartupLink, removeStartupLink and folderExists against FakePlatform, which records
 * what reaches the platform layer. Paths go in with Qt's forward slashes and are checked in the
 * system's own spelling on the other side. Removal and the folder checks work on real files in a
 * temporary folder, except where a test switches the double to a plain set of known paths. Each
 * test builds its own FakePlatform, so none depends on another's calls.
 */
#include "core/startupentry.h"
#include "platform/fake/fakeplatform.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tavik;

namespace {
// A path as the system spells it (`\` on Windows).
std::string native(const char* path)
{
    // UTF-8 in and UTF-8 out, so Cyrillic bytes survive and only the separators can change; off
    // Windows the text comes back as it went in.
    return QDir::toNativeSeparators(QString::fromUtf8(path)).toStdString();
}
}  // namespace

class AutostartTest : public QObject {
    Q_OBJECT
private slots:
    void entryFields()
    {
        // The executable has another name than the title: the entry still
        // starts the file that runs.
        FakePlatform p;
        QVERIFY(createStartupLink(p, "/opt/bar", "/opt/bar/tavik-ledge", nullptr));
        QCOMPARE(p.startupEntries.size(), std::size_t(1));
        const FakePlatform::StartupEntry& e = p.startupEntries[0];
        // The literal pins the title itself. Comparing with kAppTitle alone would still pass if
        // the constant were changed.
        QCOMPARE(e.name, std::string("ALT_X _Tavik-Ledge"));
        QCOMPARE(e.name, std::string(kAppTitle));
        QCOMPARE(e.program, native("/opt/bar/tavik-ledge"));
        QCOMPARE(e.workingFolder, native("/opt/bar"));
    }

    // What leaves Qt for the system is spelt the system's way: `\` on
    // Windows, where Qt's own `/` would reach the shortcut's folder and icon.
    void entryPathsAreNative_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("exe");
        QTest::newRow("drive") << "C:/tavik" << "C:/tavik/tavik-ledge.exe";
        QTest::newRow("spaces and Cyrillic") << "D:/Мой бар/x y" << "D:/Мой бар/x y/bar.exe";
        // On Windows both leading slashes have to turn as well: //server/share/bar becomes
        // \\server\share\bar.
        QTest::newRow("network share") << "//server/share/bar" << "//server/share/bar/tavik-ledge.exe";
    }
    void entryPathsAreNative()
    {
        QFETCH(QString, folder);
        QFETCH(QString, exe);
        FakePlatform p;
        QVERIFY(createStartupLink(p, folder, exe, nullptr));
        QCOMPARE(p.startupEntries.size(), std::size_t(1));
        const FakePlatform::StartupEntry& e = p.startupEntries[0];
        QCOMPARE(e.program, QDir::toNativeSeparators(exe).toStdString());
        QCOMPARE(e.workingFolder, QDir::toNativeSeparators(folder).toStdString());
#ifdef Q_OS_WIN
        // Checked on Windows only, since elsewhere the slash is the native separator and belongs
        // in the path.
        QVERIFY(e.workingFolder.find('/') == std::string::npos);
        QVERIFY(e.program.find('/') == std::string::npos);
#endif
    }

    void createPassesTheFields()
    {
        FakePlatform p;
        QString error;
        QVERIFY(createStartupLink(p, "/opt/Мой бар", "/opt/Мой бар/bar", &error));
        QCOMPARE(p.startupEntries.size(), std::size_t(1));
        QCOMPARE(p.startupEntries[0].program, native("/opt/Мой бар/bar"));
        QCOMPARE(p.startupEntries[0].workingFolder, native("/opt/Мой бар"));
        QVERIFY(createStartupLink(p, "/opt/Мой бар", "/opt/Мой бар/bar", &error));
        // The second create goes to the platform again; an entry that is already there is no
        // reason to skip the call.
        QCOMPARE(p.count("setStartupEntry "), 2);
    }

    void removeDeletesTheEntry()
    {
        QTemporaryDir dir;
        FakePlatform p;
        // Points the double's startup folder at the temporary one, so that removal meets a real
        // file named after the title.
        p.startup = dir.path().toStdString();
        const QString entry = dir.filePath(QString(kAppTitle) + ".desktop");
        {
            // The inner scope closes the file before removal; Windows does not delete a file that
            // is still open.
            QFile f(entry);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        removeStartupLink(p);
        QVERIFY(!QFile::exists(entry));
        // The whole call list is compared, so one removal makes exactly one platform call.
        QCOMPARE(p.calls, std::vector<std::string>{"removeStartupEntry ALT_X _Tavik-Ledge"});

        // Already gone: the back end finds nothing to remove.
        removeStartupLink(p);
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(p.count("removeStartupEntry "), 2);
    }

    void folderExistsCases_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("plain file counts") << "file" << true;
        QTest::newRow("missing") << "nothing" << false;
        QTest::newRow("missing parent") << "nothing/Skin" << false;
        QTest::newRow("under a plain file") << "file/Skin" << false;
    }
    void folderExistsCases()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        QTemporaryDir dir;
        // Only "folder" and "file" are created; the rows with "nothing" rely on its absence.
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QFile f(dir.filePath("file"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FakePlatform p;
        QCOMPARE(folderExists(p, dir.filePath(relative)), exists);
    }

    void folderExistsAsksInTheSystemsSpelling()
    {
        FakePlatform p;
        // Answers now come from the existing set, which holds just the native spelling. On Windows
        // a question asked with forward slashes would find nothing there.
        p.filesystemBacked = false;
        p.existing.insert(native("C:/Tavik/Skin"));
        QVERIFY(folderExists(p, "C:/Tavik/Skin"));
    }

    void folderExistsOnEmptyPath()
    {
        FakePlatform p;
        // A null path gives a plain false.
        QVERIFY(!folderExists(p, QString()));
    }
};

QTEST_GUILESS_MAIN(AutostartTest)
#include "autostart_test.moc"
