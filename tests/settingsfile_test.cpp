// The Linux back end's settings file after a hand edit: lines that Qt
// cannot parse are dropped when the file is written, but the save itself
// succeeds and says so; what was dropped is kept aside and named once.
// What saves cut short left beside it is gone at the next start.
#include "core/settings.h"
#include "platform/x11/x11_settingsfiles.h"
#include "platform/x11/x11platform.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <csignal>
#include <utime.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace tavik;
using namespace tavik::testfiles;

namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

SettingsState someState()
{
    SettingsState s;
    s.currentGroup = 2;
    s.lastGroup = 3;
    s.buttonsPerRow = 4;
    s.buttonCount = 12;
    s.opacity = 200;
    s.skin = QStringLiteral("S");
    s.onTop = 1;
    return s;
}

WindowSettings somePlace()
{
    WindowSettings w;
    w.left = 4500;
    w.top = 3000;
    w.buttonWidth = 600;
    return w;
}

}  // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void unparsableLinesAreNoWriteFailure_data();
    void unparsableLinesAreNoWriteFailure();
    void aFailedWriteIsStillReported();
    void interruptedSaveNames_data();
    void interruptedSaveNames();
    void interruptedSavesRemovedAtLoad();
    void aHeldLockStays();

private:
    QString file() const;
    std::unique_ptr<QTemporaryDir> config;
};

void SettingsFileTest::initTestCase()
{
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    // Qt takes the configuration folder once per process.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config->path()));
    QVERIFY(QDir().mkpath(QFileInfo(file()).absolutePath()));
}

QString SettingsFileTest::file() const
{
    return config->filePath(QStringLiteral("ALT_X _Tavik-Ledge/ALT_X _Tavik-Ledge.ini"));
}

void SettingsFileTest::unparsableLinesAreNoWriteFailure_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("unparsable");
    QTest::newRow("clean") << QByteArray("[tester]\nLeft=1500\n") << false;
    QTest::newRow("a line without =") << QByteArray("[tester]\nLeft=1500\nmy note\n") << true;
    QTest::newRow("a byte-order mark") << QByteArray("\xEF\xBB\xBF[tester]\nLeft=1500\n") << true;
    static const char binary[] = "\x01\x02\xFF\xFE\x00\x7F\n[tester]\nLeft=1500\n";
    QTest::newRow("binary garbage") << QByteArray(binary, sizeof binary - 1) << true;
    QTest::newRow("CR line ends and a stray word")
        << QByteArray("[tester]\r\nLeft=1500\r\ngarbage\r\n") << true;
}

void SettingsFileTest::unparsableLinesAreNoWriteFailure()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, unparsable);
    for (const QString& old : QDir(QFileInfo(file()).absolutePath()).entryList(QDir::Files))
        QFile::remove(QFileInfo(file()).absoluteDir().filePath(old));
    QVERIFY(writeFile(file(), content));

    X11Platform pf;
    SettingsStore store(pf, "tester");
    SettingsState read;
    WindowSettings place;
    store.readAll(read, place);
    QCOMPARE(place.left, 1500.0);

    QString error = QStringLiteral("untouched");
    QString notice;
    QVERIFY2(store.writeAll(someState(), somePlace(), &error, &notice), qPrintable(error));
    QCOMPARE(error, QStringLiteral("untouched"));
    // All twelve keys are in the file.
    {
        QSettings onDisk(file(), QSettings::IniFormat);
        onDisk.beginGroup(QStringLiteral("tester"));
        QCOMPARE(onDisk.childKeys().size(), 12);
        QCOMPARE(onDisk.value(QStringLiteral("Left")).toString(), QStringLiteral("4500"));
        QCOMPARE(onDisk.value(QString::fromUtf8(settingskeys::kLastGroup.key)).toString(), QStringLiteral("3"));
    }
    const QString backup = file() + QStringLiteral(".bak");
    if (unparsable) {
        // Said once, with where the old file is; it holds every byte it had.
        QVERIFY(notice.contains(QStringLiteral("не удалось прочитать")));
        QVERIFY(notice.contains(backup));
        QCOMPARE(readAll(backup), content);
    } else {
        QVERIFY(notice.isEmpty());
        QVERIFY(!QFile::exists(backup));
    }
    notice.clear();
    QVERIFY(store.writeAll(someState(), somePlace(), &error, &notice));
    QVERIFY(notice.isEmpty());
    // A second hand edit does not overwrite the first copy.
    if (unparsable) {
        QVERIFY(writeFile(file(), readAll(file()) + "again\n"));
        X11Platform later;
        SettingsStore again(later, "tester");
        QVERIFY(again.writeAll(someState(), somePlace(), &error, &notice));
        QCOMPARE(readAll(backup), content);
        QVERIFY(readAll(file() + QStringLiteral(".2.bak")).endsWith("again\n"));
    }
}

