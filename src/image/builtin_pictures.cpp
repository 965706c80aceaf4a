// The built-in pictures are computed pixel by pixel. Every pattern is
// made of functions whose periods divide the picture's width and height,
// so each picture tiles without a visible seam.
#include "image/builtin_pictures.h"

#include "image/picturefile.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavik {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Rgb {
    double r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb scale(const Rgb& c, double f)
{
    return {c.r * f, c.g * f, c.b * f};
}

// A small, fixed grain so that flat areas do not look plastic; the same
// for every run.
double grain(int x, int y, std::uint32_t seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (static_cast<double>(h & 0xffff) / 65535.0) - 0.5;  // -0.5 .. 0.5
}

double smooth(double e0, double e1, double x)
{
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Where a pixel lies: x, y the pixel itself (for the grain), u, v its
// place across the picture (0 at the left or top edge, 1 at the other),
// cx, cy its centre in pixels of the picture at its own size.
struct At {
    int x, y;
    double u, v;
    double cx, cy;
};

// The picture w x h drawn with ratio times as many pixels each way, for a
// screen of that device pixel ratio; the picture itself at 1.
template <typename F>
QImage paint(int w, int h, double ratio, F&& colourAt)
{
    const int sw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * ratio)));
    QImage img(sw, sh, QImage::Format_RGB32);
    for (int y = 0; y < sh; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < sw; ++x) {
            const At at{x, y, (x / ratio) / w, (y / ratio) / h, (x + 0.5) / ratio, (y + 0.5) / ratio};
            const Rgb c = colourAt(at);
            auto ch = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
            line[x] = qRgb(ch(c.r), ch(c.g), ch(c.b));
        }
    }
    img.setDevicePixelRatio(ratio);
    return img;
}

