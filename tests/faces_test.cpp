// Button faces pixel by pixel, and the tooltip names.
#include "core/slottable.h"
#include "image/faces.h"
#include "platform/fake/fakeplatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

namespace {

const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kTopRow = qRgb(255, 255, 0);
const QRgb kRed = qRgb(255, 0, 0);

// An empty-button picture: teal with a yellow top row.
QImage emptyPicture()
{
    QImage img(100, 70, QImage::Format_RGB32);
    img.fill(kTeal);
    for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, 0, kTopRow);
    return img;
}

// A 32 x 32 icon: the left half red, the right half transparent, and an
// 8 x 8 block of exactly the key colour inside the red half.
QImage halfIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            img.setPixel(x, y, kRed | 0xff000000);
    for (int y = 12; y < 20; ++y)
        for (int x = 4; x < 12; ++x)
            img.setPixel(x, y, kKeyColour | 0xff000000);
    return img;
}

// The same pictures for a screen of a device pixel ratio: ratio times the
// pixels each way, carrying the ratio.
QImage emptyPicture(double ratio)
{
    const int rows = qRound(ratio);
    QImage img(qRound(100 * ratio), qRound(70 * ratio), QImage::Format_RGB32);
    img.fill(kTeal);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, kTopRow);
    img.setDevicePixelRatio(ratio);
    return img;
}

QImage halfIcon(double ratio)
{
    QImage img = halfIcon().scaled(qRound(32 * ratio), qRound(32 * ratio));
    img.setDevicePixelRatio(ratio);
    return img;
}

Pixels toPixels(const QImage& in)
{
    const QImage img = in.convertToFormat(QImage::Format_ARGB32);
    Pixels p;
    p.width = img.width();
    p.height = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            p.argb.push_back(img.pixel(x, y));
    return p;
}

QRgb rgb(const QImage& img, int x, int y)
{
    return img.pixel(x, y) & 0x00ffffff;
}

}  // namespace

class FacesTest : public QObject {
    Q_OBJECT
private slots:
    void colorKeyBlitRule();
    void composedFace();
    void faceSizeFollowsButton_data();
    void faceSizeFollowsButton();
    void tooltips_data();
    void tooltips();
    void storedPathNames_data();
    void storedPathNames();
    void buildFaceCases();
    void faceAtScreenRatio_data();
    void faceAtScreenRatio();
    void picturesForRatio_data();
    void picturesForRatio();
    void largePictures_data();
    void largePictures();
    void replacedPictureIsReadAgain();
};

void FacesTest::colorKeyBlitRule()
{
    QImage dst(4, 1, QImage::Format_RGB32);
    dst.fill(kTeal);
    QImage src(4, 1, QImage::Format_RGB32);
    src.setPixel(0, 0, kKeyColour);
    src.setPixel(1, 0, kRed);
    src.setPixel(2, 0, qRgb(252, 255, 254));  // one off the key: copied
    src.setPixel(3, 0, kKeyColour);
    colorKeyBlit(dst, src, 0, 0, 4, 1, kKeyColour);
    QCOMPARE(rgb(dst, 0, 0), kTeal & 0xffffff);
    QCOMPARE(rgb(dst, 1, 0), kRed & 0xffffff);
    QCOMPARE(rgb(dst, 2, 0), qRgb(252, 255, 254) & 0xffffff);
    QCOMPARE(rgb(dst, 3, 0), kTeal & 0xffffff);
    // Outside the destination nothing is written and nothing breaks.
    colorKeyBlit(dst, src, 3, 0, 4, 1, kKeyColour);
    QCOMPARE(rgb(dst, 3, 0), kTeal & 0xffffff);
}

