// Pictures read from the user's files at the size and extent they are
// shown, never decoded whole when only a thumbnail, a face or a screen's
// worth of them is drawn: a camera photograph decoded whole takes a hundred
// megabytes and more, and beyond Qt's allocation limit it does not read at
// all. A picture that still costs far more to decode than what is shown of
// it (a PNG, which Qt cannot decode smaller, of many millions of pixels)
// is kept at the size shown once a folder for renditions is set
// (renditions.h), and read from there while the file stays as it was.
// Display-free; safe to call from any thread.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavik {

// How large a picture is read: whole while it is no larger than wholeUpTo
// in both directions, otherwise brought to scaledTo, fitted inside it with
// its proportions (Qt::KeepAspectRatio) or stretched to it
// (Qt::IgnoreAspectRatio). Never enlarged.
struct PictureFit {
    QSize wholeUpTo;
    QSize scaledTo;
    Qt::AspectRatioMode aspect = Qt::KeepAspectRatio;
};

// What a read gives: the picture (null when the file is missing, empty, no
// picture, damaged beyond reading or too large to decode at all) and the
// size of the whole picture as it stands upright.
struct PictureRead {
    QImage image;
    QSize fullSize;
    bool deferred = false;  // asked Quick, and it would have taken long: nothing was read
};

// How long a read may take. The interface thread asks Quick: a picture it
// would have to decode at length (one worth a rendition, with none fresh:
// a PNG of 11000 x 11000 pixels takes a second even read by rows) is not
// read but said to be deferred, and is read Whole on a worker, which
// leaves the rendition that later Quick reads find.
enum class Patience { Whole, Quick };

// The picture in a file, told by its content rather than its name, turned
// upright as its EXIF orientation says, at the size the fit gives.
PictureRead readPictureFitted(const QString& path, const PictureFit& fit, Patience patience = Patience::Whole);

// The top left part of the upright picture, at most extent in size and at
// its own scale: a skin tile, of which no more than a screen is ever seen.
// An empty extent means the whole picture.
PictureRead readPictureTopLeft(const QString& path, QSize extent, Patience patience = Patience::Whole);

// The part of the upright picture inside part (cut to the picture), at its
// own scale: of a skin far larger than its window, the bar reads at start
// only the corner its window shows and the middle its empty buttons show.
// Such a part is kept as a rendition, even a small one, when the decoder
// has to go through far more of the file than the part holds (a JPEG
// decodes every row above the part's bottom, whole rows at that). Asked
// Quick, only a kept part is read: anything else is deferred.
PictureRead readPicturePart(const QString& path, const QRect& part, Patience patience = Patience::Whole);

// The most a picture decoded whole may take, in megabytes (four bytes a
// pixel), for the kinds of file that cannot be decoded smaller or in part.
inline constexpr int kWholeDecodeBudgetMb = 512;

}  // namespace tavik
