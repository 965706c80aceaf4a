// The desktop services the bar relies on, behind one interface.
//
// This header is plain C++: no Qt, no X11, no Win32. Texts and paths are
// UTF-8 std::string; windows are opaque native handles (an X11 window id,
// an HWND). The Linux/X11 back end lives in platform/x11/, the Windows back
// end in platform/win/, and a recording double for tests in platform/fake/.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavik {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// A rectangle in screen pixels: left, top, width, height.
//
// Screen pixels here are always logical pixels, the pixels of Qt's widget
// and screen geometry (QWidget::geometry, QScreen::availableGeometry), not
// the device pixels of a scaled screen (QT_SCALE_FACTOR, Xft.dpi,
// QT_FONT_DPI): a back end whose system counts device pixels converts with
// the screen's device pixel ratio on the way in and out, as the X11 back end
// does with image/screenscale.h. The bar turns these pixels into twips at
// 15 to the pixel, so a place saved at one scale comes back at the same
// place at another.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

// An icon or picture as 32-bit pixels, row by row from the top left,
// each 0xAARRGGBB and not premultiplied. Empty (0 x 0) means "no icon".
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
    bool isNull() const { return width <= 0 || height <= 0; }
};

using NativeWindow = std::uintptr_t;

class Platform {
public:
    virtual ~Platform() = default;

    // --- Shell ---------------------------------------------------------
    // Opens a file, folder or address the way the desktop's "Open" does:
    // documents and folders with their associated program, application
    // entries and executable programs by starting them. Never through a
    // shell command line. workingDir may be empty. False when nothing
    // could be started.
    virtual bool openTarget(const std::string& pathOrAddress, const std::string& workingDir) = 0;
    // Some openers answer only later (a helper program that finds no
    // handler, say): when a target that openTarget accepted turns out not
    // to open, onFailed gets it, as openTarget was given it, on the UI
    // thread. An empty function stops the reports.
    virtual void setOpenFailureHandler(std::function<void(const std::string& target)> onFailed) = 0;
    // Why the target of the last openTarget that gave false, or of the last
    // report to onFailed, did not open: a Russian phrase for the user
    // ("не найден терминал…"), empty when the back end cannot tell.
    virtual std::string lastOpenFailure() const { return {}; }
    // The name the desktop shows for the path where that is not the file's
    // own name (a desktop entry's Name in the user's language); empty
    // otherwise.
    virtual std::string displayName(const std::string& path) const = 0;

    // The icon of a path as the file manager shows it, size x size pixels
    // large: 32 for the large icon at the normal scale, more for a screen
    // that shows those 32 logical pixels with more device pixels. A back
    // end that has the large icon only gives that, and the caller scales
    // it. Null for a path that names nothing.
    virtual Pixels shellIconAt(const std::string& path, int size) const = 0;

    // Stock icon number i of the system's icon set (numbered from 0, in a
    // stable order); null past the last.
    virtual Pixels stockIcon(int index) const = 0;

    // --- Window manager ------------------------------------------------
    virtual void setTopmost(NativeWindow window, bool on) = 0;
    // A constant alpha for the whole window, 0 transparent .. 255 opaque.
    virtual void setWindowAlpha(NativeWindow window, std::uint8_t alpha) = 0;
    // onGone runs (once, on the UI thread) when another program destroys
    // the window, which any client of an X server may do; not when this
    // program destroys it. An empty function ends the watch. Where no other
    // program can destroy a window (Windows) nothing is watched.
    virtual void watchWindowGone(NativeWindow window, std::function<void()> onGone)
    {
        (void)window;
        (void)onGone;
    }
    // The system-wide hot key Alt+X. onPressed runs on the UI thread each
    // time the key is pressed, whichever application has the focus.
    // False when the key is held by another client.
    virtual bool registerHotKey(NativeWindow window, std::function<void()> onPressed) = 0;
    virtual void unregisterHotKey() = 0;
    // Where the back end finds that Alt+X reaches the bar only while one of
    // its own display's windows has the keyboard (a Wayland session whose
    // desktop binds it by no route the back end knows), onLimited gets, on
    // the UI thread and once it is known, how the user gets the key on this
    // desktop. A handler set later is told at once.
    virtual void setHotKeyLimitHandler(std::function<void(const std::string& advice)> onLimited)
    {
        (void)onLimited;
    }
    // The desktop's own keyboard shortcut Alt+X that runs "program --show"
    // (GNOME's custom keyboard shortcuts), for a desktop where Alt+X is
    // limited so. Unsupported where this desktop has none; Taken when one
    // of the user's own shortcuts has Alt+X.
    enum class DesktopShortcut { Unsupported, Absent, Present, Taken };
    virtual DesktopShortcut desktopShortcut() const { return DesktopShortcut::Unsupported; }
    // Adds it (to the user's own, never over one of them) or removes it
    // again. False with a reason.
    virtual bool addDesktopShortcut(const std::string& program, std::string* error)
    {
        (void)program;
        (void)error;
        return false;
    }
    virtual bool removeDesktopShortcut(std::string* error)
    {
        (void)error;
        return false;
    }
    // Native messages reach the back end through this (MSG* on Windows,
    // xcb_generic_event_t* on X11). True when the back end consumed it.
    virtual bool dispatchNativeMessage(void* message) = 0;
    // Brings the window to the front and gives it the input focus.
    virtual void bringToFront(NativeWindow window) = 0;
    // The window that has the keyboard as Alt+X is pressed (the X11
    // _NET_ACTIVE_WINDOW, Windows' foreground window), remembered before
    // the bar takes the keyboard for itself. The window `own` is the bar:
    // true when it has the keyboard already, and what was remembered
    // before stays. (The window manager knows that the focus went
    // elsewhere before the toolkit hears of it. Where neither can know
    // it, under XWayland while a native Wayland window has the keyboard,
    // the answer is always false.)
    virtual bool rememberActiveWindow(NativeWindow own)
    {
        (void)own;
        return false;
    }
    // Gives the keyboard back to the remembered window and forgets it;
    // nothing when none was remembered or it has gone since. True when it
    // was asked to take the keyboard.
    virtual bool giveBackActiveWindow() { return false; }
    // The next bringToFront answers a launch the desktop started with this
    // startup id or activation token (DESKTOP_STARTUP_ID,
    // XDG_ACTIVATION_TOKEN), which lets the window forward and ends the
    // launch's feedback.
    virtual void setStartupId(const std::string& id) { (void)id; }

