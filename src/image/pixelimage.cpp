/*
 * Copies pictures between QImage and a flat pixel vector. Both directions go row by row, since a
 * QImage's rows may lie further apart than their pixels need, while the vector packs them without
 * gaps.
 */
#include "image/pixelimage.h"

#include <algorithm>

namespace tavik {

Pixels pixelsFromImage(const QImage& image)
{
    Pixels px;
    if (image.isNull())
        return px;
    // Other formats, premultiplied ones included, become straight ARGB32 here, so each row can be
    // read as QRgb values.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    px.width = argb.width();
    px.height = argb.height();
    px.argb.resize(static_cast<std::size_t>(px.width) * static_cast<std::size_t>(px.height));
    for (int y = 0; y < px.height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        std::copy_n(line, px.width, px.argb.begin() + static_cast<std::ptrdiff_t>(y) * px.width);
    }
    return px;
}

QImage imageFromPixels(const Pixels& pixels)
{
    // The size check keeps the row copies below from running past the vector's end.
    if (pixels.isNull() ||
        pixels.argb.size() != static_cast<std::size_t>(pixels.width) * static_cast<std::size_t>(pixels.height))
        return {};
    QImage img(pixels.width, pixels.height, QImage::Format_ARGB32);
    if (img.isNull())
        return {};
    for (int y = 0; y < pixels.height; ++y)
        std::copy_n(pixels.argb.begin() + static_cast<std::ptrdiff_t>(y) * pixels.width, pixels.width,
                    reinterpret_cast<QRgb*>(img.scanLine(y)));
    return img;
}

}  // namespace tavik
