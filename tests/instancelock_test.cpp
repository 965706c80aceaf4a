// The Linux back end's test for a bar already running for this user: a
// lock on a file in the user's runtime folder, held by the running bar.
#include "platform/x11/x11platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <memory>

using tavik::X11Platform;

class InstanceLockTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void theFirstHoldsAndLaterOnesAreRefused();
    void theLockEndsWithItsHolder();
    void aProcessThatHoldsTheLockIsSeen();
    void aFileLeftBehindIsNoLock();
    void earlierBarsSeeTheHolder();
    void earlierBarsTakeOverFromAnEndedHolder();
    void somethingElseInItsPlaceIsNoSignOfABar_data();
    void somethingElseInItsPlaceIsNoSignOfABar();

private:
    QString lockPath() const;

    std::unique_ptr<QTemporaryDir> runtime;
};

void InstanceLockTest::init()
{
    runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
}

void InstanceLockTest::cleanup()
{
    runtime.reset();
}

QString InstanceLockTest::lockPath() const
{
    return runtime->filePath(QStringLiteral("ALT_X _Tavik-Ledge-%1.lock").arg(geteuid()));
}

void InstanceLockTest::theFirstHoldsAndLaterOnesAreRefused()
{
    X11Platform first;
    QVERIFY(!first.anotherInstanceRunning());
    QVERIFY(QFile::exists(lockPath()));
    // The holder asking again is not another bar.
    QVERIFY(!first.anotherInstanceRunning());
    X11Platform second;
    QVERIFY(second.anotherInstanceRunning());
    QVERIFY(second.anotherInstanceRunning());
}

void InstanceLockTest::theLockEndsWithItsHolder()
{
    {
        X11Platform first;
        QVERIFY(!first.anotherInstanceRunning());
    }
    X11Platform next;
    QVERIFY(!next.anotherInstanceRunning());
}

void InstanceLockTest::aProcessThatHoldsTheLockIsSeen()
{
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const QByteArray path = QFile::encodeName(lockPath());
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // Plain system calls only in the child.
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0600);
        const char ok = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? 1 : 0;
        [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    QCOMPARE(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    QCOMPARE(ok, char(1));
    {
        X11Platform p;
        QVERIFY(p.anotherInstanceRunning());
    }
    // The holder is killed: the kernel lets go of its lock.
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    X11Platform p;
    QVERIFY(!p.anotherInstanceRunning());
}

void InstanceLockTest::aFileLeftBehindIsNoLock()
{
    // A bar that died, or an older bar's lock file with a process number
    // that no longer runs.
    QFile left(lockPath());
    QVERIFY(left.open(QIODevice::WriteOnly));
    left.write("999999\ntavik-ledge\nhost\n");
    left.close();
    X11Platform p;
    QVERIFY(!p.anotherInstanceRunning());
    X11Platform second;
    QVERIFY(second.anotherInstanceRunning());
}

// Bars before this lock used QLockFile on the same file.
void InstanceLockTest::earlierBarsSeeTheHolder()
{
    X11Platform p;
    QVERIFY(!p.anotherInstanceRunning());
    QLockFile earlier(lockPath());
    qint64 pid = 0;
    QString host;
    QString app;
    QVERIFY(earlier.getLockInfo(&pid, &host, &app));
    QCOMPARE(pid, QCoreApplication::applicationPid());
    QCOMPARE(app, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    QCOMPARE(host, QSysInfo::machineHostName());
    QVERIFY(!earlier.tryLock(0));
    QCOMPARE(earlier.error(), QLockFile::LockFailedError);
}

void InstanceLockTest::earlierBarsTakeOverFromAnEndedHolder()
{
    // A bar in another process takes the lock and ends.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        X11Platform p;
        ::_exit(p.anotherInstanceRunning() ? 1 : 0);
    }
    int status = -1;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QVERIFY(QFile::exists(lockPath()));

    QLockFile earlier(lockPath());
    QVERIFY(earlier.tryLock(0));
    // ... and this bar, started beside that earlier one, sees it.
    X11Platform p;
    QVERIFY(p.anotherInstanceRunning());
}

void InstanceLockTest::somethingElseInItsPlaceIsNoSignOfABar_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a folder") << QStringLiteral("folder");
    QTest::newRow("a link to nowhere") << QStringLiteral("link");
}

void InstanceLockTest::somethingElseInItsPlaceIsNoSignOfABar()
{
    QFETCH(QString, what);
    const QString target = runtime->filePath(QStringLiteral("target"));
    if (what == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(lockPath()));
    } else {
        QVERIFY(QFile::link(target, lockPath()));
    }
    // The bar goes on without a lock rather than refusing to start, and
    // touches nothing it did not make.
    X11Platform p;
    QVERIFY(!p.anotherInstanceRunning());
    QVERIFY(!QFileInfo::exists(target));
    if (what == QLatin1String("link"))
        QVERIFY(QFileInfo(lockPath()).isSymLink());
}

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "instancelock_test.moc"
