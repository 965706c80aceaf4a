// The geometry of the group tab strip, in twips, without any widget: the
// sizes and places of the ten tabs, the strip container's width and the
// strip scroll bar's range and step. The widgets in tabstrip.cpp only
// measure the captions and apply what these functions compute.
#pragma once

#include <array>

namespace tavik::tabs {

inline constexpr int kTabCount = 10;

// Fixed figures of the strip, twips.
inline constexpr double kFirstTabLeft = 20;     // tab 0 never moves
inline constexpr double kFirstTabTop = 10;
inline constexpr double kDesignTabWidth = 375;  // a tab before it is sized
inline constexpr double kDesignTabHeight = 315;
inline constexpr double kCaptionPadWidth = 150;  // tab width = caption width + 150
inline constexpr double kCaptionPadHeight = 70;  // tab height = caption height + 70
inline constexpr double kTabGap = 20;            // between tabs, and after the last one
inline constexpr double kCaptionLeft = 90;
inline constexpr double kCaptionTopNormal = 50;
inline constexpr double kCaptionTopSelected = 0;
inline constexpr double kStripLeft = 0;  // the strip's place in the bar
inline constexpr double kStripTop = 240;
inline constexpr double kDesignStripWidth = 10425;
inline constexpr double kDesignStripHeight = 525;
inline constexpr double kContainerPadHeight = 20;  // container height = tab 1's height + 20
inline constexpr double kMarkTop = 0;              // the vertical marks run from 0 to 290
inline constexpr double kMarkBottom = 290;
inline constexpr double kMarkLineY = 20;           // the horizontal mark
inline constexpr int kDesignScrollMin = -6000;     // the strip scroll bar's minimum until its first change

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double right() const { return left + width; }
    bool operator==(const Rect&) const = default;
};

using TabRects = std::array<Rect, kTabCount>;
using CaptionSizes = std::array<Size, kTabCount>;

// The tabs as the window is designed: tab 0 at 20, 10, the others in a
// row after it, all 375 x 315.
TabRects designTabs();

// An index brought into 0..9 (what a selection can highlight).
int clampTabIndex(int index);

// A tab's size for a caption of the given size.
Size tabSizeFor(Size caption);

// The sizing of a rebuild of the tabs: tab 0 takes the size for its caption.
void sizeFirstTab(TabRects& tabs, Size caption0);

struct Layout {
    double containerHeight = 0;
};
// The placing of a layout of the tabs: tabs 1..9 sized for their captions
// and set side by side after tab 0 with gaps of 20, at tab 0's top.
// Returns the container's height (tab 1's height + 20).
Layout layoutTabs(TabRects& tabs, const CaptionSizes& captions);

// The container's width: 20 past the right edge of tab lastGroup.
double containerWidth(const TabRects& tabs, int lastGroup);

// The strip scroll bar is shown when the right edge of tab lastGroup plus
// the bar's frame width passes the bar's outer width.
bool scrollBarShown(const TabRects& tabs, int lastGroup, double nonClientWidthTw, double outerWidthTw);

// On a change of the scroll bar: its minimum, -(left of tab lastGroup),
// and its small step, a tenth of the bar's inner width; both rounded to
// integers, halves to even.
int scrollMinimum(const TabRects& tabs, int lastGroup);
int scrollSmallStep(double innerWidthTw);

// The strip scroll bar's value after the strip has changed: brought into
// its range (scrollMinimum .. 0), so that the strip never stands beyond its
// last tab, and moved as little as it takes to show the selected tab
// whole within the bar's inner width (its left edge, for a tab wider than
// that). The selected index is brought into 0..lastGroup.
int scrollValueShowing(const TabRects& tabs, int lastGroup, int selected, int value, double innerWidthTw);

// The three red marks of the selected tab.
struct Marks {
    double rightX = 0;  // vertical
    double leftX = 0;   // vertical
    double topFrom = 0; // horizontal from ... to ...
    double topTo = 0;
    bool operator==(const Marks&) const = default;
};
Marks marksFor(const Rect& selected);

}  // namespace tavik::tabs
