#include "platform/x11/x11_instance.h"
#include "platform/x11/x11platform_p.h"

#include "core/logging.h"
#include "version.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace tavik::x11 {

namespace {

// What a later start sends: "show", a space and its startup id, a line.
constexpr char kShowRequest[] = "show";
constexpr qsizetype kMaxRequest = 1024;

QByteArray hostName()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = 0;
    return QByteArray(host);
}

QByteArray lockSocketName()
{
    return QByteArray(kAppTitle) + '-' + QByteArray::number(static_cast<qulonglong>(geteuid()));
}

// The channel of the bar that holds the lock file at path: named after
// the file, so that bars of other sessions of the user (other runtime
// folders) each have their own.
QByteArray channelName(const QString& lockPath)
{
    return lockSocketName() + "-show-" +
           QCryptographicHash::hash(QFile::encodeName(lockPath), QCryptographicHash::Sha1).toHex().left(16);
}

struct AbstractAddress {
    sockaddr_un address {};
    socklen_t size = 0;
    explicit AbstractAddress(const QByteArray& name)
    {
        address.sun_family = AF_UNIX;
        const std::size_t length = std::min(name.size(), static_cast<qsizetype>(sizeof address.sun_path - 1));
        std::memcpy(address.sun_path + 1, name.constData(), length);  // sun_path[0] stays 0: abstract
        size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    }
    const sockaddr* where() const { return reinterpret_cast<const sockaddr*>(&address); }
};

bool peerIsThisUser(int fd)
{
    ucred peer {};
    socklen_t peerSize = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peerSize) == 0 && peer.uid == geteuid();
}

// A connection to this user's process listening on the name; -1 when
// there is none. Any user can bind any name in the abstract namespace, so
// a name held by another user's process does not count.
int connectToOwn(const QByteArray& name)
{
    const AbstractAddress a(name);
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return -1;
    // A queue that is full (EAGAIN) is not a bar's: a bar takes every start
    // that asks off its queue.
    if (::connect(probe, a.where(), a.size) != 0 || !peerIsThisUser(probe)) {
        ::close(probe);
        return -1;
    }
    return probe;
}

// Binds and listens on the name; -1 when it is taken or cannot be had.
int bindName(const QByteArray& name, int* error)
{
    const AbstractAddress a(name);
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (s < 0) {
        *error = errno;
        return -1;
    }
    if (::bind(s, a.where(), a.size) == 0 && ::listen(s, 64) == 0)
        return s;
    *error = errno;
    ::close(s);
    return -1;
}

// A lock on an open file, which the kernel lets go of when the bar ends
// however it ends; nothing is synced to the disk. fd gets the open file
// when the lock is taken.
enum class Lock { Taken, Held, Unavailable };

