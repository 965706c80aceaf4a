#include "core/targetprobe.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <iterator>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace tavik {

namespace {

using Clock = std::chrono::steady_clock;

// At most this many threads ask at once. One thread answers a local disk
// in microseconds; another is sent only when none is free and none has
// come back for a while (they are all stuck on a mount that does not
// answer), so that the healthy paths queued behind a dead share still get
// their answers. Enough for a dead share with many buttons on it.
constexpr int kMostThreads = 16;
constexpr auto kStuckAfter = std::chrono::milliseconds(20);
constexpr qsizetype kMostRemembered = 4000;

TargetProbe::Answer askFileSystem(const QString& path)
{
#ifdef Q_OS_UNIX
    // Following a symbolic link, as the bar's other questions do. A file is
    // opened too (without reading, and without waiting for a writer should
    // it be a pipe): a network mount may answer the first question from
    // what it remembers and wait on the second.
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return TargetProbe::Answer::Absent;
    if (S_ISREG(st.st_mode)) {
        const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    return TargetProbe::Answer::Present;
#else
    return QFileInfo::exists(path) ? TargetProbe::Answer::Present : TargetProbe::Answer::Absent;
#endif
}

}  // namespace

struct TargetProbe::Shared {
    struct Entry {
        Answer answer = Answer::Unknown;  // to the last question that came back
        bool open = false;                // a question is out
        Clock::time_point askedAt;
        bool waitedOut = false;  // askAll stopped waiting for it
        bool awaited = false;    // ask left a waiter for it
        bool toldSilent = false;  // the open question has passed the limit
    };

    std::mutex mutex;
    std::condition_variable work;      // a question is queued, or the probe is going
    std::condition_variable answered;  // a question came back
    std::deque<QString> queue;
    QHash<QString, Entry> entries;
    Question question = askFileSystem;
    int threads = 0;
    int idle = 0;
    Clock::time_point lastProgress;  // a thread came back or was sent
    bool closing = false;
    // Told of late answers; cleared (under the mutex) as it goes, so that
    // a thread that comes back after that tells nobody.
    TargetProbe* owner = nullptr;

    static void run(std::shared_ptr<Shared> s)
    {
        std::unique_lock lock(s->mutex);
        for (;;) {
            s->work.wait(lock, [&] { return s->closing || !s->queue.empty(); });
            if (s->closing)
                break;
            const QString path = s->queue.front();
            s->queue.pop_front();
            --s->idle;
            const Question question = s->question;
            lock.unlock();
            const Answer answer = question(path);
            lock.lock();
            ++s->idle;
            s->lastProgress = Clock::now();
            Entry& e = s->entries[path];
            e.answer = answer;
            e.open = false;
            s->answered.notify_all();
            if ((e.waitedOut || e.awaited) && s->owner) {
                TargetProbe* owner = s->owner;
                QMetaObject::invokeMethod(owner, [owner, path] { owner->deliver(path); }, Qt::QueuedConnection);
            }
        }
        --s->threads;
    }

    // Sends another thread when questions wait and every thread there is
    // seems stuck; the mutex is held.
    static void growLocked(const std::shared_ptr<Shared>& s)
    {
        if (s->queue.empty() || s->threads >= kMostThreads || s->closing)
            return;
        const Clock::time_point now = Clock::now();
        if (s->threads > 0 && (s->idle > 0 || now - s->lastProgress < kStuckAfter))
            return;
        ++s->threads;
        ++s->idle;
        s->lastProgress = now;
        std::thread(&Shared::run, s).detach();
    }
};

TargetProbe::TargetProbe(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), m_limit(limit), m_shared(std::make_shared<Shared>())
{
    m_shared->owner = this;
    m_limitTimer.setInterval(std::max<std::chrono::milliseconds>(std::chrono::milliseconds(10), limit / 8));
    connect(&m_limitTimer, &QTimer::timeout, this, &TargetProbe::checkLimits);
}

TargetProbe::~TargetProbe()
{
    // A thread stuck on a dead mount cannot be joined: it ends with the
    // process, or when its question comes back and finds nobody to tell.
    std::lock_guard lock(m_shared->mutex);
    m_shared->owner = nullptr;
    m_shared->closing = true;
    m_shared->queue.clear();
    m_shared->work.notify_all();
}

void TargetProbe::setQuestion(Question question)
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->question = question ? std::move(question) : Question(askFileSystem);
}

TargetProbe::Answer TargetProbe::known(const QString& path) const
{
    std::lock_guard lock(m_shared->mutex);
    const auto it = m_shared->entries.constFind(path);
    if (it == m_shared->entries.cend())
        return Answer::Unknown;
    if (it->open)
        return Clock::now() - it->askedAt >= m_limit ? Answer::Silent : Answer::Unknown;
    return it->answer;
}

