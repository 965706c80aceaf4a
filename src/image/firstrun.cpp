#include "image/firstrun.h"

#include "core/startupentry.h"
#include "image/builtin_pictures.h"
#include "core/atomicfile.h"
#include "image/pixelimage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <utility>
#include <vector>

namespace tavik {
namespace {

// The icon canvas: the icons are drawn at 0, 0 in 32 x 32 and the last two
// columns and rows keep the key colour.
constexpr int kCanvasSize = 34;
constexpr int kIconSize = 32;
const QRgb kKeyColour = qRgb(252, 255, 255);
// A stock icon set is a few hundred icons at most; the bound only stops an
// icon source that never ends.
constexpr int kMaxStockIcons = 10000;
const QString kSkinFolder = QStringLiteral("Skin");
const QString kIconFolder = QStringLiteral("Icon");

// Writes the picture as an uncompressed 24-bit BMP. The file appears only
// when it is complete. The picture is encoded in memory first: the BMP
// writer does not report a short write to a file.
bool saveBmp(const QImage& image, const QString& path)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        if (!buffer.open(QIODevice::WriteOnly) || !image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP"))
            return false;
    }
    return writeFileAtomically(path, bytes);
}

QString cannotCreateFolder(const QString& path)
{
    return QStringLiteral("Не удалось создать папку \"%1\".").arg(QDir::toNativeSeparators(path));
}

QString cannotWriteFile(const QString& path)
{
    return QStringLiteral("Не удалось записать файл \"%1\".").arg(QDir::toNativeSeparators(path));
}

// A folder is filled under a temporary name beside it, ".Skin.export-" or
// ".Icon.export-" and six letters or digits, and renamed into place when it
// is complete: a kill during the export leaves no half-full folder that
// would count as exported for ever, only a temporary one, which the next
// export takes away.
QString temporaryPrefix(const QString& folder)
{
    return QLatin1Char('.') + QFileInfo(folder).fileName() + QStringLiteral(".export-");
}

bool isTemporaryName(const QString& name, const QString& prefix)
{
    static const QRegularExpression suffix(QStringLiteral("\\A[A-Za-z0-9]{6}\\z"));
    return name.startsWith(prefix) && suffix.match(QStringView(name).mid(prefix.size())).hasMatch();
}

// What an export writes into its folder: "3.bmp", "17.ico", and the
// temporary file of a picture being saved, "17.ico.AbC123".
bool isExportedName(const QString& name)
{
    static const QRegularExpression exported(QStringLiteral("\\A[0-9]+\\.(bmp|ico)(\\.[A-Za-z0-9]{6})?\\z"));
    return exported.match(name).hasMatch();
}

// Takes away the temporary folders of exports that never finished. Only
// what an export writes is removed; a folder that holds anything else
// stays as it is.
void removeLeftovers(const QString& folder)
{
    const QString prefix = temporaryPrefix(folder);
    const QDir parent = QFileInfo(folder).absoluteDir();
    const QFileInfoList found =
        parent.entryInfoList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& leftover : found) {
        if (leftover.isSymLink() || !isTemporaryName(leftover.fileName(), prefix))
            continue;
        const QDir inside(leftover.absoluteFilePath());
        for (const QFileInfo& f : inside.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (isExportedName(f.fileName()))
                QFile::remove(f.absoluteFilePath());
        }
        QDir().rmdir(leftover.absoluteFilePath());
    }
}

// Makes a new temporary folder for the export of folder; empty when none
// could be made.
QString makeTemporaryFolder(const QString& folder)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const QString prefix = QFileInfo(folder).absoluteDir().filePath(temporaryPrefix(folder));
    for (int attempt = 0; attempt < 20; ++attempt) {
        QString name = prefix;
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))]);
        if (QDir().mkdir(name))
            return name;
        if (!QFileInfo::exists(name))
            return {};  // not a name taken: the folder cannot be written
    }
    return {};
}

// A folder that could not be filled is taken away again, so that the next
// start finds it missing and exports it anew instead of keeping it half full.
void discard(const QString& folder, const std::vector<QString>& written)
{
    for (const QString& f : written)
        QFile::remove(f);
    QDir().rmdir(folder);
}

