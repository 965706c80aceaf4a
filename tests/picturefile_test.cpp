// Pictures read from real files at the size and extent they are shown:
// camera-sized JPEG and PNG files beyond Qt's default allocation limit, a
// picture turned by its EXIF orientation, files that are no picture, and
// the top left part of PNG files of every kind of pixel (read by rows).
#include "image/picturefile.h"
#include "image/pngrows.h"
#include "image/renditions.h"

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

// The second column and row take whatever the halving leaves, so odd sizes are covered too: at
// width 35 the left part gets 17 pixels and the right 18. Every pixel must be painted, since a new
// QImage starts uninitialised.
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

// JPEG and scaling shift colours a little, so each channel may be off by up to 23. Any two of the
// four colours differ by at least 190 in some channel, but top right and bottom right do so only
// in red, so no channel can be left out.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 24 && qAbs(a.green() - b.green()) < 24 && qAbs(a.blue() - b.blue()) < 24;
}

// How a case reads its file.
enum class Read { Thumbnail, Face, Tile };

}  // namespace

Q_DECLARE_METATYPE(Read)
Q_DECLARE_METATYPE(QImage::Format)

class PictureFileTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void read_data();
    void read();
    void pngPart_data();
    void pngPart();
    void namedForAScreenRatio_data();
    void namedForAScreenRatio();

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
    // The format is given explicitly, so this file holds BMP data under an .ico name.
    QVERIFY(quarters(QSize(34, 34)).save(file("icon.ico"), "BMP"));
    QVERIFY(quarters(QSize(400, 300)).save(file("photo.jpg"), "JPEG"));
    // Upright 200 x 300; stored turned a quarter to the left, with the EXIF
    // orientation that turns it back.
    {
        QImageWriter writer(file("turned.jpg"), "jpeg");
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        // The stored pixels are 300 x 200 with green at the top left; only a reader that applies
        // the orientation gets 200 x 300 with red there.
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

    // A default QSize is -1 x -1, hence invalid. It fills extent where the read takes none, and as
    // the expected size it tells read() to expect no image.
    const QSize none;
    const QSize camera(8000, 6000);
    // Thumbnails: fitted into 64 x 64 with their proportions.
    QTest::newRow("huge jpeg, thumbnail") << "huge.jpg" << Read::Thumbnail << none << QSize(64, 48) << camera
                                          << QPoint(60, 44) << kBottomRight;
    // 64 / 8000 gives a scale of 0.008, so 6000 becomes 48; x 60 is right of the middle at 32 and
    // y 4 above the one at 24.
    QTest::newRow("huge png, thumbnail") << "huge.png" << Read::Thumbnail << none << QSize(64, 48) << camera
                                         << QPoint(60, 4) << kTopRight;
    QTest::newRow("icon read whole") << "icon.ico" << Read::Thumbnail << none << QSize(34, 34) << QSize(34, 34)
                                     << QPoint(2, 30) << kBottomLeft;
    // 64 * 200 / 300 is 42.67, cut to 42. The full size is the upright one, not the stored 300 x
    // 200.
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
    // The tile ends inside the top left quarter, which reaches to 4000 x 3000, so its last pixel
    // is still red; a picture scaled down to the tile would show yellow there.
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
    // The upright top left corner lies at the bottom left of the stored pixels, so a cut taken
    // before turning has to look there.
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
    // With an empty name filePath would give the folder's own path, so the row without a path
    // passes a null string.
    const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
    PictureRead r;
    switch (how) {
    // By the expected sizes, a picture within the first size comes back whole, as 34 x 34 does
    // here, and a larger one is scaled to the second. The face limit of 1024 x 1024 therefore
    // leaves 400 x 300 unscaled.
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
    // Still the size of the whole picture when image is only a part or a reduction of it.
    QCOMPARE(r.fullSize, fullSize);
    QVERIFY2(near(r.image.pixelColor(probe), colour),
             qPrintable(QStringLiteral("%1 at %2,%3").arg(r.image.pixelColor(probe).name()).arg(probe.x()).arg(probe.y())));
}

// The top left part of PNG files of each kind libpng turns into 32-bit
// pixels, against the picture that was saved: a palette, grey, grey of 16
// bits, 16-bit colour with transparency; and a file cut short, which gives
// the part when the rows it needs are there (where they are read by rows).
void PictureFileTest::pngPart_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<bool>("damaged");
    QTest::newRow("colour") << QImage::Format_RGB32 << false;
    QTest::newRow("colour and transparency") << QImage::Format_ARGB32 << false;
    QTest::newRow("palette") << QImage::Format_Indexed8 << false;
    QTest::newRow("grey") << QImage::Format_Grayscale8 << false;
    QTest::newRow("grey of 16 bits") << QImage::Format_Grayscale16 << false;
    QTest::newRow("16-bit colour and transparency") << QImage::Format_RGBA64 << false;
    QTest::newRow("cut short") << QImage::Format_RGB32 << true;
}

