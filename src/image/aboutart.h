// The About box's pictures, drawn here: the frames of the rocking ship, the
// photograph (a lakeside landscape), the pencil on the cover and the two
// mouse pointers. Sizes are logical pixels; ratio is the device pixel ratio
// of the screen the picture is for: the picture has ratio times the pixels
// each way and carries the ratio.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

namespace tavik::aboutart {

// The form's background, also the background of the ship frames.
inline QColor formColour() { return QColor(0, 192, 192); }

// Frame i (0..7) of the ship, 97 x 86 pixels on the form's background.
// Frames 0 to 6 make one full rock; frame 7 repeats frame 0.
QImage shipFrame(int index, double ratio = 1);

// The photograph, 248 x 205 pixels.
QImage photograph(double ratio = 1);

// The pencil, 28 x 28 pixels, its tip at the lower left; transparent
// around it.
QImage pencil(double ratio = 1);

// A small heart, 32 x 32, transparent around it; the pointer's hot spot
// is heartHotSpot().
QImage heart(double ratio = 1);
QPoint heartHotSpot();

// A pointing hand, 32 x 32, transparent around it; the hot spot is the
// fingertip.
QImage pointingHand(double ratio = 1);
QPoint pointingHandHotSpot();

}  // namespace tavik::aboutart
