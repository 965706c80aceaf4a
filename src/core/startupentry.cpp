#include "core/startupentry.h"

#include "version.h"

#include <QDir>

namespace tavik {

LinkSpec startupLinkSpec(const QString& programFolder, const QString& executablePath)
{
    LinkSpec link;
    link.dest = 3;
    link.name = kAppTitle;
    // The entry starts the executable that is running: a file named after
    // the title need not exist. Its paths are the system's own spelling
    // (`\` on Windows), as the shortcut's reader expects them.
    link.path = QDir::toNativeSeparators(executablePath).toStdString();
    link.hotKey.clear();
    link.icon = link.path + ",0";
    link.workingDirectory = QDir::toNativeSeparators(programFolder).toStdString();
    link.subFolder.clear();
    link.winStyle = 1;
    return link;
}

bool createStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath,
                       QString* error)
{
    std::string reason;
    if (platform.createLink(startupLinkSpec(programFolder, executablePath), &reason))
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

void removeStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath)
{
    const std::string path = platform.linkPath(startupLinkSpec(programFolder, executablePath));
    if (!path.empty() && platform.pathExists(path))
        platform.deleteFile(path);
}

bool folderExists(Platform& platform, const QString& path)
{
    return !path.isEmpty() && platform.pathExists(QDir::toNativeSeparators(path).toStdString());
}

}  // namespace tavik
