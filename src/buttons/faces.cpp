#include "faces.h"

#include "bar/geometry.h"
#include "platform/pixelimage.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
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

QImage composeButtonFace(const QImage& icon, const QImage& emptyPicture, double buttonWidthTw,
                         double buttonHeightTw, double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    // The face canvas: 90 % of the button, holding the empty picture's top
    // left; on a scaled screen with as many more pixels.
    const int faceW = std::max(1, twipsToPixels(0.9 * buttonWidthTw * 1.0));
    const int faceH = std::max(1, twipsToPixels(0.9 * buttonHeightTw));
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
        p.drawImage(QPointF(0, 0), emptyPicture);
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
               double buttonWidthTw, double buttonHeightTw, double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    Face face;
    face.tooltip = targetName(target);
    QImage picture;
    if (source != target) {
        // A chosen picture (icon, bitmap or JPEG file).
        if (!source.isEmpty() && QDir::isAbsolutePath(source)) {
            QImageReader reader(source);
            reader.setDecideFormatFromContent(true);
            picture = reader.read();
        }
    } else {
        // The large icon's 32 logical pixels, in the screen's pixels.
        const int size = qRound(32 * ratio);
        picture = imageFromPixels(platform.shellIconAt(target.toStdString(), size));
        if (picture.width() == size && picture.height() == size)
            picture.setDevicePixelRatio(ratio);
    }
    if (picture.isNull())
        return face;  // the empty face; the tooltip stays
    face.empty = false;
    face.image = composeButtonFace(iconBox(forRatio(picture, ratio, buttonWidthTw, buttonHeightTw)), emptyPicture,
                                   buttonWidthTw, buttonHeightTw, ratio);
    return face;
}

}  // namespace tavik
