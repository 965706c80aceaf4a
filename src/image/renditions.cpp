#include "image/renditions.h"

#include "core/logging.h"
#include "version.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace tavik::renditions {

namespace {

// The file: kMagic, the length of the key text, the key text (UTF-8), then
// width, height, QImage format and bytes per line (32 bits each), the hash
// of the pixels (64 bits; Qt's qHashBits), the width and height of the
// picture it was made from (32 bits each; 0 when not told), and the pixels.
// Little-endian. A file of an earlier layout is ignored and made again.
constexpr char kMagic[8] = {'T', 'L', 'R', 'E', 'N', 'D', '0', '2'};
constexpr qsizetype kFixedSize = 4 * 4 + 8 + 4 * 2;
constexpr char kSuffix[] = ".rendition";

QMutex g_lock;
QString g_folder;
QSet<QString> g_pruned;  // folders pruned by this process

bool keptFormat(QImage::Format f)
{
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// What the rendition must have been made from, in full: any change to the
// file or to the request makes it another key.
QByteArray keyText(const Key& key)
{
    return (key.source.absoluteFilePath() + QLatin1Char('\n') + key.request + QLatin1Char('\n') +
            QString::number(key.source.size()) + QLatin1Char('\n') +
            QString::number(key.source.lastModified().toMSecsSinceEpoch()))
        .toUtf8();
}

quint64 pixelHash(const QImage& image)
{
    return static_cast<quint64>(qHashBits(image.constBits(), static_cast<size_t>(image.sizeInBytes()), 0));
}

void putU32(QByteArray& out, quint32 v)
{
    v = qToLittleEndian(v);
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

quint32 takeU32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// Once a process for each folder, before its first rendition is written:
// the oldest beyond kMostKept go, and so does what an interrupted write
// left (QSaveFile's temporary files) once it is a day old.
void prune(const QString& dir)
{
    {
        const QMutexLocker locker(&g_lock);
        if (g_pruned.contains(dir))
            return;
        g_pruned.insert(dir);
    }
    struct Entry {
        QString path;
        QDateTime changed;
    };
    std::vector<Entry> kept;
    const QDateTime dayAgo = QDateTime::currentDateTimeUtc().addDays(-1);
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.fileName().endsWith(QLatin1String(kSuffix)))
            kept.push_back({info.absoluteFilePath(), info.lastModified()});
        else if (info.lastModified() < dayAgo)
            QFile::remove(info.absoluteFilePath());
    }
    if (kept.size() <= static_cast<std::size_t>(kMostKept))
        return;
    std::sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.changed > b.changed; });
    for (std::size_t i = kKeptAfterPruning; i < kept.size(); ++i)
        QFile::remove(kept[i].path);
}

}  // namespace

void setFolder(const QString& folder)
{
    const QMutexLocker locker(&g_lock);
    g_folder = folder;
}

QString folder()
{
    const QMutexLocker locker(&g_lock);
    return g_folder;
}

QString defaultFolder()
{
#ifdef _WIN32
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString own = QString::fromUtf8(kAppTitle) + QStringLiteral("/cache/pictures");
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString own = QString::fromUtf8(kAppTitle) + QStringLiteral("/pictures");
#endif
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + own;
}

QString fileFor(const Key& key)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    // The path and the request name the file; the rest of the key is
    // checked inside, so a changed picture replaces its rendition.
    const QByteArray name = QCryptographicHash::hash(
        (key.source.absoluteFilePath() + QLatin1Char('\n') + key.request).toUtf8(), QCryptographicHash::Sha1);
    return dir + QLatin1Char('/') + QString::fromLatin1(name.toHex()) + QLatin1String(kSuffix);
}

namespace {

// expected invalid: any size.
QImage readFile(const Key& key, QSize expected, QSize* sourceSize)
{
    const QString path = fileFor(key);
    if (path.isEmpty() || (expected.isValid() && expected.isEmpty()))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray wanted = keyText(key);
    const QByteArray head = file.read(sizeof kMagic + 4);
    if (head.size() != qsizetype(sizeof kMagic + 4) || !head.startsWith(QByteArray(kMagic, sizeof kMagic)) ||
        takeU32(head.constData() + sizeof kMagic) != static_cast<quint32>(wanted.size()))
        return {};
    if (file.read(wanted.size()) != wanted)
        return {};  // made from another file, or from this one before it changed
    const QByteArray fixed = file.read(kFixedSize);
    if (fixed.size() != kFixedSize)
        return {};
    const int width = static_cast<int>(takeU32(fixed.constData()));
    const int height = static_cast<int>(takeU32(fixed.constData() + 4));
    const auto format = static_cast<QImage::Format>(takeU32(fixed.constData() + 8));
    const qsizetype bytesPerLine = takeU32(fixed.constData() + 12);
    const quint64 hash = qFromLittleEndian<quint64>(fixed.constData() + 16);
    const QSize source(static_cast<int>(takeU32(fixed.constData() + 24)), static_cast<int>(takeU32(fixed.constData() + 28)));
    if ((expected.isValid() && QSize(width, height) != expected) || width <= 0 || height <= 0 || !keptFormat(format))
        return {};
    QImage image(width, height, format);
    if (image.isNull() || image.bytesPerLine() != bytesPerLine ||
        file.size() != file.pos() + image.sizeInBytes())
        return {};
    if (file.read(reinterpret_cast<char*>(image.bits()), image.sizeInBytes()) != image.sizeInBytes() ||
        pixelHash(image) != hash) {
        qCInfo(lcData).noquote() << "the rendition" << path << "is damaged; it is made again";
        return {};
    }
    if (sourceSize)
        *sourceSize = source.isEmpty() ? QSize() : source;
    return image;
}

}  // namespace

QImage read(const Key& key, QSize expected)
{
    if (!expected.isValid())
        return {};
    return readFile(key, expected, nullptr);
}

QImage readAnySize(const Key& key, QSize* sourceSize)
{
    return readFile(key, QSize(), sourceSize);
}

bool write(const Key& key, const QImage& image, QSize sourceSize)
{
    const QString path = fileFor(key);
    if (path.isEmpty() || image.isNull() || !keptFormat(image.format()))
        return false;
    const QString dir = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(dir)) {
        qCInfo(lcData).noquote() << "no rendition is kept: the folder" << dir << "cannot be made";
        return false;
    }
    prune(dir);
    const QByteArray text = keyText(key);
    QByteArray header(kMagic, sizeof kMagic);
    putU32(header, static_cast<quint32>(text.size()));
    header += text;
    putU32(header, static_cast<quint32>(image.width()));
    putU32(header, static_cast<quint32>(image.height()));
    putU32(header, static_cast<quint32>(image.format()));
    putU32(header, static_cast<quint32>(image.bytesPerLine()));
    const quint64 hash = qToLittleEndian(pixelHash(image));
    header.append(reinterpret_cast<const char*>(&hash), sizeof hash);
    putU32(header, static_cast<quint32>(std::max(0, sourceSize.width())));
    putU32(header, static_cast<quint32>(std::max(0, sourceSize.height())));

    QSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
                    file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()) ==
                        image.sizeInBytes() &&
                    file.commit();
    if (!ok)
        qCInfo(lcData).noquote() << "no rendition is kept in" << path << "-" << file.errorString();
    return ok;
}

void remove(const Key& key)
{
    const QString path = fileFor(key);
    if (!path.isEmpty())
        QFile::remove(path);
}

}  // namespace tavik::renditions
