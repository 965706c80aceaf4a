/*
 * Picks the data folder: the executable's own folder if no install marker is found and a trial
 * file can be created there, otherwise a per-user folder, created on demand.
 */
#include "programfolder.h"

#include "version.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tavik {

namespace {

bool reallyWritable(const QString& dir)
{
    // Permission bits lie for some users and file systems; try it.
    QTemporaryFile probe(dir + QStringLiteral("/.tavik-probe-XXXXXX"));
    // The probe file is deleted again when the object goes out of scope.
    return probe.open();
}

}  // namespace

QString chooseProgramFolder(const QString& exeDir)
{
    const QString dir = QDir::cleanPath(exeDir);
    const bool installed = QFileInfo::exists(dir + QLatin1Char('/') + QString::fromLatin1(kInstalledMarker));
    if (!installed && QFileInfo(dir).isDir() && reallyWritable(dir))
        return dir;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QLatin1Char('/') + QString::fromUtf8(kAppTitle);
    QDir().mkpath(data);
    return data;
}

}  // namespace tavik
