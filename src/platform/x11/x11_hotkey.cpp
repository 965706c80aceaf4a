// Alt+X in the X11 back end: a key grab on the root window, whose key
// events come through Qt's native event filter; in a Wayland session the
// routes of waylandhotkey.h first.
#include "platform/x11/x11platform_p.h"

#include "core/logging.h"
#ifdef TAVIK_HAVE_QTDBUS
#include "platform/x11/shortcutportal.h"
#endif

#include <QCoreApplication>

#include <cstdlib>

namespace tavik {

using x11::connection;
using x11::q;
using x11::rootOf;

namespace {

constexpr std::uint32_t kKeysymX = 0x0078;       // XK_x
constexpr std::uint32_t kKeysymNumLock = 0xff7f; // XK_Num_Lock

}  // namespace

void X11Platform::Impl::logRoute(const QString& route)
{
    // Only the first route is written to the log; registering again, or a later change of route,
    // adds no line.
    if (routeLogged)
        return;
    routeLogged = true;
    qCInfo(lcPlatform).noquote() << "Alt+X:" << route;
}

bool X11Platform::Impl::nativeEventFilter(const QByteArray& type, void* message, qintptr*)
{
    // For any other event type the message pointer is not an xcb event and must not be cast to
    // one. Returning true further on tells Qt that the event is used up.
    if (type != "xcb_generic_event_t")
        return false;
    return owner->dispatchNativeMessage(message);
}

bool X11Platform::registerHotKey(NativeWindow, std::function<void()> onPressed)
{
    // The old grab and callback go first, so a failure further down leaves no key held and no
    // stale callback behind.
    unregisterHotKey();
#ifdef TAVIK_HAVE_QTDBUS
    // A bound route outlives unregisterHotKey(), so a new registration only swaps the callback and
    // needs no X11 grab.
    if (d->wayland && d->wayland->isBound()) {
        d->onHotKey = std::move(onPressed);
        return true;
    }
    if (!d->wayland && waylandSession()) {
        // Until a route has answered, and for good if none binds, the X11
        // grab below serves.
        d->wayland = std::make_unique<WaylandHotKey>(QDBusConnection::sessionBus());
        WaylandHotKey* wayland = d->wayland.get();
        // The grab is dropped once a route binds, so that one press is not reported twice.
        // releaseKeyGrab() is used rather than unregisterHotKey() because the callback must stay
        // for the activated handler.
        QObject::connect(wayland, &WaylandHotKey::bound, wayland, [this](const QString& route) {
            releaseKeyGrab();
            d->logRoute(route);
        });
        QObject::connect(wayland, &WaylandHotKey::unavailable, wayland, [this](const QString& reasons) {
            d->logRoute(QStringLiteral("an X11 key grab (%1), which XWayland gets only while an X11 window "
                                       "has the keyboard")
                            .arg(reasons));
            // The advice is kept as well as told, so that setHotKeyLimitHandler() can pass it to a
            // handler that is set later.
            d->hotKeyLimit = hotKeyAdvice(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), d->wayland->refusedByKde(),
                                          QCoreApplication::applicationFilePath())
                                 .toStdString();
            qCWarning(lcPlatform).noquote() << q(d->hotKeyLimit);
            if (auto tell = d->onHotKeyLimited)
                tell(d->hotKeyLimit);
        });
        // The callback is looked up at each press, so this one connection serves later
        // registrations too; after unregisterHotKey() it is empty and the press does nothing.
        QObject::connect(wayland, &WaylandHotKey::activated, wayland, [this] {
            if (auto callback = d->onHotKey)
                callback();
        });
        wayland->start();
    }
#endif
    // In a Wayland session the route is not settled yet, and the handlers above log it.
    if (!waylandSession())
        d->logRoute(QStringLiteral("an X11 key grab"));
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);

    // The keycode of "x" and the modifier bit of NumLock, as this server maps them.
    const uint8_t minKey = setup->min_keycode;
    // X keycodes lie between 8 and 255, so the count is at most 248 and fits in eight bits.
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    // Both questions go out before either answer is awaited: one round trip.
    const xcb_get_keyboard_mapping_cookie_t mapCookie = xcb_get_keyboard_mapping(c, minKey, count);
    const xcb_get_modifier_mapping_cookie_t modCookie = xcb_get_modifier_mapping(c);
    xcb_keycode_t keycode = 0;
    xcb_keycode_t numLockKeycode = 0;
    if (auto* map = xcb_get_keyboard_mapping_reply(c, mapCookie, nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        // The table has one row of "per" keysyms for each keycode. With minKey 8 and per 7,
        // syms[315] is row 45, column 0, which is keycode 53. All columns are searched, so an "x"
        // in a second layout group is found too; the lowest matching keycode wins.
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < per; ++j) {
                const xcb_keysym_t s = syms[i * per + j];
                if (s == kKeysymX && !keycode)
                    keycode = static_cast<xcb_keycode_t>(minKey + i);
                if (s == kKeysymNumLock && !numLockKeycode)
                    numLockKeycode = static_cast<xcb_keycode_t>(minKey + i);
            }
        }
        std::free(map);
    }
    uint16_t numLockMask = 0;
    xcb_get_modifier_mapping_reply_t* mods = xcb_get_modifier_mapping_reply(c, modCookie, nullptr);
    // Without a key for "x" there is nothing to grab; the modifier reply has already been fetched
    // and must still be freed.
    if (!keycode) {
        std::free(mods);
        return false;
    }
    if (mods) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
        const int per = mods->keycodes_per_modifier;
        // Row m of the eight belongs to modifier bit 1 << m: NumLock in row 4 (Mod2) gives 0x10.
        // If NumLock has no keycode the loop is skipped, since unused slots hold 0 and would match
        // it.
        for (int m = 0; m < 8 && numLockKeycode; ++m)
            for (int k = 0; k < per; ++k)
                if (codes[m * per + k] == numLockKeycode)
                    numLockMask = static_cast<uint16_t>(1u << m);
        std::free(mods);
    }

    // Alt+X with and without CapsLock and NumLock.
    std::vector<uint16_t> variants = {XCB_MOD_MASK_1, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK};
    // A grab matches the modifier state exactly, so each lock combination needs its own. With
    // NumLock on 0x10 the four masks are 0x08, 0x0a, 0x18 and 0x1a.
    if (numLockMask) {
        variants.push_back(static_cast<uint16_t>(XCB_MOD_MASK_1 | numLockMask));
        variants.push_back(static_cast<uint16_t>(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | numLockMask));
    }
    const xcb_window_t root = rootOf(c);
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t mods : variants)
        cookies.push_back(xcb_grab_key_checked(c, 1, root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    std::vector<uint16_t> granted;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* err = xcb_request_check(c, cookies[i])) {
            ok = false;  // BadAccess: another client holds the key
            std::free(err);
        } else {
            granted.push_back(variants[i]);
        }
    }
    // All or nothing: were some variants kept, the key would work or not depending on the lock
    // keys. The granted ones are given back.
    if (!ok) {
        for (uint16_t mods : granted)
            xcb_ungrab_key(c, keycode, root, mods);
        xcb_flush(c);
        return false;
    }
    // Stored only after every grab has succeeded; a nonzero hotKeycode is what tells
    // dispatchNativeMessage() and releaseKeyGrab() that a grab is held.
    d->hotKeycode = keycode;
    d->grabbedModifiers = variants;
    d->onHotKey = std::move(onPressed);
    // Installed once and left in place: with hotKeycode at 0 the filter lets every event through.
    if (!d->filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(d.get());
        d->filterInstalled = true;
    }
    return true;
}

