// The shell of the X11 back end: opening targets as the desktop does, the
// names desktop entries give, and the icons the file manager shows.
#include "platform/x11/x11platform_p.h"

#include "core/logging.h"
#include "image/picturefile.h"
#include "platform/x11/icontheme.h"
#include "platform/x11/x11_launch.h"
#include "platform/x11/x11_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace tavik {

using x11::q;

namespace {

bool isExecutableProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

// Where a desktop entry's Icon is found: a file's full path, or an icon of
// the theme by its name, which hand-made entries often write with the
// file's extension; a name the theme lacks is looked for as a file in the
// pixmaps folders, where programs put icons outside any theme.
void entryIconSources(const QString& icon, QStringList& themeNames, QString& file)
{
    if (QDir::isAbsolutePath(icon)) {
        if (QFileInfo(icon).isFile())
            file = icon;
        return;
    }
    if (icon.isEmpty() || icon.contains(QLatin1Char('/')))
        return;
    static const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    QString bare = icon;
    for (const QString& extension : extensions)
        if (icon.endsWith(extension))
            bare.chop(extension.size());
    if (QIcon::hasThemeIcon(bare)) {
        themeNames << bare;
        return;
    }
    QStringList candidates{icon};
    if (bare == icon) {
        candidates.clear();
        for (const QString& extension : extensions)
            candidates << icon + extension;
    }
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("pixmaps"));
    folders << QStringLiteral("/usr/share/pixmaps");
    for (const QString& folder : folders) {
        for (const QString& candidate : candidates) {
            const QString path = QDir(folder).filePath(candidate);
            if (QFileInfo(path).isFile()) {
                file = path;
                return;
            }
        }
    }
}

// Which icon a file that is no folder and no desktop entry gets: its MIME
// type's, a program's, or itself as a picture.
struct FileKind {
    QString key;
    QStringList names;
    StandardFace standard = StandardFace::File;
    bool picture = false;
};

FileKind readFileKind(const QFileInfo& info)
{
    static QMimeDatabase db;
    FileKind kind;
    const QMimeType mime = db.mimeTypeForFile(info);
    const bool program = isExecutableProgram(info);
    kind.key = QStringLiteral("mime:") + mime.name() + (program ? QStringLiteral("+x") : QString());
    kind.names << mime.iconName() << mime.genericIconName();
    if (program)
        kind.names << QStringLiteral("application-x-executable");
    kind.names << QStringLiteral("text-x-generic");
    kind.standard = program ? StandardFace::Program : StandardFace::File;
    // Without the MIME database no file has a type (or only the default
    // one); a picture is then told by its first bytes.
    kind.picture = !program && info.isFile() &&
                   (mime.name().startsWith(QLatin1String("image/")) ||
                    ((!mime.isValid() || mime.isDefault()) && !QImageReader::imageFormat(info.filePath()).isEmpty()));
    return kind;
}

// The kind is asked at every showing of the buttons, and telling it reads
// the file's first bytes (the MIME magic, a program's "#!"): it is kept for
// each version of the file (its content, its rights, the file itself).
FileKind fileKind(const QFileInfo& info)
{
    struct Kept {
        x11::FileStamp stamp;
        FileKind kind;
    };
    static QHash<QString, Kept> kept;
    constexpr qsizetype kMostKept = 600;  // twenty groups of thirty
    const QString path = info.absoluteFilePath();
    const std::optional<x11::FileStamp> stamp = x11::fileStamp(path);
    if (!stamp)
        return readFileKind(info);
    const auto it = kept.constFind(path);
    if (it != kept.cend() && it->stamp == *stamp)
        return it->kind;
    FileKind kind = readFileKind(info);
    if (kept.size() >= kMostKept)
        kept.clear();
    kept.insert(path, Kept{*stamp, kind});
    return kind;
}

bool hasScheme(const QString& s)
{
    // "mailto:x", "http://x"; a Windows-like "C:\x" or a path is no address.
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !s.startsWith(QLatin1Char('/'));
}

}  // namespace

bool X11Platform::openTarget(const std::string& pathOrAddress, const std::string& workingDir)
{
    m_openFailure.clear();
    const bool opened = openTargetAsDesktopDoes(pathOrAddress, workingDir);
    if (opened)
        qCInfo(lcPlatform).noquote() << "opened" << q(pathOrAddress);
    else
        qCWarning(lcPlatform).noquote() << "could not open" << q(pathOrAddress);
    return opened;
}

void X11Platform::setOpenFailureHandler(std::function<void(const std::string&)> onFailed)
{
    d->onOpenFailed = std::move(onFailed);
}

std::string X11Platform::displayName(const std::string& path) const
{
    // The name alone tells a desktop entry: nothing else is looked up.
    const QFileInfo info(q(path));
    if (!info.isAbsolute() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) || !info.isFile())
        return {};
    return x11::desktopEntry(info.absoluteFilePath()).name.toStdString();
}

bool X11Platform::openWithXdgOpen(const QString& what, const QString& dir, const std::string& target)
{
    // xdg-open decides only after it has looked for a handler, and in a
    // session without a desktop environment it stays until the handler
    // ends: its answer is awaited without holding up the bar.
    auto onExit = [this, target](int exitCode) {
        if (exitCode == 0)
            return;
        qCWarning(lcPlatform).noquote() << "xdg-open could not open" << q(target) << "- exit code" << exitCode;
        m_openFailure = x11::xdgOpenFailure(exitCode).toStdString();
        if (d->onOpenFailed)
            d->onOpenFailed(target);
    };
    QString why;
    if (x11::startWatched(QStringLiteral("xdg-open"), {what}, dir, &d->openers, onExit, &why))
        return true;
    qCWarning(lcPlatform).noquote() << "xdg-open did not start:" << why;
    m_openFailure = QStringLiteral("не запускается xdg-open, которым открываются файлы и адреса (%1)").arg(why).toStdString();
    return false;
}

