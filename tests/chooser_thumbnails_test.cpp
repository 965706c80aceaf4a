// Thumbnails: pictures of each kind the chooser offers, loaded from real
// files and drawn into their white cell.
#include "image/thumbnails.h"

#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik::chooser;

namespace {

const QColor kInk(200, 40, 40);

QImage solid(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(kInk);
    return img;
}

// The smallest rectangle holding every pixel that is not white.
QRect inked(const QImage& cell)
{
    QRect box;
    for (int y = 0; y < cell.height(); ++y)
        for (int x = 0; x < cell.width(); ++x)
            if (cell.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

}  // namespace

class ChooserThumbnailsTest : public QObject {
    Q_OBJECT
private slots:
    void drawn_data();
    void drawn();
    void halfPixelEdgesCoverThirtyPixels();
    void unreadableFileGivesWhiteCell();
    void cameraPhotographIsDrawn();
};

void ChooserThumbnailsTest::drawn_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");
    // x and y 3.5: the edges at 3.5 and 33.5 fall on pixels 4 and 34, as
    // halves round to even, so pixels 4 to 33 are inked.
    const QRect square(4, 4, 30, 30);
    QTest::newRow("16 x 16 icon") << QSize(16, 16) << QByteArray("ico") << "16.ico" << square;
    QTest::newRow("32 x 32 icon") << QSize(32, 32) << QByteArray("ico") << "32.ico" << square;
    QTest::newRow("48 x 48 icon") << QSize(48, 48) << QByteArray("ico") << "48.ico" << square;
    QTest::newRow("100 x 50 bitmap") << QSize(100, 50) << QByteArray("bmp") << "wide.bmp" << QRect(4, 11, 30, 15);
    // The stock icons are bitmaps with the ico ending.
    QTest::newRow("bitmap named ico") << QSize(34, 34) << QByteArray("bmp") << "0.ico" << square;
    QTest::newRow("jpeg") << QSize(64, 32) << QByteArray("jpg") << "photo.JPG" << QRect(4, 11, 30, 15);
}

void ChooserThumbnailsTest::drawn()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    QFETCH(QRect, box);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QImageWriter writer(path, format);
    QVERIFY2(writer.write(solid(size)), qPrintable(writer.errorString()));

    const QImage picture = loadChooserPicture(path);
    QCOMPARE(picture.size(), size);
    const QImage cell = drawThumbnail(picture);
    QCOMPARE(cell.size(), QSize(37, 37));
    QCOMPARE(inked(cell), box);
    // The middle of the picture keeps its colour (JPEG only nearly).
    const QColor mid = cell.pixelColor(box.center());
    QVERIFY(qAbs(mid.red() - kInk.red()) < 8 && qAbs(mid.green() - kInk.green()) < 8);
}

void ChooserThumbnailsTest::halfPixelEdgesCoverThirtyPixels()
{
    // Drawn at 3.5 with a width of 30: exactly thirty columns and rows are
    // inked, none of them left half-white.
    const QImage cell = drawThumbnail(solid(QSize(32, 32)));
    for (int i = 4; i <= 33; ++i) {
        QCOMPARE(cell.pixelColor(i, 18), kInk);
        QCOMPARE(cell.pixelColor(18, i), kInk);
    }
    QCOMPARE(cell.pixelColor(3, 18), QColor(Qt::white));
    QCOMPARE(cell.pixelColor(34, 18), QColor(Qt::white));
}

void ChooserThumbnailsTest::unreadableFileGivesWhiteCell()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.bmp"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("BM this is no bitmap");
    f.close();
    const QImage picture = loadChooserPicture(path);
    QVERIFY(picture.isNull());
    QVERIFY(loadChooserPicture(dir.filePath(QStringLiteral("missing.ico"))).isNull());
    const QImage cell = drawThumbnail(picture);
    QCOMPARE(cell.size(), QSize(37, 37));
    QVERIFY(inked(cell).isNull());
}

void ChooserThumbnailsTest::cameraPhotographIsDrawn()
{
    // 8000 x 6000 decodes to 183 MB, beyond what Qt decodes by default; the
    // thumbnail needs a few thousand pixels of it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("camera.jpg"));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(85);
    QVERIFY(writer.write(solid(QSize(8000, 6000))));
    const QImage picture = loadChooserPicture(path);
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() <= 64 && picture.height() <= 64);
    const QImage cell = drawThumbnail(picture);
    QCOMPARE(inked(cell).width(), 30);
    QCOMPARE(inked(cell).left(), 4);
    const QColor mid = cell.pixelColor(18, 18);
    QVERIFY(qAbs(mid.red() - kInk.red()) < 8 && qAbs(mid.green() - kInk.green()) < 8);
}

QTEST_GUILESS_MAIN(ChooserThumbnailsTest)
#include "chooser_thumbnails_test.moc"
