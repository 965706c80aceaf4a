// Pictures far larger than shown, kept at the size shown in a cache folder
// and read from there while the file stays as it was. Whether a read came
// from the rendition is told without a clock: the file is replaced by
// another picture of the same size in bytes and the same time of change,
// which only a rendition still shows as it was.
#include "image/picturefile.h"
#include "image/renditions.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

namespace {

const QColor kLeft(220, 30, 30);
const QColor kRight(30, 200, 30);
// 8.4 million pixels: a face of it and a 1000 x 1000 part both get a
// rendition.
const QSize kLarge(4200, 2000);
// Every picture file of the test is padded to this size in bytes (a PNG
// ends at its IEND chunk; readers ignore what follows).
constexpr qint64 kFileBytes = 512 * 1024;

// The left half one colour, the right half the other: the top left pixel
// tells the two pictures apart.
QImage halves(QSize size, QColor left, QColor right)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, size.width() / 2, size.height(), left);
    p.fillRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height(), right);
    return img;
}

QByteArray pngBytes(const QImage& image, qint64 paddedTo)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    if (bytes.size() < paddedTo)
        bytes.append(QByteArray(paddedTo - bytes.size(), '\0'));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

bool setChanged(const QString& path, const QDateTime& when)
{
    QFile f(path);
    return f.open(QIODevice::ReadWrite) && f.setFileTime(when, QFileDevice::FileModificationTime);
}

QStringList renditionFiles(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.rendition")}, QDir::Files);
}

enum class Read { Face, Part };
enum class Change {
    None,             // read twice: the second read is the rendition
    Time,             // another picture, same size in bytes, a later time
    Size,             // another picture, another size in bytes, the same time
    CutShort,         // the rendition file cut in half
    PixelChanged,     // one byte of its pixels changed
    NoRendition,      // text in its place
    FolderUnusable,   // the cache folder cannot be made
    PictureRemoved,   // the picture file is gone
    SmallPicture,     // read whole: no rendition
};

}  // namespace

Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(Change)

class RenditionsTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QByteArray m_first;   // the first picture's file
    // A folder of its own for a row of a table; its cache folder cannot be
    // made unless usable (a file stands where it would be). Empty on failure.
    QString rowFolder(bool cacheUsable)
    {
        static int rows = 0;
        const QString row = m_dir.filePath(QStringLiteral("row%1").arg(++rows));
        if (!QDir().mkpath(row))
            return {};
        if (!cacheUsable && !writeFile(row + QStringLiteral("/cache"), "a file where the folder would be"))
            return {};
        return row;
    }
    QByteArray m_second;  // another picture, as large in bytes

private slots:
    void initTestCase();
    void cleanup() { renditions::setFolder({}); }
    void keptAndReadAgain_data();
    void keptAndReadAgain();
    void crowdedFolderIsPruned();
    void noFolderKeepsNothing();
    void quickReadsLeaveLongDecodes_data();
    void quickReadsLeaveLongDecodes();
};

void RenditionsTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_first = pngBytes(halves(kLarge, kLeft, kRight), kFileBytes);
    m_second = pngBytes(halves(kLarge, kRight, kLeft), kFileBytes);
    QCOMPARE(m_first.size(), kFileBytes);
    QCOMPARE(m_second.size(), kFileBytes);
}

void RenditionsTest::keptAndReadAgain_data()
{
    QTest::addColumn<Read>("how");
    QTest::addColumn<Change>("change");
    // What the third read shows: the first picture, the second, or none.
    QTest::addColumn<QColor>("shown");
    QTest::addColumn<int>("renditionsLeft");
    const struct {
        const char* name;
        Change change;
        QColor shown;
        int left;
    } cases[] = {
        {"fresh, read again from the rendition", Change::None, kLeft, 1},
        {"stale by its time", Change::Time, kRight, 1},
        {"stale by its size", Change::Size, kRight, 1},
        {"rendition cut short", Change::CutShort, kLeft, 1},
        {"rendition with a changed pixel", Change::PixelChanged, kLeft, 1},
        {"no rendition in its file", Change::NoRendition, kLeft, 1},
        {"a cache folder that cannot be made", Change::FolderUnusable, kRight, 0},
        {"the picture removed", Change::PictureRemoved, QColor(), 0},
        {"a small picture is read whole", Change::SmallPicture, kRight, 0},
    };
    for (const auto& c : cases) {
        QTest::addRow("face: %s", c.name) << Read::Face << c.change << c.shown << c.left;
        QTest::addRow("part: %s", c.name) << Read::Part << c.change << c.shown << c.left;
    }
}

