#include "image/tabpicture.h"

#include <QPainter>

#include <algorithm>

namespace tavik {

QImage tabPicture(double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    const int w = std::max(1, qRound(kTabPictureWidth * ratio));
    const int h = std::max(1, qRound(kTabPictureHeight * ratio));
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        // From almost white to a pale grey, with a brighter first row as
        // the upper edge.
        const double t = std::min(1.0, (y / ratio) / (kTabPictureHeight - 1));
        int level = static_cast<int>(250 - 36 * t + 0.5);
        if (y < ratio)
            level = 255;
        const QRgb row = qRgb(level, level, std::min(255, level + 3));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = row;
    }
    image.setDevicePixelRatio(ratio);
    // Soft side edges, so neighbouring tabs read apart.
    QPainter p(&image);
    p.fillRect(QRectF(0, 1, 1, kTabPictureHeight - 1), QColor(236, 236, 238));
    p.fillRect(QRectF(kTabPictureWidth - 1, 1, 1, kTabPictureHeight - 1), QColor(196, 196, 200));
    return image;
}

}  // namespace tavik
