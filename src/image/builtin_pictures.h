// The five built-in pictures, drawn by code. Picture 1 (100 x 70, a
// turquoise patterned tile) is the default skin: the backdrop tile and the
// face of every empty button. 2: 100 x 70, 3: 91 x 70, 4 and 5: 130 x 70.
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace tavik {

// 1..5; a null image otherwise. At a ratio other than 1 the picture is drawn
// with that many times the pixels each way and carries the ratio as its
// device pixel ratio: the same picture, sharp on a scaled screen.
QImage builtinPicture(int number, double ratio = 1);

// A picture file of any format the image readers know, told by its
// content, cut to its top left extent (the backdrop tiles from its top left
// corner and never shows more than a screen of it; an empty extent keeps
// the whole); a null image for an empty path, a missing file or one that
// does not read.
QImage loadPictureFile(const QString& path, QSize extent = {});

}  // namespace tavik
