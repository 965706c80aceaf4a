// The Linux back end of the platform layer: X11 (through Qt's xcb
// connection) for the window manager, the freedesktop icon theme, MIME
// database and autostart folder for the shell, QSettings for the store.
#pragma once

#include "core/platform.h"

#include <QString>

#include <memory>

namespace tavik {

namespace x11 {
class WindowGoneWatch;
}

class X11Platform : public Platform {
public:
    X11Platform();
    // Has to be defined where Impl is complete, because unique_ptr needs the full type to delete
    // it; a default body in this header would not compile.
    ~X11Platform() override;

    // x11_shell.cpp
    bool openTarget(const std::string& pathOrAddress, const std::string& workingDir) override;
    void setOpenFailureHandler(std::function<void(const std::string&)> onFailed) override;
    std::string lastOpenFailure() const override { return m_openFailure; }
    std::string displayName(const std::string& path) const override;
    Pixels shellIconAt(const std::string& path, int size) const override;
    bool pathExists(const std::string& path) const override;
    // x11_stockicons.cpp
    Pixels stockIcon(int index) const override;

    // x11_window.cpp
    void setTopmost(NativeWindow window, bool on) override;
    void setWindowAlpha(NativeWindow window, std::uint8_t alpha) override;
    void bringToFront(NativeWindow window) override;
    bool rememberActiveWindow(NativeWindow own) override;
    bool giveBackActiveWindow() override;
    void setStartupId(const std::string& id) override;
    Point cursorPos() const override;
    Rect windowRect(NativeWindow window) const override;
    void moveWindow(NativeWindow window, const Rect& outer, bool repaint) override;
    bool leftButtonDown() const override;
    void offerNoMaximise(NativeWindow window) override;
    // x11_windowgone.cpp
    void watchWindowGone(NativeWindow window, std::function<void()> onGone) override;

    // x11_hotkey.cpp
    bool registerHotKey(NativeWindow window, std::function<void()> onPressed) override;
    void unregisterHotKey() override;
    void setHotKeyLimitHandler(std::function<void(const std::string&)> onLimited) override;
    bool dispatchNativeMessage(void* message) override;
    // x11_desktopshortcut.cpp
    DesktopShortcut desktopShortcut() const override;
    bool addDesktopShortcut(const std::string& program, std::string* error) override;
    bool removeDesktopShortcut(std::string* error) override;

    // x11_settings.cpp
    std::optional<std::string> readSetting(const std::string& section, const std::string& key) const override;
    bool writeSetting(const std::string& section, const std::string& key, const std::string& value) override;
    bool flushSettings(std::string* error) override;
    std::string takeSettingsNotice() override;
    // x11_sysinfo.cpp
    bool startSystemInformation() override;
    std::string systemInformationProblem() const override { return m_sysInfoProblem; }

    // x11_ownership.cpp
    bool othersMayChange(const std::string& path) const override;

    // x11_autostart.cpp
    bool setStartupEntry(const std::string& name, const std::string& program, const std::string& workingFolder,
                         std::string* error) override;
    bool removeStartupEntry(const std::string& name) override;

    // x11_instance.cpp
    bool anotherInstanceRunning() override;
    std::string instanceCheckProblem() const override;
    bool showRunningInstance(const std::string& startupId) override;
    void setShowRequestHandler(std::function<void(const std::string&)> onShow) override;
    std::string userName() const override;

private:
    void releaseKeyGrab();
    bool openTargetAsDesktopDoes(const std::string& pathOrAddress, const std::string& workingDir);
    // Hands what to xdg-open; a failure it reports later is told as target's.
    bool openWithXdgOpen(const QString& what, const QString& dir, const std::string& target);

    // The state the sources share (x11platform_p.h).
    struct Impl;
    std::unique_ptr<Impl> d;
    std::string m_openFailure;
    std::string m_sysInfoProblem;
    // Made at the first watch; shared only so that its type may stay
    // incomplete here.
    std::shared_ptr<x11::WindowGoneWatch> m_goneWatch;
};

}  // namespace tavik
