// Thumbnails of the picture chooser: a picture loaded from its file and
// drawn, scaled and centred, into a white 37 x 37 cell; and the loader that
// makes them away from the user-interface thread.
#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavik::chooser {

// The picture in a file, judged by its content rather than its name (the
// stock icons are bitmaps named *.ico), read no larger than a thumbnail
// needs: small pictures whole, larger ones fitted into twice the
// thumbnail's side. Null when it cannot be read.
QImage loadChooserPicture(const QString& path);

// A white cell with the picture drawn where thumbnailRect puts it; a null
// picture leaves the cell white.
QImage drawThumbnail(const QImage& picture);

// Draws the thumbnails of a list of files on worker threads and hands each
// cell back on the thread the loader lives in, as it is done; a few at a
// time, so that at most a few pictures are being decoded at once. A
// loader that is destroyed delivers nothing more; decodes under way end on
// their own.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // Starts on the files, replacing any earlier list.
    void start(const QStringList& paths);
    // Delivers nothing more.
    void stop();
    bool running() const { return m_done < m_paths.size() && m_state; }

    // How many decodes run at once.
    static int parallelDecodes();

signals:
    // The drawn cell of paths[k]; white for a file that does not read.
    void thumbnailReady(int k, const QImage& cell);
    void finished();

private:
    struct Shared;
    void submitNext();
    void deliver(const Shared* from, int k, const QImage& cell);

    std::shared_ptr<Shared> m_state;
    QStringList m_paths;
    qsizetype m_next = 0;
    qsizetype m_done = 0;
};

}  // namespace tavik::chooser
