// Where the data files go: beside a copy that was not installed, in the
// user's data folder for an installed copy, an unwritable folder, or one
// that another user can change (tried with a real second user, "nobody",
// where the test runs as root).
#include "core/programfolder.h"
#include "platform/fake/fakeplatform.h"
#ifdef TAVIK_TEST_WITH_X11
#include "platform/x11/x11platform.h"
#endif

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>
#ifdef TAVIK_TEST_WITH_X11
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cstring>
#endif

using namespace tavik;

class ProgramFolderTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void choice_data();
    void choice();
    void othersMayChange_data();
    void othersMayChange();
    void noticeIsGivenOncePerFolder();

private:
    QTemporaryDir m_root;
    QString m_dataHome;
};

void ProgramFolderTest::init()
{
    m_dataHome = m_root.path() + QStringLiteral("/data-home");
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dataHome));
}

void ProgramFolderTest::choice_data()
{
    QTest::addColumn<QString>("layout");   // what lies around PREFIX/bin
    QTest::addColumn<bool>("besideExe");  // the executable's folder is chosen

    QTest::newRow("build folder") << "" << true;
    QTest::newRow("installed prefix") << "share/tavik-ledge/installed" << false;
    // Another program's share folder says nothing about this one.
    QTest::newRow("other program's marker") << "share/other/installed" << true;
    // Only the marker file itself counts, not an empty folder of ours.
    QTest::newRow("our share folder without the marker") << "share/tavik-ledge/" << true;
}