void FacesTest::composedFace()
{
    const QImage face = composeButtonFace(iconBox(halfIcon()), emptyPicture(), 500, 500);
    // 90 % of a 500-twip button: 450 twips, 30 pixels.
    QCOMPARE(face.size(), QSize(30, 30));
    // The top row keeps the empty picture: the scaled copy starts one pixel down.
    for (int x = 0; x < 30; ++x)
        QCOMPARE(rgb(face, x, 0), kTopRow & 0xffffff);
    // The icon's opaque half shows, scaled from 32 to 30.
    QCOMPARE(rgb(face, 1, 5), kRed & 0xffffff);
    QCOMPARE(rgb(face, 13, 28), kRed & 0xffffff);
    // Its transparent half lets the empty picture show through.
    QCOMPARE(rgb(face, 20, 15), kTeal & 0xffffff);
    QCOMPARE(rgb(face, 29, 29), kTeal & 0xffffff);
    // A picture pixel of exactly the key colour is transparent as well.
    QCOMPARE(rgb(face, 7, 16), kTeal & 0xffffff);
}

void FacesTest::faceSizeFollowsButton_data()
{
    QTest::addColumn<double>("button");
    QTest::addColumn<int>("side");
    QTest::newRow("360") << 360.0 << 22;  // 324 twips: 21.6
    QTest::newRow("500") << 500.0 << 30;
    QTest::newRow("960") << 960.0 << 58;  // 864 twips: 57.6
}

void FacesTest::faceSizeFollowsButton()
{
    QFETCH(double, button);
    QFETCH(int, side);
    const QImage face = composeButtonFace(iconBox(halfIcon()), emptyPicture(), button, button);
    QCOMPARE(face.size(), QSize(side, side));
}

namespace {
// Windows allows no `"` in a file name.
#ifdef Q_OS_WIN
const char kOddName[] = "a;b $(c) 'd%1%.txt";
#else
const char kOddName[] = "a;b $(c) 'd\".txt";
#endif
}  // namespace

void FacesTest::tooltips_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<QString>("name");
    QTest::newRow("file with extension") << "Документы/план на год.odt" << "план на год.odt";
    QTest::newRow("folder") << "Документы" << "Документы";
    QTest::newRow("folder with a slash at its end") << "Документы/" << "Документы";
    QTest::newRow("folder with two slashes at its end") << "Документы//" << "Документы";
    QTest::newRow("file with a slash at its end") << "Документы/план на год.odt/" << "";
    QTest::newRow("odd characters") << kOddName << kOddName;
    QTest::newRow("hidden file") << ".profile" << "";
    QTest::newRow("missing") << "nothing-here.txt" << "";
}

void FacesTest::storedPathNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << "/media/usb/Отчёт за год.txt" << "Отчёт за год.txt";
    QTest::newRow("Windows path") << "E:\\Фото\\отпуск; 2026.jpg" << "отпуск; 2026.jpg";
    QTest::newRow("folder with a separator at its end") << "/media/usb/Фото/" << "Фото";
    QTest::newRow("Windows folder with separators at its end") << "E:\\Фото\\\\" << "Фото";
    QTest::newRow("root") << "/" << "/";
    QTest::newRow("drive root") << "E:\\" << "E:\\";
    QTest::newRow("drive") << "E:" << "E:";
    QTest::newRow("bare name") << "notes.txt" << "notes.txt";
    QTest::newRow("empty") << "" << "";
}

void FacesTest::storedPathNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QCOMPARE(storedPathName(stored), name);
}

