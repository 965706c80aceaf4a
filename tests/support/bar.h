// What a test reads off the bar window.
#pragma once

#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"

namespace tavik::testbar {

// Whether button i shows the empty face: the very picture every empty
// button shares.
inline bool showsEmptyFace(const BarWindow* bar, int i)
{
    return bar->button(i)->face().cacheKey() == bar->emptyPixmap().cacheKey();
}

}  // namespace tavik::testbar
