// The built-in pictures are computed pixel by pixel. Every pattern is
// made of functions whose periods divide the picture's width and height,
// so each picture tiles without a visible seam.
#include "bar/builtin_pictures.h"

#include "platform/picturefile.h"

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

template <typename F>
QImage paint(int w, int h, F&& colourAt)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const Rgb c = colourAt(x, y, static_cast<double>(x) / w, static_cast<double>(y) / h);
            auto ch = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), 0, 255); };
            line[x] = qRgb(ch(c.r), ch(c.g), ch(c.b));
        }
    }
    return img;
}

// 1: turquoise lattice of soft diamonds with a light seam between them and
// a faint wave running across; quiet enough to sit behind an icon.
QImage turquoiseTile()
{
    const Rgb deep{18, 128, 128};
    const Rgb mid{48, 186, 178};
    const Rgb light{150, 232, 222};
    return paint(100, 70, [&](int x, int y, double u, double v) {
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
        const double g = grain(x, y, 11) * 6;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 2: deep blue water with light caustics: three crossing waves of whole
// periods, bright where their sum passes a level.
QImage blueWater()
{
    const Rgb dark{20, 40, 104};
    const Rgb mid{44, 92, 178};
    const Rgb bright{170, 210, 250};
    return paint(100, 70, [&](int x, int y, double u, double v) {
        const double w = (std::cos(kTwoPi * (2 * u + v)) + std::cos(kTwoPi * (-u + 2 * v)) +
                          std::cos(kTwoPi * (3 * u - v))) / 3.0;  // -1 .. 1
        const double ridge = std::exp(-std::pow((w - 0.25) / 0.1, 2.0));
        Rgb c = mix(dark, mid, 0.5 + 0.5 * w);
        c = mix(c, bright, 0.7 * ridge);
        const double g = grain(x, y, 23) * 5;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 3: warm sand with slanting stripes of amber.
QImage sandStripes()
{
    const Rgb sand{236, 204, 150};
    const Rgb amber{206, 134, 58};
    return paint(91, 70, [&](int x, int y, double u, double v) {
        // 7 stripes across, slanted by one period over the height.
        const double s = std::sin(kTwoPi * (7 * u + 5 * v));
        const double stripe = smooth(0.55, 0.85, s);
        const double dune = 0.5 + 0.5 * std::cos(kTwoPi * (u - v));
        Rgb c = mix(sand, amber, 0.25 * dune + 0.55 * stripe);
        const double g = grain(x, y, 37) * 10;
        return Rgb{c.r + g, c.g + g * 0.8, c.b + g * 0.6};
    });
}

// 4: green woven basket: pairs of strands that go over and under each
// other by turns. 10 x 4 cells of 13 x 17.5 pixels, an even number each
// way, so the over-and-under order continues across the edges.
QImage greenWeave()
{
    const Rgb dark{30, 88, 40};
    const Rgb leaf{92, 166, 80};
    const Rgb pale{180, 224, 144};
    return paint(130, 70, [&](int x, int y, double, double) {
        const double cx = x + 0.5;
        const double cy = y + 0.5;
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
        const double g = grain(x, y, 41) * 8;
        return Rgb{c.r + g, c.g + g, c.b + g};
    });
}

// 5: silver brushed metal with a grid of small rounded studs.
QImage silverStuds()
{
    const Rgb base{168, 174, 184};
    const Rgb hi{236, 240, 246};
    const Rgb lo{104, 110, 122};
    return paint(130, 70, [&](int x, int y, double, double) {
        // Brushing: a per-row grain that changes slowly along x.
        const double brush = grain(0, y, 53) * 18 + grain(x / 4, y, 59) * 6;
        Rgb c{base.r + brush, base.g + brush, base.b + brush};
        // Studs in 4 rows of 17.5 pixels and 5 columns of 26, every other
        // row shifted by half a column; an even number of rows keeps the
        // shift in step across the edges.
        const double py = y + 0.5;
        const int row = static_cast<int>(py / 17.5);
        const double cx = (row % 2 == 0) ? 13.0 : 0.0;
        const double dx = std::fmod(x + 0.5 - cx + 130.0, 26.0) - 13.0;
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

QImage builtinPicture(int number)
{
    switch (number) {
    case 1: {
        // The default skin is needed at every start; it is drawn once.
        static const QImage tile = turquoiseTile();
        return tile;
    }
    case 2: return blueWater();
    case 3: return sandStripes();
    case 4: return greenWeave();
    case 5: return silverStuds();
    default: return {};
    }
}

QImage loadPictureFile(const QString& path, QSize extent)
{
    return readPictureTopLeft(path, extent).image;
}

}  // namespace tavik