void RenditionsTest::keptAndReadAgain()
{
    QFETCH(Read, how);
    QFETCH(Change, change);
    QFETCH(QColor, shown);
    QFETCH(int, renditionsLeft);
    const QString row = rowFolder(change != Change::FolderUnusable);
    QVERIFY(!row.isEmpty());
    const QString folder = row + QStringLiteral("/cache/pictures");
    renditions::setFolder(folder);
    const QString path = row + QStringLiteral("/picture.png");
    const bool small = change == Change::SmallPicture;
    QVERIFY(writeFile(path, small ? pngBytes(halves(QSize(300, 200), kLeft, kRight), 4096) : m_first));
    const QDateTime changed = QDateTime::currentDateTimeUtc().addSecs(-3600);
    QVERIFY(setChanged(path, changed));

    auto read = [&] {
        return how == Read::Face ? readPictureFitted(path, {QSize(1024, 1024), QSize(30, 27), Qt::IgnoreAspectRatio})
                                 : readPictureTopLeft(path, QSize(1000, 1000));
    };
    const QSize size = how == Read::Face ? QSize(30, 27) : QSize(1000, 1000);

    // The first read decodes the picture and keeps it.
    const PictureRead first = read();
    QCOMPARE(first.image.size(), small ? QSize(300, 200) : size);
    QCOMPARE(first.fullSize, small ? QSize(300, 200) : kLarge);
    QCOMPARE(first.image.pixelColor(2, 2), kLeft);
    const QStringList kept = renditionFiles(folder);
    QCOMPARE(kept.size(), change == Change::FolderUnusable || small ? 0 : 1);

    const QString rendition = kept.isEmpty() ? QString() : folder + QLatin1Char('/') + kept.first();
    switch (change) {
    case Change::Time:
        QVERIFY(writeFile(path, m_second));
        QVERIFY(setChanged(path, changed.addSecs(60)));
        break;
    case Change::Size:
        QVERIFY(writeFile(path, m_second + QByteArray(1, '\0')));
        QVERIFY(setChanged(path, changed));
        break;
    case Change::CutShort:
        QVERIFY(QFile::resize(rendition, QFileInfo(rendition).size() / 2));
        break;
    case Change::PixelChanged: {
        // The green of the pixel that is looked at, behind the header.
        QFile f(rendition);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 at = f.size() - qint64(size.width()) * size.height() * 4 + (2 * size.width() + 2) * 4 + 1;
        QVERIFY(f.seek(at));
        const char byte = f.read(1).at(0);
        QVERIFY(f.seek(at));
        f.write(QByteArray(1, static_cast<char>(byte ^ 0x5a)));
        break;
    }
    case Change::NoRendition: QVERIFY(writeFile(rendition, "not a rendition at all")); break;
    case Change::PictureRemoved: QVERIFY(QFile::remove(path)); break;
    case Change::None:
    case Change::FolderUnusable:
    case Change::SmallPicture: break;
    }
    if (change == Change::CutShort || change == Change::PixelChanged || change == Change::NoRendition) {
        // The damaged rendition is not shown: the picture is read again...
        const PictureRead again = read();
        QCOMPARE(again.image.size(), size);
        QCOMPARE(again.image.pixelColor(2, 2), kLeft);
    }
    // ...and kept again: from here on, the same file in bytes and time with
    // another picture in it shows what was kept.
    if (change != Change::Time && change != Change::Size && change != Change::PictureRemoved) {
        QVERIFY(writeFile(path, small ? pngBytes(halves(QSize(300, 200), kRight, kLeft), 4096) : m_second));
        QVERIFY(setChanged(path, changed));
    }

    const PictureRead last = read();
    if (!shown.isValid()) {
        QVERIFY(last.image.isNull());
    } else {
        QCOMPARE(last.image.size(), first.image.size());
        QCOMPARE(last.fullSize, first.fullSize);
        QCOMPARE(last.image.pixelColor(2, 2), shown);
        QCOMPARE(last.image.format(), first.image.format());
    }
    QCOMPARE(renditionFiles(folder).size(), renditionsLeft);
}

