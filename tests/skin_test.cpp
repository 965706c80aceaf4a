// The skin of a bar far smaller than its screen: the bar keeps only what
// its window shows of a large picture, and shows exactly what it showed
// while it held the whole tile.
#include "core/datafiles.h"
#include "image/renditions.h"
#include "support/bar.h"
#include "ui/bar/backdrop.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;

namespace {

// No two neighbouring pixels alike, so that a shift or a stretch by one
// pixel shows.
QRgb patternAt(int x, int y)
{
    return qRgb((x * 7 + y * 13) & 255, (x * x + y * 3) & 255, (x ^ (y * 5)) & 255);
}

QString writePattern(const QString& path, QSize size, const char* format = "PNG")
{
    QImage img(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixel(x, y, patternAt(x, y));
    return img.save(path, format) ? path : QString();
}

// A 32-pixel icon whose right half is transparent: the skin's corner
// shows behind it.
Pixels halfIcon()
{
    Pixels p;
    p.width = p.height = 32;
    p.argb.assign(32 * 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x)
            p.argb[static_cast<std::size_t>(y * 32 + x)] = 0xff3060c0;
    return p;
}

// What the bar shows: the whole window, and an assigned and an empty
// button at each button size a user can choose. With emptyFace, the empty
// buttons show that instead of the bar's own.
QList<QImage> looks(BarWindow* bar, const QPixmap& emptyFace = {})
{
    auto refresh = [&] {
        bar->refreshButtonFaces();
        if (!emptyFace.isNull())
            for (int i = 1; i < 30; ++i)
                bar->button(i)->setFace(emptyFace);
    };
    refresh();
    QList<QImage> shots{bar->grab().toImage()};
    const double kept = bar->buttonWidthTw();
    for (const double px : {20.0, 33.0, 64.0, 129.0, 256.0}) {
        bar->previewButtonSize(px * 15);
        refresh();
        shots << bar->button(0)->grab().toImage() << bar->button(1)->grab().toImage();
    }
    bar->previewButtonSize(kept);
    bar->refreshButtonFaces();
    return shots;
}

}  // namespace

class SkinTest : public QObject {
    Q_OBJECT
private slots:
    void keptPartLooksAsTheWhole_data();
    void keptPartLooksAsTheWhole();
    void startReadsKeptParts();
    void firstStartLeavesLargePicturesToWorkers();
    void chosenLargeSkinIsReadOnAWorker();
    void failedChoiceLeavesTheStoredSkin();
    void cleanup() { renditions::setFolder({}); }
};

void SkinTest::keptPartLooksAsTheWhole_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("format");
    QTest::newRow("larger than the screen") << QSize(3000, 2500) << "png";
    QTest::newRow("tall and narrow") << QSize(300, 2500) << "png";
    QTest::newRow("wide and low") << QSize(2500, 90) << "png";
    QTest::newRow("odd sizes") << QSize(1001, 777) << "png";
    // JPEG decodes a part by its rows and columns: the same pixels.
    QTest::newRow("photograph") << QSize(3000, 2500) << "jpg";
    QTest::newRow("photograph of odd sizes") << QSize(1001, 777) << "jpg";
}

void SkinTest::keptPartLooksAsTheWhole()
{
    QFETCH(QSize, size);
    QFETCH(QString, format);
    BarFixture f;
    const QString skin = writePattern(f.path("skin." + format), size, qPrintable(format));
    QVERIFY(!skin.isEmpty());
    f.pf.settings["tester/SkinY"] = skin.toStdString();
    const QString file = f.makeFile("doc.txt");
    f.pf.icons[stored(file).toStdString()] = halfIcon();
    QVERIFY(f.start(nullptr));
    BarWindow* bar = f.bar();
    QVERIFY(bar->dropFiles(0, {file}));
    // The bar settles (its first activation lays out the tabs) with only
    // the parts its window and grid show.
    bar->skinFitTimer().stop();
    QTest::qWait(100);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QSize period = size.boundedTo(screen);
    QCOMPARE(bar->skinPeriod(), period);
    QVERIFY(bar->skinTile().width() < period.width() || bar->skinTile().height() < period.height());
    const QList<QImage> atStart = looks(bar);
    // What the bar shows when it holds the whole tile, as read again when
    // the skin is chosen: that tile on every empty button.
    QVERIFY(applySkinNow(bar, skin));
    bar->skinFitTimer().stop();
    QCOMPARE(bar->skinTile().size(), period);
    const QList<QImage> before = looks(bar, QPixmap::fromImage(bar->skinTile()));
    QCOMPARE(atStart.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2(atStart[i] == before[i], qPrintable(QStringLiteral("picture %1 differs at start").arg(i)));

    // Once the window has held its size, no more than it shows is kept
    // (and never less than the widest button).
    const QSize reach = bar->size().expandedTo(QSize(256, 256)).boundedTo(period);
    bar->skinFitTimer().start();
    QTRY_COMPARE_WITH_TIMEOUT(bar->skinTile().size(), reach, 3000);
    QVERIFY(bar->emptyPixmap().width() <= 257 && bar->emptyPixmap().height() <= 257);
    const QList<QImage> after = looks(bar);
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("picture %1 differs").arg(i)));

    // A window that grows past the kept part shows the skin there once it
    // stops growing.
    auto* backdrop = bar->findChild<Backdrop*>(QStringLiteral("backdrop"));
    QVERIFY(backdrop);
    bar->snapTimer().stop();
    bar->resize(reach + QSize(150, 120));
    bar->snapTimer().stop();
    const QSize grown = bar->size().boundedTo(period);
    QTRY_VERIFY_WITH_TIMEOUT(bar->skinTile().width() >= grown.width() && bar->skinTile().height() >= grown.height(),
                             3000);
    const QPoint far(grown.width() - 3, grown.height() - 3);
    QCOMPARE(backdrop->grab(QRect(far, QSize(1, 1))).toImage().pixel(0, 0), QImage(skin).pixel(far));
}

