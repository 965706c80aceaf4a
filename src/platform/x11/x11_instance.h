// One bar per user, and the channel by which a later start (tavik-ledge
// --show) asks the running bar to come forward.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QSocketNotifier;

namespace tavik::x11 {

class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when another bar of this user runs; otherwise this process holds
    // the locks from now on and listens for later starts.
    bool anotherRunning();
    // After anotherRunning said no: why it could not be sure; empty when it was.
    QString problem() const { return m_problem; }

    // After anotherRunning said yes: tells that bar to come forward, with the
    // startup id this process was given (may be empty). False when it could
    // not be reached.
    bool askToShow(const QByteArray& startupId);
    // The running bar's side: onShow gets the startup id of each start that
    // asks, on the UI thread.
    void setShowHandler(std::function<void(const QByteArray& startupId)> onShow);

private:
    struct Channel;
    void listen(int fd);
    void answer(int fd);

    int m_lockFd = -1;
    int m_cacheLockFd = -1;
    QString m_problem;
    // The sockets this bar listens on, and where a later start found a bar.
    std::vector<std::unique_ptr<Channel>> m_channels;
    std::vector<QByteArray> m_runningChannels;
    std::function<void(const QByteArray&)> m_onShow;
};

}  // namespace tavik::x11