// 1: turquoise lattice of soft diamonds with a light seam between them and
// a faint wave running across; quiet enough to sit behind an icon.
QImage turquoiseTile(double ratio)
{
    const Rgb deep{18, 128, 128};
    const Rgb mid{48, 186, 178};
    const Rgb light{150, 232, 222};
    return paint(100, 70, ratio, [&](const At& at) {
        const double u = at.u;
        const double v = at.v;
        // Diamonds: two crossing diagonal cosines, two per width, one per height.
        const double a = std::cos(kTwoPi * (2 * u + v));
        const double b = std::cos(kTwoPi * (2 * u - v));
        const double d = a * b;                       // -1 .. 1, lattice of cells
        const double seam = 1.0 - smooth(0.0, 0.18, std::abs(a) * std::abs(b) + 0.02);
        Rgb c = mix(deep, mid, 0.5 + 0.5 * d);
        c = mix(c, light, 0.55 * seam);
        // A gentle horizontal wave shading.
        const double wave = std::sin(kTwoPi * (u + 2 * v));
        c = scale(c, 1.0 + 0.05 * wave);
        const double g = grain(at.x, at.y, 11) * 6;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 2: deep blue water with light caustics: three crossing waves of whole
// periods, bright where their sum passes a level.
QImage blueWater(double ratio)
{
    const Rgb dark{20, 40, 104};
    const Rgb mid{44, 92, 178};
    const Rgb bright{170, 210, 250};
    return paint(100, 70, ratio, [&](const At& at) {
        const double u = at.u;
        const double v = at.v;
        const double w = (std::cos(kTwoPi * (2 * u + v)) + std::cos(kTwoPi * (-u + 2 * v)) +
                          std::cos(kTwoPi * (3 * u - v))) / 3.0;  // -1 .. 1
        const double ridge = std::exp(-std::pow((w - 0.25) / 0.1, 2.0));
        Rgb c = mix(dark, mid, 0.5 + 0.5 * w);
        c = mix(c, bright, 0.7 * ridge);
        const double g = grain(at.x, at.y, 23) * 5;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 3: warm sand with slanting stripes of amber.
QImage sandStripes(double ratio)
{
    const Rgb sand{236, 204, 150};
    const Rgb amber{206, 134, 58};
    return paint(91, 70, ratio, [&](const At& at) {
        const double u = at.u;
        const double v = at.v;
        // 7 stripes across, slanted by one period over the height.
        const double s = std::sin(kTwoPi * (7 * u + 5 * v));
        const double stripe = smooth(0.55, 0.85, s);
        const double dune = 0.5 + 0.5 * std::cos(kTwoPi * (u - v));
        Rgb c = mix(sand, amber, 0.25 * dune + 0.55 * stripe);
        const double g = grain(at.x, at.y, 37) * 10;
        return Rgb{c.r + g, c.g + g * 0.8, c.b + g * 0.6};
    });
}

// 4: green woven basket: pairs of strands that go over and under each
// other by turns. 10 x 4 cells of 13 x 17.5 pixels, an even number each
// way, so the over-and-under order continues across the edges.
QImage greenWeave(double ratio)
{
    const Rgb dark{30, 88, 40};
    const Rgb leaf{92, 166, 80};
    const Rgb pale{180, 224, 144};
    return paint(130, 70, ratio, [&](const At& at) {
        const double cx = at.cx;
        const double cy = at.cy;
        const int cellX = static_cast<int>(cx / 13.0);
        const int cellY = static_cast<int>(cy / 17.5);
        const bool horizontalOnTop = ((cellX + cellY) % 2) == 0;
        // Two strands per cell: a rounded profile, dark at the strand edges.
        const double strand = horizontalOnTop ? std::abs(std::sin(kTwoPi * cy / 17.5))
                                              : std::abs(std::sin(kTwoPi * cx / 13.0));
        // The strands dip into the shadow near the cell edges.
        const double fx = std::fmod(cx, 13.0) / 13.0;
        const double fy = std::fmod(cy, 17.5) / 17.5;
        const double along = horizontalOnTop ? fx : fy;
        const double dip = 0.75 + 0.25 * std::sin(kTwoPi * along / 2);
        Rgb c = mix(dark, leaf, std::sqrt(strand) * dip);
        c = mix(c, pale, smooth(0.85, 1.0, strand) * 0.45 * dip);
        const double g = grain(at.x, at.y, 41) * 8;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 5: silver brushed metal with a grid of small rounded studs.
QImage silverStuds(double ratio)
{
    const Rgb base{168, 174, 184};
    const Rgb hi{236, 240, 246};
    const Rgb lo{104, 110, 122};
    return paint(130, 70, ratio, [&](const At& at) {
        // Brushing: a per-row grain that changes slowly along x.
        const double brush = grain(0, at.y, 53) * 18 + grain(at.x / 4, at.y, 59) * 6;
        Rgb c{base.r + brush, base.g + brush, base.b + brush};
        // Studs in 4 rows of 17.5 pixels and 5 columns of 26, every other
        // row shifted by half a column; an even number of rows keeps the
        // shift in step across the edges.
        const double py = at.cy;
        const int row = static_cast<int>(py / 17.5);
        const double cx = (row % 2 == 0) ? 13.0 : 0.0;
        const double dx = std::fmod(at.cx - cx + 130.0, 26.0) - 13.0;
        const double dy = std::fmod(py, 17.5) - 8.75;
        const double r = std::sqrt(dx * dx + dy * dy);
        if (r < 4.5) {
            const double light = std::clamp((-dx - dy) / 6.0, -1.0, 1.0);  // lit from the top left
            c = light > 0 ? mix(base, hi, light) : mix(base, lo, -light);
        } else if (r < 5.5) {
            c = mix(c, lo, 0.5 * (1 - (r - 4.5)));
        }
        return c;
    });
}

}  // namespace

QImage builtinPicture(int number, double ratio)
{
    if (!(ratio > 0))
        ratio = 1;
    switch (number) {
    case 1: {
        // The default skin is needed at every start; it is drawn once.
        static const QImage tile = turquoiseTile(1);
        return ratio == 1 ? tile : turquoiseTile(ratio);
    }
    case 2: return blueWater(ratio);
    case 3: return sandStripes(ratio);
    case 4: return greenWeave(ratio);
    case 5: return silverStuds(ratio);
    default: return {};
    }
}

QImage loadPictureFile(const QString& path, QSize extent)
{
    return readPictureTopLeft(path, extent).image;
}

}  // namespace tavik
