#include "platform/picturefile.h"

#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>

#include <algorithm>

namespace tavik {

namespace {

using Turns = QImageIOHandler::Transformations;

// Qt refuses, by default, any picture that decodes to more than 128 MB: an
// ordinary 8000 x 6000 photograph. Pictures are read smaller wherever the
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

bool sideways(Turns t)
{
    return t.testFlag(QImageIOHandler::TransformationRotate90);
}

QSize upright(QSize fileSize, Turns t)
{
    return sideways(t) ? fileSize.transposed() : fileSize;
}

// The rectangle of the file's own pixels that shows as `shown` once the
// picture is turned upright. Qt mirrors and flips first, then turns a
// quarter clockwise.
QRect fileRectOf(QRect shown, QSize fileSize, Turns t)
{
    auto toFile = [&](QPoint p) {
        QPoint m = p;
        if (sideways(t))
            m = QPoint(p.y(), fileSize.height() - 1 - p.x());
        if (t.testFlag(QImageIOHandler::TransformationMirror))
            m.setX(fileSize.width() - 1 - m.x());
        if (t.testFlag(QImageIOHandler::TransformationFlip))
            m.setY(fileSize.height() - 1 - m.y());
        return m;
    };
    const QPoint a = toFile(shown.topLeft());
    const QPoint b = toFile(shown.bottomRight());
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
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

struct Opened {
    QImageReader reader;
    QSize fileSize;  // in the file's own orientation; invalid when the format does not tell
    Turns turns = QImageIOHandler::TransformationNone;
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
    o.fileSize = o.reader.size();
    o.turns = o.reader.transformation();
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
    if (o.fileSize.isValid() && !o.fileSize.isEmpty()) {
        out.fullSize = upright(o.fileSize, o.turns);
        target = fittedSize(out.fullSize, fit);
        if (target != out.fullSize) {
            // JPEG and PNG decode straight to the smaller size; the others
            // are decoded whole and then made smaller.
            if (!o.reader.supportsOption(QImageIOHandler::ScaledSize) && !wholeDecodeAffordable(o.fileSize))
                return out;
            o.reader.setScaledSize(sideways(o.turns) ? target.transposed() : target);
        } else if (!wholeDecodeAffordable(o.fileSize)) {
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
    if (o.fileSize.isValid() && !o.fileSize.isEmpty()) {
        out.fullSize = upright(o.fileSize, o.turns);
        shown = extent.isEmpty() ? out.fullSize : out.fullSize.boundedTo(extent);
        if (shown != out.fullSize && o.reader.supportsOption(QImageIOHandler::ClipRect))
            o.reader.setClipRect(fileRectOf(QRect(QPoint(0, 0), shown), o.fileSize, o.turns));
        else if (!wholeDecodeAffordable(o.fileSize))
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