namespace {

// The renditions in folder, each with the request it was made for (the
// second line of the key its header holds).
QList<QPair<QString, QString>> keptRenditions(const QString& folder)
{
    QList<QPair<QString, QString>> out;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.rendition")}, QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray head = file.read(12);
        const QList<QByteArray> key = file.read(qFromLittleEndian<quint32>(head.constData() + 8)).split('\n');
        out.append({info.absoluteFilePath(), key.size() > 1 ? QString::fromUtf8(key.at(1)) : QString()});
    }
    return out;
}

}  // namespace

// A photograph far larger than the bar: the start reads no more of it than
// the bar shows, from renditions of those parts once they are kept, and
// the picture again once its file has changed.
void SkinTest::startReadsKeptParts()
{
    QTemporaryDir pictures;
    const QString folder = pictures.filePath(QStringLiteral("renditions"));
    renditions::setFolder(folder);
    const QString skin = writePattern(pictures.filePath(QStringLiteral("фото.jpg")), QSize(3000, 2500), "JPEG");
    QVERIFY(!skin.isEmpty());
    auto startWithSkin = [&skin](BarFixture& f) {
        f.pf.settings["tester/SkinY"] = skin.toStdString();
        return f.start(nullptr);
    };

    {
        BarFixture f;
        QVERIFY(startWithSkin(f));
        f.bar()->skinFitTimer().stop();
    }
    const auto kept = keptRenditions(folder);
    QVERIFY(!kept.isEmpty());
    for (const auto& [path, request] : kept) {
        QVERIFY2(request.startsWith(QLatin1String("part ")), qPrintable(request));
        // A part, never a screen's worth (four bytes a pixel).
        QVERIFY2(QFileInfo(path).size() < 2 * 256 * 256 * 4, qPrintable(request));
    }

    // Renditions of another colour under the same keys: the next start
    // shows them, so it read no more of the picture than that.
    const QRgb marked = qRgb(200, 0, 100);
    for (const auto& [path, request] : kept) {
        const QStringList numbers = request.mid(5).split(QRegularExpression(QStringLiteral("[ ,x]")));
        QCOMPARE(numbers.size(), 4);
        QImage other(numbers.at(2).toInt(), numbers.at(3).toInt(), QImage::Format_RGB32);
        other.fill(marked);
        QVERIFY(renditions::write({QFileInfo(skin), request}, other, QSize(3000, 2500)));
    }
    {
        BarFixture f;
        QVERIFY(startWithSkin(f));
        BarWindow* bar = f.bar();
        bar->skinFitTimer().stop();
        QCOMPARE(bar->skinTile().pixel(0, 0), marked);
        QCOMPARE(bar->emptyPixmap().toImage().pixel(0, 0), marked);
    }

    // Nor does the start open the picture itself (the picture readers
    // would load every image plugin): a file of the same size and time of
    // change with no picture in it still shows what was kept.
    {
        const QFileInfo info(skin);
        const qint64 bytes = info.size();
        const QDateTime stamp = info.lastModified();
        QFile file(skin);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(bytes, 'x')), bytes);
        QVERIFY(file.flush());
        QVERIFY(file.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    {
        BarFixture f;
        QVERIFY(startWithSkin(f));
        BarWindow* bar = f.bar();
        bar->skinFitTimer().stop();
        QCOMPARE(bar->skinTile().pixel(0, 0), marked);
    }

    // The picture changed on disk: read anew.
    QImage changed(QSize(3000, 2500), QImage::Format_RGB32);
    changed.fill(qRgb(20, 180, 40));
    QVERIFY(changed.save(skin, "JPEG"));
    QFile touched(skin);
    QVERIFY(touched.open(QIODevice::ReadWrite));
    QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    {
        BarFixture f;
        QVERIFY(startWithSkin(f));
        BarWindow* bar = f.bar();
        bar->skinFitTimer().stop();
        QVERIFY(bar->skinTile().pixel(0, 0) != marked);
        QCOMPARE(bar->skinTile().pixel(0, 0), QImage(skin).pixel(0, 0));
        QCOMPARE(bar->emptyPixmap().toImage().pixel(0, 0), QImage(skin).pixel(0, 0));
    }
}

