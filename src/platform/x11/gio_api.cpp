/*
 * Fills a table of function pointers from the gio library at run time, so that callers reach gio
 * through the table. One table serves the whole process: it is made under a lock at the first
 * successful request and read without the lock afterwards. A table is handed out only when every
 * listed function was found.
 */
#include "platform/x11/gio_api.h"

#include "core/logging.h"

#include <QLibrary>
#include <QMutex>

#include <atomic>

namespace tavik::x11::gio {

std::unique_ptr<Api> load(const QString& name, int version, QString* why)
{
    const QString library = QStringLiteral("lib%1.so.%2").arg(name).arg(version);
    // Never unloaded: GLib keeps threads and types of its own once used.
    QLibrary lib(name, version);
    if (!lib.load()) {
        qCWarning(lcPlatform).noquote() << "GLib's gio is not there:" << lib.errorString();
        if (why)
            *why = QStringLiteral("нет библиотеки GLib %1, которой запускаются ярлыки приложений и читаются "
                                  "настройки GNOME")
                       .arg(library);
        return nullptr;
    }
    auto table = std::make_unique<Api>();
    // Keeps the first name not found; the lookups after it still run, but the reason names just
    // this one.
    const char* missing = nullptr;
#define TAVIK_GIO_RESOLVE(name)                                                    \
    table->name = reinterpret_cast<decltype(table->name)>(lib.resolve("g_" #name)); \
    if (!table->name && !missing)                                                  \
        missing = "g_" #name;
    // One lookup per listed function: object_unref is resolved as "g_object_unref" and cast to the
    // type of its own member.
    TAVIK_GIO_FUNCTIONS(TAVIK_GIO_RESOLVE)
#undef TAVIK_GIO_RESOLVE
    if (missing) {
        qCWarning(lcPlatform).noquote() << library << "has no" << missing;
        if (why)
            *why = QStringLiteral("в библиотеке GLib %1 нет функции %2: она старее, чем нужно программе")
                       .arg(library, QLatin1String(missing));
        return nullptr;
    }
    qCInfo(lcPlatform).noquote() << "loaded" << library;
    return table;
}

const Api* api(QString* why)
{
    // Once loaded, asked without a lock; a library that was missing is
    // looked for again at the next use (it may have been installed since).
    static std::atomic<const Api*> loaded{nullptr};
    if (const Api* table = loaded.load(std::memory_order_acquire))
        return table;
    static QMutex lock;
    const QMutexLocker locker(&lock);
    // Checked again under the lock, as another thread may have stored the table while this one
    // waited.
    if (!loaded.load(std::memory_order_relaxed)) {
        // The table is released from its owner and never freed, so pointers handed out stay valid.
        // The release store pairs with the acquire load above: a thread that sees the pointer also
        // sees the filled table.
        if (std::unique_ptr<Api> table = load(QString::fromLatin1(kLibrary), kLibraryVersion, why))
            loaded.store(table.release(), std::memory_order_release);
    }
    return loaded.load(std::memory_order_relaxed);
}

}  // namespace tavik::x11::gio