bool TargetProbe::sendLocked(const QString& path)
{
    Shared& s = *m_shared;
    // Every path ever asked about is remembered; past what ten groups and
    // their pictures need many times over, the answered ones are let go.
    if (s.entries.size() > kMostRemembered && !s.entries.contains(path)) {
        for (auto it = s.entries.begin(); it != s.entries.end();)
            it = it->open || it->awaited || it->waitedOut ? std::next(it) : s.entries.erase(it);
    }
    Shared::Entry& e = s.entries[path];
    if (e.open)
        return false;  // the question out is the one to wait for
    e.open = true;
    e.askedAt = Clock::now();
    e.waitedOut = false;
    e.awaited = false;
    e.toldSilent = false;
    s.queue.push_back(path);
    Shared::growLocked(m_shared);
    s.work.notify_one();
    return true;
}

bool TargetProbe::waitFor(const QStringList& paths, std::chrono::milliseconds patience)
{
    std::unique_lock lock(m_shared->mutex);
    auto allBack = [&] {
        for (const QString& path : paths)
            if (m_shared->entries[path].open)
                return false;
        return true;
    };
    // In short steps: a thread stuck ahead of the questions waited for is
    // helped by another.
    const Clock::time_point deadline = Clock::now() + patience;
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return allBack();
        if (m_shared->answered.wait_for(lock, std::min<Clock::duration>(deadline - now, kStuckAfter), allBack))
            return true;
        Shared::growLocked(m_shared);
    }
}

void TargetProbe::askAll(const QStringList& paths, std::chrono::milliseconds patience)
{
    if (paths.isEmpty())
        return;
    // Only the questions sent now are waited for: one still out from an
    // earlier time has had its wait (a dead share would cost each showing
    // of the buttons that much).
    QStringList sent;
    {
        std::lock_guard lock(m_shared->mutex);
        for (const QString& path : paths)
            if (sendLocked(path))
                sent << path;
    }
    if (!sent.isEmpty())
        waitFor(sent, patience);
    // Whoever asked is told of each question still out when it comes back
    // (or passes the limit), the ones sent before included.
    bool out = false;
    std::lock_guard lock(m_shared->mutex);
    for (const QString& path : paths) {
        Shared::Entry& e = m_shared->entries[path];
        if (e.open) {
            out = true;
            e.waitedOut = true;
        }
    }
    if (out && !m_limitTimer.isActive())
        m_limitTimer.start();
}

void TargetProbe::ask(const QString& path, std::chrono::milliseconds patience, QObject* context, Done done)
{
    Answer now = Answer::Unknown;
    {
        std::lock_guard lock(m_shared->mutex);
        // A question out longer than the limit is not asked again behind
        // itself: the path does not answer.
        const Shared::Entry& e = m_shared->entries[path];
        if (e.open && Clock::now() - e.askedAt >= m_limit)
            now = Answer::Silent;
        else
            sendLocked(path);
    }
    if (now == Answer::Unknown && waitFor({path}, patience)) {
        std::lock_guard lock(m_shared->mutex);
        now = m_shared->entries[path].answer;
    }
    if (now != Answer::Unknown) {
        if (done)
            done(now);
        return;
    }
    {
        std::lock_guard lock(m_shared->mutex);
        Shared::Entry& e = m_shared->entries[path];
        if (!e.open) {
            // Back between the wait and now.
            now = e.answer;
        } else {
            e.awaited = true;
        }
    }
    if (now != Answer::Unknown) {
        if (done)
            done(now);
        return;
    }
    m_waiters.insert(path, Waiter{context, std::move(done)});
    if (!m_limitTimer.isActive())
        m_limitTimer.start();
}

void TargetProbe::deliver(const QString& path)
{
    Answer answer = Answer::Unknown;
    bool tell = false;
    {
        std::lock_guard lock(m_shared->mutex);
        Shared::Entry& e = m_shared->entries[path];
        if (e.open)
            return;  // asked again since: that answer will come
        answer = e.answer;
        tell = e.waitedOut;
        e.waitedOut = false;
        e.awaited = false;
    }
    const QList<Waiter> waiters = m_waiters.values(path);
    m_waiters.remove(path);
    for (const Waiter& w : waiters)
        if (w.context && w.done)
            w.done(answer);
    if (tell)
        emit lateAnswer(path);
}

void TargetProbe::checkLimits()
{
    QStringList silent;
    QStringList toTell;
    bool watching = false;
    {
        std::lock_guard lock(m_shared->mutex);
        Shared::growLocked(m_shared);
        const Clock::time_point now = Clock::now();
        for (auto it = m_shared->entries.begin(); it != m_shared->entries.end(); ++it) {
            Shared::Entry& e = it.value();
            if (!e.open || e.toldSilent || !(e.waitedOut || e.awaited))
                continue;
            if (now - e.askedAt < m_limit) {
                watching = true;
                continue;
            }
            e.toldSilent = true;
            silent << it.key();
            if (e.waitedOut)
                toTell << it.key();
        }
    }
    if (!watching)
        m_limitTimer.stop();  // nothing left to time: no wake-ups at rest
    for (const QString& path : silent) {
        const QList<Waiter> waiters = m_waiters.values(path);
        m_waiters.remove(path);
        for (const Waiter& w : waiters)
            if (w.context && w.done)
                w.done(Answer::Silent);
    }
    for (const QString& path : toTell)
        emit lateAnswer(path);
}

}  // namespace tavik
