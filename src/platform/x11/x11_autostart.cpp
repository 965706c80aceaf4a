// The start-up entry of the Linux back end: a freedesktop autostart entry
// (a .desktop file) in the user's autostart folder.
#include "platform/x11/desktopentry.h"
#include "platform/x11/x11platform.h"
#include "core/atomicfile.h"
#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace tavik {
namespace {

QString fromUtf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// The base folder of the entry: the autostart folder for dest 3, nothing
// for the numbers the program never passes.
QString baseFolder(const std::string& autostart, const LinkSpec& link)
{
    if (link.dest != 3 || autostart.empty())
        return {};
    QString folder = fromUtf8(autostart);
    if (!link.subFolder.empty())
        folder = QDir(folder).filePath(fromUtf8(link.subFolder));
    return folder;
}

// The file name of the entry: its name with ".desktop"; a slash would lead
// out of the folder.
QString entryFileName(const LinkSpec& link)
{
    QString name = fromUtf8(link.name);
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return name + QStringLiteral(".desktop");
}

// What the desktop shows under the entry's name (a session's list of
// programs started at log-on).
constexpr const char* kComment =
    "Панель быстрого запуска: кнопки для файлов и папок, Alt+X выводит её вперёд";

// The icon: the icon field names a file and an index ("file,0"). A picture
// file is used as it is; an executable holds no icon a freedesktop
// desktop can show, so the entry then names the program's own icon, which
// is installed in the hicolor theme.
std::string iconValue(const std::string& iconField)
{
    std::string file = iconField;
    const std::size_t comma = file.rfind(',');
    if (comma != std::string::npos &&
        file.find_first_not_of("0123456789-", comma + 1) == std::string::npos)
        file.erase(comma);
    const QString suffix = QFileInfo(fromUtf8(file)).suffix().toLower();
    if (QDir::isAbsolutePath(fromUtf8(file)) &&
        (suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("xpm")))
        return file;
    return kAppId;
}

// The Exec value that starts the program. GLib checks that the first word
// names a program it can find, and it does so before undoing the doubled
// % of the rules, so a path holding a % as the first word is never found
// and GLib-based sessions drop the whole entry. Such a path therefore goes
// as an argument to a launcher found on PATH that runs it directly (no
// shell): env, unless the path also holds a = (env would take it for a
// variable to set); then nice, which leaves the niceness as it is.
std::string execValue(const std::string& program)
{
    const std::string quoted = desktopentry::quoteExecArg(program);
    if (program.find('%') == std::string::npos)
        return quoted;
    if (program.find('=') == std::string::npos)
        return "env " + quoted;
    return "nice -n 0 " + quoted;
}

std::string line(const char* key, const std::string& value)
{
    return std::string(key) + "=" + desktopentry::escapeValue(value) + "\n";
}

}  // namespace

std::string X11Platform::startupFolder()
{
    // $XDG_CONFIG_HOME/autostart; an unset, empty or relative value means
    // ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        const QString home = QDir::homePath();
        if (home.isEmpty())
            return {};
        config = QDir(home).filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(QStringLiteral("autostart")).toStdString();
}

std::string X11Platform::linkPath(const LinkSpec& link)
{
    const QString folder = baseFolder(startupFolder(), link);
    if (folder.isEmpty())
        return {};
    return QDir(folder).filePath(entryFileName(link)).toStdString();
}

bool X11Platform::createLink(const LinkSpec& link, std::string* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why.toStdString();
        return false;
    };
    const QString folder = baseFolder(startupFolder(), link);
    if (folder.isEmpty())
        return fail(QStringLiteral("Папка автозапуска неизвестна."));
    if (link.path.empty())
        return fail(QStringLiteral("Не указана программа для автозапуска."));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Не удалось создать папку \"%1\".").arg(folder));

    // The hot key has no place in a desktop entry; window style 1 (a
    // normal window) is what a started program gets anyway.
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.4\n";
    text += line("Name", link.name);
    text += line("Comment", kComment);
    text += line("Exec", execValue(link.path));
    text += line("Icon", iconValue(link.icon));
    if (!link.workingDirectory.empty())
        text += line("Path", link.workingDirectory);
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";

    const QString path = QDir(folder).filePath(entryFileName(link));
    QString why;
    if (!writeFileAtomically(path, QByteArray::fromStdString(text), &why))
        return fail(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, why));
    return true;
}

}  // namespace tavik
