// gio's headers come first: a member of theirs is called "signals", which
// Qt's headers define as a word of their own.
#include "platform/x11/gio_api.h"

#include "platform/x11/x11_launch.h"

#include "platform/x11/desktopentry.h"
#include "platform/x11/x11_process.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <mutex>

namespace tavik::x11 {

namespace {

constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;
// A desktop entry is a few kilobytes; a larger file is no entry, and is
// not read into memory whole.
constexpr qint64 kMaxEntrySize = 1 << 20;

QString fromGlib(const gchar* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Owners for GLib's allocations, so that every way out lets go of them.
struct KeyFileFree {
    void operator()(GKeyFile* k) const { g_key_file_unref(k); }
};
struct StrFree {
    void operator()(gchar* s) const { g_free(s); }
};
struct StrvFree {
    void operator()(gchar** v) const { g_strfreev(v); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;
using GStr = std::unique_ptr<gchar, StrFree>;
using GStrv = std::unique_ptr<gchar*, StrvFree>;
using gio::Object;

KeyFile loadKeyFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxEntrySize)
        return nullptr;
    KeyFile file(g_key_file_new());
    if (!g_key_file_load_from_file(file.get(), QFile::encodeName(path).constData(), G_KEY_FILE_KEEP_TRANSLATIONS,
                                   nullptr)
        || !g_key_file_has_group(file.get(), kGroup))
        return nullptr;
    return file;
}

QString localeString(GKeyFile* file, const char* key)
{
    GStr value(g_key_file_get_locale_string(file, kGroup, key, nullptr, nullptr));
    return fromGlib(value.get());
}

// The Exec line with %k (the entry's own location) written out: an entry
// rebuilt in memory has no file of its own for GLib to put there. Inside
// a quoted argument the path is escaped as the quotes need.
QString withEntryLocation(const QString& exec, const QString& path)
{
    const QString quoted = QString::fromStdString(desktopentry::quoteExecArg(path.toStdString()));
    QString inQuotes;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            inQuotes += QLatin1Char('\\');
        inQuotes += c;
        if (c == QLatin1Char('%'))
            inQuotes += QLatin1Char('%');
    }
    QString out;
    bool quoting = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        const QChar next = i + 1 < exec.size() ? exec[i + 1] : QChar();
        if (c == QLatin1Char('\\') && !next.isNull()) {
            out += c;
            out += next;
            ++i;
        } else if (c == QLatin1Char('%') && next == QLatin1Char('k')) {
            out += quoting ? inQuotes : quoted;
            ++i;
        } else if (c == QLatin1Char('%') && !next.isNull()) {
            out += c;
            out += next;
            ++i;
        } else {
            if (c == QLatin1Char('"'))
                quoting = !quoting;
            out += c;
        }
    }
    return out;
}

// Why GLib could not start an entry, in our own Russian words where the
// error says what happened; GLib's text (in the user's language when GLib
// has it) otherwise. folder: where it was to start.
QString launchFailure(const gio::Api& gio, const GError* error, bool wantsTerminal, bool terminalKnown,
                      const QString& folder)
{
    if (!error)
        return QStringLiteral("GLib не смог его запустить");
    if (error->domain == G_SPAWN_ERROR) {
        switch (error->code) {
        case G_SPAWN_ERROR_CHDIR:
            return QStringLiteral("не удалось перейти в его рабочую папку %1").arg(QDir::toNativeSeparators(folder));
        case G_SPAWN_ERROR_NOENT: return QStringLiteral("программы, которую оно запускает, нет");
        case G_SPAWN_ERROR_ACCES:
        case G_SPAWN_ERROR_PERM: return QStringLiteral("нет права запустить его программу");
        case G_SPAWN_ERROR_NOEXEC:
        case G_SPAWN_ERROR_INVAL:
            return QStringLiteral("его программа не запускается: система не может выполнить этот файл");
        default: break;
        }
    }
    // GLib looks for one of the terminals it knows, and fails this way
    // when there is none.
    if (wantsTerminal && !terminalKnown && error->domain == gio.io_error_quark())
        return QStringLiteral("не найден терминал, в котором его нужно запустить (Terminal=true): "
                              "нет ни $TERMINAL, ни x-terminal-emulator, ни другого известного терминала");
    return fromGlib(error->message);
}

// The entry rebuilt to run inside the given terminal: GLib 2.74 knows a
// fixed list of terminals and neither the user's choice nor Debian's
// x-terminal-emulator.
GDesktopAppInfo* inTerminal(const gio::Api& gio, const QString& path, const QStringList& terminal)
{
    KeyFile file = loadKeyFile(path);
    if (!file)
        return nullptr;
    GStr exec(g_key_file_get_string(file.get(), kGroup, "Exec", nullptr));
    if (!exec)
        return nullptr;
    QString command;
    for (const QString& word : terminal)
        command += QString::fromStdString(desktopentry::quoteExecArg(word.toStdString())) + QLatin1Char(' ');
    command += withEntryLocation(fromGlib(exec.get()), path);
    g_key_file_set_string(file.get(), kGroup, "Exec", command.toUtf8().constData());
    g_key_file_set_boolean(file.get(), kGroup, "Terminal", FALSE);
    return gio.desktop_app_info_new_from_keyfile(file.get());
}

// Runs in the started program's process just before it becomes the
// program, for an entry without a Path of its own; only calls that are
// safe between fork and exec belong here.
void enterFolder(gpointer folder)
{
    if (folder && *static_cast<const char*>(folder))
        [[maybe_unused]] const int rc = ::chdir(static_cast<const char*>(folder));
}

// Waits for one child on the UI thread without blocking it: the kernel's
// process descriptor becomes readable when the child ends; without one
// (an old kernel) the child is asked after now and then.
class ChildWatch : public QObject {
public:
    ChildWatch(pid_t pid, QObject* owner, std::function<void(int)> onExit)
        : QObject(owner), m_pid(pid), m_onExit(std::move(onExit))
    {
#ifdef SYS_pidfd_open
        m_fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#endif
        if (m_fd >= 0) {
            auto* notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
            connect(notifier, &QSocketNotifier::activated, this, &ChildWatch::reap);
        } else {
            auto* timer = new QTimer(this);
            connect(timer, &QTimer::timeout, this, &ChildWatch::reap);
            timer->start(200);
        }
    }
    ~ChildWatch() override
    {
        // Going with the back end before the child has ended: it is
        // reaped if it has ended by now, and not told of.
        if (m_onExit)
            ::waitpid(m_pid, nullptr, WNOHANG);
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    void reap()
    {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == 0)
            return;  // not yet
        int code = -1;
        if (r == m_pid && WIFEXITED(status))
            code = WEXITSTATUS(status);
        else if (r < 0)
            code = 0;  // reaped elsewhere: nothing is known of how it ended
        // Once only, whatever the callback does.
        auto onExit = std::move(m_onExit);
        m_onExit = nullptr;
        deleteLater();
        if (onExit)
            onExit(code);
    }