// One export: the folder it makes, and the temporary folder it fills.
struct Export {
    QString folder;
    QString temporary;
    std::vector<QString> written;
};

// Saves one picture of an export; when that fails the temporary folder is
// taken away again and result says which file could not be written.
bool saveInto(Export& ex, const QString& name, const QImage& image, ExportResult& result)
{
    const QString path = QDir(ex.temporary).filePath(name);
    if (!saveBmp(image, path)) {
        result.ok = false;
        result.error = cannotWriteFile(QDir(ex.folder).filePath(name));
        discard(ex.temporary, ex.written);
        return false;
    }
    ex.written.push_back(path);
    return true;
}

// Makes the temporary folder of an export. False when there is nothing to
// export (the folder is there) or it could not be made (result says so).
bool beginExport(Platform& platform, Export& ex, ExportResult& result)
{
    if (folderExists(platform, ex.folder))
        return false;
    removeLeftovers(ex.folder);
    ex.temporary = makeTemporaryFolder(ex.folder);
    if (ex.temporary.isEmpty()) {
        result.ok = false;
        result.error = cannotCreateFolder(ex.folder);
        return false;
    }
    return true;
}

// Puts the complete folder into place.
void finishExport(Platform& platform, Export& ex, ExportResult& result)
{
    // The rename does not replace anything that is there.
    if (QDir().rename(ex.temporary, ex.folder))
        return;
    discard(ex.temporary, ex.written);
    // Another export (or the user) made the folder meanwhile: it stands.
    if (folderExists(platform, ex.folder))
        return;
    result.ok = false;
    result.error = cannotCreateFolder(ex.folder);
}

}  // namespace

ExportResult exportSkinFolder(Platform& platform, const QString& programFolder, const QImage& skinTile)
{
    ExportResult result;
    Export ex{QDir(programFolder).filePath(kSkinFolder), {}, {}};
    if (!beginExport(platform, ex, result))
        return result;
    // 1.bmp is the skin tile the bar holds now; the others are built in.
    const std::pair<int, QImage> files[] = {
        {1, skinTile.isNull() ? builtinPicture(1) : skinTile},
        {3, builtinPicture(3)},
        {4, builtinPicture(4)},
        {5, builtinPicture(5)},
        {2, builtinPicture(2)},
    };
    for (const auto& [number, image] : files) {
        if (!saveInto(ex, QString::number(number) + QStringLiteral(".bmp"), image, result))
            return result;
    }
    finishExport(platform, ex, result);
    return result;
}

ExportResult exportIconFolder(Platform& platform, const QString& programFolder)
{
    ExportResult result;
    Export ex{QDir(programFolder).filePath(kIconFolder), {}, {}};
    if (!beginExport(platform, ex, result))
        return result;
    QImage canvas(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
    for (int i = 0; i < kMaxStockIcons; ++i) {
        const QImage icon = imageFromPixels(platform.stockIcon(i));
        if (icon.isNull())
            break;
        canvas.fill(kKeyColour);
        {
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(0, 0, kIconSize, kIconSize), icon);
        }
        if (!saveInto(ex, QString::number(i) + QStringLiteral(".ico"), canvas, result))
            return result;
    }
    finishExport(platform, ex, result);
    return result;
}

bool pictureFoldersExist(Platform& platform, const QString& programFolder)
{
    const QDir dir(programFolder);
    return folderExists(platform, dir.filePath(kSkinFolder)) && folderExists(platform, dir.filePath(kIconFolder));
}

QStringList exportPictureFolders(Platform& platform, const QString& programFolder, const QImage& skinTile)
{
    QStringList problems;
    const ExportResult skins = exportSkinFolder(platform, programFolder, skinTile);
    if (!skins.ok)
        problems << skins.error;
    const ExportResult icons = exportIconFolder(platform, programFolder);
    if (!icons.ok)
        problems << icons.error;
    return problems;
}

}  // namespace tavik
