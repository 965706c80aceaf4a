/*
 * Turns a picture file into a fixed-size cell in two steps, load and then draw. A failed load
 * passes between them as a null image and ends as a plain white cell.
 */
#include "dialogs/thumbnails.h"

#include "dialogs/chooserlogic.h"

#include <QImageReader>
#include <QPainter>

namespace tavik::chooser {

QImage loadChooserPicture(const QString& path)
{
    if (path.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage drawThumbnail(const QImage& picture)
{
    QImage cell(kCellSize, kCellSize, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the fill precedes even the early return.
    cell.fill(Qt::white);
    if (picture.isNull())
        return cell;
    const RectF r = thumbnailRect(picture.width(), picture.height());
    QPainter p(&cell);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(r.x, r.y, r.width, r.height), picture);
    return cell;
}

}  // namespace tavik::chooser