void X11Platform::setHotKeyLimitHandler(std::function<void(const std::string&)> onLimited)
{
    d->onHotKeyLimited = std::move(onLimited);
    // The limit may have been found before a handler was set, so it is told at once.
    if (d->onHotKeyLimited && !d->hotKeyLimit.empty())
        d->onHotKeyLimited(d->hotKeyLimit);
}

void X11Platform::unregisterHotKey()
{
    releaseKeyGrab();
    d->onHotKey = nullptr;
}

void X11Platform::releaseKeyGrab()
{
    xcb_connection_t* c = connection();
    if (c && d->hotKeycode) {
        const xcb_window_t root = rootOf(c);
        // Each variant was grabbed separately and is released with the same keycode and mask.
        for (uint16_t mods : d->grabbedModifiers)
            xcb_ungrab_key(c, d->hotKeycode, root, mods);
        // xcb only queues requests; without the flush the key could stay grabbed until something
        // else is sent.
        xcb_flush(c);
    }
    d->hotKeycode = 0;
    d->grabbedModifiers.clear();
}

bool X11Platform::dispatchNativeMessage(void* message)
{
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if (!ev || !d->hotKeycode)
        return false;
    // The top bit marks events sent by another client with SendEvent; it is masked off to leave
    // the plain type.
    const uint8_t type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    // Only Alt is tested, so the CapsLock and NumLock variants pass as well.
    if (key->detail != d->hotKeycode || !(key->state & XCB_MOD_MASK_1))
        return false;
    const xcb_connection_t* c = connection();
    if (c && key->event != rootOf(const_cast<xcb_connection_t*>(c)))
        return false;  // a key of our own window, not the grab
    // Only the press calls back; the release is used up too, so Qt sees neither half of the
    // grabbed key.
    if (type == XCB_KEY_PRESS && d->onHotKey) {
        auto callback = d->onHotKey;  // it may re-register
        callback();
    }
    return true;
}

}  // namespace tavik
