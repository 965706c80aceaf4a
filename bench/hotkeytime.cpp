// Alt+X to an active window, for the whole-process benchmark.
//   tavik-bench-hotkey WINDOW [TIMES]
// Makes a window of its own active, then presses Alt+X through XTEST (no
// process start in the measured span) and waits until the window manager
// names WINDOW in _NET_ACTIVE_WINDOW. Prints one line per press,
//   press <milliseconds>
// or "press timeout" after two seconds, and exits 0; 2 when it cannot work
// (no XTEST, no window manager that says which window is active).
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Measures over a single X connection, which the helpers reach through these globals; main sets c,
// root and activeAtom before anything that reads them. After finding the keycodes it maps its own
// window and selects property events on the root. Each round then runs two waits through
// waitActive: one after requestActive, to take the focus to the own window, and one after the fake
// keys, to time the target. Events only tell waitActive to look again; the answer comes from the
// property, read by activeWindow.
xcb_connection_t* c = nullptr;
xcb_window_t root = 0;
xcb_atom_t activeAtom = 0;

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Costs a round trip. The 0 passed for only-if-exists makes the server create a missing atom, so
// XCB_ATOM_NONE is left only when the request fails.
xcb_atom_t internAtom(const char* name)
{
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name),
                                        nullptr)) {
        atom = r->atom;
        std::free(r);
    }
    return atom;
}

xcb_window_t activeWindow()
{
    xcb_window_t w = XCB_NONE;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1),
                                         nullptr)) {
        // An absent property comes back with format 0, and one of another type with no value, so
        // both are checked before four bytes are read.
        if (r->format == 32 && xcb_get_property_value_length(r) >= 4)
            w = *static_cast<xcb_window_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    return w;
}

// Waits for PropertyNotify of _NET_ACTIVE_WINDOW until it names the window;
// the time it was seen, or 0 after the timeout.
long long waitActive(xcb_window_t wanted, long long timeoutNs)
{
    const long long deadline = nowNs() + timeoutNs;
    // If the window is already active no further change need arrive, and waiting for one would run
    // to the deadline.
    if (activeWindow() == wanted)
        return nowNs();
    while (nowNs() < deadline) {
        xcb_generic_event_t* e = xcb_poll_for_event(c);
        if (!e) {
            // The poll gives null both for an empty queue and for a broken connection; the second
            // ends the wait with 0, as a timeout does.
            if (xcb_connection_has_error(c))
                return 0;
            timespec pause {0, 50000};  // 50 us
            nanosleep(&pause, nullptr);
            continue;
        }
        // The mask drops the bit that marks events sent by another client. The result is kept
        // because the event is freed before it is used.
        const bool property = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                              reinterpret_cast<xcb_property_notify_event_t*>(e)->atom == activeAtom;
        std::free(e);
        if (property) {
            // Taken before activeWindow, so that its round trip is not counted. A change to some
            // other window leaves the loop waiting.
            const long long seen = nowNs();
            if (activeWindow() == wanted)
                return seen;
        }
    }
    return 0;
}

// Searches a flat table of keysyms_per_keycode entries for each keycode: with 7 per keycode and a
// lowest keycode of 8, a match at index 317 is k = 45, j = 2, so keycode 53. The first match in
// any column wins; 0 means none, as X keycodes start at 8.
xcb_keycode_t keycodeOf(xcb_keysym_t sym)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_keycode_t found = 0;
    if (auto* map = xcb_get_keyboard_mapping_reply(
            c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(count)), nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count && !found; ++k)
            for (int j = 0; j < map->keysyms_per_keycode && !found; ++j)
                if (syms[k * map->keysyms_per_keycode + j] == sym)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
        std::free(map);
    }
    return found;
}

// Only sends the request; the window manager may ignore it, so the caller must confirm with
// waitActive.
void requestActive(xcb_window_t w)
{
    xcb_client_message_event_t msg {};
    msg.response_type = XCB_CLIENT_MESSAGE;
    msg.format = 32;
    msg.window = w;
    msg.type = activeAtom;
    msg.data.data32[0] = 2;  // from a pager
    msg.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&msg));
    xcb_flush(c);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavik-bench-hotkey WINDOW [TIMES]\n");
        return 2;
    }
    // Base 0 takes the id in hexadecimal or decimal: 0x1a and 26 are the same window.
    const auto target = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const int times = argc > 2 ? std::atoi(argv[2]) : 20;
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    root = it.data->root;
    activeAtom = internAtom("_NET_ACTIVE_WINDOW");
    const xcb_keycode_t alt = keycodeOf(0xffe9);  // Alt_L
    const xcb_keycode_t x = keycodeOf(0x78);
    if (!alt || !x) {
        std::fprintf(stderr, "tavik-bench-hotkey: no keycode for Alt_L or x\n");
        return 2;
    }

    // The window that is active before each press.
    const xcb_window_t own = xcb_generate_id(c);
    const uint32_t values[] = {it.data->white_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, own, root, 700, 500, 200, 150, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      it.data->root_visual, XCB_CW_BACK_PIXEL, values);
    const char title[] = "tavik-bench-hotkey";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof title - 1, title);
    xcb_map_window(c, own);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // Without this selection no PropertyNotify reaches this connection, and waitActive would see
    // only what its first check finds.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    for (int i = 0; i < times; ++i) {
        bool ownActive = false;
        // Up to 20 requests, each given 100 ms, so about 2 s before giving up; a request sent
        // before the new window is managed can go unanswered.
        for (int attempt = 0; attempt < 20 && !ownActive; ++attempt) {
            requestActive(own);
            ownActive = waitActive(own, 100000000LL) != 0;
        }
        if (!ownActive) {
            std::fprintf(stderr, "tavik-bench-hotkey: the window manager does not activate a window\n");
            return 2;
        }
        // Whatever the target does when it loses the focus has settled.
        timespec settle {0, 200000000};
        nanosleep(&settle, nullptr);
        // Empties the queue, so the timed wait does not spend round trips on old property changes.
        while (xcb_generic_event_t* e = xcb_poll_for_event(c))
            std::free(e);
        const long long t0 = nowNs();
        // Alt goes down before x and comes up after it, so x arrives with Alt held and no key
        // stays pressed for the next round.
        xcb_test_fake_input(c, XCB_KEY_PRESS, alt, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_PRESS, x, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, x, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(c, XCB_KEY_RELEASE, alt, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(c);
        const long long t1 = waitActive(target, 2000000000LL);
        if (t1)
            std::printf("press %.3f\n", (t1 - t0) / 1e6);
        else
            std::printf("press timeout\n");
        // Hands over each line at once even when the output is a pipe, which stdio would otherwise
        // buffer in full.
        std::fflush(stdout);
    }
    xcb_disconnect(c);
    return 0;
}
