/*
 * Tests the built-in skin pictures and the two exports that fill a program folder's Skin and Icon
 * folders. Before each test or data row, init() gives an emptied program folder and a FakePlatform
 * with three known icons; the test then runs the exports and reads the results back from disk,
 * through QImage and from the raw header bytes. Interruptions and write errors are made real where
 * the system allows it: a forked child is killed half way, and a file size limit makes writes
 * fail. After these the exports run once more, since the folders must end up whole.
 */
#include "image/builtin_pictures.h"
#include "image/firstrun.h"
#include "platform/fake/fakeplatform.h"
#include "refusingfolders.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavik;

namespace {

// The header fields the tests compare. The start value of compression is not 0, so a header that
// was never read cannot pass for an uncompressed one.
struct BmpInfo {
    bool valid = false;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    quint32 compression = 0xffffffff;
};

// Takes the 14-byte file header and the 40-byte info header in one read, so the offsets below
// count from the start of the file. A file that is missing, shorter than 54 bytes or without the
// "BM" mark gives valid == false and a width of 0.
BmpInfo readBmpHeader(const QString& path)
{
    QFile f(path);
    BmpInfo info;
    if (!f.open(QIODevice::ReadOnly))
        return info;
    const QByteArray h = f.read(54);
    if (h.size() < 54 || !h.startsWith("BM"))
        return info;
    const auto* d = reinterpret_cast<const uchar*>(h.constData());
    info.width = qFromLittleEndian<qint32>(d + 18);
    // A BMP stored top row first has a negative height: -34 and 34 both give 34.
    info.height = std::abs(qFromLittleEndian<qint32>(d + 22));
    info.bitsPerPixel = qFromLittleEndian<quint16>(d + 28);
    info.compression = qFromLittleEndian<quint32>(d + 30);
    info.valid = true;
    return info;
}

// The colour is not premultiplied: 0x800000ff is full blue at alpha 128.
Pixels solid(int w, int h, quint32 argb)
{
    Pixels p;
    p.width = w;
    p.height = h;
    p.argb.assign(static_cast<std::size_t>(w) * h, argb);
    return p;
}

// Hidden names are listed too, because the exports' temporary folders begin with a dot. Sorting by
// name lets the tests compare with a literal list.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The colour the icon export puts under an icon and in the margin beside it.
constexpr QRgb kKey = 0xfffcffff;  // RGB (252, 255, 255)

#ifndef Q_OS_WIN
// A stock icon set whose reading ends the process, as a kill would, when
// it comes to icon number killAt.
class KilledDuringExport : public FakePlatform {
public:
    // At -1 no icon number from 0 up matches, and the class behaves like its base.
    int killAt = -1;
    Pixels stockIcon(int index) const override
    {
        // SIGKILL cannot be caught: no destructor or clean-up code runs, and the disk stays as it
        // was at this moment.
        if (index == killAt)
            ::raise(SIGKILL);
        return FakePlatform::stockIcon(index);
    }
};
#endif

#ifndef Q_OS_WIN
// Limits the size of files this process may write, so that writes fail
// with EFBIG (SIGXFSZ ignored) even for root.
class FileSizeLimit {
public:
    // Lowers the soft limit only. The hard limit stays, so the destructor can raise the soft one
    // again without special rights.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        // Ignored before the limit drops, because the signal's default action would end the test
        // process.
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = old_;
        r.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        // The reverse of the constructor's order: were the handler restored first, a write past
        // the limit could still kill the process.
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};
#endif

}  // namespace

// One object serves all the tests, so tmp_ lives for the whole run and whatever a test changes in
// program_ or platform_ has to be reset by init().
class FirstRunTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp_;
    // skinDir() and iconDir() are worked out from this at each call, so a test that assigns
    // another folder moves both along.
    QString program_;
    FakePlatform platform_;

    QString skinDir() const { return program_ + "/Skin"; }
    QString iconDir() const { return program_ + "/Icon"; }

