/*
 * Reads a skin as two pieces, its top left corner and its middle, or as one tile. The pieces are
 * tried first when a reach is given, and the tile is the fallback. A deferred read ends the
 * attempt at once and is passed up to the caller.
 */
#include "image/skinread.h"

#include <algorithm>
#include <cmath>

namespace tavik {

QRect skinMiddleRect(QSize logical, qreal ratio, QSize pixelSize)
{
    auto margin = [ratio](int length) {
        int m = std::max(0, (length - kButtonReach) / 2);
        // The margin shrinks until it is a whole number of device pixels: at ratio 1.5, 33 would
        // give 49.5, so 32 is taken and gives 48. Zero ends the search at the latest.
        while (m > 0 && std::abs(m * ratio - std::round(m * ratio)) > 1e-6)
            --m;
        return static_cast<int>(std::lround(m * ratio));
    };
    const int mx = margin(logical.width());
    const int my = margin(logical.height());
    return QRect(mx, my, pixelSize.width() - 2 * mx, pixelSize.height() - 2 * my);
}

namespace {

// The two parts, or Nothing when they cannot be read that way (the file
// is then read whole).
SkinRead readParts(const QString& path, QSize reach, QSize extent, Patience patience)
{
    SkinRead out;
    const PictureRead corner = readPicturePart(path, QRect(QPoint(0, 0), reach), patience);
    if (corner.deferred) {
        out.deferred = true;
        return out;
    }
    if (corner.image.isNull() || corner.image.devicePixelRatio() != 1)
        return out;
    const QSize period = corner.fullSize.boundedTo(extent);
    // Period and middle are both in picture pixels here, hence ratio 1.
    const QRect middle = skinMiddleRect(period, 1, period);
    QImage middleImage;
    // A corner that already covers the middle saves the second read.
    if (QRect(QPoint(0, 0), corner.image.size()).contains(middle)) {
        middleImage = corner.image.copy(middle);
    } else {
        const PictureRead read = readPicturePart(path, middle, patience);
        if (read.deferred) {
            out.deferred = true;
            return out;
        }
        middleImage = read.image;
    }
    // Catches a failed read as well as a part that was cut short.
    if (middleImage.size() != middle.size())
        return out;
    out.kind = SkinRead::Kind::Parts;
    out.period = period;
    out.middle = std::move(middleImage);
    // The reach may go beyond the period, so the corner is trimmed to it.
    const QRect kept = QRect(QPoint(0, 0), period) & corner.image.rect();
    out.corner = kept == corner.image.rect() ? corner.image : corner.image.copy(kept);
    return out;
}

}  // namespace

SkinRead readSkin(const QString& path, QSize partsReach, QSize extent, Patience patience)
{
    if (!partsReach.isEmpty()) {
        SkinRead parts = readParts(path, partsReach, extent, patience);
        // A deferred result still has kind Nothing, so it is tested separately; otherwise the
        // whole tile would be asked for next.
        if (parts.kind != SkinRead::Kind::Nothing || parts.deferred)
            return parts;
    }
    SkinRead out;
    PictureRead whole = readPictureTopLeft(path, extent, patience);
    out.deferred = whole.deferred;
    if (!whole.image.isNull()) {
        out.kind = SkinRead::Kind::Whole;
        out.tile = std::move(whole.image);
    }
    return out;
}

}  // namespace tavik