    // The pointer's position in (logical) screen pixels.
    virtual Point cursorPos() const = 0;
    // The outer rectangle (frame included) in (logical) screen pixels.
    virtual Rect windowRect(NativeWindow window) const = 0;
    // Moves and sizes the window; outer is the frame rectangle in (logical)
    // screen pixels.
    virtual void moveWindow(NativeWindow window, const Rect& outer, bool repaint) = 0;
    // The primary mouse button's state, read from the display server (it
    // must be right while the window manager drags a border).
    virtual bool leftButtonDown() const = 0;
    // Asks the window manager to offer no maximising for a window that keeps
    // sizes of its own (and, where the window manager only knows both
    // together, no minimising either). Called before the window is shown.
    virtual void offerNoMaximise(NativeWindow window) = 0;

    // --- Settings and system information --------------------------------
    // The program's own store of settings (one per user), by section and
    // key; nothing for a value that is not there.
    virtual std::optional<std::string> readSetting(const std::string& section, const std::string& key) const = 0;
    virtual bool writeSetting(const std::string& section, const std::string& key, const std::string& value) = 0;
    // Writes what writeSetting buffered; false with a reason when the store
    // could not be written.
    virtual bool flushSettings(std::string* error) = 0;
    // A remark on the last flushSettings that is no failure, given once:
    // lines of the store that could not be read were dropped from it when
    // it was written (and where they were kept). Empty when there is none.
    virtual std::string takeSettingsNotice() { return {}; }
    // Starts the system's information tool; false when there is none or it
    // could not be started.
    virtual bool startSystemInformation() = 0;
    // After startSystemInformation gave false: what is missing or did not
    // start, as Russian sentences for the user; empty when unknown.
    virtual std::string systemInformationProblem() const { return {}; }

    // --- Files ---------------------------------------------------------
    // True when a file or folder exists at the path.
    virtual bool pathExists(const std::string& path) const = 0;
    // True when someone besides this user and the system's administrator
    // can change what is at the path: a folder that others may write into
    // (a group or others write bit, or a folder another user owns), a file
    // another user owns or others may write. The bar keeps its data only
    // where nobody else can put in what its buttons start. False when
    // nothing is there, and where the system keeps no such rights.
    virtual bool othersMayChange(const std::string& path) const
    {
        (void)path;
        return false;
    }

    // --- Start-up entry ------------------------------------------------
    // The entry that starts program at log-on in workingFolder (both in
    // the system's own spelling), under name, with the program's icon: an
    // autostart desktop entry in the user's autostart folder on the
    // freedesktop desktops, a shortcut in the Startup folder on Windows.
    // Replaces an entry of the same name. False with a reason on failure.
    virtual bool setStartupEntry(const std::string& name, const std::string& program,
                                 const std::string& workingFolder, std::string* error) = 0;
    // Removes the entry of that name. True when there is none afterwards,
    // none before included.
    virtual bool removeStartupEntry(const std::string& name) = 0;

    // --- Process -------------------------------------------------------
    // True when another process of this program runs for this user.
    virtual bool anotherInstanceRunning() = 0;
    // After anotherInstanceRunning said no: why it could not be sure (no
    // lock could be had anywhere), for a message; empty when it was sure.
    virtual std::string instanceCheckProblem() const { return {}; }
    // After anotherInstanceRunning said yes: asks that bar to come forward
    // (tavik-ledge --show), handing on the startup id this process was
    // given (see setStartupId). False when it could not be told.
    virtual bool showRunningInstance(const std::string& startupId)
    {
        (void)startupId;
        return false;
    }
    // The running bar's side: onShow runs on the UI thread for each later
    // start that asks, with its startup id (may be empty).
    virtual void setShowRequestHandler(std::function<void(const std::string& startupId)> onShow)
    {
        (void)onShow;
    }
    // USERNAME, or the login name when that is empty or unset.
    virtual std::string userName() const = 0;
};

// The conversion between a system's device pixels and the logical pixels
// that the platform interface speaks (see Rect above), for a back
// end that cannot ask Qt itself: the Windows back end is plain Win32 and
// is handed an implementation by the Qt side (screenscale::deviceScale()).
class DeviceScale {
public:
    virtual ~DeviceScale() = default;
    // Device pixels to one logical pixel on the screen that holds the
    // device point (the primary screen's for a point on none).
    virtual double ratioAt(Point device) const = 0;
    virtual Point toLogical(Point device) const = 0;
    // Rectangles go by the screen of their top left corner.
    virtual Rect toLogical(const Rect& device) const = 0;
    virtual Rect toDevice(const Rect& logical) const = 0;
};

}  // namespace tavik
