// The top left part of a PNG file, decoded row by row with libpng and
// only as far down as the part reaches. Qt's PNG reader decodes a picture
// whole before it cuts a part out (it has no clip rectangle): a screen's
// worth of skin from a PNG of 11000 x 11000 pixels took half a gigabyte.
// libpng offers rows one at a time; this is the little around it that
// keeps only the columns wanted. Display-free; safe on any thread.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tavik::pngrows {

// Whether this build reads PNG rows itself (it links libpng).
bool available();

// The part of the picture in path from its top left corner, at most extent
// in size (an empty extent: the whole), as Format_ARGB32, or Format_RGB32
// for a picture without transparency (16-bit channels brought to 8). Null
// when the file is no PNG, is damaged, interlaced (its rows come in seven
// passes, so a part needs the whole), or when the build has no libpng: the
// caller then reads it the usual way.
QImage readTopLeft(const QString& path, QSize extent);

}  // namespace tavik::pngrows