// A folder crowded beyond kMostKept: the oldest go down to
// kKeptAfterPruning, and so does what an interrupted write left a day ago.
void RenditionsTest::crowdedFolderIsPruned()
{
    const QString folder = m_dir.filePath(QStringLiteral("crowded"));
    QVERIFY(QDir().mkpath(folder));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList newest;
    for (int k = 0; k < renditions::kMostKept + 20; ++k) {
        const QString name = QStringLiteral("%1.rendition").arg(k, 4, 10, QLatin1Char('0'));
        QVERIFY(writeFile(folder + QLatin1Char('/') + name, "old"));
        QVERIFY(setChanged(folder + QLatin1Char('/') + name, now.addSecs(-60 * (k + 1))));
        if (k < renditions::kKeptAfterPruning)
            newest << name;
    }
    QVERIFY(writeFile(folder + QStringLiteral("/old.rendition.AbCdEf"), "left by a write"));
    QVERIFY(setChanged(folder + QStringLiteral("/old.rendition.AbCdEf"), now.addDays(-2)));
    QVERIFY(writeFile(folder + QStringLiteral("/new.rendition.GhIjKl"), "being written"));

    renditions::setFolder(folder);
    const QString path = m_dir.filePath(QStringLiteral("crowded.png"));
    QVERIFY(writeFile(path, m_first));
    QVERIFY(!readPictureTopLeft(path, QSize(1000, 1000)).image.isNull());

    QStringList left = renditionFiles(folder);
    QCOMPARE(left.size(), renditions::kKeptAfterPruning + 1);
    for (const QString& name : newest)
        QVERIFY2(left.contains(name), qPrintable(name));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/old.rendition.AbCdEf")));
    QVERIFY(QFile::exists(folder + QStringLiteral("/new.rendition.GhIjKl")));
}

void RenditionsTest::noFolderKeepsNothing()
{
    const QString path = m_dir.filePath(QStringLiteral("no-folder.png"));
    QVERIFY(writeFile(path, m_first));
    QVERIFY(renditions::folder().isEmpty());
    QCOMPARE(readPictureTopLeft(path, QSize(1000, 1000)).image.pixelColor(2, 2), kLeft);
    QVERIFY(writeFile(path, m_second));
    QCOMPARE(readPictureTopLeft(path, QSize(1000, 1000)).image.pixelColor(2, 2), kRight);
}

// What the interface thread reads Quick: a picture worth a rendition is
// not decoded until a Whole read (a worker's) has kept it; a small one, or
// one kept already, is read at once.
void RenditionsTest::quickReadsLeaveLongDecodes_data()
{
    QTest::addColumn<int>("how");  // 0 face, 1 top left, 2 part
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("folderUsable");
    const char* hows[] = {"face", "top left", "part"};
    for (int how = 0; how < 3; ++how) {
        QTest::addRow("%s of a large picture", hows[how]) << how << false << true;
        QTest::addRow("%s of a small picture", hows[how]) << how << true << true;
        QTest::addRow("%s with no cache folder", hows[how]) << how << false << false;
    }
}

void RenditionsTest::quickReadsLeaveLongDecodes()
{
    QFETCH(int, how);
    QFETCH(bool, small);
    QFETCH(bool, folderUsable);
    const QString row = rowFolder(folderUsable);
    QVERIFY(!row.isEmpty());
    const QString folder = row + QStringLiteral("/cache/pictures");
    renditions::setFolder(folder);
    const QString path = row + QStringLiteral("/picture.png");
    QVERIFY(writeFile(path, small ? pngBytes(halves(QSize(300, 200), kLeft, kRight), 4096) : m_first));

    auto read = [&](Patience patience) {
        switch (how) {
        case 0: return readPictureFitted(path, {QSize(1024, 1024), QSize(30, 27), Qt::IgnoreAspectRatio}, patience);
        case 1: return readPictureTopLeft(path, QSize(1000, 1000), patience);
        default: return readPicturePart(path, QRect(0, 100, 256, 256), patience);
        }
    };
    const PictureRead quick = read(Patience::Quick);
    if (small && how == 2) {
        // A part asked Quick is read only from what was kept: even a small
        // picture's part is left to a worker, which keeps nothing of it.
        QVERIFY(quick.deferred);
        QVERIFY(quick.image.isNull());
        QCOMPARE(read(Patience::Whole).image.pixelColor(2, 2), kLeft);
        QVERIFY(read(Patience::Quick).deferred);
        return;
    }
    if (small) {
        QVERIFY(!quick.deferred);
        QCOMPARE(quick.image.pixelColor(2, 2), kLeft);
        return;
    }
    QVERIFY(quick.deferred);
    QVERIFY(quick.image.isNull());
    QVERIFY(renditionFiles(folder).isEmpty());

    const PictureRead whole = read(Patience::Whole);
    QVERIFY(!whole.deferred);
    QVERIFY(!whole.image.isNull());
    QCOMPARE(whole.image.pixelColor(2, 2), kLeft);

    // Kept by the Whole read, the picture reads Quick; with nowhere to keep
    // it, a Quick read leaves it to a worker again.
    const PictureRead again = read(Patience::Quick);
    QCOMPARE(again.deferred, !folderUsable);
    if (folderUsable) {
        QCOMPARE(again.image, whole.image);
        QCOMPARE(again.fullSize, whole.fullSize);
    }
}

QTEST_GUILESS_MAIN(RenditionsTest)
#include "renditions_test.moc"