void FacesTest::tooltips()
{
    QFETCH(QString, relative);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("Документы");
    for (const char* f : {"Документы/план на год.odt", kOddName, ".profile"}) {
        QFile file(dir.filePath(QString::fromUtf8(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(targetName(dir.filePath(relative)), name);
    // Texts of unassigned slots name nothing, wherever the bar was started.
    QCOMPARE(targetName(" 5 "), QString());
    QCOMPARE(targetName(""), QString());
}

void FacesTest::buildFaceCases()
{
    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.txt");
    QFile(doc).open(QIODevice::WriteOnly);
    FakePlatform pf;
    pf.icons[QDir::toNativeSeparators(doc).toStdString()] = toPixels(halfIcon());  // the system's spelling

    // The target's own icon.
    Face own = buildFace(pf, doc, doc, emptyPicture(), 500, 500);
    QVERIFY(!own.empty);
    QCOMPARE(own.tooltip, QStringLiteral("doc.txt"));
    QCOMPARE(rgb(own.image, 1, 5), kRed & 0xffffff);

    // No icon: the empty face, no name.
    Face none = buildFace(pf, " 7 ", " 7 ", emptyPicture(), 500, 500);
    QVERIFY(none.empty);
    QVERIFY(none.tooltip.isEmpty());

    // A chosen picture, whatever its size.
    const QString picture = dir.filePath("pic.bmp");
    QImage big(130, 70, QImage::Format_RGB32);
    big.fill(qRgb(0, 0, 255));
    QVERIFY(big.save(picture, "BMP"));
    Face chosen = buildFace(pf, doc, picture, emptyPicture(), 500, 500);
    QVERIFY(!chosen.empty);
    QCOMPARE(chosen.image.size(), QSize(30, 30));
    QCOMPARE(rgb(chosen.image, 15, 15), qRgb(0, 0, 255) & 0xffffff);

    // A chosen picture that cannot be loaded: the empty face, the name kept.
    const QString broken = dir.filePath("broken.ico");
    QFile b(broken);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("not a picture");
    b.close();
    Face bad = buildFace(pf, doc, broken, emptyPicture(), 500, 500);
    QVERIFY(bad.empty);
    QCOMPARE(bad.tooltip, QStringLiteral("doc.txt"));
    // A recreated icon file (entries differ, no picture there): the same.
    Face gone = buildFace(pf, doc, " 12 ", emptyPicture(), 500, 500);
    QVERIFY(gone.empty);
    QCOMPARE(gone.tooltip, QStringLiteral("doc.txt"));
}

void FacesTest::faceAtScreenRatio_data()
{
    QTest::addColumn<double>("ratio");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
    QTest::newRow("2") << 2.0;
}

// On a scaled screen the face has the screen's pixels: the same 30 logical
// pixels and the same places, ratio times the pixels; the target's icon is
// asked for at that many pixels.
void FacesTest::faceAtScreenRatio()
{
    QFETCH(double, ratio);
    const QImage face = composeButtonFace(iconBox(halfIcon(ratio)), emptyPicture(ratio), 500, 500, ratio);
    QCOMPARE(face.devicePixelRatio(), ratio);
    QCOMPARE(face.size(), QSize(qRound(30 * ratio), qRound(30 * ratio)));
    for (int x = 0; x < face.width(); ++x)
        QCOMPARE(rgb(face, x, 0), kTopRow & 0xffffff);
    auto at = [&](double x, double y) { return rgb(face, int(x * ratio), int(y * ratio)); };
    QCOMPARE(at(1, 5), kRed & 0xffffff);
    QCOMPARE(at(13, 28), kRed & 0xffffff);
    QCOMPARE(at(20, 15), kTeal & 0xffffff);
    QCOMPARE(at(29.5, 29.5), kTeal & 0xffffff);
    QCOMPARE(at(7, 16), kTeal & 0xffffff);

    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.txt");
    QFile(doc).open(QIODevice::WriteOnly);
    FakePlatform pf;
    pf.icons[QDir::toNativeSeparators(doc).toStdString()] = toPixels(halfIcon(ratio));
    const Face own = buildFace(pf, doc, doc, emptyPicture(ratio), 500, 500, ratio);
    QCOMPARE(pf.lastIconSize, qRound(32 * ratio));
    QCOMPARE(own.image.devicePixelRatio(), ratio);
    QCOMPARE(own.image.size(), face.size());
    QCOMPARE(rgb(own.image, int(1 * ratio), int(5 * ratio)), kRed & 0xffffff);
    // A back end that has only the 32-pixel icon: the face is the same size.
    pf.icons[QDir::toNativeSeparators(doc).toStdString()] = toPixels(halfIcon());
    const Face small = buildFace(pf, doc, doc, emptyPicture(ratio), 500, 500, ratio);
    QCOMPARE(small.image.size(), face.size());
    QCOMPARE(small.image.devicePixelRatio(), ratio);
}

void FacesTest::picturesForRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("pictureRatio");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<QSize>("result");
    QTest::addColumn<double>("resultRatio");
    QTest::newRow("32 px on a plain screen") << QSize(32, 32) << 1.0 << 1.0 << QSize(32, 32) << 1.0;
    QTest::newRow("32 px at 2: enlarged smoothly") << QSize(32, 32) << 1.0 << 2.0 << QSize(64, 64) << 2.0;
    QTest::newRow("16 x 24 px at 1.5") << QSize(16, 24) << 1.0 << 1.5 << QSize(24, 36) << 1.5;
    QTest::newRow("already at 2") << QSize(64, 64) << 2.0 << 2.0 << QSize(64, 64) << 2.0;
    QTest::newRow("as large as the face: kept") << QSize(60, 60) << 1.0 << 2.0 << QSize(60, 60) << 1.0;
    QTest::newRow("larger than the face: kept") << QSize(300, 200) << 1.0 << 2.0 << QSize(300, 200) << 1.0;
}

void FacesTest::picturesForRatio()
{
    QFETCH(QSize, size);
    QFETCH(double, pictureRatio);
    QFETCH(double, ratio);
    QFETCH(QSize, result);
    QFETCH(double, resultRatio);
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(kRed);
    picture.setDevicePixelRatio(pictureRatio);
    const QImage shown = forRatio(picture, ratio, 500, 500);
    QCOMPARE(shown.size(), result);
    QCOMPARE(shown.devicePixelRatio(), resultRatio);
    QCOMPARE(rgb(shown, shown.width() / 2, shown.height() / 2), kRed & 0xffffff);
}

void FacesTest::largePictures_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("rightHalfClear");
    // 8000 x 6000 decodes to 183 MB, beyond what Qt decodes by default.
    QTest::newRow("camera photograph") << QSize(8000, 6000) << QByteArray("jpeg") << false;
    // Read at the face's size, it still shows what the whole picture
    // would: where it is clear, the canvas colour, as the empty picture
    // covers only its top left corner.
    QTest::newRow("large picture, right half clear") << QSize(2000, 2000) << QByteArray("png") << true;
}

void FacesTest::largePictures()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(bool, rightHalfClear);
    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.txt");
    QFile(doc).open(QIODevice::WriteOnly);
    FakePlatform pf;
    const QString picture = dir.filePath("picture." + format);
    {
        QImage img(size, QImage::Format_ARGB32);
        img.fill(qRgb(0, 0, 255));
        if (rightHalfClear)
            for (int y = 0; y < size.height(); ++y)
                for (int x = size.width() / 2; x < size.width(); ++x)
                    img.setPixel(x, y, 0);
        QVERIFY(img.save(picture, format.constData()));
    }
    const Face face = buildFace(pf, doc, picture, emptyPicture(), 500, 500);
    QVERIFY(!face.empty);
    QCOMPARE(face.image.size(), QSize(30, 30));
    const QColor left = face.image.pixelColor(6, 15);
    QVERIFY2(left.blue() > 230 && left.red() < 25 && left.green() < 25, qPrintable(left.name()));
    if (rightHalfClear)
        QCOMPARE(rgb(face.image, 24, 15), kCanvasColour & 0xffffff);
    else
        QCOMPARE(face.image.pixelColor(24, 15).blue() > 230, true);
}

void FacesTest::replacedPictureIsReadAgain()
{
    // A photograph's face is kept between refreshes; the user replacing the
    // file under the same name shows the new picture at the next one.
    QTemporaryDir dir;
    const QString doc = dir.filePath("doc.txt");
    QFile(doc).open(QIODevice::WriteOnly);
    FakePlatform pf;
    const QString picture = dir.filePath("photo.jpg");
    const QColor colours[] = {QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 0, 255)};
    for (const QColor& colour : colours) {
        QImage img(1600, 1200, QImage::Format_RGB32);
        img.fill(colour);
        QVERIFY(img.save(picture, "JPEG"));
        for (int refresh = 0; refresh < 2; ++refresh) {
            const Face face = buildFace(pf, doc, picture, emptyPicture(), 500, 500);
            QVERIFY(!face.empty);
            const QColor shown = face.image.pixelColor(15, 15);
            QVERIFY2(qAbs(shown.red() - colour.red()) < 20 && qAbs(shown.blue() - colour.blue()) < 20,
                     qPrintable(shown.name()));
        }
    }
}

QTEST_MAIN(FacesTest)
#include "faces_test.moc"
