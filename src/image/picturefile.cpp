#include "image/picturefile.h"

#include "image/pngrows.h"
#include "image/renditions.h"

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

// A rendition (renditions.h) is kept when what is shown makes the decoder
// go through at least this many pixels of the file (a PNG of this size
// takes some 40 ms), and four times as many as it gives.
constexpr qint64 kRenditionFromPixels = 4'000'000;

bool worthARendition(qint64 decodedPixels, QSize result)
{
    return decodedPixels >= kRenditionFromPixels &&
           decodedPixels >= 4 * static_cast<qint64>(result.width()) * result.height();
}

qint64 pixels(QSize size)
{
    return static_cast<qint64>(size.width()) * size.height();
}

// As renditions keep them: 32 bits a pixel, with transparency only where
// the picture has it. A fresh read gives the same, so the first start and
// the later ones draw alike.
QImage keepable(QImage image)
{
    const QImage::Format f = image.format();
    if (f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

QString fitRequest(const PictureFit& fit)
{
    return QStringLiteral("fitted %1x%2 whole up to %3x%4 %5")
        .arg(fit.scaledTo.width())
        .arg(fit.scaledTo.height())
        .arg(fit.wholeUpTo.width())
        .arg(fit.wholeUpTo.height())
        .arg(fit.aspect == Qt::KeepAspectRatio ? QStringLiteral("keeping its proportions")
                                               : QStringLiteral("stretched"));
}

// A part is kept from this many pixels gone through, and four times as
// many as it holds: the rendition of a part a few hundred pixels square
// reads in a fraction of a millisecond, where a photograph's rows above it
// take milliseconds to decode at every start.
constexpr qint64 kPartRenditionFromPixels = 250'000;

QString partRequest(const QRect& part)
{
    return QStringLiteral("part %1,%2 %3x%4").arg(part.x()).arg(part.y()).arg(part.width()).arg(part.height());
}

QString topLeftRequest(QSize extent)
{
    return QStringLiteral("top left %1x%2").arg(extent.width()).arg(extent.height());
}

// With the EXIF orientation applied, the reader gives the upright size and
// takes the scaled size and the clip in upright pixels too.
struct Opened {
    QImageReader reader;
    QSize size;  // upright; invalid when the format does not tell before reading
    QFileInfo file;
};

// False for an empty path or one that names no file: asking the picture
// readers about nothing would load every image plugin for nothing. A
// rendition of a file that is gone goes with it.
bool open(const QString& path, Opened& o, const QString& request)
{
    if (path.isEmpty())
        return false;
    o.file.setFile(path);
    if (!o.file.isFile()) {
        if (o.file.isAbsolute() && !o.file.exists())
            renditions::remove({o.file, request});
        return false;
    }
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

PictureRead readFitted(const QString& path, const PictureFit& fit, Patience patience)
{
    PictureRead out;
    Opened o;
    const QString request = fitRequest(fit);
    if (!open(path, o, request))
        return out;
    QSize target;
    bool keep = false;
    if (o.size.isValid() && !o.size.isEmpty()) {
        out.fullSize = o.size;
        target = fittedSize(out.fullSize, fit);
        // Even read small, the decoder goes through the whole file.
        keep = target != out.fullSize && worthARendition(pixels(out.fullSize), target);
        if (keep) {
            out.image = renditions::read({o.file, request}, target);
            if (!out.image.isNull() || patience == Patience::Quick) {
                out.deferred = out.image.isNull();
                return out;
            }
        }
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
    if (keep) {
        image = keepable(std::move(image));
        renditions::write({o.file, request}, image);
    }
    out.image = std::move(image);
    return out;
}

PictureRead readTopLeft(const QString& path, QSize extent, Patience patience)
{
    PictureRead out;
    Opened o;
    const QString request = topLeftRequest(extent);
    if (!open(path, o, request))
        return out;
    QSize shown;
    bool keep = false;
    if (o.size.isValid() && !o.size.isEmpty()) {
        out.fullSize = o.size;
        shown = extent.isEmpty() ? out.fullSize : out.fullSize.boundedTo(extent);
        if (shown != out.fullSize) {
            const bool clips = o.reader.supportsOption(QImageIOHandler::ClipRect);
            // PNG rows are read only as far down as the part reaches;
            // libpng knows nothing of an EXIF orientation.
            const bool pngRows = !clips && pngrows::available() && o.reader.format() == "png" &&
                                 o.reader.transformation() == QImageIOHandler::TransformationNone;
            // JPEG decodes the rows down to the part's bottom, a PNG read
            // by rows too; the others are decoded whole.
            const qint64 decoded =
                clips || pngRows ? qint64(out.fullSize.width()) * shown.height() : pixels(out.fullSize);
            keep = worthARendition(decoded, shown);
            if (keep) {
                out.image = renditions::read({o.file, request}, shown);
                if (!out.image.isNull() || patience == Patience::Quick) {
                    out.deferred = out.image.isNull();
                    return out;
                }
            }
            if (pngRows) {
                QImage part = pngrows::readTopLeft(path, shown);
                if (part.size() == shown) {
                    if (keep)
                        renditions::write({o.file, request}, part);
                    out.image = std::move(part);
                    return out;
                }
            }
            // JPEG decodes only the rows and columns of the part; the
            // others are decoded whole and then cut.
            if (clips)
                o.reader.setClipRect(QRect(QPoint(0, 0), shown));
            else if (!wholeDecodeAffordable(o.size))
                return out;
        } else if (!wholeDecodeAffordable(o.size)) {
            return out;
        }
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
    if (keep) {
        image = keepable(std::move(image));
        renditions::write({o.file, request}, image);
    }
    out.image = std::move(image);
    return out;
}

PictureRead readPart(const QString& path, const QRect& part, Patience patience)
{
    PictureRead out;
    Opened o;
    const QString request = partRequest(part);
    if (part.isEmpty())
        return out;
    {
        // A part kept earlier is read without asking the picture readers
        // (which load every image plugin to tell a file's format), as long
        // as the file stays as it was.
        const QFileInfo file(path);
        QSize source;
        if (!path.isEmpty() && file.isFile()) {
            QImage kept = renditions::readAnySize({file, request}, &source);
            if (!kept.isNull() && source.isValid() && kept.size() == (part & QRect(QPoint(0, 0), source)).size()) {
                out.fullSize = source;
                out.image = std::move(kept);
                return out;
            }
        }
    }
    if (patience == Patience::Quick) {
        // Even telling whether the rest would take long means loading the
        // picture readers (milliseconds, before the window maps).
        out.deferred = true;
        return out;
    }
    if (!open(path, o, request))
        return out;
    if (!o.size.isValid() || o.size.isEmpty()) {
        // A format that tells its size only once read: whole, then cut.
        QImage image = o.reader.read();
        if (image.isNull())
            return out;
        out.fullSize = image.size();
        const QRect shown = part & image.rect();
        if (!shown.isEmpty())
            out.image = keepable(image.copy(shown));
        return out;
    }
    out.fullSize = o.size;
    const QRect shown = part & QRect(QPoint(0, 0), o.size);
    if (shown.isEmpty())
        return out;
    const QSize rows(shown.right() + 1, shown.bottom() + 1);
    const bool clips = o.reader.supportsOption(QImageIOHandler::ClipRect);
    const bool pngRows = !clips && pngrows::available() && o.reader.format() == "png" &&
                         o.reader.transformation() == QImageIOHandler::TransformationNone;
    const qint64 decoded = clips || pngRows ? qint64(o.size.width()) * rows.height() : pixels(o.size);
    const bool keep = decoded >= kPartRenditionFromPixels && decoded >= 4 * pixels(shown.size());
    if (keep) {
        out.image = renditions::read({o.file, request}, shown.size());
        if (!out.image.isNull() || patience == Patience::Quick) {
            out.deferred = out.image.isNull();
            return out;
        }
    }
    QImage image;
    if (pngRows) {
        const QImage above = pngrows::readTopLeft(path, rows);
        if (above.size() == rows)
            image = above.copy(shown);
    }
    if (image.isNull()) {
        if (clips)
            o.reader.setClipRect(shown);
        else if (!wholeDecodeAffordable(o.size))
            return out;
        image = o.reader.read();
        if (image.isNull())
            return out;
        if (!clips)
            image = image.copy(shown);
        if (image.size() != shown.size())
            return out;
    }
    image = keepable(std::move(image));
    if (keep)
        renditions::write({o.file, request}, image, out.fullSize);
    out.image = std::move(image);
    return out;
}

// A file named "…@2x.png" holds a picture for a screen of that ratio, and
// Qt's reader says so on what it decodes (unless told not to by
// QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING); a picture read by rows or from a
// rendition says so too, so that every read of the file draws alike.
PictureRead withNamedRatio(PictureRead read, const QString& path)
{
    static const bool disabled = !qEnvironmentVariableIsEmpty("QT_HIGHDPI_DISABLE_2X_IMAGE_LOADING");
    if (disabled || read.image.isNull())
        return read;
    const QString base = QFileInfo(path).baseName();
    if (base.size() >= 3 && base.at(base.size() - 3) == QLatin1Char('@') && base.at(base.size() - 1) == QLatin1Char('x')) {
        const QChar n = base.at(base.size() - 2);
        if (n >= QLatin1Char('2') && n <= QLatin1Char('9'))
            read.image.setDevicePixelRatio(n.digitValue());
    }
    return read;
}

}  // namespace

PictureRead readPictureFitted(const QString& path, const PictureFit& fit, Patience patience)
{
    return withNamedRatio(readFitted(path, fit, patience), path);
}

PictureRead readPictureTopLeft(const QString& path, QSize extent, Patience patience)
{
    return withNamedRatio(readTopLeft(path, extent, patience), path);
}

PictureRead readPicturePart(const QString& path, const QRect& part, Patience patience)
{
    return withNamedRatio(readPart(path, part, patience), path);
}

}  // namespace tavik
