// The first-run picture export handed to a helper process: the real
// program started with --export-pictures in a temporary program folder.
#include "image/builtin_pictures.h"
#include "app/pictureexport.h"
#include "platform/fake/fakeplatform.h"
#include "refusingfolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

using namespace tavik;

namespace {

// Sorted by name, so the result can be compared with a fixed list. A missing folder gives an empty
// list, just as an empty one does.
QStringList files(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// One export through the helper, with what it reported.
struct Run {
    // Stays without a value until the helper reports; an empty list then means that nothing went
    // wrong. Check it for a value before reading it.
    std::optional<QStringList> problems;
    bool inProcessUsed = false;
};

// The fallback keeps a reference to run, so run must outlive the helper. The tests declare the
// folder, then run, then the helper: locals are destroyed in reverse, so the helper ends first and
// the folder is removed last.
std::unique_ptr<PictureExportHelper> makeHelper(const QString& program, const QString& folder, Run& run,
                                                QStringList inProcessProblems = {})
{
    return std::make_unique<PictureExportHelper>(program, folder, [&run, inProcessProblems](const QImage&) {
        run.inProcessUsed = true;
        return inProcessProblems;
    });
}

// Passes the first built-in picture as the one the bar holds; without a skin path that is the tile
// to be exported.
void start(PictureExportHelper& helper, Run& run, const QString& skinPath = {})
{
    helper.run(skinPath, builtinPicture(1), [&run](const QStringList& p) { run.problems = p; });
}

}  // namespace

// Each export test gives the helper a temporary folder, waits in the event loop until the callback
// fills run.problems, then looks at the files on disk. The flag inProcessUsed tells which way the
// export went: through the other process, or through the fallback in this one. The refusal test
// starts no process and calls the helper's entry function directly.
class PictureExportTest : public QObject {
    Q_OBJECT
private slots:
    void helperWritesBothFoldersWithTheBuiltInTile()
    {
        QTemporaryDir dir;
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), dir.path(), run);
        start(*helper, run);
        // The macro leaves the test when time runs out, so the dereference below is reached only
        // with a value.
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 20000);
        QCOMPARE(*run.problems, QStringList());
        QVERIFY(!run.inProcessUsed);
        QCOMPARE(files(dir.filePath("Skin")),
                 (QStringList{"1.bmp", "2.bmp", "3.bmp", "4.bmp", "5.bmp"}));
        QVERIFY(files(dir.filePath("Icon")).size() > 10);
        const QImage tile(dir.filePath("Skin/1.bmp"), "BMP");
        // QImage equality also compares the pixel format, and a loaded BMP may have another one
        // than the built-in picture, so both are converted first.
        QCOMPARE(tile.convertToFormat(QImage::Format_RGB32),
                 builtinPicture(1).convertToFormat(QImage::Format_RGB32));
    }

    void helperExportsTheSkinTheBarWears()
    {
        QTemporaryDir dir;
        QImage skin(50, 40, QImage::Format_RGB32);
        skin.fill(qRgb(10, 200, 30));
        // A path with spaces, quotes, a semicolon and Cyrillic letters is one
        // argument. Windows allows no `"` in a file name: there the quotes are
        // single, and cmd's `%1%` would show any shell in between.
#ifdef Q_OS_WIN
        const QString skinPath = dir.filePath(QStringLiteral("my 'skin'; %1% -рисунок.bmp"));
#else
        const QString skinPath = dir.filePath(QStringLiteral("my \"skin\"; -рисунок.bmp"));
#endif
        QVERIFY(skin.save(skinPath, "BMP"));
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), dir.path(), run);
        start(*helper, run, skinPath);
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 20000);
        QCOMPARE(*run.problems, QStringList());
        const QImage tile(dir.filePath("Skin/1.bmp"), "BMP");
        QCOMPARE(tile.size(), QSize(50, 40));
        // The green must have come from the file, because start() passes the built-in picture as
        // the held one.
        QCOMPARE(tile.pixel(3, 3), qRgb(10, 200, 30));
    }

    void helperExportsALargeSkinCutAsTheBarHoldsIt()
    {
        QTemporaryDir dir;
        QImage skin(3000, 2000, QImage::Format_RGB32);
        skin.fill(qRgb(10, 200, 30));
        const QString skinPath = dir.filePath(QStringLiteral("photo.png"));
        QVERIFY(skin.save(skinPath, "PNG"));
        // The bar keeps what its backdrop shows: here a 640 x 480 screen.
        const QImage held = skin.copy(0, 0, 640, 480);
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), dir.path(), run);
        // Calls run directly, since start() would pass the built-in picture instead of the cut
        // one. The helper gets the path of the full 3000 x 2000 file, yet the tile must have the
        // held picture's size.
        helper->run(skinPath, held, [&run](const QStringList& p) { run.problems = p; });
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 20000);
        QCOMPARE(*run.problems, QStringList());
        const QImage tile(dir.filePath("Skin/1.bmp"), "BMP");
        QCOMPARE(tile.size(), QSize(640, 480));
        // This point lies near the far corner of the 640 x 480 cut, so it shows that the tile is
        // filled that far.
        QCOMPARE(tile.pixel(600, 400), qRgb(10, 200, 30));
    }

    void helperReportsWhatItCouldNotWrite()
    {
#ifdef Q_OS_WIN
        // A dangling symbolic link needs POSIX (QFile::link makes a shell
        // shortcut, a plain file): there the whole program folder is on a
        // read-only mount, and neither folder can be made.
        const QString folder = refusing::readOnlyFolder();
        if (folder.isEmpty())
            QSKIP("no read-only folder given (TAVIK_TEST_READONLY_DIR)");
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), folder, run);
        start(*helper, run);
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 20000);
        // One problem for each folder that could not be made.
        QVERIFY2(run.problems->size() == 2, qPrintable(run.problems->join(" | ")));
        for (const char* name : {"Skin", "Icon"})
            QVERIFY2(run.problems->contains(QStringLiteral("Не удалось создать папку \"%1\".")
                                                .arg(QDir::toNativeSeparators(QDir(folder).filePath(name)))),
                     qPrintable(run.problems->join(" | ")));
        QVERIFY(!run.inProcessUsed);
        QVERIFY(files(folder).isEmpty());
