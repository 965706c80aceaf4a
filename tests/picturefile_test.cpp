// Pictures read from real files at the size and extent they are shown:
// camera-sized JPEG and PNG files beyond Qt's default allocation limit, a
// picture turned by its EXIF orientation, and files that are no picture.
#include "image/picturefile.h"

#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

namespace {

// Quarters of four colours, so that where a part comes from shows.
const QColor kTopLeft(220, 30, 30);
const QColor kTopRight(30, 200, 30);
const QColor kBottomLeft(30, 30, 220);
const QColor kBottomRight(230, 220, 30);

QImage quarters(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    const int hw = size.width() / 2;
    const int hh = size.height() / 2;
    QPainter p(&img);
    p.fillRect(0, 0, hw, hh, kTopLeft);
    p.fillRect(hw, 0, size.width() - hw, hh, kTopRight);
    p.fillRect(0, hh, hw, size.height() - hh, kBottomLeft);
    p.fillRect(hw, hh, size.width() - hw, size.height() - hh, kBottomRight);
    return img;
}

bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// How a case reads its file.
enum class Read { Thumbnail, Face, Tile };

}  // namespace

Q_DECLARE_METATYPE(Read)

class PictureFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void read_data();
    void read();

private:
    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
};

void PictureFileTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // 8000 x 6000 decodes to 183 MB, beyond Qt's default of 128 MB.
    {
        const QImage huge = quarters(QSize(8000, 6000));
        QImageWriter jpeg(file("huge.jpg"), "jpeg");
        jpeg.setQuality(85);
        QVERIFY(jpeg.write(huge));
        QImageWriter png(file("huge.png"), "png");
        png.setCompression(1);
        QVERIFY(png.write(huge));
    }
    QVERIFY(quarters(QSize(34, 34)).save(file("icon.ico"), "BMP"));
    QVERIFY(quarters(QSize(400, 300)).save(file("photo.jpg"), "JPEG"));
    // Upright 200 x 300; stored turned a quarter to the left, with the EXIF
    // orientation that turns it back.
    {
        QImageWriter writer(file("turned.jpg"), "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        QVERIFY(writer.write(quarters(QSize(200, 300)).transformed(QTransform().rotate(-90))));
    }
    QFile whole(file("photo.jpg"));
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray bytes = whole.readAll();
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(file("truncated.jpg"), bytes.left(bytes.size() / 3));
    write(file("header-only.jpg"), bytes.left(20));
    write(file("notes.jpg"), "these are notes, not a picture");
    write(file("empty.jpg"), QByteArray());
}

