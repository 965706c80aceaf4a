// A question for TargetProbe that never comes back for the paths under one
// folder until it is let go (a stand-in for a share whose server has gone
// away), and asks the file system for the others.
#pragma once

#include "core/targetprobe.h"

#include <QFileInfo>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace tavik::testdead {

struct DeadShare {
    QString folder;  // the paths that start with it wait
    std::mutex mutex;
    std::condition_variable released;
    bool free = false;
    std::atomic<int> asked{0};  // questions about them that came

    explicit DeadShare(QString under) : folder(std::move(under)) {}

    static TargetProbe::Question question(const std::shared_ptr<DeadShare>& self)
    {
        return [self](const QString& path) {
            if (path.startsWith(self->folder)) {
                ++self->asked;
                std::unique_lock lock(self->mutex);
                self->released.wait(lock, [&] { return self->free; });
            }
            return QFileInfo::exists(path) ? TargetProbe::Answer::Present : TargetProbe::Answer::Absent;
        };
    }
    void release()
    {
        std::lock_guard lock(mutex);
        free = true;
        released.notify_all();
    }
};

}  // namespace tavik::testdead
