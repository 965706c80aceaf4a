// The process-wide settings state and the per-user store that keeps it
// between runs: twelve keys under application "ALT_X _Tavik-Ledge", in a
// section named after the user, each value a text.
#pragma once

#include "core/platform.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavik {

struct SettingsState {
    std::int32_t currentGroup = 0;   // 0..9
    std::uint8_t lastGroup = 0;      // the number of groups - 1
    std::uint8_t buttonsPerRow = 0;
    std::uint8_t buttonCount = 0;    // the buttons shown
    std::uint8_t opacity = 0;        // the alpha at rest
    QString skin;                    // a picture's path; "s" or a picture that does not load: the built-in tile
    std::uint8_t onTop = 0;
    std::uint8_t autoStart = 0;      // the start-up entry is kept
    std::uint8_t replaceOnDrop = 0;  // a drop replaces what a button holds
    bool operator==(const SettingsState&) const = default;
};

// The three stored values that belong to the bar window, in twips.
struct WindowSettings {
    double left = 0;
    double top = 0;
    double buttonWidth = 0;
    bool operator==(const WindowSettings&) const = default;
};

// What the settings dialog's scroll bar for a setting offers.
struct SettingRange {
    int minimum = 0;
    int maximum = 0;
    int smallStep = 0;  // an arrow click
    int largeStep = 0;  // a click in the trough
    int initial = 0;    // what a fresh dialog's bar holds
};

// One stored setting: its key, as users' stores hold it; the stored text
// that a missing value, or one that does not convert, counts as; and, for
// the three the settings dialog sets with a scroll bar, the range it offers.
struct SettingKey {
    const char* key;
    const char* fallback;
    std::optional<SettingRange> range;
};

// The twelve, in the order they are read. Places and sizes are in twips.
namespace settingskeys {
//                                   key                 default  range: min  max  small large initial
inline constexpr SettingKey kLeft      {"Left",             "1000", std::nullopt};
inline constexpr SettingKey kTop       {"Top",              "1000", std::nullopt};
inline constexpr SettingKey kPerRow    {"kolWstroke",       "5",    std::nullopt};
inline constexpr SettingKey kCount     {"KolButonov",       "10",   SettingRange{5,   30,  1,  1,  10}};
inline constexpr SettingKey kWidth     {"Width",            "500",  SettingRange{360, 960, 15, 10, 400}};
inline constexpr SettingKey kGroup     {"TabIndex",         "0",    std::nullopt};
inline constexpr SettingKey kLastGroup {"\u2116TabStrip",   "0",    std::nullopt};
inline constexpr SettingKey kReplace   {"Chk3",             "0",    std::nullopt};
inline constexpr SettingKey kAutoStart {"Chk2",             "0",    std::nullopt};
inline constexpr SettingKey kOnTop     {"Chk1",             "0",    std::nullopt};
inline constexpr SettingKey kSkin      {"SkinY",            "S",    std::nullopt};
inline constexpr SettingKey kOpacity   {"Scl2",             "50",   SettingRange{13,  255, 10, 10, 255}};
}  // namespace settingskeys

class SettingsStore {
public:
    SettingsStore(Platform& platform, std::string section);

    const std::string& section() const { return m_section; }

    // Read all: every key in its order, with its default, converted and
    // brought into the range the bar can show.
    void readAll(SettingsState& state, WindowSettings& window);
    // Write all: the twelve keys in their order. False with a reason when
    // the store could not be written. notice gets a remark that is no
    // failure, once (see Platform::takeSettingsNotice).
    bool writeAll(const SettingsState& state, const WindowSettings& window, QString* error,
                  QString* notice = nullptr);
    // Writes the bar window's three keys ("Left", "Top", "Width") alone.
    bool writeWindow(const WindowSettings& window, QString* error);

    // Conversions of stored texts. Nothing when the text does not convert.
    static std::optional<double> toSingle(const QString& text);
    static std::optional<std::uint8_t> toByte(const QString& text);
    static std::optional<std::int32_t> toInt32(const QString& text);
    static QString fromSingle(double value);

    // The section for a user name: the name itself, or the login name
    // the platform reports when it is empty.
    static std::string sectionFor(Platform& platform);

private:
    QString read(const SettingKey& key);

    Platform& m_platform;
    std::string m_section;
};

// Brings values that the store may hold but the bar cannot show into range.
void normalise(SettingsState& state, WindowSettings& window);

}  // namespace tavik
