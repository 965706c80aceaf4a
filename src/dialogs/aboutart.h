// The About box's pictures, drawn here: the frames of the rocking ship, the
// photograph (a lakeside landscape), the pencil on the cover and the two
// mouse pointers.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>

namespace tavik::aboutart {

// The form's background, also the background of the ship frames.
inline QColor formColour() { return QColor(0, 192, 192); }

// Frame i (0..7) of the ship, 97 x 86 pixels on the form's background.
// Frames 0 to 6 make one full rock; frame 7 repeats frame 0.
QImage shipFrame(int index);

// The photograph, 248 x 205 pixels.
QImage photograph();

// The pencil, 28 x 28 pixels, its tip at the lower left; transparent
// around it.
QImage pencil();

// A small heart, 32 x 32, transparent around it; the pointer's hot spot
// is heartHotSpot().
QImage heart();
QPoint heartHotSpot();

// A pointing hand, 32 x 32, transparent around it; the hot spot is the
// fingertip.
QImage pointingHand();
QPoint pointingHandHotSpot();

}  // namespace tavik::aboutart
