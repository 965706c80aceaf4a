// The program on a scaled screen; run once per QT_SCALE_FACTOR (1, 1.5, 2).
// Everything the program reads and saves is in logical pixels, whatever the
// scale; everything it draws has the screen's own pixels.
#include "app/appcontroller.h"
#include "ui/bar/backdrop.h"
#include "ui/bar/barwindow.h"
#include "image/builtin_pictures.h"
#include "ui/bar/launchbutton.h"
#include "ui/dialogs/aboutbox.h"
#include "image/tabpicture.h"
#include "ui/bar/tabstrip.h"
#include "platform/fake/fakeplatform.h"
#include "image/screenscale.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

Q_DECLARE_METATYPE(tavik::Rect)

namespace {

double screenRatio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

struct BarFixture {
    QTemporaryDir dir;
    FakePlatform pf;
    std::unique_ptr<AppController> app;

    BarFixture()
    {
        pf.user = "tester";
        pf.settings["tester/Left"] = "3000";
        pf.settings["tester/Top"] = "4500";
        pf.settings["tester/kolWstroke"] = "5";
        pf.settings["tester/KolButonov"] = "10";
    }

    bool start()
    {
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([](QMessageBox::Icon, const QString&, const QString&) {});
        return app->start();
    }

    BarWindow* bar() const { return app->bar(); }
};

// Empty when the pixmap has the screen's ratio and covers logical pixels
// with the pixels that takes; otherwise what it has.
QString ratioProblem(const QPixmap& pixmap, QSize logical)
{
    const double ratio = screenRatio();
    if (pixmap.devicePixelRatio() == ratio && pixmap.deviceIndependentSize().toSize() == logical &&
        pixmap.size() == QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)))
        return {};
    return QStringLiteral("%1 x %2 pixels at %3").arg(pixmap.width()).arg(pixmap.height()).arg(pixmap.devicePixelRatio());
}

}  // namespace

class ScaleTest : public QObject {
    Q_OBJECT
private slots:
    void screenIsScaled();
    void deviceRoundTrip_data();
    void deviceRoundTrip();
    void barComesBackWhereItWasSaved();
    void barPicturesHaveTheScreensPixels();
    void loadedSkinAtTheScreensRatio_data();
    void loadedSkinAtTheScreensRatio();
    void builtinPicturesAtTheRatio_data();
    void builtinPicturesAtTheRatio();
    void aboutPicturesHaveTheScreensPixels();
};

