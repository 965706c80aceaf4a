// The system information tool on the freedesktop desktops: the installed
// application entries are searched the way the desktop's menu finds them
// (the user's data folder first, then each system data folder; the first
// entry of a given desktop file ID wins), and the tool is started from its
// Exec line without a shell.
#include "platform/x11/x11platform.h"

#include "platform/x11/desktopentry.h"
#include "platform/x11/x11_process.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace tavik {

namespace {

// Programs that show what the machine is made of, by desktop file name or
// program name.
const char* const kKnownTools[] = {
    "hardinfo", "hardinfo2", "kinfocenter", "sysinfo", "cpu-x", "lshw-gtk", "i-nex",
};

struct Candidate {
    int rank = 0;          // 0: a known information tool, 1: a system monitor
    int folder = 0;        // the data folder's precedence
    QString id;            // desktop file ID
    std::vector<std::string> argv;
    QString workingDir;
};

QString env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? QString::fromLocal8Bit(v) : QString();
}

// $XDG_DATA_HOME/applications, then $XDG_DATA_DIRS/applications, with the
// freedesktop defaults for unset or empty variables.
QStringList applicationFolders()
{
    QStringList folders;
    QString home = env("XDG_DATA_HOME");
    if (home.isEmpty())
        home = QDir::homePath() + QStringLiteral("/.local/share");
    folders << home + QStringLiteral("/applications");
    QString dirs = env("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share/:/usr/share/");
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << QDir::cleanPath(dir) + QStringLiteral("/applications");
    return folders;
}

QStringList listValue(const std::map<std::string, std::string>& entry, const char* key)
{
    auto it = entry.find(key);
    if (it == entry.end())
        return {};
    return QString::fromStdString(it->second).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A boolean value read as GLib reads it: "true" or "1", trailing blanks
// ignored; anything else is false.
bool isTrue(const std::map<std::string, std::string>& entry, const char* key)
{
    auto it = entry.find(key);
    if (it == entry.end())
        return false;
    const QString value = QString::fromStdString(it->second).trimmed();
    return value == QLatin1String("true") || value == QLatin1String("1");
}

bool knownToolName(QString name)
{
    name = name.toLower();
    // Reverse-DNS IDs ("org.example.tool") are named by their last part.
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name = name.mid(dot + 1);
    for (const char* tool : kKnownTools)
        if (name == QLatin1String(tool))
            return true;
    return false;
}

// Whether the entry may be shown in the current desktop, by the rules that
// GLib's menus follow: never with NoDisplay; otherwise the desktops named
// in XDG_CURRENT_DESKTOP are taken in their order, and the first one that
// OnlyShowIn or NotShowIn names decides. When none decides, as when the
// desktop does not say which it is, only an entry without OnlyShowIn is
// shown: a tool made for one desktop alone is not started elsewhere.
bool shownOnThisDesktop(const std::map<std::string, std::string>& entry)
{
    if (isTrue(entry, "NoDisplay"))
        return false;
    const QStringList current = env("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const QStringList only = listValue(entry, "OnlyShowIn");
    const QStringList notIn = listValue(entry, "NotShowIn");
    for (const QString& d : current) {
        if (only.contains(d))
            return true;
        if (notIn.contains(d))
            return false;
    }
    return only.isEmpty();
}

bool tryExecFound(const std::map<std::string, std::string>& entry)
{
    auto it = entry.find("TryExec");
    if (it == entry.end() || it->second.empty())
        return true;
    const QString program = QString::fromStdString(it->second);
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

std::vector<Candidate> findCandidates()
{
    std::vector<Candidate> found;
    QSet<QString> seenIds;
    const QStringList folders = applicationFolders();
    for (int f = 0; f < folders.size(); ++f) {
        const QDir base(folders[f]);
        if (!base.exists())
            continue;
        QStringList files;
        QDirIterator it(folders[f], {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& file : files) {
            QString id = base.relativeFilePath(file);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seenIds.contains(id))
                continue;  // shadowed by an earlier folder
            seenIds.insert(id);

            const auto entry = desktopentry::readFile(file.toStdString());
            if (!entry)
                continue;
            auto type = entry->find("Type");
            auto exec = entry->find("Exec");
            if (type == entry->end() || type->second != "Application" || exec == entry->end())
                continue;
            // Hidden entries count as deleted; terminal programs would start
            // without a terminal to show them.
            if (isTrue(*entry, "Hidden") || isTrue(*entry, "Terminal"))
                continue;
            if (!shownOnThisDesktop(*entry) || !tryExecFound(*entry))
                continue;
            auto argv = desktopentry::splitExec(exec->second);
            if (!argv || argv->empty() || argv->front().empty())
                continue;

            const QString name = id.chopped(static_cast<int>(sizeof(".desktop") - 1));
            const QString programName = QFileInfo(QString::fromStdString(argv->front())).fileName();
            const QStringList categories = listValue(*entry, "Categories");
            int rank = -1;
            if (knownToolName(name) || knownToolName(programName))
                rank = 0;
            else if (categories.contains(QStringLiteral("System")) && categories.contains(QStringLiteral("Monitor")))
                rank = 1;
            if (rank < 0)
                continue;

            Candidate c;
            c.rank = rank;
            c.folder = f;
            c.id = id;
            c.argv = std::move(*argv);
            if (auto path = entry->find("Path"); path != entry->end())
                c.workingDir = QString::fromStdString(path->second);
            found.push_back(std::move(c));
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
    return found;
}

}  // namespace

bool X11Platform::startSystemInformation()
{
    m_sysInfoProblem.clear();
    // The best match first; one that cannot be started gives way to the
    // next.
    const std::vector<Candidate> candidates = findCandidates();
    QStringList failed;
    for (const Candidate& c : candidates) {
        QStringList args;
        for (std::size_t i = 1; i < c.argv.size(); ++i)
            args << QString::fromStdString(c.argv[i]);
        if (x11::startDetached(QString::fromStdString(c.argv.front()), args, c.workingDir))
            return true;
        failed << QString::fromStdString(c.argv.front());
    }
    // What the user can do about it: the programs it would start.
    if (candidates.empty())
        m_sysInfoProblem = QStringLiteral("Не установлена ни одна программа, которая их показывает,\n"
                                          "например %1 или %2 (или системный монитор).")
                               .arg(QLatin1String(kKnownTools[0]), QLatin1String(kKnownTools[2]))
                               .toStdString();
    else
        m_sysInfoProblem = QStringLiteral("Не удалось запустить: %1.").arg(failed.join(QStringLiteral(", "))).toStdString();
    return false;
}

}  // namespace tavik
