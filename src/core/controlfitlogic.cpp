#include "core/controlfitlogic.h"

#include <algorithm>

namespace tavik::controlfit {

QList<QRect> makeRoom(QList<QRect> rects, int gap)
{
    // In reading order, each control moves clear of those before it, which
    // stay; which way it may go follows the design, not where earlier
    // moves took the others.
    const QList<QRect> design = rects;
    QList<qsizetype> order;
    for (qsizetype i = 0; i < rects.size(); ++i)
        order << i;
    std::stable_sort(order.begin(), order.end(), [&design](qsizetype a, qsizetype b) {
        return design[a].top() != design[b].top() ? design[a].top() < design[b].top()
                                                  : design[a].left() < design[b].left();
    });
    for (qsizetype n = 0; n < order.size(); ++n) {
        QRect& mine = rects[order[n]];
        const QRect& placed = design[order[n]];
        if (mine.isEmpty())
            continue;
        // Every move goes right or down past an earlier control, so this
        // ends once it is clear of all of them.
        for (bool moved = true; moved;) {
            moved = false;
            for (qsizetype m = 0; m < n; ++m) {
                const QRect& other = rects[order[m]];
                if (other.isEmpty() || !mine.intersects(other))
                    continue;
                const QRect& otherPlaced = design[order[m]];
                const bool mayGoRight = placed.left() > otherPlaced.left();
                const bool mayGoDown = placed.top() > otherPlaced.top() || !mayGoRight;
                const int right = other.right() + 1 + gap - mine.left();
                const int down = other.bottom() + 1 + gap - mine.top();
                if (mayGoRight && (!mayGoDown || right <= down))
                    mine.moveLeft(mine.left() + right);
                else
                    mine.moveTop(mine.top() + down);
                moved = true;
            }
        }
    }
    return rects;
}

QSize innerSizeFor(const QList<QRect>& rects, QSize designInner, int gap)
{
    int right = 0;
    int bottom = 0;
    for (const QRect& r : rects) {
        if (r.isEmpty())
            continue;
        right = std::max(right, r.right() + 1);
        bottom = std::max(bottom, r.bottom() + 1);
    }
    QSize inner = designInner;
    // A control flush against the window's edge looks cut off: a window
    // that has to grow leaves a gap beyond its last control.
    if (right + gap > inner.width())
        inner.setWidth(right + gap);
    if (bottom + gap > inner.height())
        inner.setHeight(bottom + gap);
    return inner;
}

}  // namespace tavik::controlfit