void ProgramFolderTest::choice()
{
    QFETCH(QString, layout);
    QFETCH(bool, besideExe);

    const QString prefix = m_root.path() + QStringLiteral("/prefix ") + QString::fromLatin1(QTest::currentDataTag());
    const QString bin = prefix + QStringLiteral("/bin");
    QVERIFY(QDir().mkpath(bin));
    if (!layout.isEmpty()) {
        const QString path = prefix + QLatin1Char('/') + layout;
        if (layout.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QFile marker(path);
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
    }

    FakePlatform platform;
    QString notice = QStringLiteral("untouched");
    const QString chosen = chooseProgramFolder(bin, platform, &notice);
    QCOMPARE(notice, QString());
    if (besideExe) {
        QCOMPARE(chosen, bin);
    } else {
#ifdef Q_OS_WIN
        // Windows has no XDG_DATA_HOME: the user's local application data.
        const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(!dataHome.startsWith(prefix));
#else
        const QString dataHome = m_dataHome;
#endif
        QCOMPARE(chosen, dataHome + QStringLiteral("/ALT_X _Tavik-Ledge"));
        QVERIFY(QFileInfo(chosen).isDir());
        // Nothing was put into the prefix.
        QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

void ProgramFolderTest::othersMayChange_data()
{
    QTest::addColumn<QString>("setup");     // what the folder is like
    QTest::addColumn<bool>("besideExe");    // the executable's folder is chosen
    QTest::addColumn<bool>("secondUser");   // the case needs another user ("nobody")
    QTest::addColumn<QString>("named");     // what the notice names

    QTest::newRow("the user's own folder") << "own" << true << false << "";
    QTest::newRow("group-writable, of the user's own group") << "own group" << true << false << "";
    QTest::newRow("a copy in a 1777 folder") << "sticky" << false << false << "";
    QTest::newRow("others may write") << "others write" << false << false << "";
    QTest::newRow("group-writable, another group") << "other group" << false << true << "";
    QTest::newRow("a folder of another user") << "other owner" << false << true << "";
    QTest::newRow("a Log.DTQ planted by another user") << "planted" << false << true << "Log.DTQ";
    QTest::newRow("a Log2.DTQ others may write") << "writable file" << false << false << "Log2.DTQ";
    QTest::newRow("a Log3.DTQ leading to another user's file") << "link" << false << true << "Log3.DTQ";
    QTest::newRow("an Icon folder of another user") << "icons" << false << true << "Icon";
}

#ifdef TAVIK_TEST_WITH_X11
namespace {

bool chownTo(const QString& path, uid_t uid, gid_t gid)
{
    return ::lchown(QFile::encodeName(path).constData(), uid, gid) == 0;
}

bool chmodTo(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Whether the user's own group has no one else in it, as on systems that
// give every user a group of their own.
bool ownGroupIsTheUsersAlone()
{
    const passwd* user = ::getpwuid(::geteuid());
    const group* own = user ? ::getgrgid(user->pw_gid) : nullptr;
    if (!own || std::strcmp(own->gr_name, user->pw_name) != 0)
        return false;
    for (char** member = own->gr_mem; *member; ++member)
        if (std::strcmp(*member, user->pw_name) != 0)
            return false;
    return true;
}

// A file made by "nobody" itself, in a folder opened to it for the while
// (the folders above it let it pass).
bool writeAsNobody(const QString& folder, const QString& path, const QByteArray& bytes)
{
    struct stat before {};
    if (::stat(QFile::encodeName(folder).constData(), &before) != 0 || !chmodTo(folder, 0777))
        return false;
    bool written = false;
    if (::setegid(65534) == 0 && ::seteuid(65534) == 0) {
        QFile f(path);
        written = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        f.close();
    }
    const bool back = ::seteuid(0) == 0 && ::setegid(0) == 0;
    return chmodTo(folder, before.st_mode & 07777) && written && back;
}

}  // namespace
#endif

void ProgramFolderTest::othersMayChange()
{
#ifndef TAVIK_TEST_WITH_X11
    QSKIP("owners and mode bits are the POSIX back end's");
#else
    QFETCH(QString, setup);
    QFETCH(bool, besideExe);
    QFETCH(bool, secondUser);
    QFETCH(QString, named);
    if (secondUser && ::geteuid() != 0)
        QSKIP("needs a second user: only root can act as \"nobody\" and give files away");
    if (setup == "own group" && !ownGroupIsTheUsersAlone())
        QSKIP("the user has no group of their own");
    if (secondUser)
        QVERIFY(chmodTo(m_root.path(), 0711));

    const QString bin = m_root.path() + QStringLiteral("/copy ") + QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(chmodTo(bin, 0755));
    const QByteArray planted("/home/other/run-me.sh\r\n");
    if (setup == "own group") {
        QVERIFY(chmodTo(bin, 0775));
    } else if (setup == "sticky") {
        QVERIFY(chmodTo(bin, 01777));
    } else if (setup == "others write") {
        QVERIFY(chmodTo(bin, 0757));
    } else if (setup == "other group") {
        QVERIFY(chownTo(bin, 0, 65534));
        QVERIFY(chmodTo(bin, 0775));
    } else if (setup == "other owner") {
        QVERIFY(chownTo(bin, 65534, 65534));
    } else if (setup == "planted") {
        QVERIFY(writeAsNobody(bin, bin + QStringLiteral("/Log.DTQ"), planted));
    } else if (setup == "writable file") {
        QFile f(bin + QStringLiteral("/Log2.DTQ"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(chmodTo(f.fileName(), 0666));
    } else if (setup == "link") {
        const QString elsewhere = m_root.path() + QStringLiteral("/someone else's ") + QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(writeAsNobody(elsewhere, elsewhere + QStringLiteral("/groups"), "Группа-1\r\n"));
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/groups"), bin + QStringLiteral("/Log3.DTQ")));
    } else if (setup == "icons") {
        QVERIFY(QDir().mkdir(bin + QStringLiteral("/Icon")));
        QVERIFY(chownTo(bin + QStringLiteral("/Icon"), 65534, 65534));
    }
    const QStringList before = QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

    X11Platform platform;
    QString notice;
    const QString chosen = chooseProgramFolder(bin, platform, &notice);
    if (besideExe) {
        QCOMPARE(chosen, bin);
        QCOMPARE(notice, QString());
        return;
    }
    QCOMPARE(chosen, m_dataHome + QStringLiteral("/ALT_X _Tavik-Ledge"));
    QVERIFY(QFileInfo(chosen).isDir());
    // Said for the user, naming what is not used and where the data are.
    QVERIFY2(notice.contains(named.isEmpty() ? bin : bin + QLatin1Char('/') + named), qPrintable(notice));
    QVERIFY2(notice.contains(chosen), qPrintable(notice));
    QVERIFY2(notice.contains(QStringLiteral("другие")), qPrintable(notice));
    // Nothing was put beside the executable, and nothing there was touched.
    QCOMPARE(QDir(bin).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    if (setup == "planted") {
        QFile f(bin + QStringLiteral("/Log.DTQ"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), planted);
    }
#endif
}

void ProgramFolderTest::noticeIsGivenOncePerFolder()
{
    const QString data = m_root.path() + QStringLiteral("/told");
    QVERIFY(QDir().mkpath(data));
    QVERIFY(firstNoticeFor(data, QStringLiteral("/tmp")));
    QVERIFY(!firstNoticeFor(data, QStringLiteral("/tmp")));
    QVERIFY(!firstNoticeFor(data, QStringLiteral("/tmp/")));
    QVERIFY(firstNoticeFor(data, QStringLiteral("/srv/shared bar")));
    QVERIFY(!firstNoticeFor(data, QStringLiteral("/srv/shared bar")));
    QVERIFY(!firstNoticeFor(data, QStringLiteral("/tmp")));
    // A name with a line break cannot be kept: it is said every time, and
    // it does not stand for another folder.
    QVERIFY(firstNoticeFor(data, QStringLiteral("/srv/a\n/tmp")));
    QVERIFY(firstNoticeFor(data, QStringLiteral("/srv/a\n/tmp")));
    QVERIFY(!firstNoticeFor(data, QStringLiteral("/tmp")));
}

QTEST_GUILESS_MAIN(ProgramFolderTest)
#include "programfolder_test.moc"