void SettingsFileTest::aFailedWriteIsStillReported()
{
    // Unparsable lines and a folder that cannot be written: the failure is
    // not hidden behind the reading error. Mode bits do not stop root, so
    // the save runs in a child without its rights.
    const QString folder = QFileInfo(file()).absolutePath();
    for (const QString& old : QDir(folder).entryList(QDir::Files))
        QFile::remove(QDir(folder).filePath(old));
    const QByteArray content("[tester]\nLeft=1500\nmy note\n");
    QVERIFY(writeFile(file(), content));
    QVERIFY(::chmod(QFile::encodeName(config->path()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0555) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        X11Platform pf;
        SettingsStore store(pf, "tester");
        QString error;
        QString notice;
        const bool saved = store.writeAll(someState(), somePlace(), &error, &notice);
        ::_exit(saved ? 1 : (error.contains(QStringLiteral("Не удалось записать настройки")) && notice.isEmpty() ? 0 : 2));
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(readAll(file()), content);
    QVERIFY(!QFile::exists(file() + QStringLiteral(".bak")));
}

void SettingsFileTest::interruptedSaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    const QString ini = QStringLiteral("ALT_X _Tavik-Ledge.ini");
    QTest::newRow("the settings") << ini + ".AOuJwe" << true;
    QTest::newRow("the copy of a hand-edited file") << ini + ".bak.qWeRty" << true;
    QTest::newRow("a later copy") << ini + ".2.bak.QWERTY" << true;
    QTest::newRow("the last copy") << ini + ".999.bak.abcdef" << true;
    QTest::newRow("the settings themselves") << ini << false;
    QTest::newRow("the copy itself") << ini + ".bak" << false;
    QTest::newRow("a later copy itself") << ini + ".2.bak" << false;
    QTest::newRow("the lock, which goes only when nobody holds it") << ini + ".lock" << false;
    QTest::newRow("digits, which the save never makes") << ini + ".a1B2c3" << false;
    QTest::newRow("five letters") << ini + ".AOuJw" << false;
    QTest::newRow("seven letters") << ini + ".AOuJweX" << false;
    QTest::newRow("a copy numbered 1") << ini + ".1.bak.AOuJwe" << false;
    QTest::newRow("a copy numbered 1000") << ini + ".1000.bak.AOuJwe" << false;
    QTest::newRow("a copy with a leading zero") << ini + ".02.bak.AOuJwe" << false;
    QTest::newRow("a number without bak") << ini + ".2.AOuJwe" << false;
    QTest::newRow("a further extension") << ini + ".AOuJwe.txt" << false;
    QTest::newRow("lower-case name") << "alt_x _tavik-ledge.ini.AOuJwe" << false;
    QTest::newRow("another program's settings") << "Other.ini.AOuJwe" << false;
    QTest::newRow("a prefix") << "old " + ini + ".AOuJwe" << false;
    QTest::newRow("cyrillic letters") << ini + ".АбвгдЕ" << false;
    QTest::newRow("a trailing newline") << ini + ".AOuJwe\n" << false;
}

void SettingsFileTest::interruptedSaveNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(x11::isInterruptedSettingsSave(name, QStringLiteral("ALT_X _Tavik-Ledge.ini")), ours);
}

namespace {

// A lock of the settings taken by another process, as QSettings takes it
// while it writes. alive: the process holds it until killed; otherwise it
// ends (killed) holding it, as a save cut short does. The holder's pid.
pid_t lockInAnotherProcess(const QString& lockPath, bool alive)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(ready[0]);
        QLockFile lock(lockPath);
        const char ok = lock.tryLock(0) ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        if (!alive)
            ::raise(SIGKILL);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    const bool told = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    if (child < 0 || !told || !ok)
        return -1;
    if (!alive)
        ::waitpid(child, nullptr, 0);
    return child;
}

void endProcess(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

}  // namespace

