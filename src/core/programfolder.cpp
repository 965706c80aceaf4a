#include "core/programfolder.h"

#include "core/atomicfile.h"
#include "core/datafiles.h"
#include "core/logging.h"
#include "version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace tavik {

namespace {

// Where the data folder keeps the folders it has told the user about.
constexpr char kToldFile[] = ".folders-not-used";
// A few lines of paths; a file far larger is not ours to read.
constexpr qint64 kMaxToldFile = 1 << 20;

bool reallyWritable(const QString& dir)
{
    // Permission bits lie for some users and file systems; try it.
    QTemporaryFile probe(dir + QStringLiteral("/.tavik-probe-XXXXXX"));
    return probe.open();
}

// Why the folder is not trusted with the bar's data; empty when it is.
QString whoElseMayChange(Platform& platform, const QString& dir, const QString& dataFolder)
{
    auto changeable = [&platform](const QString& path) {
        return platform.othersMayChange(QDir::toNativeSeparators(path).toStdString());
    };
    const QString data = QDir::toNativeSeparators(dataFolder);
    if (changeable(dir)) {
        return QStringLiteral("Папку «%1» могут изменять и другие пользователи, поэтому кнопки, группы и "
                              "картинки панели хранятся не в ней, а в «%2».")
            .arg(QDir::toNativeSeparators(dir), data);
    }
    const DataFiles files(dir);
    const QString inside[] = {files.path(DataFile::Targets), files.path(DataFile::Icons),
                              files.path(DataFile::Groups), dir + QStringLiteral("/Skin"),
                              dir + QStringLiteral("/Icon")};
    for (const QString& path : inside) {
        if (changeable(path)) {
            return QStringLiteral("«%1» принадлежит другому пользователю или его могут изменять другие, "
                                  "поэтому кнопки, группы и картинки панели хранятся не в папке программы, "
                                  "а в «%2».")
                .arg(QDir::toNativeSeparators(path), data);
        }
    }
    return {};
}

}  // namespace

QString chooseProgramFolder(const QString& exeDir, Platform& platform, QString* notice)
{
    if (notice)
        notice->clear();
    const QString dir = QDir::cleanPath(exeDir);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QLatin1Char('/') + QString::fromUtf8(kAppTitle);
    const bool installed = QFileInfo::exists(dir + QLatin1Char('/') + QString::fromLatin1(kInstalledMarker));
    if (!installed && QFileInfo(dir).isDir() && reallyWritable(dir)) {
        const QString why = whoElseMayChange(platform, dir, data);
        if (why.isEmpty())
            return dir;
        qCInfo(lcBar).noquote() << "the executable's folder is not used:" << why;
        if (notice)
            *notice = why;
    }
    QDir().mkpath(data);
    return data;
}

bool firstNoticeFor(const QString& dataFolder, const QString& folderNotUsed)
{
    const QString path = QDir(dataFolder).filePath(QString::fromLatin1(kToldFile));
    const QString folder = QDir::cleanPath(folderNotUsed);
    QByteArray told;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        told = file.read(kMaxToldFile);
    file.close();
    const QList<QByteArray> lines = told.split('\n');
    if (lines.contains(folder.toUtf8()))
        return false;
    // The folder's name alone, one a line; a name holding a line break is
    // not kept (it is said again the next time).
    if (!folder.contains(QLatin1Char('\n')) && !folder.contains(QLatin1Char('\r'))) {
        if (!told.isEmpty() && !told.endsWith('\n'))
            told += '\n';
        writeFileAtomically(path, told + folder.toUtf8() + '\n');
    }
    return true;
}

}  // namespace tavik