private slots:
    void init()
    {
        QVERIFY(tmp_.isValid());
        // The row "1.bmp" gives the folder "prog 1.bmp"; a test without rows has a null tag and
        // gets "prog ". The path thus contains a space in every test.
        program_ = tmp_.filePath(QString("prog %1").arg(QTest::currentDataTag() ? QTest::currentDataTag() : ""));
        // Names recur: all tests without rows share one, and so do rows with equal tags in
        // different tests. What an earlier test left would count as already exported.
        QDir(program_).removeRecursively();
        QVERIFY(QDir().mkpath(program_));
        platform_ = FakePlatform();
        // Opaque red, half-transparent blue and a small green icon, exported as 0.ico, 1.ico and
        // 2.ico. The tests rely on this order and on the count of three.
        platform_.stock = {solid(32, 32, 0xffff0000), solid(32, 32, 0x800000ff), solid(16, 16, 0xff00ff00)};
    }

    // These rows also serve the tiling test, so a picture added here is checked there too.
    void builtinPicturesHaveTheirSizes_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1") << 1 << QSize(100, 70);
        QTest::newRow("2") << 2 << QSize(100, 70);
        QTest::newRow("3") << 3 << QSize(91, 70);
        QTest::newRow("4") << 4 << QSize(130, 70);
        QTest::newRow("5") << 5 << QSize(130, 70);
    }
    void builtinPicturesHaveTheirSizes()
    {
        QFETCH(int, number);
        QFETCH(QSize, size);
        const QImage img = builtinPicture(number);
        QCOMPARE(img.size(), size);
        QVERIFY(!img.hasAlphaChannel());
        // Drawn, not blank: a pattern has many colours.
        QSet<QRgb> colours;
        // Every third pixel is enough: a 100 x 70 picture still gives 34 x 24 = 816 samples.
        for (int y = 0; y < img.height(); y += 3)
            for (int x = 0; x < img.width(); x += 3)
                colours.insert(img.pixel(x, y));
        QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));
        // The export tests compare files with a picture made by a later call, which works only if
        // every call draws the same pixels.
        QCOMPARE(builtinPicture(number), img);  // the same at every call
    }

    // Every picture is a backdrop tile: the step from the last column to
    // the first (and the last row to the first) is no larger than the
    // largest step between neighbouring columns (rows) inside the picture.
    void builtinPicturesTileWithoutSeam_data() { builtinPicturesHaveTheirSizes_data(); }
    void builtinPicturesTileWithoutSeam()
    {
        QFETCH(int, number);
        const QImage img = builtinPicture(number);
        const int w = img.width(), h = img.height();
        // The sum of the three channel differences: 0 for equal pixels, 765 between black and
        // white.
        auto diff = [&](int x1, int y1, int x2, int y2) {
            const QRgb p = img.pixel(x1, y1), q = img.pixel(x2, y2);
            return std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        };
        // The mean difference between two whole columns, so one odd pixel weighs little and
        // pictures of different heights share one scale.
        auto columnStep = [&](int a, int b) {
            double sum = 0;
            for (int y = 0; y < h; ++y)
                sum += diff(a, y, b, y);
            return sum / h;
        };
        auto rowStep = [&](int a, int b) {
            double sum = 0;
            for (int x = 0; x < w; ++x)
                sum += diff(x, a, x, b);
            return sum / w;
        };
        double maxColumns = 0, maxRows = 0;
        // Stops at the pair (w - 2, w - 1). The wrap from w - 1 to 0 is the value under test and
        // must not raise its own maximum.
        for (int x = 0; x + 1 < w; ++x)
            maxColumns = std::max(maxColumns, columnStep(x, x + 1));
        for (int y = 0; y + 1 < h; ++y)
            maxRows = std::max(maxRows, rowStep(y, y + 1));
        const double edgeColumns = columnStep(w - 1, 0);
        const double edgeRows = rowStep(h - 1, 0);
        // With a largest inner step of 20 the edge may reach 1.1 * 20 + 2 = 24. The fixed 2 leaves
        // some room when a picture is nearly flat and its inner steps are close to 0.
        QVERIFY2(edgeColumns <= 1.1 * maxColumns + 2, qPrintable(QString("%1 vs %2").arg(edgeColumns).arg(maxColumns)));
        QVERIFY2(edgeRows <= 1.1 * maxRows + 2, qPrintable(QString("%1 vs %2").arg(edgeRows).arg(maxRows)));
    }

    void pictureOneIsTurquoise()
    {
        const QImage img = builtinPicture(1);
        double r = 0, g = 0, b = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb c = img.pixel(x, y);
                r += qRed(c);
                g += qGreen(c);
                b += qBlue(c);
            }
        // Sums serve as well as means here, since each channel adds up the same number of pixels.
        // Means of 60, 150 and 140 would pass: 150 and 140 exceed 90, and their difference of 10
        // is below 37.5.
        QVERIFY(g > 1.5 * r && b > 1.5 * r);
        QVERIFY(std::abs(g - b) < 0.25 * g);
    }

    // Valid numbers are 1 to 5; the neighbour on each side gives a null image, not a clamped or
    // wrapped picture.
    void builtinPictureOutOfRange()
    {
        QVERIFY(builtinPicture(0).isNull());
        QVERIFY(builtinPicture(6).isNull());
    }

    void skinExportWritesUncompressedBmps_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("picture");
        QTest::newRow("1.bmp") << "1.bmp" << QSize(100, 70) << 1;
        QTest::newRow("2.bmp") << "2.bmp" << QSize(100, 70) << 2;
        QTest::newRow("3.bmp") << "3.bmp" << QSize(91, 70) << 3;
        QTest::newRow("4.bmp") << "4.bmp" << QSize(130, 70) << 4;
        QTest::newRow("5.bmp") << "5.bmp" << QSize(130, 70) << 5;
    }
    void skinExportWritesUncompressedBmps()
    {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QFETCH(int, picture);
        // The image passed in becomes 1.bmp; the other four files hold the built-in pictures 2 to
        // 5.
        const ExportResult r = exportSkinFolder(platform_, program_, builtinPicture(1));
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(entries(skinDir()), (QStringList{"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"}));

        // The raw header is checked as well as the pixels, because a BMP reader may accept
        // compressed files and would not show the difference.
        const BmpInfo info = readBmpHeader(skinDir() + "/" + file);
        QVERIFY(info.valid);
        QCOMPARE(QSize(info.width, info.height), size);
        QCOMPARE(info.compression, quint32(0));  // BI_RGB
        QVERIFY(info.bitsPerPixel == 24 || info.bitsPerPixel == 32);
        const QImage back(skinDir() + "/" + file, "BMP");
        // Both sides are brought to one format first: images of different formats can compare
        // unequal although they show the same colours.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 builtinPicture(picture).convertToFormat(QImage::Format_RGB32));
    }

    void loadedSkinLandsInFirstFile()
    {
        QImage skin(40, 30, QImage::Format_RGB32);
        skin.fill(qRgb(10, 20, 30));
        // One odd pixel off the diagonal, with three different channel values, shows up a flipped
        // picture, swapped axes or swapped red and blue.
        skin.setPixel(3, 4, qRgb(200, 100, 50));
        QVERIFY(exportSkinFolder(platform_, program_, skin).ok);
        const QImage back(skinDir() + "/1.bmp", "BMP");
        // The 40 x 30 size has to survive too: a loaded skin is written as it is, not scaled to
        // the 100 x 70 of picture 1.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), skin);
        QCOMPARE(QImage(skinDir() + "/2.bmp").size(), QSize(100, 70));
    }

    void nullSkinTileGivesBuiltinPicture()
    {
        // A null image stands for no loaded skin.
        QVERIFY(exportSkinFolder(platform_, program_, QImage()).ok);
        QCOMPARE(QImage(skinDir() + "/1.bmp").convertToFormat(QImage::Format_RGB32), builtinPicture(1));
    }

    void iconExportWritesOneCanvasPerStockIcon()
    {
        const ExportResult r = exportIconFolder(platform_, program_);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(entries(iconDir()), (QStringList{"0.ico", "1.ico", "2.ico"}));
        for (const QString& name : entries(iconDir())) {
            const QString path = iconDir() + "/" + name;
            const BmpInfo info = readBmpHeader(path);
            QVERIFY2(info.valid, qPrintable(name));
            QCOMPARE(QSize(info.width, info.height), QSize(34, 34));
            QCOMPARE(info.compression, quint32(0));
            // The format is named because the files are BMPs despite their .ico suffix.
            const QImage img(path, "BMP");
            QCOMPARE(img.size(), QSize(34, 34));
            // The icon covers 0 to 31 in both directions, so columns and rows 32 and 33 must show
            // the bare key colour over their full length, corner included.
            for (int k = 0; k < 34; ++k)
                for (int edge : {32, 33}) {
                    QCOMPARE(img.pixel(edge, k), kKey);
                    QCOMPARE(img.pixel(k, edge), kKey);
                }
        }
        const QImage red(iconDir() + "/0.ico");
        QCOMPARE(red.pixel(0, 0), qRgb(255, 0, 0));
        QCOMPARE(red.pixel(31, 31), qRgb(255, 0, 0));
        // Half-transparent blue over the key colour.
        const QRgb half = QImage(iconDir() + "/1.ico").pixel(10, 10);
        // Alpha 128 leaves 127/255 of the background: red 252 * 127 / 255 = 125.5, green 255 * 127
        // / 255 = 127, and blue is 255 from both sides. The tolerance of 2 allows for rounding.
        QVERIFY(std::abs(qRed(half) - 126) <= 2 && std::abs(qGreen(half) - 127) <= 2 && qBlue(half) == 255);
        // A small icon is drawn in 32 x 32 all the same.
        const QImage green(iconDir() + "/2.ico");
        // Left at 16 x 16, the icon would not reach this corner and the key colour would show.
        QCOMPARE(green.pixel(31, 31), qRgb(0, 255, 0));
    }

    void noStockIconsGivesEmptyFolder()
    {
        platform_.stock.clear();
        QVERIFY(exportIconFolder(platform_, program_).ok);
        // The folder must be made even with nothing to put in it, because later exports go by its
        // existence alone.
        QVERIFY(QFileInfo(iconDir()).isDir());
        QVERIFY(entries(iconDir()).isEmpty());
    }

    // An existing folder, even an empty one, or a plain file of that name,
    // is never touched; only the missing one is filled.
    void existingFolderIsLeftAlone_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("plainFile");
        QTest::newRow("Skin folder") << "Skin" << false;
        QTest::newRow("Icon folder") << "Icon" << false;
        QTest::newRow("Skin file") << "Skin" << true;
        QTest::newRow("Icon file") << "Icon" << true;
    }
    void existingFolderIsLeftAlone()
    {
        QFETCH(QString, existing);
        QFETCH(bool, plainFile);
        const QString path = program_ + "/" + existing;
        if (plainFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        } else {
            QVERIFY(QDir().mkdir(path));
        }
        // Both exports run in every row. The one whose name is taken does nothing and still
        // reports success.
        const ExportResult skin = exportSkinFolder(platform_, program_, QImage());
        const ExportResult icon = exportIconFolder(platform_, program_);
        QVERIFY(skin.ok);
        QVERIFY(icon.ok);
        if (plainFile)
            QVERIFY(QFileInfo(path).isFile() && QFileInfo(path).size() == 0);
        else
            QVERIFY(entries(path).isEmpty());
        // The name that was free is filled as usual: three icons, or five pictures.
        const QString other = program_ + (existing == "Skin" ? "/Icon" : "/Skin");
        QCOMPARE(entries(other).size(), existing == "Skin" ? 3 : 5);
    }

    // An export that was killed half way leaves no half-full folder behind
    // (it would count as exported for ever); the next export, finding the
    // folder missing, writes it whole and takes away what the killed one
    // left, but nothing it did not write itself.
    void interruptedExportEndsComplete_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("leftover");  // "killed": a real kill; else the files of a temporary folder
        QTest::addColumn<bool>("foreign");      // the leftover holds a file of the user's
