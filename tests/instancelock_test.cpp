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
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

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
    void anotherRuntimeFolderIsNoWayAround();
    void unwritableFoldersStillKeepToOneBar_data();
    void unwritableFoldersStillKeepToOneBar();
    void aLaterStartAsksTheBarForward_data();
    void aLaterStartAsksTheBarForward();
    void aBarOfAnotherSessionIsNotAsked();

private:
    QString lockPath() const;

    std::unique_ptr<QTemporaryDir> runtime;
    std::unique_ptr<QTemporaryDir> cache;
};

void InstanceLockTest::init()
{
    runtime = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime->isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    cache = std::make_unique<QTemporaryDir>();
    QVERIFY(cache->isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache->path()));
}

void InstanceLockTest::cleanup()
{
    runtime.reset();
    cache.reset();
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
    QVERIFY(p.instanceCheckProblem().empty());
    QVERIFY(!QFileInfo::exists(target));
    if (what == QLatin1String("link"))
        QVERIFY(QFileInfo(lockPath()).isSymLink());
    // The lock in the user's cache folder holds instead.
    X11Platform second;
    QVERIFY(second.anotherInstanceRunning());
}

// Two starts of one user that see different runtime folders (a session
// without XDG_RUNTIME_DIR, another with it) still give one bar.
void InstanceLockTest::anotherRuntimeFolderIsNoWayAround()
{
    X11Platform first;
    QVERIFY(!first.anotherInstanceRunning());
    QTemporaryDir otherRuntime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    X11Platform second;
    QVERIFY(second.anotherInstanceRunning());
    // It has let go of the lock it took in its own runtime folder.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    X11Platform third;
    QVERIFY(third.anotherInstanceRunning());
}

namespace {

// Runs body in a child process with mount and network namespaces of its
// own: folders made read-only there, and the abstract socket names bound
// there, reach no other process. 77: the system allows no namespaces.
int inPrivateNamespaces(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = -1;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool makeReadOnly(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    return ::mount(path.constData(), path.constData(), nullptr, MS_BIND, nullptr) == 0 &&
           ::mount(nullptr, path.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Another user's process holds the abstract socket name this user's bar
// would bind. Returns its pid, or -1.
pid_t squatSocketName()
{
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const QByteArray name = "ALT_X _Tavik-Ledge-" + QByteArray::number(static_cast<qulonglong>(::geteuid()));
    const pid_t child = ::fork();
    if (child == 0) {
        char ok = 0;
        if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
            sockaddr_un a {};
            a.sun_family = AF_UNIX;
            std::memcpy(a.sun_path + 1, name.constData(), static_cast<std::size_t>(name.size()));
            const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            ok = s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), size) == 0 && ::listen(s, 4) == 0;
        }
        [[maybe_unused]] auto n = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    const bool answered = ::read(ready[0], &ok, 1) == 1;
    ::close(ready[0]);
    if (!answered || !ok) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        return -1;
    }
    return child;
}

}  // namespace

// Mode bits do not stop root, so the folders are made read-only by a bind
// mount, in namespaces of the test's own.
void InstanceLockTest::unwritableFoldersStillKeepToOneBar_data()
{
    QTest::addColumn<bool>("cacheReadOnly");
    QTest::addColumn<bool>("socketTaken");
    QTest::addColumn<bool>("oneBar");
    QTest::newRow("runtime folder read-only") << false << false << true;
    QTest::newRow("runtime and cache folders read-only") << true << false << true;
    QTest::newRow("no lock anywhere") << true << true << false;
}

void InstanceLockTest::unwritableFoldersStillKeepToOneBar()
{
    QFETCH(bool, cacheReadOnly);
    QFETCH(bool, socketTaken);
    QFETCH(bool, oneBar);
    const QString runtimeFolder = runtime->path();
    const QString cacheFolder = cache->path();
    const int result = inPrivateNamespaces([&]() -> int {
        if (!makeReadOnly(runtimeFolder) || (cacheReadOnly && !makeReadOnly(cacheFolder)))
            return 77;
        pid_t squatter = -1;
        if (socketTaken && (squatter = squatSocketName()) < 0)
            return 77;
        int failed = 0;
        {
            X11Platform first;
            if (first.anotherInstanceRunning())
                failed = 10;
            const std::string problem = first.instanceCheckProblem();
            // Without a lock the bar says so, naming where it looked.
            if (!failed && oneBar != problem.empty())
                failed = 11;
            if (!failed && !oneBar && problem.find(runtimeFolder.toStdString()) == std::string::npos)
                failed = 12;
            // Ten more starts.
            for (int i = 0; i < 10 && !failed; ++i) {
                X11Platform later;
                if (later.anotherInstanceRunning() != oneBar)
                    failed = 20 + i;
            }
        }
        if (squatter > 0) {
            ::kill(squatter, SIGKILL);
            ::waitpid(squatter, nullptr, 0);
        }
        return failed;
    });
    if (result == 77)
        QSKIP("no private mount and network namespaces here");
    QCOMPARE(result, 0);
}

void InstanceLockTest::aLaterStartAsksTheBarForward_data()
{
    QTest::addColumn<QByteArray>("given");   // the later start's startup id
    QTest::addColumn<QByteArray>("handed");  // what the running bar gets
    QTest::newRow("no startup id") << QByteArray() << QByteArray();
    QTest::newRow("a startup id") << QByteArray("gnome-shell/tavik-ledge/1234-0-host_TIME5678")
                                  << QByteArray("gnome-shell/tavik-ledge/1234-0-host_TIME5678");
    QTest::newRow("an activation token") << QByteArray("5f1c0e2a-0d4b-4c1f") << QByteArray("5f1c0e2a-0d4b-4c1f");
    QTest::newRow("an id that is no id") << QByteArray("two words\nshow") << QByteArray();
}

void InstanceLockTest::aLaterStartAsksTheBarForward()
{
    QFETCH(QByteArray, given);
    QFETCH(QByteArray, handed);
    X11Platform running;
    QVERIFY(!running.anotherInstanceRunning());
    QList<QByteArray> asked;
    running.setShowRequestHandler([&asked](const std::string& id) { asked << QByteArray::fromStdString(id); });

    X11Platform later;
    QVERIFY(later.anotherInstanceRunning());
    // The later start waits for the bar to have read it; the bar answers
    // on its own thread.
    bool told = false;
    std::thread asking([&] { told = later.showRunningInstance(given.toStdString()); });
    QTRY_COMPARE(asked.size(), 1);
    asking.join();
    QVERIFY(told);
    QCOMPARE(asked.first(), handed);
    // A start that only asks whose the lock is asks nothing.
    X11Platform third;
    QVERIFY(third.anotherInstanceRunning());
    QTest::qWait(50);
    QCOMPARE(asked.size(), 1);
}

void InstanceLockTest::aBarOfAnotherSessionIsNotAsked()
{
    X11Platform running;
    QVERIFY(!running.anotherInstanceRunning());
    int asked = 0;
    running.setShowRequestHandler([&asked](const std::string&) { ++asked; });
    // Another session of the user: its own runtime and cache folders, and
    // no bar there.
    QTemporaryDir otherRuntime, otherCache;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(otherRuntime.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(otherCache.path()));
    X11Platform other;
    QVERIFY(!other.anotherInstanceRunning());
    QVERIFY(!other.showRunningInstance(""));
    QTest::qWait(50);
    QCOMPARE(asked, 0);
}

QTEST_GUILESS_MAIN(InstanceLockTest)
#include "instancelock_test.moc"
