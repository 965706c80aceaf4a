#include "bar/firstrun.h"

#include "bar/autostart.h"
#include "bar/builtin_pictures.h"
#include "data/atomicfile.h"
#include "platform/pixelimage.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>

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

// Creates the folder; nothing when it could not be made.
bool makeFolder(const QString& path)
{
    return QDir().mkdir(path);
}

// A folder that could not be filled is taken away again, so that the next
// start finds it missing and exports it anew instead of keeping it half full.
void discard(const QString& folder, const std::vector<QString>& written)
{
    for (const QString& f : written)
        QFile::remove(f);
    QDir().rmdir(folder);
}

// Saves one picture of an export; when that fails the folder is taken away
// again and result says which file could not be written.
bool saveInto(const QString& folder, const QString& name, const QImage& image, std::vector<QString>& written,
              ExportResult& result)
{
    const QString path = QDir(folder).filePath(name);
    if (!saveBmp(image, path)) {
        result.ok = false;
        result.error = cannotWriteFile(path);
        discard(folder, written);
        return false;
    }
    written.push_back(path);
    return true;
}

// Makes the folder of an export. False when there is nothing to export
// (the folder is there) or it could not be made (result says so).
bool beginExport(Platform& platform, const QString& folder, ExportResult& result)
{
    if (folderExists(platform, folder))
        return false;
    if (!makeFolder(folder)) {
        result.ok = false;
        result.error = cannotCreateFolder(folder);
        return false;
    }
    return true;
}

}  // namespace

ExportResult exportSkinFolder(Platform& platform, const QString& programFolder, const QImage& skinTile)
{
    ExportResult result;
    const QString folder = QDir(programFolder).filePath(kSkinFolder);
    if (!beginExport(platform, folder, result))
        return result;
    // 1.bmp is the skin tile the bar holds now; the others are built in.
    const std::pair<int, QImage> files[] = {
        {1, skinTile.isNull() ? builtinPicture(1) : skinTile},
        {3, builtinPicture(3)},
        {4, builtinPicture(4)},
        {5, builtinPicture(5)},
        {2, builtinPicture(2)},
    };
    std::vector<QString> written;
    for (const auto& [number, image] : files) {
        if (!saveInto(folder, QString::number(number) + QStringLiteral(".bmp"), image, written, result))
            return result;
    }
    return result;
}

ExportResult exportIconFolder(Platform& platform, const QString& programFolder)
{
    ExportResult result;
    const QString folder = QDir(programFolder).filePath(kIconFolder);
    if (!beginExport(platform, folder, result))
        return result;
    QImage canvas(kCanvasSize, kCanvasSize, QImage::Format_RGB32);
    std::vector<QString> written;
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
        if (!saveInto(folder, QString::number(i) + QStringLiteral(".ico"), canvas, written, result))
            return result;
    }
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
