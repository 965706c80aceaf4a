// GLib's gio (desktop entries started by GDesktopAppInfo, GNOME's settings
// in GSettings), loaded at its first use rather than linked: linked, gio
// and what it brings (gobject, gmodule, libmount, libblkid, libselinux,
// libffi) cost every start about 3 ms and 1 MB, for a desktop-entry launch
// or GNOME's shortcut that most sessions never use. The program links
// GLib's core only, which Qt loads anyway.
//
// The few functions used are looked up by their GLib names, with the
// types gio's own headers declare, so a call through the table is checked
// by the compiler as a direct one would be. The back end links no gio: a
// direct call fails to link.
#pragma once

// gio's headers come first: a member of theirs is called "signals", which
// Qt's headers define as a word of their own.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include <QString>

#include <memory>

namespace tavik::x11::gio {

// The library (libgio-2.0.so.0), by the name every version of GLib 2
// gives it.
inline constexpr char kLibrary[] = "gio-2.0";
inline constexpr int kLibraryVersion = 0;

// The functions called, by their GLib names without "g_" (gobject's come
// through gio, which links it).
#define TAVIK_GIO_FUNCTIONS(X)                  \
    X(object_unref)                             \
    X(io_error_quark)                           \
    X(app_launch_context_new)                   \
    X(app_launch_context_setenv)                \
    X(app_launch_context_unsetenv)              \
    X(desktop_app_info_new_from_filename)       \
    X(desktop_app_info_new_from_keyfile)        \
    X(desktop_app_info_get_boolean)             \
    X(desktop_app_info_get_string)              \
    X(desktop_app_info_launch_uris_as_manager)  \
    X(settings_schema_source_get_default)       \
    X(settings_schema_source_new_from_directory) \
    X(settings_schema_source_ref)               \
    X(settings_schema_source_unref)             \
    X(settings_schema_source_lookup)            \
    X(settings_schema_has_key)                  \
    X(settings_schema_unref)                    \
    X(keyfile_settings_backend_new)             \
    X(settings_new_full)                        \
    X(settings_get_strv)                        \
    X(settings_set_strv)                        \
    X(settings_get_string)                      \
    X(settings_set_string)                      \
    X(settings_reset)                           \
    X(settings_sync)

struct Api {
#define TAVIK_GIO_MEMBER(name) decltype(&::g_##name) name = nullptr;
    TAVIK_GIO_FUNCTIONS(TAVIK_GIO_MEMBER)
#undef TAVIK_GIO_MEMBER
};

// gio, loaded at the first call and kept for the process; null with a
// reason in Russian when it cannot be had.
const Api* api(QString* why);

// The table from lib<name>.so.<version>, loaded anew (and kept loaded):
// for the tests of a library that is missing or another one.
std::unique_ptr<Api> load(const QString& name, int version, QString* why);

// An owner for a GObject, so that every way out lets go of it.
struct ObjectUnref {
    const Api* gio = nullptr;
    void operator()(gpointer o) const
    {
        if (o)
            gio->object_unref(o);
    }
};
template <typename T>
using Object = std::unique_ptr<T, ObjectUnref>;

}  // namespace tavik::x11::gio
