// The bar's skin as read from a picture file. A bar is far smaller than
// its screen: of a large picture it needs only the top left part its
// window shows (the backdrop tiles from that corner, and an assigned face
// shows the tile's corner behind its icon) and the middle that an empty
// button shows (a button centres its face). Those two parts are read where
// the picture is shown at its own scale; elsewhere the tile is read whole,
// as far as a screen reaches. Display-free; safe on any thread, so that a
// first read that decodes at length runs on a worker.
#pragma once

#include "image/picturefile.h"

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavik {

// The widest a button gets, in logical pixels: it shows no more of the
// skin than that, whether as its face's corner or its middle.
inline constexpr int kButtonReach = 256;

struct SkinRead {
    enum class Kind { Nothing, Parts, Whole };
    Kind kind = Kind::Nothing;  // Nothing: no picture there (or asked Quick and deferred)
    bool deferred = false;      // asked Quick, and a part would take long to decode
    QImage corner;              // Parts: the top left, no larger than one period
    QImage middle;              // Parts: what an empty button shows
    QSize period;               // Parts: the size the backdrop repeats it in
    QImage tile;                // Whole: the tile, cut to the extent
};

// Reads the picture in path: its two parts when partsReach is not empty
// (the window's reach), else or when the parts cannot be read the tile to
// extent (a screen).
SkinRead readSkin(const QString& path, QSize partsReach, QSize extent, Patience patience);

// The middle of a tile of the given logical size, at least a button in
// either direction, in the tile's pixels (pixelSize, ratio). A button
// centres its face: cut by the same whole number of logical pixels on
// either side, which are whole device pixels too, the face puts the same
// pixels on every button as the whole tile would.
QRect skinMiddleRect(QSize logical, qreal ratio, QSize pixelSize);

}  // namespace tavik
