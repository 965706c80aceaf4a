// The chooser's listing of its folder, kept off the interface thread for a
// folder of thousands of pictures: reading the entries of 3,000 files and
// sorting their names costs about 4 ms, which the window would otherwise
// spend frozen at every opening.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavik::chooser {

class FolderListing : public QObject {
    Q_OBJECT
public:
    // The entries read on the calling thread before the rest is left to a
    // worker: a folder of a few hundred pictures is listed at once, in a
    // fraction of a millisecond, and its window opens already filled.
    static constexpr int kEntriesAtOnce = 512;

    explicit FolderListing(QObject* parent = nullptr);
    ~FolderListing() override;

    // Lists the folder as listPictureNames does. True when it was listed
    // at once (names() holds it); false when a worker goes on with it and
    // listed() follows, on this object's thread. Replaces any earlier
    // listing.
    bool start(const QString& folder);
    // Delivers nothing more; a worker still reading ends on its own.
    void stop();
    bool running() const { return static_cast<bool>(m_state); }

    // The sorted names of the last listing that completed.
    const QStringList& names() const { return m_names; }
    // Pictures among the entries read at once: while the rest is still
    // being read, at least this many are coming.
    int picturesSeen() const { return m_seen; }

signals:
    void listed(const QStringList& names);

private:
    struct Shared;
    void deliver(const Shared* from, const QStringList& names);

    std::shared_ptr<Shared> m_state;
    QStringList m_names;
    int m_seen = 0;
};

}  // namespace tavik::chooser
