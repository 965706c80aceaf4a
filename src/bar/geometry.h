// Twips and pixels, and the bar window's snap and hover geometry. The
// program converts with the fixed figure of 15 twips to a pixel, whatever
// the screen's real ratio.
#pragma once

#include "platform/platform.h"

namespace tavik {

inline constexpr double kTwipsPerPixel = 15.0;

// Twips to whole pixels, halves to even.
int twipsToPixels(double twips);

// The window rectangle (pixels) after the snap: the same left and top,
// `ButtonsPerRow` buttons plus the frame wide, down to the bottom of the
// last shown button plus the frame high.
Rect snapRect(double leftTw, double topTw, int buttonsPerRow, double buttonWidthTw, double buttonHeightTw,
              double lastButtonTopTw, int nonClientWidthTw, int nonClientHeightTw);

// True while the pointer is within 20 pixels of the window: x0, y0 are the
// window's screen position in pixels, the size is its outer size in twips.
bool pointerNear(Point pointer, int x0, int y0, double outerWidthTw, double outerHeightTw);

// Columns that fit an inner width while the border is dragged; at least 1.
int columnsForWidth(double innerWidthTw, double buttonWidthTw);

}  // namespace tavik
