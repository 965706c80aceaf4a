// The built-in pictures are computed pixel by pixel. Every pattern is
// made of functions whose periods divide the picture's width and height,
// so each picture tiles without a visible seam.
#include "bar/builtin_pictures.h"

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

// 2: deep blue water ripples from two centres.
QImage blueRipples()
{
    const Rgb dark{22, 44, 110};
    const Rgb bright{90, 150, 225};
    return paint(100, 70, [&](int x, int y, double u, double v) {
        auto ring = [&](double cu, double cv) {
            // Distance on the torus so that the rings wrap round the edges.
            double du = std::abs(u - cu);
            du = std::min(du, 1 - du) * 100;
            double dv = std::abs(v - cv);
            dv = std::min(dv, 1 - dv) * 70;
            return std::cos(std::sqrt(du * du + dv * dv) * 0.42);
        };
        double r = ring(0.25, 0.3) + ring(0.75, 0.8);
        r = std::clamp(r, -1.2, 1.2) / 2.4 + 0.5;
        const double soft = 0.5 + 0.5 * std::sin(kTwoPi * (u + v));
        Rgb c = mix(dark, bright, r * 0.8 + 0.15 * soft);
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

// 4: green woven basket: two sets of bands over and under each other.
QImage greenWeave()
{
    const Rgb dark{34, 96, 44};
    const Rgb leaf{96, 170, 84};
    const Rgb pale{176, 220, 140};
    return paint(130, 70, [&](int x, int y, double u, double v) {
        const double hu = std::sin(kTwoPi * 13 * u / 2);  // 6.5 periods: 13 half-waves across
        const double hv = std::sin(kTwoPi * 7 * v / 2);
        const int cellX = static_cast<int>(x / 10);
        const int cellY = static_cast<int>(y / 10);
        const bool horizontalOnTop = ((cellX + cellY) % 2) == 0;
        const double band = horizontalOnTop ? std::abs(hv) : std::abs(hu);
        Rgb c = mix(dark, leaf, band);
        c = mix(c, pale, smooth(0.8, 1.0, band) * 0.5);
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
        // Studs every 26 x 14 pixels (periods that divide 130 x 70), the
        // rows shifted by half a step.
        const int row = y / 14;
        const double cx = (row % 2 == 0) ? 13.0 : 0.0;
        double dx = std::fmod(x - cx + 130.0, 26.0) - 13.0;
        double dy = std::fmod(static_cast<double>(y), 14.0) - 7.0;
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
    case 1: return turquoiseTile();
    case 2: return blueRipples();
    case 3: return sandStripes();
    case 4: return greenWeave();
    case 5: return silverStuds();
    default: return {};
    }
}

}  // namespace tavik
