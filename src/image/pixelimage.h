// The platform layer's pixels and QImage, both ways.
#pragma once

#include "core/platform.h"

#include <QImage>

namespace tavik {

// Pixels (0xAARRGGBB, not premultiplied) from any image; null for a null image.
Pixels pixelsFromImage(const QImage& image);
// An ARGB32 image of the pixels; null when they are null or inconsistent.
QImage imageFromPixels(const Pixels& pixels);

}  // namespace tavik