// What a save cut short leaves goes at the first read of the next start;
// the settings, their copies and everything else stay.
void SettingsFileTest::interruptedSavesRemovedAtLoad()
{
    const QDir folder = QFileInfo(file()).absoluteDir();
    for (const QString& old : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(folder.filePath(old));
    const QByteArray content("[tester]\nLeft=1500\n");
    QVERIFY(writeFile(file(), content));
    // The names Qt's own temporary files beside the settings and a copy
    // get. Gone out of scope before the load: QTemporaryFile keeps its
    // handle past close().
    QStringList leftovers;
    for (const QString& base : {file(), file() + QStringLiteral(".bak")}) {
        QTemporaryFile temporary(base);
        temporary.setAutoRemove(false);
        QVERIFY(temporary.open());
        temporary.write("[tester]\nLeft=");
        leftovers << temporary.fileName();
    }
    QVERIFY(writeFile(file() + QStringLiteral(".2.bak.AbCdEf"), "half"));
    leftovers << file() + QStringLiteral(".2.bak.AbCdEf");
    // A lock whose process was killed while it held it.
    QVERIFY(lockInAnotherProcess(file() + QStringLiteral(".lock"), false) > 0);
    QVERIFY(QFile::exists(file() + QStringLiteral(".lock")));
    leftovers << file() + QStringLiteral(".lock");
    for (const QString& leftover : leftovers)
        QVERIFY2(x11::isInterruptedSettingsSave(QFileInfo(leftover).fileName(), QFileInfo(file()).fileName()) ||
                     leftover.endsWith(QStringLiteral(".lock")),
                 qPrintable(leftover));
    const QStringList kept{file() + QStringLiteral(".bak"), file() + QStringLiteral(".2.bak"),
                           file() + QStringLiteral(".a1B2c3"), file() + QStringLiteral(".AOuJw"),
                           folder.filePath(QStringLiteral("notes.txt"))};
    for (const QString& name : kept)
        QVERIFY(writeFile(name, "mine"));
    QVERIFY(folder.mkdir(QFileInfo(file()).fileName() + QStringLiteral(".FolDer")));
    QVERIFY(QFile::link(folder.filePath(QStringLiteral("notes.txt")), file() + QStringLiteral(".LinkTo")));

    X11Platform pf;
    QCOMPARE(pf.readSetting("tester", "Left"), std::optional<std::string>("1500"));
    for (const QString& leftover : leftovers)
        QVERIFY2(!QFileInfo::exists(leftover), qPrintable(leftover));
    for (const QString& name : kept)
        QCOMPARE(readAll(name), QByteArray("mine"));
    QCOMPARE(readAll(file()), content);
    QVERIFY(QFileInfo(file() + QStringLiteral(".FolDer")).isDir());
    QVERIFY(QFileInfo(file() + QStringLiteral(".LinkTo")).isSymLink());
    QVERIFY(!QFileInfo::exists(file() + QStringLiteral(".lock.rmlock")));
}

// A lock that a live process holds is never taken away: not when it looks
// old, nor when it names a process that is gone. Once its holder has
// ended, the next start takes it away.
void SettingsFileTest::aHeldLockStays()
{
    const QString lockPath = file() + QStringLiteral(".lock");
    QFile::remove(lockPath);
    QVERIFY(writeFile(file(), "[tester]\nLeft=1500\n"));
    const pid_t holder = lockInAnotherProcess(lockPath, true);
    QVERIFY(holder > 0);
    const QByteArray held = readAll(lockPath);
    QVERIFY(held.startsWith(QByteArray::number(holder) + '\n'));
    // Older than QLockFile's stale time of 30 seconds.
    struct utimbuf old {};
    old.actime = old.modtime = ::time(nullptr) - 3600;
    QVERIFY(::utime(QFile::encodeName(lockPath).constData(), &old) == 0);
    {
        X11Platform pf;
        QVERIFY(pf.readSetting("tester", "Left").has_value());
    }
    QCOMPARE(readAll(lockPath), held);
    // The same lock naming a process that is gone (a pid that cannot be).
    QVERIFY(writeFile(lockPath, "2147483646\n" + held.mid(held.indexOf('\n') + 1)));
    QVERIFY(::utime(QFile::encodeName(lockPath).constData(), &old) == 0);
    {
        X11Platform pf;
        QVERIFY(pf.readSetting("tester", "Left").has_value());
    }
    QVERIFY(QFile::exists(lockPath));
    endProcess(holder);
    {
        X11Platform pf;
        QVERIFY(pf.readSetting("tester", "Left").has_value());
    }
    QVERIFY(!QFile::exists(lockPath));
}

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settingsfile_test.moc"
