#include "platform/x11/icontheme.h"

#include <QCommonStyle>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QPixmapCache>
#include <QPointer>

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

// Qt's base style, whose standard icons are pictures built into Qt (it
// asks the theme first, where there is one). The program's own instance,
// not the style of the application: the pictures, and the stock icons'
// numbering, are the same in the bar and in the export helper, which has
// no widgets, whatever style the user chose.
QStyle& standardStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new QCommonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return *style;
}

// The standard icons offered as stock icons, in their numbering's order:
// those that look like icons of a desktop (no title bar buttons or arrows
// a second time).
const QStyle::StandardPixmap kStandardStockIcons[] = {
    QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_FileLinkIcon, QStyle::SP_DirHomeIcon,
    QStyle::SP_TrashIcon, QStyle::SP_DriveCDIcon, QStyle::SP_DriveDVDIcon, QStyle::SP_TitleBarMaxButton,
    QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical,
    QStyle::SP_MessageBoxQuestion, QStyle::SP_TitleBarContextHelpButton, QStyle::SP_FileDialogToParent,
    QStyle::SP_FileDialogNewFolder, QStyle::SP_FileDialogDetailedView, QStyle::SP_FileDialogInfoView,
    QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogListView, QStyle::SP_DialogOkButton,
    QStyle::SP_DialogCancelButton, QStyle::SP_DialogHelpButton, QStyle::SP_DialogOpenButton,
    QStyle::SP_DialogSaveButton, QStyle::SP_DialogCloseButton, QStyle::SP_DialogApplyButton,
    QStyle::SP_DialogResetButton, QStyle::SP_DialogDiscardButton, QStyle::SP_DialogYesButton,
    QStyle::SP_DialogNoButton, QStyle::SP_ArrowUp, QStyle::SP_ArrowDown, QStyle::SP_ArrowLeft,
    QStyle::SP_ArrowRight, QStyle::SP_BrowserReload, QStyle::SP_BrowserStop, QStyle::SP_MediaPlay,
    QStyle::SP_MediaPause, QStyle::SP_MediaStop, QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSkipForward,
    QStyle::SP_MediaSeekBackward, QStyle::SP_MediaSeekForward, QStyle::SP_TitleBarShadeButton,
    QStyle::SP_TitleBarUnshadeButton, QStyle::SP_TabCloseButton,
};

}  // namespace

QIcon standardFaceIcon(StandardFace face)
{
    switch (face) {
    case StandardFace::Folder: return standardStyle().standardIcon(QStyle::SP_DirIcon);
    case StandardFace::File: return standardStyle().standardIcon(QStyle::SP_FileIcon);
    // A window: what a program is on every desktop.
    case StandardFace::Program: return standardStyle().standardIcon(QStyle::SP_TitleBarMaxButton);
    }
    return {};
}

std::vector<QIcon> standardStockIcons(int size)
{
    // Some have only a 16 or 11 pixel picture, which would be a blur at
    // the stock size; those are left out.
    const int least = size * 9 / 10;
    std::vector<QIcon> icons;
    for (QStyle::StandardPixmap which : kStandardStockIcons) {
        QIcon icon = standardStyle().standardIcon(which);
        const QSize drawn = icon.actualSize(QSize(size, size));
        if (drawn.width() >= least && drawn.height() >= least)
            icons.push_back(std::move(icon));
    }
    return icons;
}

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
