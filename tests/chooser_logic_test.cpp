// The picture chooser without widgets: which files it offers and in which
// order, the sheet and scroll bar for a number of pictures, the cells'
// places and where a picture lands in its cell.
#include "core/chooserlogic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik::chooser;

class ChooserLogicTest : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void listing();
    void missingFolderListsNothing();
    void geometry_data();
    void geometry();
    void cells();
    void thumbnailRects_data();
    void thumbnailRects();
    void caption();
};

void ChooserLogicTest::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("listed");
    QTest::newRow("upper-case ico") << "A.ICO" << true;
    QTest::newRow("mixed-case bmp") << "b.Bmp" << true;
    QTest::newRow("jpg") << "c.jpg" << true;
    QTest::newRow("jpeg") << "d.jpeg" << false;
    QTest::newRow("png") << "e.png" << false;
    QTest::newRow("gif") << "f.gif" << false;
    QTest::newRow("no dot") << "xico" << true;
    QTest::newRow("the three letters alone") << "bmp" << true;
    QTest::newRow("too short") << "co" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("Cyrillic name") << "Значок.Jpg" << true;
    QTest::newRow("ico inside the name") << "ico.txt" << false;
}

void ChooserLogicTest::names()
{
    QFETCH(QString, name);
    QFETCH(bool, listed);
    QCOMPARE(matchesPictureName(name), listed);
}

void ChooserLogicTest::listing()
{
    QTemporaryDir dir;
    auto touch = [&](const QString& name) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    for (const char* name : {"10.ico", "2.ico", "1.ico", "B.bmp", "a.jpg", "xico", "e.png", "d.jpeg", "A.ICO",
                             "01.ico", ".hidden.ico"})
        touch(QString::fromLatin1(name));
    // Where case makes no difference to the file system (Windows), b.bmp is
    // B.bmp again.
    const bool caseBlind = QFileInfo::exists(dir.filePath(QStringLiteral("b.bmp")));
    touch(QStringLiteral("b.bmp"));
    // A folder whose name matches is no picture.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.bmp")));
    // Numbers by value, letters without regard to case, ties broken so the
    // order is the same on every file system.
    QStringList expected{"01.ico", "1.ico", "2.ico", "10.ico", "A.ICO", "a.jpg", "B.bmp", "b.bmp", "xico"};
    if (caseBlind)
        expected.removeOne(QStringLiteral("b.bmp"));
    QCOMPARE(listPictureNames(dir.path()), expected);
    QCOMPARE(picturePath(dir.path(), QStringLiteral("a.jpg")),
             QDir::toNativeSeparators(dir.path() + QStringLiteral("/a.jpg")));
}

void ChooserLogicTest::missingFolderListsNothing()
{
    QTemporaryDir dir;
    QVERIFY(listPictureNames(dir.filePath(QStringLiteral("Icon"))).isEmpty());
    QVERIFY(listPictureNames(QString()).isEmpty());
}

void ChooserLogicTest::geometry_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("skin");
    QTest::addColumn<int>("sheet");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<bool>("shrinks");
    // With nothing listed the sheet keeps the height the listing gave it and
    // the window its design size.
    QTest::newRow("none") << 0 << false << 120 << false << 0 << false;
    // Every row lies on the sheet, a partial last row too.
    QTest::newRow("one picture") << 1 << false << 53 << false << 0 << true;
    QTest::newRow("one full row") << 10 << false << 53 << false << 0 << true;
    QTest::newRow("eleven") << 11 << false << 86 << false << 0 << false;
    QTest::newRow("two rows and a half") << 25 << false << 119 << false << 0 << false;
    QTest::newRow("99") << 99 << false << 350 << true << 13 << false;
    QTest::newRow("100") << 100 << false << 350 << true << 13 << false;
    QTest::newRow("101") << 101 << false << 383 << true << 46 << false;
    QTest::newRow("skin, one") << 1 << true << 57 << false << 0 << true;
    QTest::newRow("skin, five") << 5 << true << 57 << false << 0 << true;
    QTest::newRow("skin, a full row") << 10 << true << 57 << false << 0 << true;
    QTest::newRow("skin, two rows") << 12 << true << 86 << false << 0 << false;
    QTest::newRow("skin, none") << 0 << true << 120 << false << 0 << false;
}

void ChooserLogicTest::geometry()
{
    QFETCH(int, n);
    QFETCH(bool, skin);
    QFETCH(int, sheet);
    QFETCH(bool, scrolls);
    QFETCH(int, maximum);
    QFETCH(bool, shrinks);
    QCOMPARE(sheetHeight(n, skin), sheet);
    QCOMPARE(scrollRange(sheet), (ScrollRange{scrolls, maximum}));
    QCOMPARE(shrinksWindow(sheet), shrinks);
    // The last cell lies wholly on the sheet.
    if (n > 0)
        QVERIFY(cellPosition(n - 1).top + kCellSize <= sheet);
}

void ChooserLogicTest::cells()
{
    QCOMPARE(cellPosition(0), (CellPos{10, 10}));
    QCOMPARE(cellPosition(1), (CellPos{42, 10}));
    QCOMPARE(cellPosition(9), (CellPos{298, 10}));
    QCOMPARE(cellPosition(10), (CellPos{10, 42}));
    QCOMPARE(cellPosition(99), (CellPos{298, 298}));
    QCOMPARE(cellPosition(123), (CellPos{106, 394}));
}

void ChooserLogicTest::thumbnailRects_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::newRow("16 x 16 icon, scaled up") << QSize(16, 16) << 3.5 << 3.5 << 30.0 << 30.0;
    QTest::newRow("32 x 32 icon") << QSize(32, 32) << 3.5 << 3.5 << 30.0 << 30.0;
    QTest::newRow("48 x 48 icon") << QSize(48, 48) << 3.5 << 3.5 << 30.0 << 30.0;
    QTest::newRow("100 x 50 bitmap") << QSize(100, 50) << 3.5 << 11.0 << 30.0 << 15.0;
    QTest::newRow("50 x 100 bitmap") << QSize(50, 100) << 11.0 << 3.5 << 15.0 << 30.0;
    QTest::newRow("130 x 70 skin") << QSize(130, 70) << 3.5 << (37 - 30.0 * 70 / 130) / 2 << 30.0 << 30.0 * 70 / 130;
    // Up to 2 x 2 pixels (30 twips) the picture is drawn at one pixel per
    // twip of its size.
    QTest::newRow("2 x 2") << QSize(2, 2) << 3.5 << 3.5 << 30.0 << 30.0;
    QTest::newRow("1 x 1") << QSize(1, 1) << 11.0 << 11.0 << 15.0 << 15.0;
    QTest::newRow("2 x 1") << QSize(2, 1) << 3.5 << 11.0 << 30.0 << 15.0;
    QTest::newRow("3 x 1") << QSize(3, 1) << 3.5 << 13.5 << 30.0 << 10.0;
}

void ChooserLogicTest::thumbnailRects()
{
    QFETCH(QSize, picture);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, w);
    QFETCH(double, h);
    const RectF r = thumbnailRect(picture.width(), picture.height());
    QCOMPARE(r.x, x);
    QCOMPARE(r.y, y);
    QCOMPARE(r.width, w);
    QCOMPARE(r.height, h);
}

void ChooserLogicTest::caption()
{
    QCOMPARE(iconCountCaption(0), QStringLiteral("Доступно  0  иконки"));
    QCOMPARE(iconCountCaption(300), QStringLiteral("Доступно  300  иконки"));
}

QTEST_GUILESS_MAIN(ChooserLogicTest)
#include "chooser_logic_test.moc"
