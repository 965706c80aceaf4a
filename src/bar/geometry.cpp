/*
 * Converts twips to pixels for the bar window and, from its arguments alone, works out the snapped
 * rectangle, the hover zone and the column count.
 */
#include "geometry.h"

#include "data/settings.h"

#include <algorithm>

namespace tavik {

int twipsToPixels(double twips)
{
    return static_cast<int>(roundHalfEven(twips / kTwipsPerPixel));
}

Rect snapRect(double leftTw, double topTw, int buttonsPerRow, double buttonWidthTw, double buttonHeightTw,
              double lastButtonTopTw, int nonClientWidthTw, int nonClientHeightTw)
{
    Rect r;
    r.x = static_cast<int>(roundHalfEven(leftTw / kTwipsPerPixel));
    r.y = static_cast<int>(roundHalfEven(topTw / kTwipsPerPixel));
    // Buttons and frame are summed before the one rounding: 3 buttons of 497 twips with a 96 twip
    // frame give 99.4 + 6.4 = 105.8, so 106, where rounding each part would give 105.
    r.width = static_cast<int>(
        roundHalfEven(buttonsPerRow * buttonWidthTw / kTwipsPerPixel + nonClientWidthTw / kTwipsPerPixel));
    r.height = static_cast<int>(
        roundHalfEven((lastButtonTopTw + buttonHeightTw + nonClientHeightTw) / kTwipsPerPixel));
    return r;
}

bool pointerNear(Point p, int x0, int y0, double outerWidthTw, double outerHeightTw)
{
    const double x = p.x;
    const double y = p.y;
    return y0 - 20.0 <= y && y <= y0 + outerHeightTw / kTwipsPerPixel + 20.0 && x0 - 20.0 <= x &&
           x <= x0 + outerWidthTw / kTwipsPerPixel + 20.0;
}

int columnsForWidth(double innerWidthTw, double buttonWidthTw)
{
    const long long inner = static_cast<long long>(roundHalfEven(innerWidthTw));
    const long long w = static_cast<long long>(roundHalfEven(buttonWidthTw));
    // A width that rounds to 0 would divide by zero below.
    if (w <= 0)
        return 1;
    const long long cols = inner / w;
    return cols <= 1 ? 1 : static_cast<int>(std::min<long long>(cols, 255));
}

}  // namespace tavik
