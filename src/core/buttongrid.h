// Where the thirty launch buttons stand: a grid of equal squares without
// gaps, filled left to right and top to bottom, as many to a row as the
// settings say; the first of them, as many as the settings say, shown. Positions in twips in the bar's client area.
#pragma once

#include <array>

namespace tavik {

inline constexpr int kButtonCount = 30;
inline constexpr double kFirstButtonLeft = 0;
inline constexpr double kFirstButtonTop = 540;

struct ButtonPlace {
    double left = 0;
    double top = 0;
    bool visible = false;
};

using ButtonGrid = std::array<ButtonPlace, kButtonCount>;

// The places of the thirty buttons: button 0 stays at (left0, top0), the pitch
// is the button width w. perRow 0, or 30 and more, gives one row. count
// shows buttons 0..count-1 (limited to thirty); button 0 is always shown.
ButtonGrid layoutButtons(double w, int perRow, int count, double left0 = kFirstButtonLeft,
                         double top0 = kFirstButtonTop);

}  // namespace tavik
