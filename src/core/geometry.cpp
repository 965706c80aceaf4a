#include "core/geometry.h"

#include "core/settings.h"

#include <algorithm>
#include <limits>

namespace tavik {

Rect snapRect(double leftTw, double topTw, int buttonsPerRow, double buttonWidthTw, double buttonHeightTw,
              double lastButtonTopTw, int nonClientWidthTw, int nonClientHeightTw)
{
    Rect r;
    r.x = static_cast<int>(roundHalfEven(leftTw / kTwipsPerPixel));
    r.y = static_cast<int>(roundHalfEven(topTw / kTwipsPerPixel));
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
    if (w <= 0)
        return 1;
    const long long cols = inner / w;
    return cols <= 1 ? 1 : static_cast<int>(std::min<long long>(cols, 255));
}

double startButtonWidth(double storedTw)
{
    return std::max(storedTw, static_cast<double>(settingskeys::kWidth.range->minimum));
}

namespace {

bool contains(const Rect& outer, const Rect& inner)
{
    return inner.width > 0 && inner.height > 0 && inner.x >= outer.x && inner.y >= outer.y &&
           static_cast<long long>(inner.x) + inner.width <= static_cast<long long>(outer.x) + outer.width &&
           static_cast<long long>(inner.y) + inner.height <= static_cast<long long>(outer.y) + outer.height;
}

// The length of the overlap of [a, a + al) and [b, b + bl); negative: the gap.
long long overlap(long long a, long long al, long long b, long long bl)
{
    return std::min(a + al, b + bl) - std::max(a, b);
}

long long clampInto(long long pos, long long length, long long start, long long room)
{
    if (length >= room)
        return start;
    return std::clamp(pos, start, start + room - length);
}

}  // namespace

Rect keepOnScreen(const Rect& frame, const std::vector<Rect>& buttons, const std::vector<Rect>& screens)
{
    for (const Rect& b : buttons) {
        const Rect onScreen{frame.x + b.x, frame.y + b.y, b.width, b.height};
        for (const Rect& s : screens)
            if (contains(s, onScreen))
                return frame;
    }
    // The screen to go to: the largest overlap wins; without any, the
    // smallest gap (squared distance between the two rectangles).
    const Rect* best = nullptr;
    long long bestArea = 0;
    long long bestGap = std::numeric_limits<long long>::max();
    for (const Rect& s : screens) {
        if (s.width <= 0 || s.height <= 0)
            continue;
        const long long ox = overlap(frame.x, frame.width, s.x, s.width);
        const long long oy = overlap(frame.y, frame.height, s.y, s.height);
        if (ox > 0 && oy > 0) {
            if (ox * oy > bestArea) {
                best = &s;
                bestArea = ox * oy;
            }
            continue;
        }
        if (bestArea > 0)
            continue;
        const long long gx = std::max(0LL, -ox);
        const long long gy = std::max(0LL, -oy);
        if (gx * gx + gy * gy < bestGap) {
            best = &s;
            bestGap = gx * gx + gy * gy;
        }
    }
    if (!best)
        return frame;
    Rect moved = frame;
    moved.x = static_cast<int>(clampInto(frame.x, frame.width, best->x, best->width));
    moved.y = static_cast<int>(clampInto(frame.y, frame.height, best->y, best->height));
    return moved;
}

}  // namespace tavik
