// Device pixels and the logical pixels that the platform interface speaks.
//
// Qt lays every screen out at its device position and scales it about its
// own top left corner by the screen's device pixel ratio (QT_SCALE_FACTOR,
// Xft.dpi, QT_FONT_DPI, the Windows display scale). A back end whose
// system reports and takes device pixels converts here, as Qt converts its
// own window geometry, so that the bar, its widgets and the settings agree
// on one unit at every scale.
#pragma once

#include "core/platform.h"

class QScreen;

namespace tavik::screenscale {

// The screen holding a point in device pixels; fallback (or the primary
// screen) for a point that no screen holds.
QScreen* screenAtDevice(Point device, QScreen* fallback = nullptr);

Point toLogical(Point device, QScreen* fallback = nullptr);
Point toDevice(Point logical, QScreen* fallback = nullptr);
// Rectangles go by the screen of their top left corner.
Rect toLogical(const Rect& device, QScreen* fallback = nullptr);
Rect toDevice(const Rect& logical, QScreen* fallback = nullptr);

// The conversions above, for a back end without Qt (one object for the
// process; it lives as long as the process).
DeviceScale& deviceScale();

}  // namespace tavik::screenscale
