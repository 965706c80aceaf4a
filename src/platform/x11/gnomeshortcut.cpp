// GLib's headers first: Qt's "signals" keyword would break them.
#include "platform/x11/gio_api.h"

#include "platform/x11/gnomeshortcut.h"

#include "core/logging.h"

#include <QFile>

#include <memory>
#include <vector>

namespace tavik::x11 {

namespace {

using gio::Object;

// unique_ptr skips its deleter for a null pointer, so gio may be null here as long as nothing is
// held.
struct SchemaUnref {
    const gio::Api* gio = nullptr;
    void operator()(GSettingsSchema* s) const { gio->settings_schema_unref(s); }
};
struct SourceUnref {
    const gio::Api* gio = nullptr;
    void operator()(GSettingsSchemaSource* s) const { gio->settings_schema_source_unref(s); }
};
using Schema = std::unique_ptr<GSettingsSchema, SchemaUnref>;

// gio, the schemas and the back end of one use.
struct Opened {
    // Has to stay the first member: the initialisers below copy it into their deleters. Members
    // are destroyed in reverse order, so the source goes last, after the schemas looked up in it.
    const gio::Api* gio = nullptr;
    std::unique_ptr<GSettingsSchemaSource, SourceUnref> source{nullptr, {gio}};
    Schema list{nullptr, {gio}};
    Schema entry{nullptr, {gio}};
    Object<GSettingsBackend> backend{nullptr, {gio}};

    explicit Opened(const gio::Api* api) : gio(api) {}
    // The back end is not asked for: a null one makes GSettings use its default.
    bool usable() const { return gio && list && entry; }

