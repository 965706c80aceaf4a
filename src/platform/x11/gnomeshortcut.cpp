// GLib's headers first: Qt's "signals" keyword would break them.
#include <gio/gio.h>
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gsettingsbackend.h>

#include "platform/x11/gnomeshortcut.h"

#include <QFile>

#include <memory>

namespace tavik::x11 {

namespace {

template <typename T>
struct GUnref {
    void operator()(T* p) const
    {
        if (p)
            g_object_unref(p);
    }
};
template <typename T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

struct SchemaUnref {
    void operator()(GSettingsSchema* s) const { g_settings_schema_unref(s); }
};
struct SourceUnref {
    void operator()(GSettingsSchemaSource* s) const { g_settings_schema_source_unref(s); }
};

// The schemas and the back end of one use.
struct Opened {
    std::unique_ptr<GSettingsSchemaSource, SourceUnref> source;
    std::unique_ptr<GSettingsSchema, SchemaUnref> list;
    std::unique_ptr<GSettingsSchema, SchemaUnref> entry;
    GPtr<GSettingsBackend> backend;

    bool usable() const { return list && entry; }

    GSettings* settings(GSettingsSchema* schema, const char* path) const
    {
        return g_settings_new_full(schema, backend.get(), path);
    }
};

Opened open(const GnomeShortcut::Store& store)
{
    Opened o;
    GSettingsSchemaSource* base = g_settings_schema_source_get_default();
    if (!store.schemaFolder.isEmpty()) {
        o.source.reset(g_settings_schema_source_new_from_directory(QFile::encodeName(store.schemaFolder).constData(),
                                                                   nullptr, FALSE, nullptr));
    } else if (base) {
        o.source.reset(g_settings_schema_source_ref(base));
    }
    if (!o.source)
        return o;
    // Looked up first: GSettings ends the program for a schema it lacks.
    o.list.reset(g_settings_schema_source_lookup(o.source.get(), GnomeShortcut::kSchema, TRUE));
    o.entry.reset(g_settings_schema_source_lookup(o.source.get(), GnomeShortcut::kEntrySchema, TRUE));
    if (o.list && !g_settings_schema_has_key(o.list.get(), GnomeShortcut::kListKey))
        o.list.reset();
    if (o.entry && !(g_settings_schema_has_key(o.entry.get(), "name") &&
                     g_settings_schema_has_key(o.entry.get(), "command") &&
                     g_settings_schema_has_key(o.entry.get(), "binding")))
        o.entry.reset();
    if (!store.keyFile.isEmpty())
        o.backend.reset(g_keyfile_settings_backend_new(QFile::encodeName(store.keyFile).constData(), "/", nullptr));
    return o;
}

QStringList readList(GSettings* settings)
{
    QStringList list;
    gchar** paths = g_settings_get_strv(settings, GnomeShortcut::kListKey);
    for (gchar** p = paths; p && *p; ++p)
        list << QString::fromUtf8(*p);
    g_strfreev(paths);
    return list;
}

bool writeList(GSettings* settings, const QStringList& list)
{
    QList<QByteArray> bytes;
    for (const QString& s : list)
        bytes << s.toUtf8();
    std::vector<const gchar*> paths;
    for (const QByteArray& b : bytes)
        paths.push_back(b.constData());
    paths.push_back(nullptr);
    return g_settings_set_strv(settings, GnomeShortcut::kListKey, paths.data());
}

QString readString(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    const QString s = QString::fromUtf8(value ? value : "");
    g_free(value);
    return s;
}

// "<Alt>x", "<Alt>X", "<alt>x", "<Mod1>x" are one key.
bool isAltX(const QString& binding)
{
    QString b = binding.trimmed().toLower();
    b.replace(QStringLiteral("<mod1>"), QStringLiteral("<alt>"));
    return b == QLatin1String("<alt>x");
}

const QString kUnsupported = QStringLiteral("в этой системе нет настроек сочетаний клавиш GNOME");

}  // namespace

GnomeShortcut::GnomeShortcut(Store store) : m_store(std::move(store)) {}

QString GnomeShortcut::showCommand(const QString& program)
{
    gchar* quoted = g_shell_quote(QFile::encodeName(program).constData());
    const QString command = QFile::decodeName(quoted) + QStringLiteral(" --show");
    g_free(quoted);
    return command;
}

GnomeShortcut::State GnomeShortcut::state() const
{
    const Opened o = open(m_store);
    if (!o.usable())
        return State::Unsupported;
    GPtr<GSettings> list(o.settings(o.list.get(), nullptr));
    State state = State::Absent;
    for (const QString& path : readList(list.get())) {
        if (path == QLatin1String(kPath))
            return State::Present;
        if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/')))
            continue;  // GSettings would end the program for such a path
        GPtr<GSettings> entry(o.settings(o.entry.get(), path.toUtf8().constData()));
        if (isAltX(readString(entry.get(), "binding")))
            state = State::Taken;
    }
    return state;
}

bool GnomeShortcut::add(const QString& name, const QString& command, QString* why) const
{
    const Opened o = open(m_store);
    if (!o.usable()) {
        if (why)
            *why = kUnsupported;
        return false;
    }
    GPtr<GSettings> entry(o.settings(o.entry.get(), kPath));
    GPtr<GSettings> list(o.settings(o.list.get(), nullptr));
    // The entry first, then its place in the list: the settings daemon
    // never sees half of it.
    bool ok = g_settings_set_string(entry.get(), "name", name.toUtf8().constData()) &&
              g_settings_set_string(entry.get(), "command", command.toUtf8().constData()) &&
              g_settings_set_string(entry.get(), "binding", kBinding);
    QStringList paths = readList(list.get());
    if (ok && !paths.contains(QLatin1String(kPath))) {
        paths << QString::fromLatin1(kPath);
        ok = writeList(list.get(), paths);
    }
    g_settings_sync();
    if (!ok && why)
        *why = QStringLiteral("настройки GNOME не приняли сочетание клавиш");
    return ok;
}

bool GnomeShortcut::remove(QString* why) const
{
    const Opened o = open(m_store);
    if (!o.usable()) {
        if (why)
            *why = kUnsupported;
        return false;
    }
    GPtr<GSettings> list(o.settings(o.list.get(), nullptr));
    QStringList paths = readList(list.get());
    bool ok = true;
    if (paths.removeAll(QString::fromLatin1(kPath)) > 0)
        ok = writeList(list.get(), paths);
    GPtr<GSettings> entry(o.settings(o.entry.get(), kPath));
    for (const char* key : {"name", "command", "binding"})
        g_settings_reset(entry.get(), key);
    g_settings_sync();
    if (!ok && why)
        *why = QStringLiteral("настройки GNOME не приняли изменение");
    return ok;
}

}  // namespace tavik::x11