void ScaleTest::screenIsScaled()
{
    QCOMPARE(screenRatio(), qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
}

void ScaleTest::deviceRoundTrip_data()
{
    QTest::addColumn<Rect>("logical");
    QTest::newRow("the origin") << Rect{0, 0, 169, 128};
    QTest::newRow("a frame") << Rect{200, 300, 169, 128};
    QTest::newRow("odd place and size") << Rect{201, 33, 1, 3};
    QTest::newRow("at the far corner") << Rect{637, 509, 3, 3};
    QTest::newRow("off the left and top edges") << Rect{-50, -20, 100, 100};
    QTest::newRow("off the right edge") << Rect{5000, 40, 169, 128};
}

// Logical to device and back is exact at every scale; device to logical and
// back is within a device pixel. On the screen at 0, 0 device pixels are the
// logical ones times the ratio.
void ScaleTest::deviceRoundTrip()
{
    QFETCH(Rect, logical);
    const double ratio = screenRatio();
    const Rect device = screenscale::toDevice(logical);
    QCOMPARE(device, (Rect{qRound(logical.x * ratio), qRound(logical.y * ratio), qRound(logical.width * ratio),
                           qRound(logical.height * ratio)}));
    QCOMPARE(screenscale::toLogical(device), logical);
    const Point p{logical.x, logical.y};
    QCOMPARE(screenscale::toLogical(screenscale::toDevice(p)), p);
    const Rect odd{device.x + 1, device.y + 1, device.width + 1, device.height + 1};
    const Rect back = screenscale::toDevice(screenscale::toLogical(odd));
    QVERIFY(std::abs(back.x - odd.x) <= 1 && std::abs(back.y - odd.y) <= 1);
    QVERIFY(std::abs(back.width - odd.width) <= 1 && std::abs(back.height - odd.height) <= 1);
}

// The bar places its frame, and saves its place, in logical pixels: the
// same figures at every scale, and the place it saved is where it starts.
void ScaleTest::barComesBackWhereItWasSaved()
{
    BarFixture f;
    for (int start = 0; start < 2; ++start) {
        QVERIFY(f.start());
        BarWindow* bar = f.bar();
        f.pf.calls.clear();
        f.pf.rects[bar->nativeWindow()] = Rect{200, 300, bar->width() + 2, bar->height() + 25};
        bar->startSnap();
        QTRY_VERIFY(bar->frame().gridSnapped());
        // Five 500-twip columns and a 1-pixel border each side; the last of
        // ten buttons ends at 1540 twips, under a caption of 24 pixels.
        QVERIFY2(f.pf.has("moveWindow 200 300 169 128"), f.pf.calls.back().c_str());
        bar->close();
        QCOMPARE(f.pf.settings["tester/Left"], std::string("3000"));
        QCOMPARE(f.pf.settings["tester/Top"], std::string("4500"));
        f.app.reset();
    }
}

// The skin on the empty faces and the backdrop, the faces of assigned
// buttons and the tab pictures are made for the screen's ratio.
void ScaleTest::barPicturesHaveTheScreensPixels()
{
    BarFixture f;
    const QString doc = f.dir.filePath("doc.txt");
    QFile file(doc);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    Pixels icon;
    icon.width = icon.height = qRound(32 * screenRatio());
    icon.argb.assign(static_cast<std::size_t>(icon.width * icon.height), 0xff3060c0);
    f.pf.icons[QDir::toNativeSeparators(doc).toStdString()] = icon;  // the system's spelling
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const QString empty = ratioProblem(bar->emptyPixmap(), QSize(100, 70));
    QVERIFY2(empty.isEmpty(), qPrintable(empty));
    bar->paintBackdrop();
    const QPixmap tile = bar->findChild<Backdrop*>()->tile();
    QVERIFY2(ratioProblem(tile, QSize(100, 70)).isEmpty(), qPrintable(ratioProblem(tile, QSize(100, 70))));

    QVERIFY(bar->dropFiles(0, {doc}));
    QCOMPARE(f.pf.lastIconSize, qRound(32 * screenRatio()));
    const QPixmap face = bar->button(0)->face();
    QVERIFY2(ratioProblem(face, QSize(30, 30)).isEmpty(), qPrintable(ratioProblem(face, QSize(30, 30))));

    int tabPictures = 0;
    for (const QLabel* label : bar->findChild<TabStrip*>()->findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            continue;
        const QString problem = ratioProblem(label->pixmap(), QSize(kTabPictureWidth, kTabPictureHeight));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        ++tabPictures;
    }
    QCOMPARE(tabPictures, 10);
}

void ScaleTest::loadedSkinAtTheScreensRatio_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("a small tile") << QSize(50, 40);
    QTest::newRow("wider than the screen") << QSize(3000, 40);
}

