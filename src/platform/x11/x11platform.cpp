// The X11 back end's connection, atoms and state; the services are in
// x11_shell.cpp, x11_window.cpp, x11_hotkey.cpp, x11_settings.cpp,
// x11_instance.cpp and the other x11_*.cpp files.
#include "platform/x11/x11platform_p.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

namespace tavik {

namespace x11 {

xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : XCB_NONE;
}

// Atoms are interned once: the hover and resize timers ask for them every
// 10 ms, and each interning is a round trip to the server.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    static std::map<std::string, xcb_atom_t> known;
    if (auto it = known.find(name); it != known.end())
        return it->second;
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    known.emplace(name, a);
    return a;
}

QByteArray property(xcb_connection_t* c, xcb_window_t win, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs)
{
    QByteArray value;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, win, name, type, 0, longs), nullptr)) {
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
    }
    return value;
}

}  // namespace x11

X11Platform::X11Platform() : d(std::make_unique<Impl>())
{
    d->owner = this;
}

X11Platform::~X11Platform()
{
    unregisterHotKey();
    if (d->filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

}  // namespace tavik
