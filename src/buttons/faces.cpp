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
    box.fill(kKeyColour);
    QPainter p(&box);
    p.drawImage(0, 0, picture);
    p.end();
    return box;
}

QImage composeButtonFace(const QImage& icon, const QImage& emptyPicture, double buttonWidthTw,
                         double buttonHeightTw)
{
    // The face canvas: 90 % of the button, holding the empty picture's top left.
    const int faceW = std::max(1, twipsToPixels(0.9 * buttonWidthTw * 1.0));
    const int faceH = std::max(1, twipsToPixels(0.9 * buttonHeightTw));
    QImage face(faceW, faceH, QImage::Format_RGB32);
    face.fill(Qt::white);
    {
        QPainter p(&face);
        p.drawImage(0, 0, emptyPicture);
    }
    if (icon.isNull())
        return face;
    // The compositing canvas: the icon's size, the empty picture's top left,
    // and the icon keyed over it.
    QImage canvas(icon.size(), QImage::Format_RGB32);
    canvas.fill(kCanvasColour);
    {
        QPainter p(&canvas);
        p.drawImage(0, 0, emptyPicture);
    }
    colorKeyBlit(canvas, icon, 0, 0, canvas.width(), canvas.height(), kKeyColour);
    // Scaled without smoothing to the whole face, one pixel down: the top
    // row keeps the empty picture, the last scaled row falls outside.
    const QImage scaled = canvas.scaled(faceW, faceH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    {
        QPainter p(&face);
        p.drawImage(0, 1, scaled);
    }
    return face;
}

QString targetName(const QString& target)
{
    if (target.isEmpty() || !QDir::isAbsolutePath(target))
        return {};
    const QFileInfo info(target);
    if (!info.exists() || info.isHidden())
        return {};
    if (info.isFile() || info.isDir())
        return info.fileName();
    return {};
}

Face buildFace(Platform& platform, const QString& target, const QString& source, const QImage& emptyPicture,
               double buttonWidthTw, double buttonHeightTw)
{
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
        picture = imageFromPixels(platform.shellIcon(QDir::toNativeSeparators(target).toStdString()));
    }
    if (picture.isNull())
        return face;  // the empty face; the tooltip stays
    face.empty = false;
    face.image = composeButtonFace(iconBox(picture), emptyPicture, buttonWidthTw, buttonHeightTw);
    return face;
}

}  // namespace tavik
