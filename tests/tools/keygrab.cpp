// Holds Alt+X on the root window, as another application would, so the
// end-to-end tests can see how the bar starts when its hot key is taken.
//   tavik-keygrab
// Grabs the key with the Lock and NumLock variants, prints "grabbed" once
// the server has accepted all four grabs, and then waits until it is killed
// or its display goes away. Exits 1 (printing "failed") if a grab is refused.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr xcb_keysym_t kKeysymX = 0x78;        // "x"
constexpr xcb_keysym_t kKeysymNumLock = 0xff7f;

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> own(T* p)
{
    return Reply<T>(p, &std::free);
}

}  // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tavik-keygrab: cannot open the display\n");
        return 2;
    }
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;

    const uint8_t minKey = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    xcb_keycode_t keyX = 0;
    xcb_keycode_t keyNumLock = 0;
    auto map = own(xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, minKey, count), nullptr));
    if (map) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        const int per = map->keysyms_per_keycode;
        for (int k = 0; k < count; ++k)
            for (int j = 0; j < per; ++j) {
                const xcb_keysym_t s = syms[k * per + j];
                if (s == kKeysymX && !keyX)
                    keyX = static_cast<xcb_keycode_t>(minKey + k);
                if (s == kKeysymNumLock && !keyNumLock)
                    keyNumLock = static_cast<xcb_keycode_t>(minKey + k);
            }
    }
    if (!keyX) {
        std::fprintf(stderr, "tavik-keygrab: no keycode for x\n");
        return 2;
    }
    uint16_t numLockMask = 0;
    if (auto mods = own(xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr))) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods.get());
        const int per = mods->keycodes_per_modifier;
        for (int m = 0; m < 8; ++m)
            for (int j = 0; j < per; ++j)
                if (keyNumLock && codes[m * per + j] == keyNumLock)
                    numLockMask = static_cast<uint16_t>(1u << m);
    }

    const uint16_t variants[] = {
        XCB_MOD_MASK_1,
        XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK,
        static_cast<uint16_t>(XCB_MOD_MASK_1 | numLockMask),
        static_cast<uint16_t>(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | numLockMask),
    };
    for (uint16_t mods : variants) {
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(c, 1, root, mods, keyX, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (auto err = own(xcb_request_check(c, cookie))) {
            std::printf("failed %d\n", err->error_code);
            std::fflush(stdout);
            return 1;
        }
    }
    std::printf("grabbed\n");
    std::fflush(stdout);

    // Swallow the key presses until the display closes.
    while (xcb_generic_event_t* e = xcb_wait_for_event(c))
        std::free(e);
    xcb_disconnect(c);
    return 0;
}
