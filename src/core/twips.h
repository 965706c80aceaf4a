// Twips and pixels. Every place and size the program reads, computes and
// stores is in twips, converted with the fixed figure of 15 twips to a
// logical pixel whatever the screen's real ratio (see docs/architecture.md).
#pragma once

namespace tavik {

inline constexpr double kTwipsPerPixel = 15.0;

// Nearest integer, halves to the even neighbour.
double roundHalfEven(double value);

// Twips to whole pixels, halves to even.
int twipsToPixels(double twips);

}  // namespace tavik
