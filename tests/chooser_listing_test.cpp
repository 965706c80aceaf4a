// The chooser over a folder too large to list at once: the window opens
// before the names are in and takes them when they come; it can be closed
// meanwhile; the folder may change while it is read.
#include "app/appcontroller.h"
#include "core/chooserlogic.h"
#include "core/folderlisting.h"
#include "ui/dialogs/chooser.h"
#include "platform/fake/fakeplatform.h"
#include "support/chooser.h"
#include "support/files.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QScrollBar>
#include <QThreadPool>
#include <QtTest>

using namespace tavik;
using namespace tavik::testchooser;
using namespace tavik::testfiles;

namespace {

// Copies of one small picture, written once: the listing is what is
// tested.
void pictureFiles(const QString& folder, int n, const QString& suffix)
{
    QDir().mkpath(folder);
    const QString first = QDir(folder).filePath(QStringLiteral("first") + suffix);
    writePicture(first, QSize(4, 4), Qt::blue);
    const QByteArray bytes = readAll(first);
    QVERIFY(QFile::remove(first));
    // Not QFile::copy, which waits for each copy to reach the disk.
    for (int k = 0; k < n; ++k) {
        QFile f(QDir(folder).filePath(QString::number(k) + suffix));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
}

// Waits for the last thumbnail as the event loop would, without the pauses
// between rounds that QTest's waits take (thousands of cells arrive a few at
// a time).
bool filled(IconChooser* chooser)
{
    QElapsedTimer clock;
    clock.start();
    while (chooser->listingActive() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !chooser->listingActive();
}

bool sorted(const QStringList& names)
{
    return std::is_sorted(names.begin(), names.end(), chooser::pictureNameLess);
}

}  // namespace

class ChooserListingTest : public QObject {
    Q_OBJECT
private slots:
    void opensBeforeTheListingIsIn();
    void fewPicturesAmongManyFilesShowOnceListed();
    void closingMidListingIsSafe();
    void folderThatChangesWhileListed();
};

void ChooserListingTest::opensBeforeTheListingIsIn()
{
    Fixture f;
    pictureFiles(f.folder("Icon"), 3000, QStringLiteral(".ico"));
    QVERIFY(f.start());
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    // Up at the design's size, still listing, and answering the event loop.
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->listingActive());
    QVERIFY(chooser->pictureNames().isEmpty());
    QCOMPARE(chooser->height(), 337);
    // Another window has the keyboard when the names come, as when the
    // window manager has not yet activated the chooser.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_COMPARE(chooser->pictureNames().size(), 3000);
    QVERIFY(sorted(chooser->pictureNames()));
    QCOMPARE(chooser->pictureNames().mid(0, 3), (QStringList{"0.ico", "1.ico", "2.ico"}));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Доступно  3000  иконки"));
    QCOMPARE(chooser->cellCount(), 3000);
    QCOMPARE(chooser->sheet()->height(), chooser::sheetHeight(3000, false));
    QVERIFY(chooser->scrollBar()->isEnabled());
    // The keys go to the scroll bar once it has something to move, as in a
    // chooser listed at once.
    QCOMPARE(chooser->focusWidget(), chooser->scrollBar());
    QCOMPARE(chooser->scrollBar()->maximum(), chooser::sheetHeight(3000, false) - 337);
    QCOMPARE(chooser->height(), 337);
    QVERIFY(filled(chooser));
    QVERIFY(inked(chooser->sheet()->image(2999)));
    QCOMPARE(chooser->sheet()->toolTipAt(2999),
             QDir::toNativeSeparators(QDir(f.folder("Icon")).filePath(QStringLiteral("2999.ico"))));
}

void ChooserListingTest::fewPicturesAmongManyFilesShowOnceListed()
{
    // Three pictures among many other files: the window waits for the names
    // and opens shrunk to its one row, never at the full height first.
    Fixture f;
    pictureFiles(f.folder("Icon"), chooser::FolderListing::kEntriesAtOnce + 100, QStringLiteral(".png"));
    f.makePictures("Icon", 3);
    QVERIFY(f.start());
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser);
    QVERIFY(!chooser->isVisible());
    QCOMPARE(IconChooser::current(), chooser);
    int heightShown = -1;
    QTRY_VERIFY(chooser->isVisible() && (heightShown = chooser->height()) > 0);
    QCOMPARE(heightShown, chooser::sheetHeight(3, false));
    QCOMPARE(chooser->pictureNames(), (QStringList{"0.ico", "1.ico", "2.ico"}));
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Доступно  3  иконки"));
    QTRY_VERIFY(!chooser->listingActive());
    QVERIFY(inked(chooser->sheet()->image(2)));
}

void ChooserListingTest::closingMidListingIsSafe()
{
    Fixture f;
    pictureFiles(f.folder("Icon"), 3000, QStringLiteral(".ico"));
    pictureFiles(f.folder("Skin"), 2000, QStringLiteral(".jpg"));
    QVERIFY(f.start());
    // Closed, and deleted, while its worker still reads.
    QPointer<IconChooser> closed = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(closed && closed->listingActive());
    closed->close();
    QVERIFY(!closed->listingActive());
    QVERIFY(!IconChooser::current());
    delete closed.data();
    // Replaced by the other mode while it reads.
    QPointer<IconChooser> replaced = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(replaced && replaced->listingActive());
    IconChooser* skins = openPictureChooser(*f.app, QStringLiteral("Skin"));
    QVERIFY(skins && skins != replaced);
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(50);
    QTRY_VERIFY(!replaced);
    QCOMPARE(IconChooser::current(), skins);
    QTRY_COMPARE(skins->pictureNames().size(), 2000);
    QCOMPARE(skins->windowTitle(), QStringLiteral("Выбор обложки"));
    QVERIFY(filled(skins));
}

void ChooserListingTest::folderThatChangesWhileListed()
{
    // Files removed and added while the folder is read: the chooser lists
    // some sorted selection of what was there, each name once, and fills
    // to the end; a file gone before its thumbnail keeps a white cell.
    Fixture f;
    pictureFiles(f.folder("Icon"), 3000, QStringLiteral(".ico"));
    QVERIFY(f.start());
    IconChooser* chooser = openPictureChooser(*f.app, QStringLiteral("Icon"));
    QVERIFY(chooser && chooser->listingActive());
    QDir icons(f.folder("Icon"));
    for (int k = 1000; k < 3000; ++k)
        QVERIFY(icons.remove(QString::number(k) + QStringLiteral(".ico")));
    pictureFiles(f.folder("Icon"), 10, QStringLiteral(".bmp"));
    QTRY_VERIFY(!chooser->pictureNames().isEmpty());
    const QStringList names = chooser->pictureNames();
    QVERIFY(sorted(names));
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QVERIFY(names.size() >= 1000 && names.size() <= 3010);
    QCOMPARE(chooser->cellCount(), names.size());
    QVERIFY(filled(chooser));
    for (int k = 0; k < names.size(); ++k)
        if (!icons.exists(names[k]))
            QVERIFY(!inked(chooser->sheet()->image(k)));
}

QTEST_MAIN(ChooserListingTest)
#include "chooser_listing_test.moc"