    pid_t m_pid;
    int m_fd = -1;
    std::function<void(int)> m_onExit;
};

}  // namespace

DesktopEntryFacts readDesktopEntry(const QString& path)
{
    DesktopEntryFacts facts;
    KeyFile file = loadKeyFile(path);
    if (!file)
        return facts;
    facts.valid = true;
    GStr type(g_key_file_get_string(file.get(), kGroup, "Type", nullptr));
    facts.type = fromGlib(type.get());
    facts.name = localeString(file.get(), "Name");
    facts.icon = localeString(file.get(), "Icon");
    GStr url(g_key_file_get_string(file.get(), kGroup, "URL", nullptr));
    facts.url = fromGlib(url.get());
    return facts;
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.changedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.statusNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return stamp;
}

DesktopEntryFacts desktopEntry(const QString& path)
{
    struct Kept {
        FileStamp stamp;
        DesktopEntryFacts facts;
    };
    static std::mutex mutex;
    static QHash<QString, Kept> kept;
    constexpr qsizetype kMostKept = 600;  // twenty groups of thirty
    const std::optional<FileStamp> stamp = fileStamp(path);
    if (!stamp)
        return {};
    {
        std::lock_guard lock(mutex);
        const auto it = kept.constFind(path);
        if (it != kept.cend() && it->stamp == *stamp)
            return it->facts;
    }
    DesktopEntryFacts facts = readDesktopEntry(path);
    // Changed while it was read: kept under the stamp from before, so that
    // the next question reads it again.
    std::lock_guard lock(mutex);
    if (kept.size() >= kMostKept)
        kept.clear();
    kept.insert(path, Kept{*stamp, facts});
    return facts;
}

QStringList preferredTerminal()
{
    const QByteArray users = qgetenv("TERMINAL").trimmed();
    if (!users.isEmpty()) {
        gchar** words = nullptr;
        if (g_shell_parse_argv(users.constData(), nullptr, &words, nullptr)) {
            GStrv owned(words);
            if (GStr found{g_find_program_in_path(words[0])}) {
                QStringList command{QFile::decodeName(found.get())};
                for (int i = 1; words[i]; ++i)
                    command << QString::fromLocal8Bit(words[i]);
                if (command.size() == 1)
                    command << QStringLiteral("-e");
                return command;
            }
        }
    }
    if (GStr found{g_find_program_in_path("x-terminal-emulator")})
        return {QFile::decodeName(found.get()), QStringLiteral("-e")};
    return {};
}