#else
        QTemporaryDir dir;
        // A link to nowhere: the folder is missing, yet it cannot be made.
        QVERIFY(QFile::link(dir.filePath("nowhere"), dir.filePath("Icon")));
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), dir.path(), run);
        start(*helper, run);
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 20000);
        QVERIFY2(run.problems->size() == 1, qPrintable(run.problems->join(" | ")));
        QVERIFY2(run.problems->first().startsWith(QStringLiteral("Не удалось создать папку \"")),
                 qPrintable(run.problems->first()));
        QVERIFY(run.problems->first().contains(QDir::toNativeSeparators(dir.filePath("Icon"))));
        // A folder that cannot be made is a result to report, not a failed helper, so the export
        // is not repeated in this process.
        QVERIFY(!run.inProcessUsed);
        // The failure with Icon must not keep the five skin pictures from being written.
        QCOMPARE(files(dir.filePath("Skin")).size(), 5);
        // The link itself must be left in place, neither removed nor replaced by a folder.
        QVERIFY(QFileInfo(dir.filePath("Icon")).isSymLink());
#endif
    }

    void exportRunsHereWhenTheHelperCannotStart()
    {
        QTemporaryDir dir;
        Run run;
        auto helper = makeHelper(dir.filePath("no-such-program"), dir.path(), run, {QStringLiteral("problem")});
        start(*helper, run);
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 5000);
        QVERIFY(run.inProcessUsed);
        // The fallback's own list reaches the same callback, so the caller gets its answer by one
        // route in both cases.
        QCOMPARE(*run.problems, QStringList{QStringLiteral("problem")});
    }

    void exportRunsHereWhenTheHelperFails()
    {
        // A program that ends with a code the helper never uses.
        QTemporaryDir dir;
        const QString script = dir.filePath("fails");
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 7\n");
        // Closing writes the buffered text out; the script has to be complete on disk before it is
        // started.
        f.close();
        // Without the execute permission the script could not start on POSIX, and the test would
        // repeat the previous case instead of checking the exit code.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Run run;
        auto helper = makeHelper(script, dir.path(), run);
        start(*helper, run);
        QTRY_VERIFY_WITH_TIMEOUT(run.problems.has_value(), 5000);
        QVERIFY(run.inProcessUsed);
    }

    void quittingWaitsForTheHelperToFinish()
    {
        QTemporaryDir dir;
        Run run;
        auto helper = makeHelper(QStringLiteral(TAVIK_PROGRAM), dir.path(), run);
        start(*helper, run);
        // Shows that the export is still under way; otherwise the reset below would prove nothing
        // about waiting.
        QVERIFY(helper->running());
        helper.reset();  // as when the bar quits right after its first start
        QVERIFY(!run.problems.has_value());  // nobody is told any more
        // Checked once, without a retry: the files must be complete by the time the destructor has
        // returned.
        QCOMPARE(files(dir.filePath("Skin")).size(), 5);
        QVERIFY(files(dir.filePath("Icon")).size() > 10);
    }

    // The first argument is the program's own name, as in a real command line. The last row does
    // name a folder, so there the unknown option alone must cause the refusal.
    void helperRefusesToRunWithoutAFolder_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("no folder") << QStringList{"tavik-ledge", "--export-pictures"};
        QTest::newRow("empty folder") << QStringList{"tavik-ledge", "--export-pictures", ""};
        QTest::newRow("other option") << QStringList{"tavik-ledge", "--other", "/tmp"};
    }

    void helperRefusesToRunWithoutAFolder()
    {
        QFETCH(QStringList, args);
        FakePlatform pf;
        // The code 2 is the return value for a call with unusable arguments, whichever part is
        // wrong.
        QCOMPARE(runPictureExport(pf, args), 2);
    }
};

// The application object made here provides the event loop in which the waiting tests receive the
// helper's report.
QTEST_MAIN(PictureExportTest)
#include "pictureexport_test.moc"
