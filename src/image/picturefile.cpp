#include "image/picturefile.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

namespace tavik {

namespace {

// Qt refuses, by default, any picture that decodes to more than 128 MB (256
// in later versions): an 8000 x 6000 photograph takes 183. Pictures are read smaller wherever the
// format allows; the few kinds that must be decoded whole (a PNG cut to a
// tile, a bitmap made smaller) may take up to the budget. Raised once for
// the process, before the first picture is read, and never lowered here.
void allowWholeDecodes()
{
    static const bool raised = [] {
        const int limit = QImageReader::allocationLimit();
        if (limit != 0 && limit < kWholeDecodeBudgetMb)
            QImageReader::setAllocationLimit(kWholeDecodeBudgetMb);
        return true;
    }();
    (void)raised;
}

// Whether decoding the whole picture stays within the budget; an unknown
// size is left to the reader's own limit.
bool wholeDecodeAffordable(QSize fileSize)
{
    if (!fileSize.isValid())
        return true;
    const double mb = static_cast<double>(fileSize.width()) * fileSize.height() * 4.0 / (1024.0 * 1024.0);
    return mb <= kWholeDecodeBudgetMb;
}

// With the EXIF orientation applied, the reader gives the upright size and
// takes the scaled size and the clip in upright pixels too.
struct Opened {
    QImageReader reader;
    QSize size;  // upright; invalid when the format does not tell before reading
};

// False for an empty path or one that names no file: asking the picture
// readers about nothing would load every image plugin for nothing.
bool open(const QString& path, Opened& o)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    allowWholeDecodes();
    o.reader.setFileName(path);
    o.reader.setDecideFormatFromContent(true);
    o.reader.setAutoTransform(true);
    if (!o.reader.canRead())
        return false;
    o.size = o.reader.size();
    return true;
}

QSize fittedSize(QSize full, const PictureFit& fit)
{
    if (fit.scaledTo.isEmpty() || (full.width() <= fit.wholeUpTo.width() && full.height() <= fit.wholeUpTo.height()))
        return full;
    QSize target;
    if (fit.aspect == Qt::KeepAspectRatio) {
        if (full.width() <= fit.scaledTo.width() && full.height() <= fit.scaledTo.height())
            return full;
        target = full.scaled(fit.scaledTo, Qt::KeepAspectRatio);
    } else {
        target = QSize(std::min(full.width(), fit.scaledTo.width()), std::min(full.height(), fit.scaledTo.height()));
    }
    return target.expandedTo(QSize(1, 1));
}

}  // namespace

PictureRead readPictureFitted(const QString& path, const PictureFit& fit)
{
    PictureRead out;
    Opened o;
    if (!open(path, o))
        return out;
    QSize target;
    if (o.size.isValid() && !o.size.isEmpty()) {
        out.fullSize = o.size;
        target = fittedSize(out.fullSize, fit);
        if (target != out.fullSize) {
            // JPEG and PNG decode straight to the smaller size; the others
            // are decoded whole and then made smaller.
            if (!o.reader.supportsOption(QImageIOHandler::ScaledSize) && !wholeDecodeAffordable(o.size))
                return out;
            o.reader.setScaledSize(target);
        } else if (!wholeDecodeAffordable(o.size)) {
            return out;
        }
    }
    QImage image = o.reader.read();
    if (image.isNull())
        return out;
    if (!out.fullSize.isValid()) {
        out.fullSize = image.size();
        target = fittedSize(image.size(), fit);
    }
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    out.image = std::move(image);
    return out;
}

PictureRead readPictureTopLeft(const QString& path, QSize extent)
{
    PictureRead out;
    Opened o;
    if (!open(path, o))
        return out;
    QSize shown;
    if (o.size.isValid() && !o.size.isEmpty()) {
        out.fullSize = o.size;
        shown = extent.isEmpty() ? out.fullSize : out.fullSize.boundedTo(extent);
        // JPEG decodes only the rows and columns of the part; the others
        // are decoded whole and then cut.
        if (shown != out.fullSize && o.reader.supportsOption(QImageIOHandler::ClipRect))
            o.reader.setClipRect(QRect(QPoint(0, 0), shown));
        else if (!wholeDecodeAffordable(o.size))
            return out;
    }
    QImage image = o.reader.read();
    if (image.isNull())
        return out;
    if (!out.fullSize.isValid()) {
        out.fullSize = image.size();
        shown = extent.isEmpty() ? image.size() : image.size().boundedTo(extent);
    }
    if (image.size() != shown)
        image = image.copy(QRect(QPoint(0, 0), shown));
    out.image = std::move(image);
    return out;
}

}  // namespace tavik
