// Reports top-level windows as they are mapped, for the start-up benchmark.
//   tavik-mapwatch
// Prints "ready" once it listens on the root window, then one line per
// MapNotify of a child of the root:
//   map <CLOCK_MONOTONIC ns at receipt> <_NET_WM_PID or 0> <window id>
// The pid is looked up on the window and, under a window manager's frame,
// on the windows inside it.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_atom_t atom = XCB_ATOM_NONE;
    auto* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (r) {
        atom = r->atom;
        std::free(r);
    }
    return atom;
}

uint32_t pidOf(xcb_connection_t* c, xcb_atom_t pidAtom, xcb_window_t w, int depth)
{
    uint32_t pid = 0;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr)) {
        if (r->format == 32 && xcb_get_property_value_length(r) >= 4)
            pid = *static_cast<uint32_t*>(xcb_get_property_value(r));
        std::free(r);
    }
    if (pid || depth == 0)
        return pid;
    if (auto* t = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)) {
        const xcb_window_t* kids = xcb_query_tree_children(t);
        for (int i = 0; i < xcb_query_tree_children_length(t) && !pid; ++i)
            pid = pidOf(c, pidAtom, kids[i], depth - 1);
        std::free(t);
    }
    return pid;
}

long long nowNs()
{
    timespec ts {};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

}  // namespace

int main()
{
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c))
        return 2;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const xcb_atom_t pidAtom = internAtom(c, "_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // A round trip, so the selection is in force before "ready".
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);
    while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
        const long long t = nowNs();
        if ((e->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            auto* m = reinterpret_cast<xcb_map_notify_event_t*>(e);
            if (m->event == root && !m->override_redirect) {
                std::printf("map %lld %u 0x%x\n", t, pidOf(c, pidAtom, m->window, 2), m->window);
                std::fflush(stdout);
            }
        }
        std::free(e);
    }
    return 0;
}
