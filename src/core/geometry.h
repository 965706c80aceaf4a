// The bar window's snap and hover geometry, in twips and pixels.
#pragma once

#include "core/platform.h"
#include "core/twips.h"

#include <vector>

namespace tavik {

// The window rectangle (pixels) after the snap: the same left and top,
// buttonsPerRow buttons plus the frame wide, down to the bottom of the
// last shown button plus the frame high.
Rect snapRect(double leftTw, double topTw, int buttonsPerRow, double buttonWidthTw, double buttonHeightTw,
              double lastButtonTopTw, int nonClientWidthTw, int nonClientHeightTw);

// True while the pointer is within 20 pixels of the window: x0, y0 are the
// window's screen position in pixels, the size is its outer size in twips.
bool pointerNear(Point pointer, int x0, int y0, double outerWidthTw, double outerHeightTw);

// Columns that fit an inner width while the border is dragged; at least 1.
int columnsForWidth(double innerWidthTw, double buttonWidthTw);

// The button size (twips) the bar starts with for a stored one: never below
// the smallest size the settings dialog offers (settings.h). Only an edited store holds
// less, and a button of a pixel or two leaves nothing to see or to click.
double startButtonWidth(double storedTw);

// Where the bar's frame goes at start so that the user can see it. frame is
// the frame as the settings place it, buttons the shown buttons relative to
// the frame's top left corner, screens the usable areas of the screens there
// are now; all in pixels. While one whole button lies on one screen the
// frame stays where it is. Otherwise it goes onto the screen it overlaps
// most (or, overlapping none, the nearest; the first of equals), as far in
// as it fits: a frame larger than the screen keeps its top left corner on it.
Rect keepOnScreen(const Rect& frame, const std::vector<Rect>& buttons, const std::vector<Rect>& screens);

}  // namespace tavik
