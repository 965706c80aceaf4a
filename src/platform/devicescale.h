// The conversion between a system's device pixels and the logical pixels
// that the platform interface speaks (see Rect in platform.h), for a back
// end that cannot ask Qt itself: the Windows back end is plain Win32 and
// is handed an implementation by the Qt side (screenscale::deviceScale()).
// Plain C++, no Qt.
#pragma once

#include "platform/platform.h"

namespace tavik {

class DeviceScale {
public:
    virtual ~DeviceScale() = default;
    // Device pixels to one logical pixel on the screen that holds the
    // device point (the primary screen's for a point on none).
    virtual double ratioAt(Point device) = 0;
    virtual Point toLogical(Point device) = 0;
    // Rectangles go by the screen of their top left corner.
    virtual Rect toLogical(const Rect& device) = 0;
    virtual Rect toDevice(const Rect& logical) = 0;
};

}  // namespace tavik