void PictureFileTest::pngPart()
{
    QFETCH(QImage::Format, format);
    QFETCH(bool, damaged);
    QImage picture = quarters(QSize(300, 200)).convertToFormat(QImage::Format_ARGB32);
    // A half-transparent stripe down the left; grain that keeps the file
    // from compressing to nothing, so that it has rows to cut short.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
            const int grain = static_cast<int>(hash % 23u);
            const QColor c = picture.pixelColor(x, y);
            picture.setPixelColor(x, y, x < 20 ? QColor(10 + grain, 120, 240, 128)
                                               : QColor(c.red(), c.green(), c.blue() - grain));
        }
    picture = picture.convertToFormat(format);
    const QString path = m_dir.filePath(QStringLiteral("kind-%1.png").arg(QTest::currentDataTag()));
    QVERIFY(picture.save(path, "PNG"));
    if (damaged)
        QVERIFY(QFile::resize(path, QFileInfo(path).size() * 4 / 5));
    const QSize extent(120, 150);
    const PictureRead part = readPictureTopLeft(path, extent);
    if (damaged && part.image.isNull()) {
        // Qt's reader, which decodes the whole, gives nothing of it.
        QVERIFY2(!pngrows::available(), "the rows of the part were there");
        return;
    }
    const QImage expected = picture.convertToFormat(QImage::Format_ARGB32).copy(QRect(QPoint(0, 0), extent));
    QCOMPARE(part.image.size(), extent);
    QCOMPARE(part.fullSize, QSize(300, 200).boundedTo(picture.size()));
    QCOMPARE(part.image.hasAlphaChannel(), picture.hasAlphaChannel());
    for (const QPoint p : {QPoint(5, 5), QPoint(60, 20), QPoint(119, 149), QPoint(60, 140)}) {
        const QColor got = part.image.pixelColor(p);
        const QColor want = expected.pixelColor(p);
        QVERIFY2(qAbs(got.red() - want.red()) <= 1 && qAbs(got.green() - want.green()) <= 1 &&
                     qAbs(got.blue() - want.blue()) <= 1 && qAbs(got.alpha() - want.alpha()) <= 1,
                 qPrintable(QStringLiteral("%1 at %2,%3, not %4")
                                .arg(got.name(QColor::HexArgb))
                                .arg(p.x())
                                .arg(p.y())
                                .arg(want.name(QColor::HexArgb))));
    }
}

// A file named "…@2x" holds a picture for a screen of twice the pixels:
// every read says so, whichever way the picture was decoded (Qt's reader,
// PNG rows) and whether it came from a rendition.
void PictureFileTest::namedForAScreenRatio_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Read>("how");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("small PNG, whole") << "small@2x.png" << QSize(300, 200) << Read::Tile << 2.0;
    QTest::newRow("large PNG, top left by rows") << "large@2x.png" << QSize(4200, 2000) << Read::Tile << 2.0;
    QTest::newRow("large PNG, face") << "face@2x.png" << QSize(4200, 2000) << Read::Face << 2.0;
    QTest::newRow("large JPEG, top left") << "photo@3x.jpg" << QSize(4200, 2000) << Read::Tile << 3.0;
    QTest::newRow("no ratio in the name") << "plain.png" << QSize(4200, 2000) << Read::Tile << 1.0;
    QTest::newRow("a name like it") << "a@1x.png" << QSize(300, 200) << Read::Tile << 1.0;
}

void PictureFileTest::namedForAScreenRatio()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(Read, how);
    QFETCH(qreal, ratio);
    QTemporaryDir cache;
    renditions::setFolder(cache.filePath(QStringLiteral("pictures")));
    const QString path = m_dir.filePath(name);
    QVERIFY(quarters(size).save(path));
    auto read = [&] {
        return how == Read::Face ? readPictureFitted(path, {QSize(1024, 1024), QSize(30, 27), Qt::IgnoreAspectRatio})
                                 : readPictureTopLeft(path, QSize(1000, 800));
    };
    const PictureRead first = read();
    const PictureRead again = read();
    renditions::setFolder({});
    QVERIFY(!first.image.isNull());
    QCOMPARE(first.image.devicePixelRatio(), ratio);
    QCOMPARE(again.image.devicePixelRatio(), ratio);
    QCOMPARE(again.image.size(), first.image.size());
}

// No GUI application object is made, so the reading code must keep to QImage; a QPixmap would need
// one.
QTEST_GUILESS_MAIN(PictureFileTest)
#include "picturefile_test.moc"
