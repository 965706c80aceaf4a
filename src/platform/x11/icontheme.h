// The icon theme of the Linux back end.
#pragma once

#include "image/pixelimage.h"

#include <QIcon>
#include <QImage>

#include <vector>

namespace tavik {

// Without a desktop environment Qt's theme is "hicolor", which holds
// hardly any icons; then a full theme (Adwaita) is selected. Call before
// any QIcon::fromTheme lookup.
void ensureIconTheme();

// The icon drawn at size x size device pixels (or smaller, when the icon
// has nothing that large). A theme icon whose smallest picture is larger
// than that (some theme icons come at 512 x 512 only) does not keep the
// full-size picture it had to decode.
QImage drawIcon(const QIcon& icon, int size);

// Qt's own pictures, built into Qt and so there with any icon theme or
// none: what a path shows when the theme has no icon for it (a desktop
// with no icon theme installed, or only hicolor).
enum class StandardFace { Folder, File, Program };
QIcon standardFaceIcon(StandardFace face);

// Qt's own standard icons that have a picture of (nearly) the stock size,
// in a fixed order: the stock icons that follow the theme's.
std::vector<QIcon> standardStockIcons(int size);

}  // namespace tavik
