/*
 * Computes the tab strip's rectangles and scroll figures without holding state: the caller owns
 * the TabRects and passes it through each step. Tab 0 is sized first, since the layout chains each
 * later tab from the right edge of the one before. The width and scroll functions then read those
 * places, so they need a fresh layout after a caption changes size.
 */
#include "core/tabgeometry.h"

#include "core/twips.h"

#include <algorithm>
#include <cmath>

namespace tavik::tabs {

namespace {

int clampGroup(int lastGroup)
{
    return std::clamp(lastGroup, 0, kTabCount - 1);
}

}  // namespace

TabRects designTabs()
{
    TabRects tabs;
    double left = kFirstTabLeft;
    for (Rect& r : tabs) {
        r = {left, kFirstTabTop, kDesignTabWidth, kDesignTabHeight};
        left += kDesignTabWidth + kTabGap;
    }
    return tabs;
}

int clampTabIndex(int index)
{
    return std::clamp(index, 0, kTabCount - 1);
}

Size tabSizeFor(Size caption)
{
    return {caption.width + kCaptionPadWidth, caption.height + kCaptionPadHeight};
}

void sizeFirstTab(TabRects& tabs, Size caption0)
{
    const Size s = tabSizeFor(caption0);
    tabs[0].width = s.width;
    tabs[0].height = s.height;
}

Layout layoutTabs(TabRects& tabs, const CaptionSizes& captions)
{
    Layout out;
    for (int i = 1; i < kTabCount; ++i) {
        Rect& r = tabs[static_cast<std::size_t>(i)];
        const Rect& before = tabs[static_cast<std::size_t>(i - 1)];
        const Size s = tabSizeFor(captions[static_cast<std::size_t>(i)]);
        r.width = s.width;
        r.height = s.height;
        out.containerHeight = tabs[1].height + kContainerPadHeight;
        // Ascending order matters: the left neighbour must already have its final width. With tab
        // 0 at 20 and 500 wide, tab 1 starts at 540.
        r.left = before.left + before.width + kTabGap;
        r.top = tabs[0].top;
    }
    return out;
}

double containerWidth(const TabRects& tabs, int lastGroup)
{
    const Rect& last = tabs[static_cast<std::size_t>(clampGroup(lastGroup))];
    return last.left + last.width + kTabGap;
}

bool scrollBarShown(const TabRects& tabs, int lastGroup, double nonClientWidthTw, double outerWidthTw)
{
    const Rect& last = tabs[static_cast<std::size_t>(clampGroup(lastGroup))];
    return last.left + last.width + nonClientWidthTw > outerWidthTw;
}

int scrollMinimum(const TabRects& tabs, int lastGroup)
{
    return -static_cast<int>(roundHalfEven(tabs[static_cast<std::size_t>(clampGroup(lastGroup))].left));
}

int scrollSmallStep(double innerWidthTw)
{
    return static_cast<int>(roundHalfEven(innerWidthTw / 10.0));
}

int scrollValueShowing(const TabRects& tabs, int lastGroup, int selected, int value, double innerWidthTw)
{
    const int last = clampGroup(lastGroup);
    const int minimum = scrollMinimum(tabs, last);
    // std::clamp needs minimum to be at most 0, so no left edge may be negative.
    int v = std::clamp(value, minimum, 0);
    const Rect& tab = tabs[static_cast<std::size_t>(std::clamp(selected, 0, last))];
    // Floor keeps a fraction of the right edge from being cut off. With v at 0, an inner width of
    // 600 and a tab from 500 to 900, v becomes -300.
    if (v + tab.right() > innerWidthTw)
        v = static_cast<int>(std::floor(innerWidthTw - tab.right()));
    // Tested second, so the left edge wins when the tab is wider than the view.
    if (v + tab.left < 0)
        v = static_cast<int>(std::ceil(-tab.left));
    return std::clamp(v, minimum, 0);
}

Marks marksFor(const Rect& selected)
{
    return {selected.left + selected.width, selected.left, selected.left, selected.left + selected.width};
}

}  // namespace tavik::tabs
