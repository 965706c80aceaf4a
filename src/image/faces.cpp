#include "image/faces.h"

#include "core/twips.h"
#include "image/picturefile.h"
#include "image/pixelimage.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cstring>

namespace tavik {

void colorKeyBlit(QImage& dst, const QImage& srcIn, int x, int y, int w, int h, QRgb key)
{
    const QImage src = srcIn.format() == QImage::Format_RGB32 || srcIn.format() == QImage::Format_ARGB32
                           ? srcIn
                           : srcIn.convertToFormat(QImage::Format_ARGB32);
    if (dst.format() != QImage::Format_RGB32 && dst.format() != QImage::Format_ARGB32)
        dst = dst.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key & 0x00ffffff;
    for (int sy = 0; sy < h && sy < src.height(); ++sy) {
        const int dy = y + sy;
        if (dy < 0 || dy >= dst.height())
            continue;
        const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(dy));
        for (int sx = 0; sx < w && sx < src.width(); ++sx) {
            const int dx = x + sx;
            if (dx < 0 || dx >= dst.width())
                continue;
            if ((in[sx] & 0x00ffffff) != keyRgb)
                out[dx] = 0xff000000 | in[sx];
        }
    }
}

QImage iconBox(const QImage& picture)
{
    QImage box(picture.size(), QImage::Format_RGB32);
    box.setDevicePixelRatio(picture.devicePixelRatio());
    box.fill(kKeyColour);
    QPainter p(&box);
    p.drawImage(0, 0, picture);
    p.end();
    return box;
}

namespace {

QSize faceSize(double buttonWidthTw, double buttonHeightTw)
{
    return {std::max(1, twipsToPixels(0.9 * buttonWidthTw * 1.0)), std::max(1, twipsToPixels(0.9 * buttonHeightTw))};
}

PictureFit facePictureFit(QSize face)
{
    return PictureFit{QSize(1024, 1024), face, Qt::IgnoreAspectRatio};
}

// A chosen picture as its face shows it. Faces are rebuilt at every
// activation and tab click, and even read small a camera photograph takes
// tens of milliseconds to decode, so what was read is kept while the file
// stays as it was (same size and time of change); a changed or replaced
// file is read again. Face-sized pictures only: a few kilobytes each.
// Used on the thread that builds the faces only.
struct KeptFacePicture {
    qint64 bytes = -1;
    QDateTime changed;
    QSize face;
    PictureRead read;
};

QHash<QString, KeptFacePicture>& keptFacePictures()
{
    static QHash<QString, KeptFacePicture> kept;
    return kept;
}

void keepRead(const QString& path, qint64 bytes, const QDateTime& changed, QSize face, const PictureRead& read,
              bool always = false)
{
    constexpr qsizetype kMostKept = 600;  // twenty groups of thirty
    QHash<QString, KeptFacePicture>& kept = keptFacePictures();
    if (kept.size() >= kMostKept)
        kept.clear();
    // Pictures read whole (icons and small bitmaps) are cheap to read again
    // and need not stay.
    if (always || read.image.isNull() || read.image.size() == face)
        kept.insert(path, KeptFacePicture{bytes, changed, face, read});
}

PictureRead readFacePicture(const QString& path, QSize face, Patience patience)
{
    const QFileInfo info(path);
    const qint64 bytes = info.size();
    const QDateTime changed = info.lastModified();
    const QHash<QString, KeptFacePicture>& kept = keptFacePictures();
    const auto it = kept.constFind(path);
    if (it != kept.cend() && it->bytes == bytes && it->changed == changed && it->face == face && info.isFile())
        return it->read;
    PictureRead read = readPictureFitted(path, facePictureFit(face), patience);
    if (!read.deferred)
        keepRead(path, bytes, changed, face, read);
    return read;
}

}  // namespace

QImage composeButtonFace(const QImage& icon, const QImage& emptyPicture, double buttonWidthTw,
                         double buttonHeightTw, double ratio, QSize pictureFullSize)
{
    if (!(ratio > 0))
        ratio = 1;
    // The face canvas: 90 % of the button, holding the empty picture's top
    // left; on a scaled screen with as many more pixels.
    const QSize faceDims = faceSize(buttonWidthTw, buttonHeightTw);
    const int faceW = faceDims.width();
    const int faceH = faceDims.height();
    QImage face(std::max(1, qRound(faceW * ratio)), std::max(1, qRound(faceH * ratio)), QImage::Format_RGB32);
    face.setDevicePixelRatio(ratio);
    face.fill(Qt::white);
    {
        QPainter p(&face);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPointF(0, 0), emptyPicture);
    }
    if (icon.isNull())
        return face;
    // The compositing canvas: the icon's size (its pixels, at its own
    // ratio), the empty picture's top left, and the icon keyed over it.
    QImage canvas(icon.size(), QImage::Format_RGB32);
    canvas.setDevicePixelRatio(icon.devicePixelRatio());
    canvas.fill(kCanvasColour);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (pictureFullSize.isEmpty() || pictureFullSize == icon.size()) {
            p.drawImage(QPointF(0, 0), emptyPicture);
        } else {
            // A picture read smaller than it is: the empty picture behind it
            // shrinks alike, so the face shows what it would behind the
            // whole picture.
            const QSizeF shown = icon.deviceIndependentSize();
            const double sx = shown.width() / pictureFullSize.width();
            const double sy = shown.height() / pictureFullSize.height();
            const QSizeF empty = emptyPicture.deviceIndependentSize();
            p.drawImage(QRectF(0, 0, empty.width() * sx, empty.height() * sy), emptyPicture);
        }
    }
    colorKeyBlit(canvas, icon, 0, 0, canvas.width(), canvas.height(), kKeyColour);
    // Scaled without smoothing to the whole face, one pixel down: the top
    // row keeps the empty picture, the last scaled row falls outside.
    QImage scaled = canvas.scaled(face.width(), face.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    scaled.setDevicePixelRatio(ratio);
    {
        QPainter p(&face);
        p.drawImage(QPointF(0, 1), scaled);
    }
    return face;
}

