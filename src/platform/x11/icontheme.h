// The icon theme of the Linux back end, and the conversions between the
// platform layer's pixels and QImage.
#pragma once

#include "platform/platform.h"

#include <QImage>

namespace tavik {

// Without a desktop environment Qt's theme is "hicolor", which holds
// hardly any icons; then a full theme (Adwaita) is selected. Call before
// any QIcon::fromTheme lookup.
void ensureIconTheme();

// Pixels (0xAARRGGBB, not premultiplied) from any image; null for a null image.
Pixels pixelsFromImage(const QImage& image);
// An ARGB32 image of the pixels; null when they are null or inconsistent.
QImage imageFromPixels(const Pixels& pixels);

}  // namespace tavik
