/*
 * Works out, without drawing, the frames and cover positions of the About box. Callers keep the
 * counter and the Cover between ticks and pass them back in. The cover goes through homePageTick
 * until that reports MovedToEmailLine, then through emailTick until Finished.
 */
#include "core/aboutlogic.h"

#include "core/twips.h"

namespace tavik::about {

double twipsToUnitsX(double twips)
{
    return twips / kTwipsPerUnitX;
}

double twipsToUnitsY(double twips)
{
    return twips / kTwipsPerUnitY;
}

int unitsToPixelsX(double units)
{
    return static_cast<int>(roundHalfEven(units * kTwipsPerUnitX / kTwipsPerPixel));
}

int unitsToPixelsY(double units)
{
    return static_cast<int>(roundHalfEven(units * kTwipsPerUnitY / kTwipsPerPixel));
}

FrameStep shipTick(std::uint8_t counter)
{
    if (counter == 100)
        counter = 0;
    ++counter;
    // From 8, a tick gives 9, hides frame 2 and shows 3; the next hides 3 and shows 4.
    FrameStep s;
    s.counter = counter;
    s.hide = counter % kShipFramesInTurn;
    s.show = (counter + 1) % kShipFramesInTurn;
    return s;
}

std::string versionText(int major, int minor, int patch)
{
    return "Версия " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

Cover initialCover(std::int32_t step)
{
    Cover c;
    c.left = twipsToUnitsX(120);
    c.top = twipsToUnitsY(3540);
    c.width = twipsToUnitsX(5865);
    c.step = step;
    return c;
}

void shrinkAndBob(Cover& cover)
{
    cover.width -= kCoverShrink;
    cover.left += kCoverShrink;
    // The counter only runs while the two timers do (a few hundred ticks
    // per opening), so it stays far from its limit; wrap rather than
    // overflow all the same.
    cover.step = static_cast<std::int32_t>(static_cast<std::uint32_t>(cover.step) + 1u);
    // Steps ending in 0 to 4 move down and 5 to 9 up, so ten ticks from a non-negative step end at
    // the same height.
    if (cover.step % 10 > 4)
        cover.top -= kCoverBob;
    else
        cover.top += kCoverBob;
}

CoverEvent homePageTick(Cover& cover, const EmailLine& email)
{
    CoverEvent event = CoverEvent::None;
    // Tested before shrinking: the initial width of about 5507.5 falls to 57.5 on tick 109, and
    // tick 110 makes the move.
    if (cover.width < kHomePageDoneWidth) {
        cover.width = email.linkLeft + email.linkWidth + 250;
        cover.left = email.captionLeft;
        cover.top = email.linkTop - 100;
        event = CoverEvent::MovedToEmailLine;
    }
    shrinkAndBob(cover);
    return event;
}

CoverEvent emailTick(Cover& cover)
{
    CoverEvent event = CoverEvent::None;
    // The width keeps falling afterwards, so Finished is returned again on each further tick until
    // the caller stops.
    if (cover.width < kEmailDoneWidth)
        event = CoverEvent::Finished;
    shrinkAndBob(cover);
    return event;
}

}  // namespace tavik::about