QImage forRatio(const QImage& picture, double ratio, double buttonWidthTw, double buttonHeightTw)
{
    if (picture.isNull() || !(ratio > picture.devicePixelRatio()))
        return picture;
    // A picture with fewer pixels than the face shows it with would be
    // enlarged without smoothing, square by square; enlarged smoothly here
    // to the screen's ratio first, the face only reduces it. A picture as
    // large as the face is left as it is.
    const double faceW = std::max(1, twipsToPixels(0.9 * buttonWidthTw)) * ratio;
    const double faceH = std::max(1, twipsToPixels(0.9 * buttonHeightTw)) * ratio;
    if (picture.width() >= faceW && picture.height() >= faceH)
        return picture;
    const QSizeF logical = picture.deviceIndependentSize();
    QImage sharp = picture.scaled(std::max(1, qRound(logical.width() * ratio)),
                                  std::max(1, qRound(logical.height() * ratio)), Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
    sharp.setDevicePixelRatio(ratio);
    return sharp;
}

QString targetName(const QString& target)
{
    if (target.isEmpty() || !QDir::isAbsolutePath(target))
        return {};
    // A folder may come with a separator at its end ("/home/u/Фото/"),
    // which leaves no last component to name; a root keeps its own. Such a
    // path names only a folder, as the file system reads it.
    QString path = target;
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QDir::separator()))
           && !QFileInfo(path).isRoot())
        path.chop(1);
    const bool folderOnly = path.size() != target.size();
    const QFileInfo info(path);
    if (!info.exists() || info.isHidden())
        return {};
    if ((info.isFile() && !folderOnly) || info.isDir())
        return info.fileName();
    return {};
}

Face buildFace(Platform& platform, const QString& target, const QString& source, const QImage& emptyPicture,
               double buttonWidthTw, double buttonHeightTw, double ratio, Patience patience)
{
    if (!(ratio > 0))
        ratio = 1;
    Face face;
    face.tooltip = targetName(target);
    // What the desktop's menu calls it, where that is not the file name.
    if (!face.tooltip.isEmpty()) {
        const std::string shown = platform.displayName(target.toStdString());
        if (!shown.empty())
            face.tooltip = QString::fromStdString(shown);
    }
    QImage picture;
    QSize pictureFullSize;
    if (source != target) {
        // A chosen picture (icon, bitmap or JPEG file). One larger than any
        // icon is read at the face's own size: a photograph decoded whole
        // takes a hundred megabytes for thirty pixels.
        if (!source.isEmpty() && QDir::isAbsolutePath(source)) {
            const QSize size = faceSize(buttonWidthTw, buttonHeightTw);
            const PictureRead read = readFacePicture(source, size, patience);
            if (read.deferred) {
                face.deferredPicture = source;
                face.deferredSize = size;
            }
            picture = read.image;
            pictureFullSize = read.fullSize;
        }
    } else {
        // The large icon's 32 logical pixels, in the screen's pixels.
        const int size = qRound(32 * ratio);
        picture = imageFromPixels(platform.shellIconAt(QDir::toNativeSeparators(target).toStdString(), size));
        if (picture.width() == size && picture.height() == size)
            picture.setDevicePixelRatio(ratio);
    }
    if (picture.isNull())
        return face;  // the empty face; the tooltip stays
    face.empty = false;
    face.image = composeButtonFace(iconBox(forRatio(picture, ratio, buttonWidthTw, buttonHeightTw)), emptyPicture,
                                   buttonWidthTw, buttonHeightTw, ratio, pictureFullSize);
    return face;
}

FacePictureRead readFacePictureAtLength(const QString& path, QSize face)
{
    FacePictureRead out;
    out.path = path;
    out.face = face;
    const QFileInfo info(path);
    out.bytes = info.size();
    out.changed = info.lastModified();
    out.read = readPictureFitted(path, facePictureFit(face), Patience::Whole);
    return out;
}

void keepFacePicture(const FacePictureRead& read)
{
    // Always kept: read Quick again, it would be deferred again.
    keepRead(read.path, read.bytes, read.changed, read.face, read.read, true);
}

}  // namespace tavik