// The first start with a large PNG as the skin and another as a button's
// chosen picture, before their renditions exist: the window is made
// without decoding them (that takes a second at 11000 x 11000 pixels),
// both come from workers, and the bar then looks exactly as one that read
// them at once, and as a later start that reads them from renditions.
void SkinTest::firstStartLeavesLargePicturesToWorkers()
{
    QTemporaryDir pictures;
    const QString folder = pictures.filePath(QStringLiteral("renditions"));
    renditions::setFolder(folder);
    const QString skin = writePattern(pictures.filePath(QStringLiteral("узор.png")), QSize(3000, 2500));
    // The same picture under three names: the faces keep what they read
    // for the life of the process, by path.
    QStringList chosen;
    for (int k = 1; k <= 3; ++k)
        chosen << writePattern(pictures.filePath(QStringLiteral("картинка-%1.png").arg(k)), QSize(2600, 2000));
    QVERIFY(!skin.isEmpty() && !chosen.contains(QString()));
    int starts = 0;

    struct Look {
        QImage skin, empty, face;
    };
    auto start = [&](BarFixture& f, bool asTheProgramStarts) -> BarWindow* {
        f.pf.settings["tester/SkinY"] = skin.toStdString();
        QStringList targets = DataFiles::freshSlotList();
        QStringList icons = targets;
        targets[0] = stored(f.makeFile(QStringLiteral("письмо.txt")));
        icons[0] = stored(chosen.at(starts++));
        if (!DataFiles::rewriteDataFile(targets, f.path(QStringLiteral("Log.DTQ"))) ||
            !DataFiles::rewriteDataFile(icons, f.path(QStringLiteral("Log2.DTQ"))))
            return nullptr;
        f.app = std::make_unique<AppController>(f.pf, AppPaths{f.dir.path(), f.dir.filePath(QStringLiteral("tavik-ledge"))});
        f.app->setFacesAfterShow(asTheProgramStarts);
        return f.app->start() ? f.bar() : nullptr;
    };
    auto look = [](BarWindow* bar) {
        bar->skinFitTimer().stop();
        return Look{bar->skinTile(), bar->emptyPixmap().toImage(), bar->button(0)->face().toImage()};
    };

    Look atOnce;
    {
        BarFixture f;
        BarWindow* bar = start(f, false);
        QVERIFY(bar);
        QVERIFY(!showsEmptyFace(bar, 0));
        atOnce = look(bar);
    }
    QVERIFY(QDir(folder).removeRecursively());

    {
        BarFixture f;
        BarWindow* bar = start(f, true);
        QVERIFY(bar);
        QVERIFY2(bar->skinTile().isNull(), "the skin was decoded before the window was shown");
        // Event by event up to the skin's arrival, which makes the faces:
        // the chosen picture, tens of milliseconds to decode, cannot have
        // come back from a worker by then.
        QElapsedTimer waited;
        waited.start();
        while (bar->skinTile().isNull() && waited.elapsed() < 10000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        QVERIFY(!bar->skinTile().isNull());
        QVERIFY2(showsEmptyFace(bar, 0), "the chosen picture was decoded on the interface thread");
        QTRY_VERIFY(!showsEmptyFace(bar, 0));
        const Look fromWorkers = look(bar);
        QCOMPARE(fromWorkers.skin, atOnce.skin);
        QCOMPARE(fromWorkers.empty, atOnce.empty);
        QCOMPARE(fromWorkers.face, atOnce.face);
    }
    QVERIFY(!keptRenditions(folder).isEmpty());

    {
        BarFixture f;
        BarWindow* bar = start(f, true);
        QVERIFY(bar);
        // From its renditions, once its file has said it is there.
        QTRY_VERIFY(!bar->skinTile().isNull());
        QTRY_VERIFY(!showsEmptyFace(bar, 0));
        const Look later = look(bar);
        QCOMPARE(later.skin, atOnce.skin);
        QCOMPARE(later.empty, atOnce.empty);
        QCOMPARE(later.face, atOnce.face);
    }
}

// A large PNG chosen as the skin: read on a worker while the bar keeps its
// skin; a choice made meanwhile wins over it.
void SkinTest::chosenLargeSkinIsReadOnAWorker()
{
    QTemporaryDir pictures;
    renditions::setFolder(pictures.filePath(QStringLiteral("renditions")));
    // Wide: even read only as far down as a screen, its rows are millions
    // of pixels.
    auto plain = [&pictures](const QString& name, QSize size, QRgb colour) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = pictures.filePath(name);
        return img.save(path, "PNG") ? path : QString();
    };
    const QRgb chosenColour = qRgb(30, 60, 200);
    const QString large = plain(QStringLiteral("большая.png"), QSize(9000, 2000), chosenColour);
    const QString later = plain(QStringLiteral("вторая.png"), QSize(9000, 2100), qRgb(200, 60, 30));
    const QString small = writePattern(pictures.filePath(QStringLiteral("малая.png")), QSize(60, 40));
    QVERIFY(!large.isEmpty() && !later.isEmpty() && !small.isEmpty());
    BarFixture f;
    f.app = std::make_unique<AppController>(f.pf, AppPaths{f.dir.path(), f.dir.filePath(QStringLiteral("tavik-ledge"))});
    f.app->setFacesAfterShow(true);
    QVERIFY(f.app->start());
    BarWindow* bar = f.bar();
    const QImage before = bar->skinTile();

    QList<bool> answers;
    bar->applySkin(large, [&answers](bool ok) { answers << ok; });
    QVERIFY(answers.isEmpty());
    QCOMPARE(bar->skinTile(), before);
    QVERIFY(f.app->state().skin != large);
    QTRY_COMPARE(answers, QList<bool>{true});
    QCOMPARE(f.app->state().skin, large);
    QCOMPARE(bar->skinTile().pixel(5, 7), chosenColour);

    // Another large one, then at once a small one: the small one is the
    // skin, and the first answer never comes.
    answers.clear();
    bar->applySkin(later, [&answers](bool ok) { answers << ok; });
    bar->applySkin(small, [&answers](bool ok) { answers << !ok; });
    QCOMPARE(answers, QList<bool>{false});
    QCOMPARE(f.app->state().skin, small);
    QTest::qWait(1500);
    QCOMPARE(answers, QList<bool>{false});
    QCOMPARE(f.app->state().skin, small);
    QCOMPARE(bar->skinTile().size(), QSize(60, 40));
}

