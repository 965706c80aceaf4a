#include "image/pngrows.h"

#include <QFile>

#ifdef TAVIK_HAVE_LIBPNG
#include <png.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>
#endif

namespace tavik::pngrows {

#ifdef TAVIK_HAVE_LIBPNG

namespace {

// libpng reports an error by a long jump back to where the decoding
// started. Everything it may jump over is plain data: the buffers with
// destructors belong to readTopLeft, which is not jumped out of.
struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_uint_32 width = 0;  // of the whole picture
    png_uint_32 height = 0;
    bool alpha = false;
};

void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The header, and libpng told to give 32-bit pixels as QImage's ARGB32
// holds them. False for a damaged file or an interlaced one.
bool readHeader(Decoding& d)
{
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    png_read_info(d.png, d.info);
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(d.png, d.info, &d.width, &d.height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE)
        return false;
    d.alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(d.png, d.info, PNG_INFO_tRNS);
    png_set_expand(d.png);    // a palette, grey of fewer bits, a transparent colour
    png_set_scale_16(d.png);  // 16 bits a channel to 8
    png_set_gray_to_rgb(d.png);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    png_set_bgr(d.png);
    png_set_add_alpha(d.png, 0xff, PNG_FILLER_AFTER);
#else
    png_set_add_alpha(d.png, 0xff, PNG_FILLER_BEFORE);
    png_set_swap_alpha(d.png);
#endif
    png_read_update_info(d.png, d.info);
    return png_get_rowbytes(d.png, d.info) == static_cast<png_size_t>(d.width) * 4;
}

// rows rows into out, each cut to bytes bytes; row holds one whole row.
bool readRows(Decoding& d, unsigned char* row, unsigned char* out, qsizetype outBytesPerLine, int rows,
              qsizetype bytes)
{
    if (setjmp(png_jmpbuf(d.png)))
        return false;
    for (int y = 0; y < rows; ++y) {
        png_read_row(d.png, row, nullptr);
        std::copy(row, row + bytes, out + y * outBytesPerLine);
    }
    return true;
}

}  // namespace

bool available()
{
    return true;
}

QImage readTopLeft(const QString& path, QSize extent)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file)
        return {};
    Decoding d;
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (d.png)
        d.info = png_create_info_struct(d.png);
    QImage part;
    if (d.info) {
        png_init_io(d.png, file);
        if (readHeader(d) && d.width > 0 && d.height > 0) {
            const QSize whole(static_cast<int>(std::min<png_uint_32>(d.width, INT_MAX)),
                              static_cast<int>(std::min<png_uint_32>(d.height, INT_MAX)));
            const QSize shown = extent.isEmpty() ? whole : whole.boundedTo(extent);
            std::vector<unsigned char> row(static_cast<std::size_t>(d.width) * 4);
            part = QImage(shown, d.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            if (!part.isNull() && !readRows(d, row.data(), part.bits(), part.bytesPerLine(), shown.height(),
                                            static_cast<qsizetype>(shown.width()) * 4))
                part = QImage();
        }
    }
    png_destroy_read_struct(d.png ? &d.png : nullptr, d.info ? &d.info : nullptr, nullptr);
    std::fclose(file);
    return part;
}

#else

bool available()
{
    return false;
}

QImage readTopLeft(const QString&, QSize)
{
    return {};
}

#endif

}  // namespace tavik::pngrows
