#include "core/settings.h"

#include "core/twips.h"
#include "version.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavik {

namespace {

// A number as an earlier version may have written it: in the digits, minus
// sign and decimal separator of the system's locale of the time ("515,5",
// Persian or Arabic digits), never with a group separator. Brought to the C
// form; empty when it is not one plain decimal number. The locale it was
// written in is not known any more, so no one QLocale can read it.
QString plainDecimal(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool separator = false;
    for (const QChar c : text) {
        const char32_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C)  // direction marks around a sign
            continue;
        if (c.isDigit()) {
            out += QChar(u'0' + c.digitValue());
        } else if (u == u'-' || u == 0x2212) {
            if (!out.isEmpty())
                return {};
            out += u'-';
        } else if (u == u'.' || u == u',' || u == 0x066B) {  // 0x066B: the Arabic decimal separator
            if (separator)
                return {};
            separator = true;
            out += u'.';
        } else {
            return {};
        }
    }
    return out;
}

std::optional<double> parseNumber(const QString& raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Numbers are stored in the C form whatever the locale, so that a
    // change of locale does not move or resize the bar. No number is ever
    // written with a group separator: "11,125" is eleven and a bit, as a
    // comma locale wrote it.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    double v = c.toDouble(text, &ok);
    if (!ok) {
        const QString plain = plainDecimal(text);
        if (!plain.isEmpty())
            v = c.toDouble(plain, &ok);
    }
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

}  // namespace

SettingsStore::SettingsStore(Platform& platform, std::string section)
    : m_platform(platform), m_section(std::move(section))
{
}

std::string SettingsStore::sectionFor(Platform& platform)
{
    return platform.userName();
}

std::optional<double> SettingsStore::toSingle(const QString& text)
{
    auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    const double single = static_cast<double>(static_cast<float>(*v));
    if (!std::isfinite(single))
        return std::nullopt;
    return single;
}

std::optional<std::uint8_t> SettingsStore::toByte(const QString& text)
{
    auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < 0 || r > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(r);
}

std::optional<std::int32_t> SettingsStore::toInt32(const QString& text)
{
    auto v = parseNumber(text);
    if (!v)
        return std::nullopt;
    const double r = roundHalfEven(*v);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

QString SettingsStore::fromSingle(double value)
{
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(static_cast<double>(static_cast<float>(value)), 'g', 7);
}

QString SettingsStore::read(const SettingKey& key)
{
    auto v = m_platform.readSetting(m_section, key.key);
    return v ? QString::fromStdString(*v) : QString::fromLatin1(key.fallback);
}

void SettingsStore::readAll(SettingsState& s, WindowSettings& w)
{
    using namespace settingskeys;
    // A missing key gives its default, which goes through the same
    // conversion; a text that does not convert gives the default too.
    auto fallback = [](const SettingKey& key) { return QString::fromLatin1(key.fallback); };
    auto single = [&](const SettingKey& key) { return toSingle(read(key)).value_or(*toSingle(fallback(key))); };
    auto byte = [&](const SettingKey& key) { return toByte(read(key)).value_or(*toByte(fallback(key))); };
    w.left = single(kLeft);
    w.top = single(kTop);
    s.buttonsPerRow = byte(kPerRow);
    s.buttonCount = byte(kCount);
    w.buttonWidth = single(kWidth);
    s.currentGroup = toInt32(read(kGroup)).value_or(*toInt32(fallback(kGroup)));
    s.lastGroup = byte(kLastGroup);
    s.replaceOnDrop = byte(kReplace);
    s.autoStart = byte(kAutoStart);
    s.onTop = byte(kOnTop);
    s.skin = read(kSkin);
    s.opacity = byte(kOpacity);
    normalise(s, w);
}

void normalise(SettingsState& s, WindowSettings& w)
{
    if (s.buttonsPerRow < 1)
        s.buttonsPerRow = 1;
    if (s.buttonCount < 1)
        s.buttonCount = 1;
    if (s.buttonCount > 30)
        s.buttonCount = 30;
    if (s.lastGroup > 9)
        s.lastGroup = 9;
    if (s.currentGroup < 0)
        s.currentGroup = 0;
    if (s.currentGroup > s.lastGroup)
        s.currentGroup = s.lastGroup;
    // Flags are 0 or 1.
    s.onTop = s.onTop ? 1 : 0;
    s.autoStart = s.autoStart ? 1 : 0;
    s.replaceOnDrop = s.replaceOnDrop ? 1 : 0;
    // A button must have some size; a window must lie within reach.
    if (w.buttonWidth < 15)
        w.buttonWidth = 15;
    if (w.buttonWidth > 15 * 256)
        w.buttonWidth = 15 * 256;
    constexpr double kFar = 15.0 * 100000;
    w.left = std::clamp(w.left, -kFar, kFar);
    w.top = std::clamp(w.top, -kFar, kFar);
}

bool SettingsStore::writeAll(const SettingsState& s, const WindowSettings& w, QString* error, QString* notice)
{
    using namespace settingskeys;
    auto put = [&](const SettingKey& key, const QString& value) {
        return m_platform.writeSetting(m_section, key.key, value.toStdString());
    };
    bool ok = true;
    ok &= put(kLeft, fromSingle(w.left));
    ok &= put(kTop, fromSingle(w.top));
    ok &= put(kWidth, fromSingle(w.buttonWidth));
    ok &= put(kPerRow, QString::number(s.buttonsPerRow));
    ok &= put(kCount, QString::number(s.buttonCount));
    ok &= put(kGroup, QString::number(s.currentGroup));
    ok &= put(kLastGroup, QString::number(s.lastGroup));
    ok &= put(kOnTop, QString::number(s.onTop));
    ok &= put(kAutoStart, QString::number(s.autoStart));
    ok &= put(kReplace, QString::number(s.replaceOnDrop));
    ok &= put(kSkin, s.skin);
    ok &= put(kOpacity, QString::number(s.opacity));
    std::string why;
    if (!m_platform.flushSettings(&why) || !ok) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    if (notice)
        *notice = QString::fromStdString(m_platform.takeSettingsNotice());
    return true;
}

bool SettingsStore::writeWindow(const WindowSettings& w, QString* error)
{
    using namespace settingskeys;
    auto put = [&](const SettingKey& key, const QString& value) {
        return m_platform.writeSetting(m_section, key.key, value.toStdString());
    };
    bool ok = put(kLeft, fromSingle(w.left));
    ok &= put(kTop, fromSingle(w.top));
    ok &= put(kWidth, fromSingle(w.buttonWidth));
    std::string why;
    if (!m_platform.flushSettings(&why) || !ok) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    return true;
}

}  // namespace tavik