// A skin loaded from a file is enlarged smoothly to the screen's ratio, as
// far as the backdrop can show it: enlarged, a picture larger than the
// screen keeps no more than the screen's size.
void ScaleTest::loadedSkinAtTheScreensRatio()
{
    QFETCH(QSize, size);
    BarFixture f;
    QVERIFY(f.start());
    const QString path = f.dir.filePath("skin.bmp");
    QImage skin(size, QImage::Format_RGB32);
    skin.fill(qRgb(10, 200, 30));
    QVERIFY(skin.save(path, "BMP"));
    BarWindow* bar = f.bar();
    bool applied = false;
    bar->applySkin(path, [&applied](bool ok) { applied = ok; });
    QVERIFY(applied);
    // At every scale no more of it is kept than the screen can show, and
    // of that the empty face is the middle, cut alike on either side and
    // as large as the largest button.
    const QSize shown = size.boundedTo(bar->screen()->size());
    QCOMPARE(bar->skinPeriod(), shown);
    const QSize middle = bar->emptyPixmap().deviceIndependentSize().toSize();
    QVERIFY(middle.width() <= shown.width() && middle.width() >= std::min(256, shown.width()));
    QVERIFY(middle.height() <= shown.height() && middle.height() >= std::min(256, shown.height()));
    QVERIFY((shown.width() - middle.width()) % 2 == 0 && (shown.height() - middle.height()) % 2 == 0);
    const QString problem = ratioProblem(bar->emptyPixmap(), middle);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(bar->emptyPixmap().toImage().pixel(middle.width() / 2, middle.height() / 2), qRgb(10, 200, 30));
}

void ScaleTest::builtinPicturesAtTheRatio_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QSize>("logical");
    QTest::newRow("1") << 1 << QSize(100, 70);
    QTest::newRow("3") << 3 << QSize(91, 70);
    QTest::newRow("5") << 5 << QSize(130, 70);
}

// Drawn with more pixels, not enlarged: the picture at the ratio has detail
// between the pixels of the picture at 1 (no two neighbours repeat each
// other all over), and the same colours on the whole.
void ScaleTest::builtinPicturesAtTheRatio()
{
    QFETCH(int, number);
    QFETCH(QSize, logical);
    const double ratio = screenRatio();
    const QImage plain = builtinPicture(number);
    QCOMPARE(plain.size(), logical);
    QCOMPARE(plain.devicePixelRatio(), 1.0);
    const QImage sharp = builtinPicture(number, ratio);
    const QString problem = ratioProblem(QPixmap::fromImage(sharp), logical);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (ratio == 1) {
        QCOMPARE(sharp, plain);
        return;
    }
    int repeats = 0;
    long long sumPlain = 0, sumSharp = 0;
    for (int y = 0; y + 1 < sharp.height(); y += 2)
        for (int x = 0; x + 1 < sharp.width(); x += 2)
            repeats += sharp.pixel(x, y) == sharp.pixel(x + 1, y) && sharp.pixel(x, y) == sharp.pixel(x, y + 1);
    QVERIFY2(repeats < sharp.width() * sharp.height() / 16, qPrintable(QString::number(repeats)));
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            sumPlain += qGreen(plain.pixel(x, y));
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            sumSharp += qGreen(sharp.pixel(x, y));
    const double meanPlain = double(sumPlain) / (plain.width() * plain.height());
    const double meanSharp = double(sumSharp) / (sharp.width() * sharp.height());
    QVERIFY2(std::abs(meanPlain - meanSharp) < 3, qPrintable(QStringLiteral("%1 %2").arg(meanPlain).arg(meanSharp)));
}

void ScaleTest::aboutPicturesHaveTheScreensPixels()
{
    FakePlatform pf;
    AboutBox box(pf);
    int pictures = 0;
    int sizingTheirLabels = 0;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        if (label->pixmap().isNull())
            continue;
        const QPixmap pixmap = label->pixmap();
        QCOMPARE(pixmap.devicePixelRatio(), screenRatio());
        QCOMPARE(pixmap.size(), (pixmap.deviceIndependentSize() * screenRatio()).toSize());
        ++pictures;
        sizingTheirLabels += label->size() == pixmap.deviceIndependentSize().toSize();
    }
    // The photograph, the pencil and the eight ship frames; the ship frames
    // give their labels their sizes, in logical pixels, and the photograph
    // fills its label exactly.
    QCOMPARE(pictures, 10);
    QCOMPARE(sizingTheirLabels, 9);
}

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
