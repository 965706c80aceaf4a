// The Linux back end's settings file after a hand edit: lines that Qt
// cannot parse are dropped when the file is written, but the save itself
// succeeds and says so; what was dropped is kept aside and named once.
#include "data/settings.h"
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

using namespace tavik;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        QCOMPARE(onDisk.value(QString::fromUtf8(settingskeys::kLastGroup)).toString(), QStringLiteral("3"));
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

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settingsfile_test.moc"
