// Thumbnails of the picture chooser: a picture loaded from its file and
// drawn, scaled and centred, into a white 37 x 37 cell.
#pragma once

#include <QImage>
#include <QString>

namespace tavik::chooser {

// The picture in a file, judged by its content rather than its name (the
// stock icons are bitmaps named *.ico). Null when it cannot be read.
QImage loadChooserPicture(const QString& path);

// A white cell with the picture drawn where thumbnailRect puts it; a null
// picture leaves the cell white.
QImage drawThumbnail(const QImage& picture);

}  // namespace tavik::chooser