bool launchDesktopEntry(const QString& path, const QString& workingDir, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const gio::Api* gio = gio::api(why);
    if (!gio)
        return false;
    // GLib gives no entry when TryExec or the program of Exec is not
    // there, or the entry is hidden from this desktop's rules.
    Object<GDesktopAppInfo> entry(gio->desktop_app_info_new_from_filename(QFile::encodeName(path).constData()),
                                  {gio});
    if (!entry)
        return fail(QStringLiteral("нет программы, которую оно запускает (TryExec или Exec называет программу, "
                                   "которой нет)"));

    Object<GAppLaunchContext> context(gio->app_launch_context_new(), {gio});
    for (const QString& variable : variablesNotForChildren())
        gio->app_launch_context_unsetenv(context.get(), variable.toLocal8Bit().constData());
    for (const auto& [name, value] : variablesGivenToChildren())
        gio->app_launch_context_setenv(context.get(), name.toLocal8Bit().constData(), value.toLocal8Bit().constData());

    Object<GDesktopAppInfo> rebuilt(nullptr, {gio});
    const bool wantsTerminal = gio->desktop_app_info_get_boolean(entry.get(), "Terminal");
    if (wantsTerminal) {
        const QStringList terminal = preferredTerminal();
        if (!terminal.isEmpty()) {
            rebuilt.reset(inTerminal(*gio, path, terminal));
            if (!rebuilt)
                return fail(QStringLiteral("его не удалось запустить в терминале %1").arg(terminal.first()));
            gio->app_launch_context_setenv(context.get(), "GIO_LAUNCHED_DESKTOP_FILE",
                                           QFile::encodeName(path).constData());
        }
    }

    GStr ownPath(gio->desktop_app_info_get_string(entry.get(), "Path"));
    const bool hasPath = ownPath && *ownPath;
    const QByteArray folder = QFile::encodeName(workingDir.isEmpty() ? QDir::homePath() : workingDir);

    GError* error = nullptr;
    const gboolean ok = gio->desktop_app_info_launch_uris_as_manager(
        rebuilt ? rebuilt.get() : entry.get(), nullptr, context.get(), G_SPAWN_SEARCH_PATH,
        hasPath ? nullptr : enterFolder, hasPath ? nullptr : const_cast<char*>(folder.constData()), nullptr, nullptr,
        &error);
    if (!ok) {
        const QString reason = launchFailure(*gio, error, wantsTerminal, rebuilt != nullptr,
                                             hasPath ? fromGlib(ownPath.get()) : QFile::decodeName(folder));
        g_clear_error(&error);
        return fail(reason);
    }
    return true;
}

QString xdgOpenFailure(int exitCode)
{
    // xdg-open's exit codes (its manual page).
    switch (exitCode) {
    case 2: return QStringLiteral("его нет на месте");
    case 3: return QStringLiteral("не найдено приложение, которое его открывает");
    case 4: return QStringLiteral("приложение, которое его открывает, сообщило об ошибке");
    case -1: return QStringLiteral("xdg-open, которым оно открывается, был прерван");
    default: return QStringLiteral("xdg-open, которым оно открывается, завершился с кодом %1").arg(exitCode);
    }
}

bool startWatched(const QString& program, const QStringList& args, const QString& dir, QObject* owner,
                  std::function<void(int exitCode)> onExit, QString* why)
{
    QList<QByteArray> argvBytes;
    argvBytes << QFile::encodeName(program);
    for (const QString& a : args)
        argvBytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& a : argvBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    QList<QByteArray> envBytes;
    for (const QString& e : childEnvironment())
        envBytes << e.toLocal8Bit();
    std::vector<char*> envp;
    for (QByteArray& e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const QByteArray folder = QFile::encodeName(dir);
    GPid pid = 0;
    GError* error = nullptr;
    if (!g_spawn_async(folder.isEmpty() ? nullptr : folder.constData(), argv.data(), envp.data(),
                       GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr, &pid,
                       &error)) {
        if (why)
            *why = error ? fromGlib(error->message) : QStringLiteral("it did not start");
        g_clear_error(&error);
        return false;
    }
    new ChildWatch(pid, owner, std::move(onExit));
    return true;
}

}  // namespace tavik::x11
