#include "core/startupentry.h"

#include "version.h"

#include <QDir>

namespace tavik {

bool createStartupLink(Platform& platform, const QString& programFolder, const QString& executablePath,
                       QString* error)
{
    // The entry starts the executable that is running: a file named after
    // the title need not exist. Its paths are the system's own spelling
    // (`\` on Windows), as the entry's reader expects them.
    std::string reason;
    if (platform.setStartupEntry(kAppTitle, QDir::toNativeSeparators(executablePath).toStdString(),
                                 QDir::toNativeSeparators(programFolder).toStdString(), &reason))
        return true;
    if (error)
        *error = QString::fromStdString(reason);
    return false;
}

void removeStartupLink(Platform& platform)
{
    platform.removeStartupEntry(kAppTitle);
}

bool folderExists(Platform& platform, const QString& path)
{
    return !path.isEmpty() && platform.pathExists(QDir::toNativeSeparators(path).toStdString());
}

}  // namespace tavik