void PictureFileTest::read_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Read>("how");
    QTest::addColumn<QSize>("extent");     // of a tile
    QTest::addColumn<QSize>("size");       // invalid: no picture
    QTest::addColumn<QSize>("fullSize");
    QTest::addColumn<QPoint>("probe");     // a pixel of the result...
    QTest::addColumn<QColor>("colour");    // ...and its colour

    const QSize none;
    const QSize camera(8000, 6000);
    // Thumbnails: fitted into 64 x 64 with their proportions.
    QTest::newRow("huge jpeg, thumbnail") << "huge.jpg" << Read::Thumbnail << none << QSize(64, 48) << camera
                                          << QPoint(60, 44) << kBottomRight;
    QTest::newRow("huge png, thumbnail") << "huge.png" << Read::Thumbnail << none << QSize(64, 48) << camera
                                         << QPoint(60, 4) << kTopRight;
    QTest::newRow("icon read whole") << "icon.ico" << Read::Thumbnail << none << QSize(34, 34) << QSize(34, 34)
                                     << QPoint(2, 30) << kBottomLeft;
    QTest::newRow("turned jpeg stands upright") << "turned.jpg" << Read::Thumbnail << none << QSize(42, 64)
                                                << QSize(200, 300) << QPoint(4, 4) << kTopLeft;
    // Faces: stretched to the face, 30 x 27 here.
    QTest::newRow("huge jpeg, face") << "huge.jpg" << Read::Face << none << QSize(30, 27) << camera
                                     << QPoint(28, 2) << kTopRight;
    QTest::newRow("small photo, face, read whole") << "photo.jpg" << Read::Face << none << QSize(400, 300)
                                                   << QSize(400, 300) << QPoint(390, 290) << kBottomRight;
    // Tiles: the top left part at its own scale.
    QTest::newRow("huge jpeg, screen tile") << "huge.jpg" << Read::Tile << QSize(1920, 1080) << QSize(1920, 1080)
                                            << camera << QPoint(1919, 1079) << kTopLeft;
    QTest::newRow("huge png, screen tile") << "huge.png" << Read::Tile << QSize(1920, 1080) << QSize(1920, 1080)
                                           << camera << QPoint(1919, 1079) << kTopLeft;
    QTest::newRow("huge jpeg, tile across its middle")
        << "huge.jpg" << Read::Tile << QSize(5000, 3500) << QSize(5000, 3500) << camera << QPoint(4900, 3400)
        << kBottomRight;
    QTest::newRow("tile larger than the picture") << "photo.jpg" << Read::Tile << QSize(1920, 1080)
                                                  << QSize(400, 300) << QSize(400, 300) << QPoint(390, 10)
                                                  << kTopRight;
    QTest::newRow("tile of no extent is the whole") << "photo.jpg" << Read::Tile << QSize(0, 0) << QSize(400, 300)
                                                    << QSize(400, 300) << QPoint(10, 290) << kBottomLeft;
    QTest::newRow("turned jpeg, tile from its upright corner")
        << "turned.jpg" << Read::Tile << QSize(150, 120) << QSize(150, 120) << QSize(200, 300) << QPoint(60, 10)
        << kTopLeft;
    // What a cut-off download still holds is shown; libjpeg greys the rest.
    QTest::newRow("truncated jpeg") << "truncated.jpg" << Read::Thumbnail << none << QSize(64, 48)
                                    << QSize(400, 300) << QPoint(4, 4) << kTopLeft;
    // Files that give no picture.
    QTest::newRow("header only") << "header-only.jpg" << Read::Thumbnail << none << none << none << QPoint()
                                 << QColor();
    QTest::newRow("not a picture") << "notes.jpg" << Read::Face << none << none << none << QPoint() << QColor();
    QTest::newRow("empty file") << "empty.jpg" << Read::Tile << QSize(100, 100) << none << none << QPoint()
                                << QColor();
    QTest::newRow("missing file") << "missing.jpg" << Read::Thumbnail << none << none << none << QPoint()
                                  << QColor();
    QTest::newRow("no path") << "" << Read::Tile << QSize(100, 100) << none << none << QPoint() << QColor();
}

void PictureFileTest::read()
{
    QFETCH(QString, name);
    QFETCH(Read, how);
    QFETCH(QSize, extent);
    QFETCH(QSize, size);
    QFETCH(QSize, fullSize);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
    PictureRead r;
    switch (how) {
    case Read::Thumbnail: r = readPictureFitted(path, {QSize(128, 128), QSize(64, 64), Qt::KeepAspectRatio}); break;
    case Read::Face: r = readPictureFitted(path, {QSize(1024, 1024), QSize(30, 27), Qt::IgnoreAspectRatio}); break;
    case Read::Tile: r = readPictureTopLeft(path, extent); break;
    }
    if (!size.isValid()) {
        QVERIFY(r.image.isNull());
        return;
    }
    QVERIFY(!r.image.isNull());
    QCOMPARE(r.image.size(), size);
    QCOMPARE(r.fullSize, fullSize);
    QVERIFY2(near(r.image.pixelColor(probe), colour),
             qPrintable(QStringLiteral("%1 at %2,%3").arg(r.image.pixelColor(probe).name()).arg(probe.x()).arg(probe.y())));
}

QTEST_GUILESS_MAIN(PictureFileTest)
#include "picturefile_test.moc"
