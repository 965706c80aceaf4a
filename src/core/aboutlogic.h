// The display-free part of the About box: the ship animation's frame
// counter, the version line and the cover that uncovers the home page and
// e-mail lines. Positions are in the About box's own user scale (see
// kTwipsPerUnitX / kTwipsPerUnitY).
#pragma once

#include <cstdint>
#include <string>

namespace tavik::about {

// The window's user scale: one horizontal unit is 1.064904 twips, one
// vertical unit 1.448818 twips.
inline constexpr double kTwipsPerUnitX = 1.064904;
inline constexpr double kTwipsPerUnitY = 1.448818;

// Conversions between twips, user units and pixels (pixels to the nearest
// integer, halves to even; twips to pixels: core/twips.h).
double twipsToUnitsX(double twips);
double twipsToUnitsY(double twips);
int unitsToPixelsX(double units);
int unitsToPixelsY(double units);

// --- Ship animation --------------------------------------------------------

// Eight frames exist, but only frames 0 to 6 take turns.
inline constexpr int kShipFrameCount = 8;
inline constexpr int kShipFramesInTurn = 7;
// The load step places the eight frames with the counter as its loop
// variable, which leaves it at 8.
inline constexpr std::uint8_t kFrameCounterAfterLoad = 8;
// Where the load step puts every frame, in user units.
inline constexpr double kShipFrameLeft = 3872;
inline constexpr double kShipFrameTop = 165;

struct FrameStep {
    std::uint8_t counter = 0;  // the counter after the tick
    int hide = 0;              // the frame to hide
    int show = 0;              // the frame to show
};

// One tick of the ship animation: a counter of 100 goes back to 0, then it
// is counted up; the frame (counter mod 7) is hidden and the frame
// ((counter + 1) mod 7) shown.
FrameStep shipTick(std::uint8_t counter);

// --- Version -----------------------------------------------------------------

// "Версия 1.1.0": each part in decimal without leading zeros.
std::string versionText(int major, int minor, int patch);

// --- The cover -------------------------------------------------------------

// The cover's geometry and the bobbing step counter.
struct Cover {
    double left = 0;
    double top = 0;
    double width = 0;
    std::int32_t step = 0;
};

// Where the e-mail line lies (its caption's left, the link's left, width
// and top), in user units.
struct EmailLine {
    double captionLeft = 0;
    double linkLeft = 0;
    double linkWidth = 0;
    double linkTop = 0;
};

// The cover at load, from its design place (120, 3540 twips, 5865 twips
// wide), with the given step counter.
Cover initialCover(std::int32_t step);

inline constexpr double kHomePageDoneWidth = 100;  // below this the home page line is done
inline constexpr double kEmailDoneWidth = 400;     // below this the e-mail line is done
inline constexpr double kCoverShrink = 50;         // per tick, from the left
inline constexpr double kCoverBob = 10;            // per tick, up or down

enum class CoverEvent {
    None,
    // The home page line is done: the cover now lies over the e-mail line;
    // stop the home page timer, show the upper line, start the e-mail timer.
    MovedToEmailLine,
    // The e-mail line is done: stop the e-mail timer, show the lower line
    // and then the two buttons.
    Finished,
};

// The shrink, move and bob that every tick does.
void shrinkAndBob(Cover& cover);

// One tick of the home page timer (the cover moves to the e-mail line when
// it is narrower than 100 units, and that tick shrinks and bobs there).
CoverEvent homePageTick(Cover& cover, const EmailLine& email);

// One tick of the e-mail timer.
CoverEvent emailTick(Cover& cover);

}  // namespace tavik::about
