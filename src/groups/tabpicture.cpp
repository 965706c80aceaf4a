#include "groups/tabpicture.h"

#include <QPainter>

#include <algorithm>

namespace tavik {

QImage tabPicture()
{
    QImage image(kTabPictureWidth, kTabPictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < kTabPictureHeight; ++y) {
        // From almost white to a pale grey, with a brighter first row as
        // the upper edge.
        const double t = static_cast<double>(y) / (kTabPictureHeight - 1);
        int level = static_cast<int>(250 - 36 * t + 0.5);
        if (y == 0)
            level = 255;
        const QRgb row = qRgb(level, level, std::min(255, level + 3));
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kTabPictureWidth; ++x)
            line[x] = row;
    }
    // Soft side edges, so neighbouring tabs read apart.
    QPainter p(&image);
    p.setPen(QColor(236, 236, 238));
    p.drawLine(0, 1, 0, kTabPictureHeight - 1);
    p.setPen(QColor(196, 196, 200));
    p.drawLine(kTabPictureWidth - 1, 1, kTabPictureWidth - 1, kTabPictureHeight - 1);
    return image;
}

}  // namespace tavik
