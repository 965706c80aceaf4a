// A recording test double of the platform layer: every call is logged as a
// line of text, and the answers are fields that a test sets.
#pragma once

#include "core/platform.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tavik {

class FakePlatform : public Platform {
public:
    // What was asked of the platform, one line per call ("openTarget /a/b").
    // The queries are logged too, so the log is mutable.
    mutable std::vector<std::string> calls;
    bool has(const std::string& prefix) const;
    int count(const std::string& prefix) const;

    // Answers.
    std::map<std::string, Pixels> icons;       // shellIconAt by path
    mutable int lastIconSize = 0;              // the size shellIconAt was last asked for
    std::vector<Pixels> stock;                 // stockIcon by index
    std::map<std::string, std::string> settings;  // "section/key" -> value
    std::set<std::string> existing;            // pathExists; filesystemBacked also asks the disk
    bool filesystemBacked = true;
    bool hotKeyFree = true;
    bool otherInstance = false;
    std::string instanceProblem;  // instanceCheckProblem
    bool openSucceeds = true;
    std::string openFailure;        // lastOpenFailure
    bool systemInfoAvailable = false;
    std::string systemInfoProblem;  // systemInformationProblem
    std::string user = "tester";
    // Where the start-up entries are: removeStartupEntry deletes
    // <startup>/<name>.desktop (filesystemBacked).
    std::string startup = "/fake/autostart";
    Point cursor;
    std::map<NativeWindow, Rect> rects;
    // A compositor that places windows itself: moveWindow is recorded and
    // changes nothing.
    bool ignoreMoves = false;
    bool leftDown = false;
    std::map<NativeWindow, int> alpha;
    std::map<NativeWindow, bool> topmost;
    std::function<void()> hotKeyCallback;
    std::function<void(const std::string&)> hotKeyLimitHandler;
    DesktopShortcut shortcut = DesktopShortcut::Unsupported;
    std::map<std::string, std::string> displayNames;  // displayName by path
    std::function<void(const std::string&)> openFailureHandler;
    // An opener that answers later reports that the target did not open.
    void failLater(const std::string& target) { if (openFailureHandler) openFailureHandler(target); }
    std::string settingsError;  // non-empty: flushSettings fails with it

    void pressHotKey() { if (hotKeyCallback) hotKeyCallback(); }

    bool openTarget(const std::string& pathOrAddress, const std::string& workingDir) override;
    void setOpenFailureHandler(std::function<void(const std::string&)> onFailed) override
    {
        openFailureHandler = std::move(onFailed);
    }
    std::string lastOpenFailure() const override { return openFailure; }
    std::string systemInformationProblem() const override { return systemInfoProblem; }
    std::string displayName(const std::string& path) const override;
    Pixels shellIconAt(const std::string& path, int size) const override;
    Pixels stockIcon(int index) const override;
    void setTopmost(NativeWindow window, bool on) override;
    void setWindowAlpha(NativeWindow window, std::uint8_t a) override;
    bool registerHotKey(NativeWindow window, std::function<void()> onPressed) override;
    void unregisterHotKey() override;
    void setHotKeyLimitHandler(std::function<void(const std::string&)> onLimited) override
    {
        hotKeyLimitHandler = std::move(onLimited);
    }
    DesktopShortcut desktopShortcut() const override { return shortcut; }
    bool addDesktopShortcut(const std::string& program, std::string*) override
    {
        calls.push_back("addDesktopShortcut " + program);
        shortcut = DesktopShortcut::Present;
        return true;
    }
    bool removeDesktopShortcut(std::string*) override
    {
        calls.push_back("removeDesktopShortcut");
        shortcut = DesktopShortcut::Absent;
        return true;
    }
    bool dispatchNativeMessage(void*) override { return false; }
    void bringToFront(NativeWindow window) override;
    // The window rememberActiveWindow records: activeWindow unless that is
    // the bar; windowsThere decides whether it is still there.
    NativeWindow activeWindow = 0;
    NativeWindow rememberedWindow = 0;
    std::set<NativeWindow> windowsThere;
    bool rememberActiveWindow(NativeWindow own) override
    {
        calls.push_back("rememberActiveWindow");
        if (activeWindow == own)
            return true;
        rememberedWindow = activeWindow;
        return false;
    }
    bool giveBackActiveWindow() override
    {
        const NativeWindow w = std::exchange(rememberedWindow, 0);
        const bool there = w != 0 && windowsThere.count(w) > 0;
        calls.push_back(there ? "giveBackActiveWindow " + std::to_string(w) : "giveBackActiveWindow none");
        if (there)
            activeWindow = w;
        return there;
    }
    Point cursorPos() const override { return cursor; }
    Rect windowRect(NativeWindow window) const override;
    void moveWindow(NativeWindow window, const Rect& outer, bool repaint) override;
    bool leftButtonDown() const override { return leftDown; }
    void offerNoMaximise(NativeWindow) override { calls.push_back("offerNoMaximise"); }
    std::optional<std::string> readSetting(const std::string& section, const std::string& key) const override;
    bool writeSetting(const std::string& section, const std::string& key, const std::string& value) override;
    bool flushSettings(std::string* error) override;
    bool startSystemInformation() override;
    bool pathExists(const std::string& path) const override;
    bool setStartupEntry(const std::string& name, const std::string& program, const std::string& workingFolder,
                         std::string* error) override;
    bool removeStartupEntry(const std::string& name) override;
    bool anotherInstanceRunning() override { calls.push_back("anotherInstanceRunning"); return otherInstance; }
    std::string instanceCheckProblem() const override { return instanceProblem; }
    std::string userName() const override { return user; }

    struct StartupEntry {
        std::string name;
        std::string program;
        std::string workingFolder;
    };
    std::vector<StartupEntry> startupEntries;  // every setStartupEntry
};

}  // namespace tavik
