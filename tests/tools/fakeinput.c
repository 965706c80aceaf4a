/* Real keys and pointer moves for a test under KWin on Wayland, through
 * KWin's own fake-input protocol (org_kde_kwin_fake_input), which sends
 * them as if they came from a keyboard and a mouse: to whichever window
 * has the keyboard, native Wayland ones included. KWin offers the protocol
 * only to a program whose desktop entry asks for it
 * (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input).
 *   tavik-fakeinput ACTION...
 * ACTION: key:CODE:1|0 (a Linux key code pressed or released),
 * move:X:Y (the pointer to a place of the screen), button:CODE:1|0. */
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version)
{
    (void)data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0)
        fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, version < 4 ? version : 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name)
{
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

int main(int argc, char** argv)
{
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!fake) {
        fprintf(stderr, "the compositor offers no fake input to this program\n");
        return 1;
    }
    org_kde_kwin_fake_input_authenticate(fake, "tavik-fakeinput", "end-to-end tests");
    for (int i = 1; i < argc; ++i) {
        unsigned a = 0, b = 0;
        double x = 0, y = 0;
        if (sscanf(argv[i], "key:%u:%u", &a, &b) == 2) {
            org_kde_kwin_fake_input_keyboard_key(fake, a, b);
        } else if (sscanf(argv[i], "button:%u:%u", &a, &b) == 2) {
            org_kde_kwin_fake_input_button(fake, a, b);
        } else if (sscanf(argv[i], "move:%lf:%lf", &x, &y) == 2) {
            org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(x), wl_fixed_from_double(y));
        } else {
            fprintf(stderr, "unknown action %s\n", argv[i]);
            return 2;
        }
        wl_display_roundtrip(display);
    }
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
