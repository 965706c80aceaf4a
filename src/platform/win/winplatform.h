// The Windows back end of the platform layer: plain Win32 (wide-character
// APIs), no Qt inside. The registry holds the settings, the shell gives
// icons, opens targets and writes the start-up shortcut, and the window
// manager calls work on the HWND that NativeWindow carries.
//
// Sources by area: winplatform.cpp (window manager, hot key, files,
// process), win_registry.cpp (settings and system values), win_shell.cpp
// (icons, open, start-up shortcut).
//
// Every method is meant for the thread that created the object (the
// user-interface thread); the object initialises COM for that thread.
#pragma once

#include "core/platform.h"

#include <functional>
#include <string>

namespace tavik {

// The registry's roots that getKeyValue reads from.
enum class SystemRoot { LocalMachine, CurrentUser };

class WinPlatform : public Platform {
public:
    WinPlatform();
    ~WinPlatform() override;
    WinPlatform(const WinPlatform&) = delete;
    WinPlatform& operator=(const WinPlatform&) = delete;

    bool openTarget(const std::string& pathOrAddress, const std::string& workingDir) override;
    // The shell answers at once, so there is nothing to report later; and
    // the tooltip is the file's own name.
    void setOpenFailureHandler(std::function<void(const std::string&)>) override {}
    std::string displayName(const std::string&) const override { return {}; }
    // The large icon, whatever the size: the caller scales it.
    Pixels shellIconAt(const std::string& path, int size) const override;
    Pixels stockIcon(int index) const override;

    void setTopmost(NativeWindow window, bool on) override;
    void setWindowAlpha(NativeWindow window, std::uint8_t alpha) override;
    bool registerHotKey(NativeWindow window, std::function<void()> onPressed) override;
    void unregisterHotKey() override;
    bool dispatchNativeMessage(void* message) override;
    void bringToFront(NativeWindow window) override;
    bool rememberActiveWindow(NativeWindow own) override;
    bool giveBackActiveWindow() override;
    Point cursorPos() const override;
    Rect windowRect(NativeWindow window) const override;
    void moveWindow(NativeWindow window, const Rect& outer, bool repaint) override;
    bool leftButtonDown() const override;
    void offerNoMaximise(NativeWindow window) override;

    std::optional<std::string> readSetting(const std::string& section, const std::string& key) const override;
    bool writeSetting(const std::string& section, const std::string& key, const std::string& value) override;
    bool flushSettings(std::string* error) override;
    bool startSystemInformation() override;

    bool pathExists(const std::string& path) const override;

    bool setStartupEntry(const std::string& name, const std::string& program, const std::string& workingFolder,
                         std::string* error) override;
    bool removeStartupEntry(const std::string& name) override;

    bool anotherInstanceRunning() override;
    std::string userName() const override;

    // Starts program with args (quoted by the C runtime's rules, never
    // through a command interpreter: batch files are refused) in
    // workingDir, which may be empty. False when it could not be started.
    bool runProgram(const std::string& program, const std::vector<std::string>& args,
                    const std::string& workingDir);

    // Reads the value valueName of the key keyName under root (read access
    // only). True when the value was read: a text value (REG_SZ) gives its
    // text, a 32-bit number (REG_DWORD) its decimal text, and a value of any
    // other type counts as read with an empty text. False, with an empty
    // text, when the key or the value is missing or cannot be read.
    bool getKeyValue(SystemRoot root, const std::string& keyName, const std::string& valueName,
                     std::string& keyVal) const;
    // Starts the system information tool that the registry names (the
    // "PATH" of HKLM "SOFTWARE\Microsoft\Shared Tools\MSINFO", else
    // MSINFO32.EXE in the folder "MSINFO" of "SOFTWARE\Microsoft\Shared
    // Tools Location"). False when there is none or it would not start; the
    // caller then shows its "unavailable" message.
    bool startSysInfo();

    // Win32 reports and takes the device pixels of the screens (the program
    // is per-monitor DPI aware), the platform interface logical ones:
    // cursorPos, windowRect and moveWindow convert with scale (not owned),
    // which the Qt side hands in. Without one the two are the same.
    void setDeviceScale(const DeviceScale* scale) { deviceScale_ = scale; }

    // The identifier under which registerHotKey registers Alt+X.
    static constexpr int kHotKeyId = 0x7458;
    // The program's name in the registry and in the instance mutex.
    static constexpr const wchar_t* kAppTitle = L"ALT_X _Tavik-Ledge";

private:
    bool comInitialized_ = false;
    const DeviceScale* deviceScale_ = nullptr;

    // Previous-instance test: the mutex this process holds once it has
    // found no other instance.
    void* instanceMutex_ = nullptr;

    NativeWindow hotKeyWindow_ = 0;
    bool hotKeyRegistered_ = false;
    std::function<void()> onHotKey_;
    NativeWindow rememberedWindow_ = 0;  // the foreground window before Alt+X
    // The foreground window as the hot key came, before the bar was
    // brought to the front; 0 once rememberActiveWindow has taken it.
    NativeWindow foregroundAtHotKey_ = 0;

    // The first failure of writeSetting since the last flushSettings.
    std::string settingsError_;
};

}  // namespace tavik