    // A null path means the schema's own fixed path. The entry schema has none, so it needs a path
    // each time.
    Object<GSettings> settings(GSettingsSchema* schema, const char* path) const
    {
        return {gio->settings_new_full(schema, backend.get(), path), {gio}};
    }
};

// Stops at the first step that fails and returns what it has, so callers check usable() before
// settings(). Only a failure to load gio writes to why.
Opened open(const GnomeShortcut::Store& store, QString* why)
{
    Opened o(gio::api(why));
    const gio::Api* gio = o.gio;
    if (!gio)
        return o;
    GSettingsSchemaSource* base = gio->settings_schema_source_get_default();
    if (!store.schemaFolder.isEmpty()) {
        o.source.reset(gio->settings_schema_source_new_from_directory(
            QFile::encodeName(store.schemaFolder).constData(), nullptr, FALSE, nullptr));
    } else if (base) {
        // The default source is borrowed; the extra reference is the one SourceUnref gives back.
        o.source.reset(gio->settings_schema_source_ref(base));
    }
    if (!o.source)
        return o;
    // Looked up first: GSettings ends the program for a schema it lacks.
    o.list.reset(gio->settings_schema_source_lookup(o.source.get(), GnomeShortcut::kSchema, TRUE));
    o.entry.reset(gio->settings_schema_source_lookup(o.source.get(), GnomeShortcut::kEntrySchema, TRUE));
    // A missing key would end the program just as a missing schema does, so a schema without its
    // keys is dropped and usable() turns false.
    if (o.list && !gio->settings_schema_has_key(o.list.get(), GnomeShortcut::kListKey))
        o.list.reset();
    if (o.entry && !(gio->settings_schema_has_key(o.entry.get(), "name") &&
                     gio->settings_schema_has_key(o.entry.get(), "command") &&
                     gio->settings_schema_has_key(o.entry.get(), "binding")))
        o.entry.reset();
    if (!store.keyFile.isEmpty())
        o.backend.reset(
            gio->keyfile_settings_backend_new(QFile::encodeName(store.keyFile).constData(), "/", nullptr));
    return o;
}

QStringList readList(const gio::Api& gio, GSettings* settings)
{
    QStringList list;
    gchar** paths = gio.settings_get_strv(settings, GnomeShortcut::kListKey);
    for (gchar** p = paths; p && *p; ++p)
        list << QString::fromUtf8(*p);
    // The array and its strings belong to the caller; g_strfreev accepts null as well.
    g_strfreev(paths);
    return list;
}

bool writeList(const gio::Api& gio, GSettings* settings, const QStringList& list)
{
    // Owns the UTF-8 that the pointers in paths refer to, so it must live until the call below
    // returns.
    QList<QByteArray> bytes;
    for (const QString& s : list)
        bytes << s.toUtf8();
    std::vector<const gchar*> paths;
    for (const QByteArray& b : bytes)
        paths.push_back(b.constData());
    // The array ends with a null pointer; for an empty list that is all it holds.
    paths.push_back(nullptr);
    return gio.settings_set_strv(settings, GnomeShortcut::kListKey, paths.data());
}

QString readString(const gio::Api& gio, GSettings* settings, const char* key)
{
    gchar* value = gio.settings_get_string(settings, key);
    const QString s = QString::fromUtf8(value ? value : "");
    g_free(value);
    return s;
}

// "<Alt>x", "<Alt>X", "<alt>x", "<Mod1>x" are one key.
bool isAltX(const QString& binding)
{
    // Lowered before the replacement, so "<Mod1>X" becomes "<mod1>x" and then "<alt>x". A binding
    // with a further modifier, such as "<Shift><Alt>x", does not match.
    QString b = binding.trimmed().toLower();
    b.replace(QStringLiteral("<mod1>"), QStringLiteral("<alt>"));
    return b == QLatin1String("<alt>x");
}

const QString kUnsupported = QStringLiteral("в этой системе нет настроек сочетаний клавиш GNOME");

}  // namespace

GnomeShortcut::GnomeShortcut(Store store) : m_store(std::move(store)) {}

QString GnomeShortcut::showCommand(const QString& program)
{
    // The shell quoting keeps a path with blanks as one word: /opt/my app/bar gives '/opt/my
    // app/bar' --show.
    gchar* quoted = g_shell_quote(QFile::encodeName(program).constData());
    const QString command = QFile::decodeName(quoted) + QStringLiteral(" --show");
    g_free(quoted);
    return command;
}

GnomeShortcut::State GnomeShortcut::state() const
{
    QString why;
    const Opened o = open(m_store, &why);
    if (!o.gio)
        qCWarning(lcPlatform).noquote() << "GNOME's keyboard shortcuts are not read:" << why;
    if (!o.usable())
        return State::Unsupported;
    const gio::Api& gio = *o.gio;
    const Object<GSettings> list = o.settings(o.list.get(), nullptr);
    State state = State::Absent;
    // Finding our path ends the search at once, while a taken Alt+X is only noted: ours may come
    // later in the list, and Present wins over Taken.
    for (const QString& path : readList(gio, list.get())) {
        if (path == QLatin1String(kPath))
            return State::Present;
        if (!path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/')))
            continue;  // GSettings would end the program for such a path
        const Object<GSettings> entry = o.settings(o.entry.get(), path.toUtf8().constData());
        if (isAltX(readString(gio, entry.get(), "binding")))
            state = State::Taken;
    }
    return state;
}

bool GnomeShortcut::add(const QString& name, const QString& command, QString* why) const
{
    const Opened o = open(m_store, why);
    if (!o.usable()) {
        // Without gio, open() has already written the reason, which must not be replaced by this
        // one.
        if (why && o.gio)
            *why = kUnsupported;
        return false;
    }
    const gio::Api& gio = *o.gio;
    const Object<GSettings> entry = o.settings(o.entry.get(), kPath);
    const Object<GSettings> list = o.settings(o.list.get(), nullptr);
    // The entry first, then its place in the list: the settings daemon
    // never sees half of it.
    bool ok = gio.settings_set_string(entry.get(), "name", name.toUtf8().constData()) &&
              gio.settings_set_string(entry.get(), "command", command.toUtf8().constData()) &&
              gio.settings_set_string(entry.get(), "binding", kBinding);
    QStringList paths = readList(gio, list.get());
    // Adding again rewrites the entry's three keys but does not list the path twice. The user's
    // paths keep their order, with ours put last.
    if (ok && !paths.contains(QLatin1String(kPath))) {
        paths << QString::fromLatin1(kPath);
        ok = writeList(gio, list.get(), paths);
    }
    // GSettings may still have writes under way; this waits for them, so a program that exits
    // right afterwards does not lose them.
    gio.settings_sync();
    if (!ok && why)
        *why = QStringLiteral("настройки GNOME не приняли сочетание клавиш");
    return ok;
}

bool GnomeShortcut::remove(QString* why) const
{
    const Opened o = open(m_store, why);
    if (!o.usable()) {
        if (why && o.gio)
            *why = kUnsupported;
        return false;
    }
    const gio::Api& gio = *o.gio;
    const Object<GSettings> list = o.settings(o.list.get(), nullptr);
    QStringList paths = readList(gio, list.get());
    bool ok = true;
    // With our path not in the list nothing is written and the result stays true; the entry's keys
    // are reset all the same.
    if (paths.removeAll(QString::fromLatin1(kPath)) > 0)
        ok = writeList(gio, list.get(), paths);
    // Reset after the list was changed, the reverse of add(), so that the list does not point to
    // an emptied entry. A reset returns no result, so ok tells only of the list.
    const Object<GSettings> entry = o.settings(o.entry.get(), kPath);
    for (const char* key : {"name", "command", "binding"})
        gio.settings_reset(entry.get(), key);
    gio.settings_sync();
    if (!ok && why)
        *why = QStringLiteral("настройки GNOME не приняли изменение");
    return ok;
}

}  // namespace tavik::x11
