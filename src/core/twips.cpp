/*
 * Rounds by the distance above the floor, which serves negative values too, and converts twips
 * through that rounding.
 */
#include "core/twips.h"

#include <cmath>

namespace tavik {

double roundHalfEven(double value)
{
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    // -2.5 has the odd floor -3, so it gives -2.
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1;
}

int twipsToPixels(double twips)
{
    return static_cast<int>(roundHalfEven(twips / kTwipsPerPixel));
}

}  // namespace tavik