#ifndef Q_OS_WIN
        // A child killed half-way (fork and SIGKILL); the leftovers below
        // stand for it on Windows.
        QTest::newRow("icon export killed") << "Icon" << "killed" << false;
#endif
        // File names separated by spaces. The last one, a picture's name with a further suffix,
        // has to be cleared away like the finished ones.
        QTest::newRow("skin leftover") << "Skin" << "1.bmp 3.bmp 4.bmp.Xy12ab" << false;
        QTest::newRow("icon leftover") << "Icon" << "0.ico" << false;
        QTest::newRow("empty leftover") << "Skin" << "" << false;
        QTest::newRow("leftover with a file of the user's") << "Icon" << "0.ico" << true;
    }
    void interruptedExportEndsComplete()
    {
        QFETCH(QString, folder);
        QFETCH(QString, leftover);
        QFETCH(bool, foreign);
        QString temporary;
        if (leftover == "killed") {
#ifndef Q_OS_WIN
            // The child has a copy of this process's memory but works on the same disk, so the
            // parent finds what the child wrote under program_.
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                KilledDuringExport dying;
                dying.stock = platform_.stock;
                // Icons 0 and 1 are written by then; the process dies when the export asks for the
                // third.
                dying.killAt = 2;
                // Does not return if the kill works. If it does, the child leaves at once with
                // status 0, without running the rest of the test a second time, and the parent's
                // signal check fails.
                exportIconFolder(dying, program_);
                ::_exit(0);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
            // Until an export is complete, the folder's final name does not exist; the one entry
            // left is the temporary folder, whose random name the test has to look up.
            QVERIFY(!QFileInfo::exists(program_ + "/" + folder));
            const QStringList left = entries(program_);
            QCOMPARE(left.size(), 1);
            temporary = program_ + "/" + left.first();
            QCOMPARE(entries(temporary), (QStringList{"0.ico", "1.ico"}));
#endif
        } else {
            // The shape of a temporary folder's name: a dot, the folder's name, ".export-" and six
            // characters.
            temporary = program_ + "/." + folder + ".export-Ab3dE9";
            QVERIFY(QDir().mkdir(temporary));
            for (const QString& name : leftover.split(' ', Qt::SkipEmptyParts)) {
                QFile f(temporary + "/" + name);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("half");
            }
        }
        if (foreign) {
            QFile f(temporary + "/notes.txt");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        // Both exports run whichever one was interrupted, so the same final listings hold for
        // every row.
        QVERIFY(exportSkinFolder(platform_, program_, QImage()).ok);
        QVERIFY(exportIconFolder(platform_, program_).ok);
        QCOMPARE(entries(skinDir()), (QStringList{"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"}));
        QCOMPARE(entries(iconDir()), (QStringList{"0.ico", "1.ico", "2.ico"}));
        // A leftover holding only "half" is too short for a header and would give 0 here.
        for (const QString& name : entries(iconDir()))
            QCOMPARE(readBmpHeader(iconDir() + "/" + name).width, 34);
        if (foreign) {
            // The leftover 0.ico is gone, but the temporary folder stays for the sake of the one
            // file the export did not write.
            QCOMPARE(entries(temporary), QStringList{"notes.txt"});
        } else {
            QCOMPARE(entries(program_), (QStringList{"Icon", "Skin"}));
        }
    }

    // The export's temporary folder is never put over a folder that
    // appeared meanwhile, and a folder named like one but not of an export
    // (a link, another name) is left alone.
    void onlyItsOwnTemporaryFoldersGo()
    {
        QVERIFY(QDir().mkdir(tmp_.filePath("elsewhere")));
        QFile mine(tmp_.filePath("elsewhere/0.ico"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.close();
        // The name fits the pattern but is a link. Clearing it by following the link would delete
        // elsewhere/0.ico, which even bears a name the export writes itself.
        QVERIFY(QFile::link(tmp_.filePath("elsewhere"), program_ + "/.Icon.export-Link01"));
        // Eight characters after the dash in place of six.
        QVERIFY(QDir().mkdir(program_ + "/.Icon.export-toolong7"));
        // Lacks the leading dot.
        QVERIFY(QDir().mkdir(program_ + "/Icon.export-Ab3dE9"));
        QVERIFY(exportIconFolder(platform_, program_).ok);
        QVERIFY(QFile::exists(tmp_.filePath("elsewhere/0.ico")));
        QCOMPARE(entries(program_),
                 (QStringList{".Icon.export-Link01", ".Icon.export-toolong7", "Icon", "Icon.export-Ab3dE9"}));
    }

    void secondExportChangesNothing()
    {
        QVERIFY(exportSkinFolder(platform_, program_, QImage()).ok);
        QVERIFY(exportIconFolder(platform_, program_).ok);
        // A file the user deleted must stay deleted: the second export sees the folder and does
        // not look for gaps in it.
        QFile::remove(skinDir() + "/3.bmp");
        QFile::remove(iconDir() + "/0.ico");
        QVERIFY(exportSkinFolder(platform_, program_, QImage()).ok);
        QVERIFY(exportIconFolder(platform_, program_).ok);
        QVERIFY(!QFile::exists(skinDir() + "/3.bmp"));
        QVERIFY(!QFile::exists(iconDir() + "/0.ico"));
    }

    void unwritableProgramFolder()
    {
        // The program folder's path lies under a plain file.
        const QString blocker = tmp_.filePath("blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Nothing can be created below a plain file, not even by root, whom missing write
        // permission would not stop.
        const QString program = blocker + "/prog";
        const ExportResult skin = exportSkinFolder(platform_, program, QImage());
        const ExportResult icon = exportIconFolder(platform_, program);
        QVERIFY(!skin.ok);
        QVERIFY(!icon.ok);
        QVERIFY(skin.error.contains("Skin"));
        QVERIFY(icon.error.contains("Icon"));
        QVERIFY(skin.error.startsWith(QStringLiteral("Не удалось")));
    }

    // Files that cannot be written: a failure is reported, and the half
    // filled folder is taken away so that the next start exports it again.
    void unwritableFiles()
    {
        // Declared outside the blocks so that the results are checked only after writing works
        // again.
        ExportResult skin, icon;
#ifdef Q_OS_WIN
        // Windows has no file size limit: a disk of the test's own is full.
        const QString disk = refusing::smallDiskFolder();
        if (disk.isEmpty())
            QSKIP("no small disk given to fill (TAVIK_TEST_FULL_DISK_DIR)");
        // From here on the test works on the small disk, and skinDir() and iconDir() follow.
        program_ = QDir(disk).filePath(QStringLiteral("prog"));
        QDir(program_).removeRecursively();
        QVERIFY(QDir().mkpath(program_));
        {
            refusing::FullDisk full(disk);
            QVERIFY(full.full());
            skin = exportSkinFolder(platform_, program_, QImage());
            icon = exportIconFolder(platform_, program_);
        }
#else
        {
            // Folders can still be made, but no picture fits: a 34 x 34 BMP at 24 bits takes 54 +
            // 34 * 104 = 3590 bytes. The limit holds for the whole process, hence the narrow
            // block.
            FileSizeLimit limit(1000);
            skin = exportSkinFolder(platform_, program_, QImage());
            icon = exportIconFolder(platform_, program_);
        }
#endif
        QVERIFY(!skin.ok);
        QVERIFY(!icon.ok);
        // The very first file of each export fails, and the message names it.
        QVERIFY2(skin.error.contains("1.bmp"), qPrintable(skin.error));
        QVERIFY2(icon.error.contains("0.ico"), qPrintable(icon.error));
        QVERIFY(!QFileInfo::exists(skinDir()));
        QVERIFY(!QFileInfo::exists(iconDir()));

        // The failed attempt must leave nothing that counts as exported, or these calls would
        // succeed without writing a file.
        QVERIFY(exportSkinFolder(platform_, program_, QImage()).ok);
        QVERIFY(exportIconFolder(platform_, program_).ok);
        QCOMPARE(entries(skinDir()).size(), 5);
        QCOMPARE(entries(iconDir()).size(), 3);
#ifdef Q_OS_WIN
        // This folder lies outside tmp_, which therefore does not remove it.
        QVERIFY(QDir(program_).removeRecursively());
#endif
    }
};

QTEST_MAIN(FirstRunTest)
#include "firstrun_test.moc"
