// The process-wide settings state and the per-user store that keeps it
// between runs: twelve keys under application "ALT_X _Tavik-Ledge",
// section `SettingsSection`, each value a text.
#pragma once

#include "core/platform.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace tavik {

struct SettingsState {
    std::int32_t currentGroup = 0;   // CurrentGroup, 0..9
    std::uint8_t lastGroup = 0;      // LastGroup: number of groups - 1
    std::uint8_t buttonsPerRow = 0;  // ButtonsPerRow
    std::uint8_t buttonCount = 0;    // ButtonCount
    std::uint8_t opacity = 0;        // Opacity: alpha at rest
    QString skin;                    // SkinSetting
    std::uint8_t onTop = 0;          // OnTop
    std::uint8_t autoStart = 0;      // AutoStart
    std::uint8_t replaceOnDrop = 0;  // ReplaceOnDrop
    bool operator==(const SettingsState&) const = default;
};

// The three stored values that belong to the bar window, in twips.
struct WindowSettings {
    double left = 0;
    double top = 0;
    double buttonWidth = 0;
    bool operator==(const WindowSettings&) const = default;
};

namespace settingskeys {
inline const char* const kLeft = "Left";
inline const char* const kTop = "Top";
inline const char* const kPerRow = "kolWstroke";
inline const char* const kCount = "KolButonov";
inline const char* const kWidth = "Width";
inline const char* const kGroup = "TabIndex";
inline const char* const kLastGroup = "\u2116TabStrip";
inline const char* const kReplace = "Chk3";
inline const char* const kAutoStart = "Chk2";
inline const char* const kOnTop = "Chk1";
inline const char* const kSkin = "SkinY";
inline const char* const kOpacity = "Scl2";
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
    QString read(const char* key, const QString& fallback);

    Platform& m_platform;
    std::string m_section;
};

// Brings values that the store may hold but the bar cannot show into range.
void normalise(SettingsState& state, WindowSettings& window);

}  // namespace tavik
