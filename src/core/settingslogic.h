// The settings dialog's figures without any widget: the ranges of its
// three scroll bars and the texts of its three value labels.
#pragma once

#include <QString>

#include <cstdint>

namespace tavik::settingsdialog {

struct Range {
    int minimum;
    int maximum;
    int smallStep;  // an arrow click
    int largeStep;  // a click in the trough
    int initial;    // what a fresh dialog's bar holds
};

inline constexpr Range kButtonSize{360, 960, 15, 10, 400};  // twips
inline constexpr Range kButtonCount{5, 30, 1, 1, 10};
inline constexpr Range kOpacity{13, 255, 10, 10, 255};

// The button size in pixels, "P X P"; P is the width in twips / 15,
// rounded halves to even and kept within 0..255.
QString sizeText(double buttonWidthTw);
// The button count.
QString countText(int count);
// The opacity in per cent, "N%": the 16-bit product value * 100
// divided by 255 and truncated.
QString percentText(int opacity);

// A value as the bar would take it: kept within the bar's range.
int clampToRange(const Range& range, double value);

}  // namespace tavik::settingsdialog
