// Making room in a window laid out in fixed positions: controls whose text
// needs more space than the design gave them have grown, and the controls
// they would now cover move right or down, so that nothing lies on top of
// anything else. No widgets here: only rectangles.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

namespace tavik::controlfit {

// The rectangles of one window's controls, each already at the size its
// text needs, at their design places. Wherever two of them overlap, the
// one that starts right of or below the other moves away from it, by the
// shorter of the ways open to it (right when it starts further right,
// down when it starts further down), to `gap` pixels beyond it. Moves
// repeat until nothing overlaps; two that start at the same corner stay.
// Empty rectangles (hidden controls) take no room.
QList<QRect> makeRoom(QList<QRect> rects, int gap);

// The inner size of a window that holds every rectangle: the design's
// inner size, or where a rectangle comes closer than `gap` pixels to its
// right or bottom edge, that rectangle's edge plus `gap`.
QSize innerSizeFor(const QList<QRect>& rects, QSize designInner, int gap);

}  // namespace tavik::controlfit
