// The icon theme of the Linux back end.
#pragma once

#include "platform/pixelimage.h"

#include <QImage>

namespace tavik {

// Without a desktop environment Qt's theme is "hicolor", which holds
// hardly any icons; then a full theme (Adwaita) is selected. Call before
// any QIcon::fromTheme lookup.
void ensureIconTheme();


}  // namespace tavik
