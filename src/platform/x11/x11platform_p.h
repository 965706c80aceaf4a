// What the X11 back end's sources share: Qt's xcb connection, the atoms,
// and the state behind X11Platform. Private to the back end.
#pragma once

#include "platform/x11/x11_instance.h"
#include "platform/x11/x11platform.h"
#ifdef TAVIK_HAVE_QTDBUS
#include "platform/x11/waylandhotkey.h"
#endif

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavik {

namespace x11 {

// Qt's connection to the X server; null without one (another Qt platform,
// no application object).
xcb_connection_t* connection();
xcb_window_t rootOf(xcb_connection_t* c);
xcb_atom_t atom(xcb_connection_t* c, const char* name);
// The value of a window's property, as bytes; empty when it has none.
QByteArray property(xcb_connection_t* c, xcb_window_t win, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs);

inline QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace x11

struct X11Platform::Impl : public QAbstractNativeEventFilter {
    X11Platform* owner = nullptr;

    // The settings store (x11_settings.cpp), made at its first use.
    std::unique_ptr<QSettings> settings;
    bool settingsFolderCleaned = false;
    std::string settingsNotice;  // see takeSettingsNotice
    QSettings& store();

    // One bar per user, and the channel by which a later start asks it to
    // come forward (x11_instance.cpp).
    x11::InstanceLock instance;

    // Hot key (x11_hotkey.cpp).
    std::function<void()> onHotKey;
    xcb_keycode_t hotKeycode = 0;
    std::vector<uint16_t> grabbedModifiers;
    bool filterInstalled = false;
#ifdef TAVIK_HAVE_QTDBUS
    // In a Wayland session: the routes that bind Alt+X there, kept for the
    // whole run.
    std::unique_ptr<WaylandHotKey> wayland;
#endif
    std::function<void(const std::string&)> onHotKeyLimited;
    std::string hotKeyLimit;  // the advice, once known
    bool routeLogged = false;
    void logRoute(const QString& route);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override;

    // Window (x11_window.cpp).
    QByteArray startupId;  // for the next bringToFront
    // The window that had the keyboard before Alt+X (see rememberActiveWindow).
    xcb_window_t rememberedWindow = 0;

    // Shell (x11_shell.cpp).
    std::map<QString, Pixels> iconCache;
    // Told when an opener that was started ends with an error.
    std::function<void(const std::string&)> onOpenFailed;
    // Parent of the watches on started openers: they go with the back end.
    QObject openers;
};

}  // namespace tavik
