#include "platform/x11/icontheme.h"

#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmapCache>

#include <algorithm>

namespace tavik {

namespace {

// The icon folders of the freedesktop base directories, in their order of
// precedence: ~/.icons, $XDG_DATA_HOME/icons, each of $XDG_DATA_DIRS/icons,
// then /usr/share/pixmaps.
QStringList freedesktopIconFolders()
{
    QStringList folders;
    const QString home = QDir::homePath();
    if (!home.isEmpty())
        folders << QDir(home).filePath(QStringLiteral(".icons"));
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".local/share"));
    if (!dataHome.isEmpty())
        folders << QDir(dataHome).filePath(QStringLiteral("icons"));
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            folders << QDir(dir).filePath(QStringLiteral("icons"));
    folders << QStringLiteral("/usr/share/pixmaps");
    return folders;
}

}  // namespace

void ensureIconTheme()
{
    // Some platform plugins (offscreen, minimal) search only Qt's resources;
    // the theme folders of the desktop are added behind what is there,
    // once per process.
    static bool pathsAdded = false;
    if (!pathsAdded) {
        pathsAdded = true;
        QStringList paths = QIcon::themeSearchPaths();
        const int before = paths.size();
        for (const QString& folder : freedesktopIconFolders())
            if (!paths.contains(folder) && QFileInfo(folder).isDir())
                paths << folder;
        if (paths.size() != before)
            QIcon::setThemeSearchPaths(paths);
    }

    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QImage drawIcon(const QIcon& icon, int size)
{
    const QList<QSize> sizes = icon.availableSizes();
    const bool onlyLarger = !sizes.isEmpty() && std::all_of(sizes.begin(), sizes.end(), [size](const QSize& s) {
        return s.width() > size || s.height() > size;
    });
    QImage image = icon.pixmap(QSize(size, size), 1.0).toImage();
    if (onlyLarger) {
        // Qt keeps every theme icon it has made, each holding the picture
        // it decoded, and the pixmap cache holds a copy of every file read:
        // a few 512 px pictures would stay in memory for the life of the
        // bar. Naming the theme anew makes the icon look up its files again
        // the next time it is used, which lets go of the decoded picture.
        const QString theme = QIcon::themeName();
        QIcon::setThemeName(QString());
        QIcon::setThemeName(theme);
        (void)icon.availableSizes();
        QPixmapCache::clear();
    }
    return image;
}

}  // namespace tavik
