// The settings dialog's figures without any widget: the texts of its three
// value labels, and its scroll bars' values within the ranges the settings
// table gives them (settings.h).
#pragma once

#include "core/settings.h"

#include <QString>

#include <cstdint>

namespace tavik::settingsdialog {

// The button size in pixels, "P X P"; P is the width in twips / 15,
// rounded halves to even and kept within 0..255.
QString sizeText(double buttonWidthTw);
// The button count.
QString countText(int count);
// The opacity in per cent, "N%": the 16-bit product value * 100
// divided by 255 and truncated.
QString percentText(int opacity);

// A value as the scroll bar would take it: kept within its range.
int clampToRange(const SettingRange& range, double value);

}  // namespace tavik::settingsdialog
