#include "core/folderlisting.h"

#include "core/chooserlogic.h"

#include <QDirIterator>
#include <QMutex>
#include <QThreadPool>

#include <algorithm>

namespace tavik::chooser {

namespace {

// Reads up to limit entries (no limit: -1); true when the folder has no
// more.
bool collect(QDirIterator& entries, QStringList& names, int limit)
{
    for (int read = 0; limit < 0 || read < limit; ++read) {
        if (!entries.hasNext())
            return true;
        entries.next();
        const QString name = entries.fileName();
        if (matchesPictureName(name))
            names << name;
    }
    return !entries.hasNext();
}

}  // namespace

// What the worker shares with its listing: the listing while it wants the
// names, cleared under the lock before it goes, so the worker never posts
// to an object that is gone.
struct FolderListing::Shared {
    QMutex lock;
    FolderListing* listing = nullptr;
};

FolderListing::FolderListing(QObject* parent) : QObject(parent) {}

FolderListing::~FolderListing()
{
    stop();
}

void FolderListing::stop()
{
    if (!m_state)
        return;
    QMutexLocker locked(&m_state->lock);
    m_state->listing = nullptr;
    locked.unlock();
    m_state.reset();
}

bool FolderListing::start(const QString& folder)
{
    stop();
    m_names.clear();
    m_seen = 0;
    if (folder.isEmpty())
        return true;
    // Files only: no folders, and neither hidden nor system entries. A
    // missing folder has no entries.
    auto entries = std::make_shared<QDirIterator>(folder, QDir::Files);
    QStringList names;
    if (collect(*entries, names, kEntriesAtOnce)) {
        std::sort(names.begin(), names.end(), pictureNameLess);
        m_names = names;
        return true;
    }
    m_seen = static_cast<int>(names.size());
    m_state = std::make_shared<Shared>();
    m_state->listing = this;
    std::weak_ptr<Shared> weak = m_state;
    QThreadPool::globalInstance()->start([weak, entries, names]() mutable {
        collect(*entries, names, -1);
        std::sort(names.begin(), names.end(), pictureNameLess);
        const std::shared_ptr<Shared> state = weak.lock();
        if (!state)
            return;
        QMutexLocker locked(&state->lock);
        if (FolderListing* listing = state->listing) {
            const Shared* from = state.get();
            QMetaObject::invokeMethod(
                listing, [listing, from, names = std::move(names)] { listing->deliver(from, names); },
                Qt::QueuedConnection);
        }
    });
    return false;
}

void FolderListing::deliver(const Shared* from, const QStringList& names)
{
    // The names of a listing replaced or stopped meanwhile are dropped.
    if (!m_state || m_state.get() != from)
        return;
    m_state.reset();
    m_names = names;
    emit listed(m_names);
}

}  // namespace tavik::chooser
