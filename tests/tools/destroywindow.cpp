// Destroys a window of another client, as a misbehaving program or a
// window manager's "destroy" can: the owner is not asked and keeps running.
//   tavik-destroywindow WINDOW-ID
// The id may be decimal or 0x-hexadecimal. Exits 0 once the server has
// handled the request, 1 when it refused it (no such window).
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavik-destroywindow WINDOW-ID\n");
        return 2;
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (!end || *end || id == 0) {
        std::fprintf(stderr, "tavik-destroywindow: not a window id: %s\n", argv[1]);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "tavik-destroywindow: cannot open the display\n");
        return 2;
    }
    xcb_generic_error_t* error = xcb_request_check(c, xcb_destroy_window_checked(c, static_cast<xcb_window_t>(id)));
    const int status = error ? 1 : 0;
    if (error)
        std::fprintf(stderr, "tavik-destroywindow: the server refused (error %d)\n", error->error_code);
    std::free(error);
    xcb_disconnect(c);
    return status;
}
