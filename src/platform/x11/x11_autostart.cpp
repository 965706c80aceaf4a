// The start-up entry of the Linux back end: a freedesktop autostart entry
// (a .desktop file) in the user's autostart folder.
#include "platform/x11/desktopentry.h"
#include "platform/x11/x11platform.h"
#include "core/atomicfile.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tavik {
namespace {

QString fromUtf8(const std::string& s)
{
    return QString::fromStdString(s);
}

// $XDG_CONFIG_HOME/autostart; an unset, empty or relative value means
// ~/.config. Empty when there is no home either.
QString autostartFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config)) {
        const QString home = QDir::homePath();
        if (home.isEmpty())
            return {};
        config = QDir(home).filePath(QStringLiteral(".config"));
    }
    return QDir(config).filePath(QStringLiteral("autostart"));
}

// The file name of the entry: its name with ".desktop"; a slash would lead
// out of the folder.
QString entryFileName(const std::string& name)
{
    QString file = fromUtf8(name);
    file.replace(QLatin1Char('/'), QLatin1Char('_'));
    return file + QStringLiteral(".desktop");
}

// What the desktop shows under the entry's name (a session's list of
// programs started at log-on).
constexpr const char* kComment =
    "Панель быстрого запуска: кнопки для файлов и папок, Alt+X выводит её вперёд";

// The icon: the program's own, which is installed in the hicolor theme,
// since an executable holds no icon a freedesktop desktop can show; only a
// program file that is a picture itself is named as it is.
std::string iconValue(const std::string& program)
{
    const QString suffix = QFileInfo(fromUtf8(program)).suffix().toLower();
    if (QDir::isAbsolutePath(fromUtf8(program)) &&
        (suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("xpm")))
        return program;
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

bool X11Platform::setStartupEntry(const std::string& name, const std::string& program,
                                  const std::string& workingFolder, std::string* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why.toStdString();
        return false;
    };
    const QString folder = autostartFolder();
    if (folder.isEmpty())
        return fail(QStringLiteral("Папка автозапуска неизвестна."));
    if (program.empty())
        return fail(QStringLiteral("Не указана программа для автозапуска."));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Не удалось создать папку \"%1\".").arg(folder));

    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Version=1.4\n";
    text += line("Name", name);
    text += line("Comment", kComment);
    text += line("Exec", execValue(program));
    text += line("Icon", iconValue(program));
    if (!workingFolder.empty())
        text += line("Path", workingFolder);
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";

    const QString path = QDir(folder).filePath(entryFileName(name));
    QString why;
    if (!writeFileAtomically(path, QByteArray::fromStdString(text), &why))
        return fail(QStringLiteral("Не удалось записать файл \"%1\": %2").arg(path, why));
    return true;
}

bool X11Platform::removeStartupEntry(const std::string& name)
{
    const QString folder = autostartFolder();
    if (folder.isEmpty())
        return true;
    const QString path = QDir(folder).filePath(entryFileName(name));
    return !QFileInfo::exists(path) || QFile::remove(path);
}

}  // namespace tavik