// A large choice that fails to decode, made while the stored skin is still
// on its way: the bar ends up with the stored skin, not bare.
void SkinTest::failedChoiceLeavesTheStoredSkin()
{
    QTemporaryDir pictures;
    renditions::setFolder(pictures.filePath(QStringLiteral("renditions")));
    const QRgb stored = qRgb(20, 140, 60);
    QImage tile(QSize(90, 70), QImage::Format_RGB32);
    tile.fill(stored);
    const QString skin = pictures.filePath(QStringLiteral("обложка.bmp"));
    QVERIFY(tile.save(skin, "BMP"));
    // Its header says 9000 x 2000; its rows are cut short.
    QImage wide(QSize(9000, 2000), QImage::Format_RGB32);
    for (int y = 0; y < wide.height(); ++y)
        for (int x = 0; x < wide.width(); x += 7)
            wide.setPixel(x, y, patternAt(x, y));
    const QString broken = pictures.filePath(QStringLiteral("битая.png"));
    QVERIFY(wide.save(broken, "PNG"));
    QVERIFY(QFile::resize(broken, 4096));

    BarFixture f;
    f.pf.settings["tester/SkinY"] = skin.toStdString();
    f.app = std::make_unique<AppController>(f.pf, AppPaths{f.dir.path(), f.dir.filePath(QStringLiteral("tavik-ledge"))});
    f.app->setFacesAfterShow(true);
    QVERIFY(f.app->start());
    BarWindow* bar = f.bar();
    QList<bool> answers;
    bar->applySkin(broken, [&answers](bool ok) { answers << ok; });
    QTRY_COMPARE(answers, QList<bool>{false});
    QTRY_VERIFY(!bar->skinTile().isNull());
    QCOMPARE(bar->skinTile().pixel(3, 3), stored);
    QCOMPARE(f.app->state().skin, skin);
}

QTEST_MAIN(SkinTest)
#include "skin_test.moc"
