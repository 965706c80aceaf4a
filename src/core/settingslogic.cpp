/*
 * Turns the settings dialog's numbers into label texts and scroll bar positions, with functions
 * that keep no state.
 */
#include "core/settingslogic.h"

#include "core/twips.h"

#include <algorithm>
#include <cmath>

namespace tavik::settingsdialog {

QString sizeText(double buttonWidthTw)
{
    const double px = std::clamp(roundHalfEven(buttonWidthTw / kTwipsPerPixel), 0.0, 255.0);
    const QString p = QString::number(static_cast<int>(px));
    return p + QStringLiteral(" X ") + p;
}

QString countText(int count)
{
    return QString::number(count);
}

QString percentText(int opacity)
{
    // The product fits 16 bits for an opacity up to 327; 50 gives 5000 / 255 = 19.6, shown as 19%.
    const auto product = static_cast<std::int16_t>(opacity * 100);
    const double share = std::trunc(product / 255.0);
    return QString::number(static_cast<int>(share)) + QLatin1Char('%');
}

int clampToRange(const SettingRange& range, double value)
{
    const double r = roundHalfEven(value);
    return static_cast<int>(std::clamp(r, static_cast<double>(range.minimum), static_cast<double>(range.maximum)));
}

}  // namespace tavik::settingsdialog