bool X11Platform::openTargetAsDesktopDoes(const std::string& pathOrAddress, const std::string& workingDir)
{
    const QString target = q(pathOrAddress);
    if (target.isEmpty())
        return false;
    if (hasScheme(target))
        return openWithXdgOpen(target, q(workingDir), pathOrAddress);

    const QFileInfo info(target);
    // Only a path that names something is opened: texts of unassigned
    // slots are never handed on.
    if (!info.isAbsolute() || !info.exists())
        return false;
    const QString dir = workingDir.empty() ? (info.isDir() ? info.absoluteFilePath() : info.absolutePath())
                                           : q(workingDir);

    if (info.isFile() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        const x11::DesktopEntryFacts entry = x11::readDesktopEntry(info.absoluteFilePath());
        if (entry.valid && entry.type == QLatin1String("Application")) {
            QString why;
            if (x11::launchDesktopEntry(info.absoluteFilePath(), q(workingDir), &why))
                return true;
            qCWarning(lcPlatform).noquote() << "the desktop entry" << target << "did not start:" << why;
            m_openFailure = why.toStdString();
            return false;
        }
        if (entry.valid && entry.type == QLatin1String("Link") && !entry.url.isEmpty())
            return openWithXdgOpen(entry.url, dir, pathOrAddress);
        // An entry that describes nothing we can start is opened as a file.
    }
    if (isExecutableProgram(info)) {
        if (x11::startDetached(info.absoluteFilePath(), {}, dir))
            return true;
        m_openFailure = "система не может запустить этот файл как программу";
        return false;
    }
    // xdg-open takes the path as one argument; no shell is involved here.
    return openWithXdgOpen(info.absoluteFilePath(), dir, pathOrAddress);
}

Pixels X11Platform::shellIconAt(const std::string& path, int size) const
{
    size = std::clamp(size, 1, 1024);
    const QString p = q(path);
    if (p.isEmpty())
        return {};
    const QFileInfo info(p);
    if (!info.isAbsolute() || !info.exists())
        return {};
    ensureIconTheme();

    // Which icon the file manager would show: the folder icon, a desktop
    // entry's own Icon, or the icon of the file's MIME type. Theme lookups
    // are slow (every miss walks the theme's folders), so what the theme
    // gives for each kind is kept, nothing included. Where the theme has
    // nothing (no theme is installed, or only hicolor), a picture file shows
    // itself, and anything else Qt's own picture of a folder, a document or
    // a program.
    QString key;
    QStringList names;
    QString iconFile;
    QString entryIcon;  // a desktop entry's Icon
    StandardFace standard = StandardFace::File;
    bool picture = false;
    if (info.isDir()) {
        key = QStringLiteral("folder");
        names << QStringLiteral("folder");
        standard = StandardFace::Folder;
    } else {
        const bool desktopEntry = info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
        if (desktopEntry) {
            entryIcon = x11::desktopEntry(info.absoluteFilePath()).icon;
            key = QStringLiteral("entry:") + entryIcon;
            standard = StandardFace::Program;
        } else {
            const FileKind kind = fileKind(info);
            key = kind.key;
            names = kind.names;
            standard = kind.standard;
            picture = kind.picture;
        }
    }
    key += QLatin1Char('@') + QString::number(size);

    // Always the size asked for: a theme may give a smaller pixmap.
    auto fitted = [size](const QImage& image) -> Pixels {
        if (image.isNull())
            return {};
        QImage canvas(size, size, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QImage scaled = image.size() == QSize(size, size)
                            ? image
                            : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        painter.end();
        return pixelsFromImage(canvas);
    };

    auto cached = d->iconCache.find(key);
    if (cached == d->iconCache.end()) {
        if (key.startsWith(QLatin1String("entry:"))) {
            entryIconSources(entryIcon, names, iconFile);
            names << QStringLiteral("application-x-executable");
        }
        QIcon icon;
        if (!iconFile.isEmpty())
            icon = QIcon(iconFile);
        for (const QString& name : names) {
            if (!icon.isNull())
                break;
            icon = QIcon::fromTheme(name);
        }
        cached = d->iconCache.emplace(key, icon.isNull() ? Pixels{} : fitted(drawIcon(icon, size))).first;
    }
    if (!cached->second.isNull())
        return cached->second;
    if (picture) {
        // Read at the face's size, as a chosen picture is.
        const Pixels itself = fitted(readPictureFitted(p, {QSize(size, size), QSize(size, size)}).image);
        if (!itself.isNull())
            return itself;
    }
    const QString standardKey = QStringLiteral("standard:%1@%2").arg(int(standard)).arg(size);
    auto qtOwn = d->iconCache.find(standardKey);
    if (qtOwn == d->iconCache.end())
        qtOwn = d->iconCache.emplace(standardKey, fitted(drawIcon(standardFaceIcon(standard), size))).first;
    return qtOwn->second;
}

bool X11Platform::pathExists(const std::string& path) const
{
    return !path.empty() && QFileInfo::exists(q(path));
}

}  // namespace tavik
