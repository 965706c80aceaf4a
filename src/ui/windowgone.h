// Any client of an X server may destroy any window. A window of ours
// destroyed that way would stay open in Qt's eyes for ever: invisible,
// impossible to close, and standing in for the next one (the chooser is
// only raised again, never made anew). Such a window closes as if its
// close box had been pressed.
#pragma once

#include "core/platform.h"

#include <QWidget>

namespace tavik {

// From its first show on, window closes when another program destroys its
// native window; the watch ends with the widget.
void closeWhenDestroyedElsewhere(QWidget* window, Platform& platform);

}  // namespace tavik
