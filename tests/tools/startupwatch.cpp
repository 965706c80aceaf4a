// Listens to the freedesktop startup notification messages on the screen,
// as a task bar does to show and end a launch's busy cursor.
//   tavik-startupwatch
// Prints "watching" once it listens, then every complete message
// ("new: ID=... NAME=...", "remove: ID=...") on a line of its own, until it
// is killed or its display goes away. Messages come as client messages of
// type _NET_STARTUP_INFO_BEGIN and then _NET_STARTUP_INFO, 20 bytes each,
// sent to the root window; a zero byte ends a message.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

}  // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tavik-startupwatch: cannot open the display\n");
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");

    // The messages are sent with the property change mask.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_void_cookie_t cookie = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
        std::fprintf(stderr, "tavik-startupwatch: cannot listen on the root window\n");
        std::free(error);
        return 2;
    }
    std::printf("watching\n");
    std::fflush(stdout);

    // A message in parts, per sending window.
    std::map<xcb_window_t, std::string> partial;
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<const xcb_client_message_event_t*>(e);
            if (m->format == 8 && (m->type == begin || m->type == more)) {
                std::string& text = partial[m->window];
                if (m->type == begin)
                    text.clear();
                const char* bytes = reinterpret_cast<const char*>(m->data.data8);
                const std::size_t n = strnlen(bytes, 20);
                text.append(bytes, n);
                if (n < 20) {
                    std::printf("%s\n", text.c_str());
                    std::fflush(stdout);
                    partial.erase(m->window);
                }
            }
        }
        std::free(e);
    }
    xcb_disconnect(c);
    return 0;
}
