// The Linux back end of the platform layer: X11 (through Qt's xcb
// connection) for the window manager, the freedesktop icon theme, MIME
// database and autostart folder for the shell, QSettings for the store.
#pragma once

#include "core/platform.h"

#include <QString>

#include <memory>

namespace tavik {

class X11Platform : public Platform {
public:
    X11Platform();
    ~X11Platform() override;

    bool openTarget(const std::string& pathOrAddress, const std::string& workingDir) override;
    void setOpenFailureHandler(std::function<void(const std::string&)> onFailed) override;
    std::string lastOpenFailure() const override { return m_openFailure; }
    std::string displayName(const std::string& path) const override;
    Pixels shellIconAt(const std::string& path, int size) const override;
    Pixels stockIcon(int index) const override;                       // x11_stockicons.cpp

    void setTopmost(NativeWindow window, bool on) override;
    void setWindowAlpha(NativeWindow window, std::uint8_t alpha) override;
    bool registerHotKey(NativeWindow window, std::function<void()> onPressed) override;
    void unregisterHotKey() override;
    void setHotKeyLimitHandler(std::function<void(const std::string&)> onLimited) override;
    DesktopShortcut desktopShortcut() const override;                 // x11_desktopshortcut.cpp
    bool addDesktopShortcut(const std::string& program, std::string* error) override;
    bool removeDesktopShortcut(std::string* error) override;
    bool dispatchNativeMessage(void* message) override;
    void bringToFront(NativeWindow window) override;
    void setStartupId(const std::string& id) override;
    Point cursorPos() const override;
    Rect windowRect(NativeWindow window) const override;
    void moveWindow(NativeWindow window, const Rect& outer, bool repaint) override;
    bool leftButtonDown() const override;
    void offerNoMaximise(NativeWindow window) override;

    std::optional<std::string> readSetting(const std::string& section, const std::string& key) const override;
    bool writeSetting(const std::string& section, const std::string& key, const std::string& value) override;
    bool flushSettings(std::string* error) override;
    std::string takeSettingsNotice() override;
    bool startSystemInformation() override;                     // x11_sysinfo.cpp
    std::string systemInformationProblem() const override { return m_sysInfoProblem; }

    bool pathExists(const std::string& path) const override;
    bool othersMayChange(const std::string& path) const override;     // x11_ownership.cpp

    bool setStartupEntry(const std::string& name, const std::string& program, const std::string& workingFolder,
                         std::string* error) override;          // x11_autostart.cpp
    bool removeStartupEntry(const std::string& name) override;  // x11_autostart.cpp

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

    struct Impl;
    std::unique_ptr<Impl> d;
    std::string m_openFailure;
    std::string m_sysInfoProblem;
};

}  // namespace tavik
