/*
 * Places each button from the one before it, one width further right, and lets a row break
 * override that; visibility is set in a separate pass at the end.
 */
#include "core/buttongrid.h"

#include <algorithm>
#include <cstdint>

namespace tavik {

ButtonGrid layoutButtons(double w, int perRow, int count, double left0, double top0)
{
    ButtonGrid grid;
    grid[0] = {left0, top0, true};
    std::uint8_t row = 1;
    for (int i = 1; i < kButtonCount; ++i) {
        ButtonPlace& b = grid[static_cast<std::size_t>(i)];
        const ButtonPlace& prev = grid[static_cast<std::size_t>(i - 1)];
        b.visible = false;
        b.left = w + prev.left;
        b.top = prev.top;
        // With perRow 10, button 10 opens the second row and row becomes 2, so button 20 matches
        // next.
        if (perRow * row == i) {
            b.top = row * w + top0;
            b.left = left0;
            ++row;
        }
    }
    // The buttons shown: the bound is a 16-bit count, so 0 shows nothing more.
    const int shown = std::min(static_cast<int>(static_cast<std::int16_t>(count)), kButtonCount);
    for (int i = 0; i < shown; ++i)
        grid[static_cast<std::size_t>(i)].visible = true;
    return grid;
}

}  // namespace tavik
