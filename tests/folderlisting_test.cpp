// The chooser's folder listing: a folder of a few hundred entries listed at
// once, a larger one on a worker, both to the same names in the same order
// as the plain listing, and a listing stopped or replaced delivering
// nothing.
#include "core/chooserlogic.h"
#include "core/folderlisting.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace tavik::chooser;

namespace {

// n files named 0.ico, 1.BMP, …, beside a folder and a hidden picture,
// which are not read as entries, and two files of other kinds, which are:
// n + 2 entries.
void fill(const QString& folder, int n)
{
    QDir().mkpath(folder);
    QDir dir(folder);
    for (int k = 0; k < n; ++k) {
        QFile f(dir.filePath(QString::number(k) + (k % 3 ? QStringLiteral(".ico") : QStringLiteral(".BMP"))));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QVERIFY(dir.mkdir(QStringLiteral("folder.ico")));
    for (const char* name : {".hidden.jpg", "notes.txt", "picture.png"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

}  // namespace

class FolderListingTest : public QObject {
    Q_OBJECT
private slots:
    void listsAsThePlainListing_data();
    void listsAsThePlainListing();
    void stoppedOrReplacedDeliversNothing();
};

void FolderListingTest::listsAsThePlainListing_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<bool>("atOnce");
    QTest::newRow("empty folder") << 0 << true;
    QTest::newRow("the most entries listed at once") << FolderListing::kEntriesAtOnce - 2 << true;
    QTest::newRow("one entry more: on a worker") << FolderListing::kEntriesAtOnce - 1 << false;
    QTest::newRow("3,000 pictures") << 3000 << false;
}

void FolderListingTest::listsAsThePlainListing()
{
    QFETCH(int, pictures);
    QFETCH(bool, atOnce);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Icon"));
    fill(folder, pictures);
    const QStringList expected = listPictureNames(folder);
    QCOMPARE(expected.size(), pictures);

    FolderListing listing;
    QSignalSpy listed(&listing, &FolderListing::listed);
    QCOMPARE(listing.start(folder), atOnce);
    QCOMPARE(listing.running(), !atOnce);
    if (atOnce) {
        QCOMPARE(listing.names(), expected);
        QTest::qWait(20);
        QCOMPARE(listed.count(), 0);
        return;
    }
    // At least the pictures among the entries read at once are coming.
    QVERIFY(listing.picturesSeen() > 0);
    QVERIFY(listing.picturesSeen() <= pictures);
    QVERIFY(listing.names().isEmpty());
    QTRY_COMPARE(listed.count(), 1);
    QCOMPARE(listed.at(0).at(0).toStringList(), expected);
    QCOMPARE(listing.names(), expected);
    QVERIFY(!listing.running());
}

void FolderListingTest::stoppedOrReplacedDeliversNothing()
{
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large"));
    const QString small = dir.filePath(QStringLiteral("small"));
    fill(large, 2000);
    fill(small, 2);
    {
        // Stopped, and gone while its worker still reads.
        auto* listing = new FolderListing;
        QSignalSpy listed(listing, &FolderListing::listed);
        QVERIFY(!listing->start(large));
        listing->stop();
        QVERIFY(!listing->running());
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(listed.count(), 0);
        QVERIFY(!listing->start(large));
        delete listing;
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    // Replaced by a small folder listed at once: the large one's names
    // never arrive over it.
    FolderListing listing;
    QSignalSpy listed(&listing, &FolderListing::listed);
    QVERIFY(!listing.start(large));
    QVERIFY(listing.start(small));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(20);
    QCOMPARE(listed.count(), 0);
    QCOMPARE(listing.names(), (QStringList{"0.BMP", "1.ico"}));
}

QTEST_GUILESS_MAIN(FolderListingTest)
#include "folderlisting_test.moc"
