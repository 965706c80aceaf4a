#include "image/thumbnails.h"

#include "core/chooserlogic.h"
#include "image/picturefile.h"

#include <QMutex>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>

namespace tavik::chooser {

QImage loadChooserPicture(const QString& path)
{
    // Twice the thumbnail's side is decoded, so that drawing it at its
    // place in the cell still smooths; icons and small bitmaps read whole.
    const int side = static_cast<int>(2 * kLongestSide + 4);
    return readPictureFitted(path, PictureFit{QSize(128, 128), QSize(side, side), Qt::KeepAspectRatio}).image;
}

QImage drawThumbnail(const QImage& picture)
{
    QImage cell(kCellSize, kCellSize, QImage::Format_RGB32);
    cell.fill(Qt::white);
    if (picture.isNull())
        return cell;
    const RectF r = thumbnailRect(picture.width(), picture.height());
    QPainter p(&cell);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(r.x, r.y, r.width, r.height), picture);
    return cell;
}

// What the workers share with their loader: the loader itself while it
// lives, cleared under the lock before it goes, so a worker never posts to
// a loader that is gone.
struct ThumbnailLoader::Shared {
    QMutex lock;
    ThumbnailLoader* loader = nullptr;
};

ThumbnailLoader::ThumbnailLoader(QObject* parent) : QObject(parent) {}

ThumbnailLoader::~ThumbnailLoader()
{
    stop();
}

int ThumbnailLoader::parallelDecodes()
{
    return std::clamp(QThread::idealThreadCount() - 1, 1, 4);
}

void ThumbnailLoader::stop()
{
    if (!m_state)
        return;
    QMutexLocker locked(&m_state->lock);
    m_state->loader = nullptr;
    locked.unlock();
    m_state.reset();
}

void ThumbnailLoader::start(const QStringList& paths)
{
    stop();
    m_paths = paths;
    m_next = 0;
    m_done = 0;
    if (m_paths.isEmpty()) {
        emit finished();
        return;
    }
    m_state = std::make_shared<Shared>();
    m_state->loader = this;
    const int n = parallelDecodes();
    for (int i = 0; i < n; ++i)
        submitNext();
}

void ThumbnailLoader::submitNext()
{
    if (!m_state || m_next >= m_paths.size())
        return;
    const int k = static_cast<int>(m_next++);
    std::weak_ptr<Shared> weak = m_state;
    const QString path = m_paths.at(k);
    QThreadPool::globalInstance()->start([weak, k, path] {
        // A loader stopped meanwhile needs nothing more from the queue.
        if (weak.expired())
            return;
        QImage cell = drawThumbnail(loadChooserPicture(path));
        const std::shared_ptr<Shared> state = weak.lock();
        if (!state)
            return;
        QMutexLocker locked(&state->lock);
        if (ThumbnailLoader* loader = state->loader) {
            const Shared* from = state.get();
            QMetaObject::invokeMethod(
                loader, [loader, from, k, cell = std::move(cell)] { loader->deliver(from, k, cell); },
                Qt::QueuedConnection);
        }
    });
}

void ThumbnailLoader::deliver(const Shared* from, int k, const QImage& cell)
{
    // Cells of an earlier list that were already on their way are dropped.
    if (!m_state || m_state.get() != from)
        return;
    ++m_done;
    submitNext();
    emit thumbnailReady(k, cell);
    if (m_state && m_done == m_paths.size())
        emit finished();
}

}  // namespace tavik::chooser