Lock takeFileLock(const QString& path, int& fd)
{
    const QByteArray name = QFile::encodeName(path);
    const int f = ::open(name.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (f < 0)
        return Lock::Unavailable;
    struct stat info {};
    if (::fstat(f, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        // Not a file of this user's (a shared temporary folder): it says
        // nothing about this user's bars.
        ::close(f);
        return Lock::Unavailable;
    }
    if (::flock(f, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(f);
        return error == EWOULDBLOCK ? Lock::Held : Lock::Unavailable;
    }
    // The file says which process holds it: its number, its program's
    // name and the host, one to a line. Earlier bars locked the runtime
    // folder's file with QLockFile, which reads these lines; they then see
    // a running bar there, and take over the file of one that has ended.
    const QByteArray holder = QByteArray::number(static_cast<qint64>(::getpid())) + '\n' +
                              QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) +
                              '\n' + hostName() + '\n';
    if (::ftruncate(f, 0) == 0)
        [[maybe_unused]] auto n = ::pwrite(f, holder.constData(), static_cast<size_t>(holder.size()), 0);
    fd = f;
    return Lock::Taken;
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// A startup id is handed on as it came, if it looks like one: printable,
// without spaces, of a sane length.
bool plausibleStartupId(const QByteArray& id)
{
    return !id.isEmpty() && id.size() <= 512 &&
           std::all_of(id.begin(), id.end(), [](char c) { return c > ' ' && c < 127; });
}

}  // namespace

struct InstanceLock::Channel {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> watch;
    ~Channel()
    {
        watch.reset();
        closeFd(fd);
    }
};

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock()
{
    m_channels.clear();
    closeFd(m_lockFd);
    closeFd(m_cacheLockFd);
}

bool InstanceLock::anotherRunning()
{
    if (m_lockFd >= 0 || m_cacheLockFd >= 0 || !m_channels.empty())
        return false;
    m_problem.clear();
    m_runningChannels.clear();
    const QString name = QStringLiteral("%1-%2.lock").arg(QString::fromUtf8(kAppTitle)).arg(geteuid());
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QString runtimeLock = runtime + QLatin1Char('/') + name;
    const Lock inRuntime = takeFileLock(runtimeLock, m_lockFd);
    if (inRuntime == Lock::Held) {
        m_runningChannels.push_back(channelName(runtimeLock));
        return true;
    }
    // The user's cache folder holds a second lock, taken as well: a runtime
    // folder that cannot be written (read-only, full, or another one in
    // another session of the same user) must not let a second bar start.
    // The host is in its name, for a home folder that several computers share.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QString cacheLock;
    Lock inCache = Lock::Unavailable;
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        cacheLock = cache + QLatin1Char('/') +
                    QStringLiteral("%1-%2-%3.lock")
                        .arg(QString::fromUtf8(kAppTitle))
                        .arg(geteuid())
                        .arg(QFile::decodeName(hostName()));
        inCache = takeFileLock(cacheLock, m_cacheLockFd);
    }
    if (inCache == Lock::Held) {
        closeFd(m_lockFd);
        m_runningChannels.push_back(channelName(cacheLock));
        return true;
    }
    if (inRuntime == Lock::Taken || inCache == Lock::Taken) {
        // A later start reaches this bar by the lock it found held.
        for (const QString& lock : {inRuntime == Lock::Taken ? runtimeLock : QString(),
                                    inCache == Lock::Taken ? cacheLock : QString()}) {
            if (lock.isEmpty())
                continue;
            int error = 0;
            const int fd = bindName(channelName(lock), &error);
            if (fd >= 0)
                listen(fd);
            else
                qCWarning(lcPlatform).noquote() << "no channel for later starts:" << qt_error_string(error);
        }
        return false;
    }
    // The last resort when no folder takes a lock file: a name in the
    // abstract socket namespace (no file at all), which the kernel frees
    // when the bar ends; it is the channel as well.
    int error = 0;
    const int fd = bindName(lockSocketName(), &error);
    if (fd >= 0) {
        listen(fd);
        return false;
    }
    if (error == EADDRINUSE) {
        const int probe = connectToOwn(lockSocketName());
        if (probe >= 0) {
            ::close(probe);
            m_runningChannels.push_back(lockSocketName());
            return true;
        }
    }
    m_problem = QStringLiteral("Не удалось проверить, не запущена ли программа уже: блокировку нельзя взять ни в \"%1\", "
                               "ни в \"%2\". Если программа уже запущена, закройте одну из копий.")
                    .arg(QDir::toNativeSeparators(runtime), QDir::toNativeSeparators(cache));
    return false;
}

void InstanceLock::listen(int fd)
{
    auto channel = std::make_unique<Channel>();
    channel->fd = fd;
    if (QCoreApplication::instance()) {
        // Each later start connects, to ask whose the name is or to ask the
        // bar forward; it is let go at once, so that the queue never fills.
        channel->watch = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(channel->watch.get(), &QSocketNotifier::activated, [this, fd] {
            const int asked = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (asked >= 0)
                answer(asked);
        });
    }
    m_channels.push_back(std::move(channel));
}

void InstanceLock::answer(int fd)
{
    if (!peerIsThisUser(fd)) {
        ::close(fd);
        return;
    }
    // Read as it comes, without holding up the bar; a start that only asked
    // whose the name is says nothing and goes.
    auto* watch = new QSocketNotifier(fd, QSocketNotifier::Read);
    auto request = std::make_shared<QByteArray>();
    QObject::connect(watch, &QSocketNotifier::activated, watch, [this, watch, fd, request] {
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (n > 0)
            request->append(buffer, n);
        if (n > 0 && !request->contains('\n') && request->size() <= kMaxRequest)
            return;
        watch->setEnabled(false);
        watch->deleteLater();
        ::close(fd);  // the asking start waits for this
        const QList<QByteArray> words = request->left(request->indexOf('\n')).trimmed().split(' ');
        if (request->contains('\n') && words.value(0) == kShowRequest) {
            const QByteArray id = plausibleStartupId(words.value(1)) ? words.value(1) : QByteArray();
            qCInfo(lcPlatform).noquote() << "a later start asks the bar forward" << QString::fromLatin1(id);
            if (m_onShow)
                m_onShow(id);
        }
    });
}

bool InstanceLock::askToShow(const QByteArray& startupId)
{
    QByteArray line = QByteArray(kShowRequest);
    if (plausibleStartupId(startupId))
        line += ' ' + startupId;
    line += '\n';
    for (const QByteArray& name : m_runningChannels) {
        const int fd = connectToOwn(name);
        if (fd < 0)
            continue;
        bool sent = ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL) == line.size();
        // The bar closes the connection once it has read the request.
        pollfd p{fd, POLLIN, 0};
        if (sent && ::poll(&p, 1, 3000) <= 0)
            qCWarning(lcPlatform) << "the running bar did not answer in time";
        ::close(fd);
        if (sent)
            return true;
    }
    return false;
}

void InstanceLock::setShowHandler(std::function<void(const QByteArray&)> onShow)
{
    m_onShow = std::move(onShow);
}

}  // namespace tavik::x11

// --- The back end's side ---------------------------------------------------

namespace tavik {

bool X11Platform::anotherInstanceRunning()
{
    return d->instance.anotherRunning();
}

std::string X11Platform::instanceCheckProblem() const
{
    return d->instance.problem().toStdString();
}

bool X11Platform::showRunningInstance(const std::string& startupId)
{
    return d->instance.askToShow(QByteArray::fromStdString(startupId));
}

void X11Platform::setShowRequestHandler(std::function<void(const std::string&)> onShow)
{
    d->instance.setShowHandler([onShow = std::move(onShow)](const QByteArray& id) {
        if (onShow)
            onShow(id.toStdString());
    });
}

std::string X11Platform::userName() const
{
    if (const char* u = std::getenv("USERNAME"); u && *u)
        return u;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    for (const char* var : {"LOGNAME", "USER"})
        if (const char* u = std::getenv(var); u && *u)
            return u;
    return "user";
}

}  // namespace tavik
