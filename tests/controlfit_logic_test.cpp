// Making room among controls that have grown: what moves, which way and
// how far, and how large the window has to be.
#include "core/controlfitlogic.h"

#include <QtTest>

using namespace tavik::controlfit;

// Checks the layout arithmetic on plain rectangles, without any window. The makeRoom() rows pair
// controls that may overlap with the places they must end up in, entry for entry, sizes unchanged.
// The innerSize() rows give placed controls and the window size they need. Both tests use a gap of
// 4, and the expected numbers in the tables depend on it.
class ControlFitLogicTest : public QObject {
    Q_OBJECT
private slots:
    void makeRoom_data();
    void makeRoom();
    void innerSize_data();
    void innerSize();
};

void ControlFitLogicTest::makeRoom_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QList<QRect>>("expected");
    const QRect label(10, 10, 100, 20);
    QTest::newRow("apart, nothing moves") << QList<QRect>{label, {120, 10, 20, 20}}
                                          << QList<QRect>{label, {120, 10, 20, 20}};
    // The label ends at 10 + 100 = 110, so with the gap the box starts at 114.
    QTest::newRow("a box on the same line goes right")
        << QList<QRect>{label, {90, 10, 20, 20}} << QList<QRect>{label, {114, 10, 20, 20}};
    QTest::newRow("a bar below goes down") << QList<QRect>{label, {0, 25, 80, 20}}
                                           << QList<QRect>{label, {0, 34, 80, 20}};
    // Clearing the first control takes 214 - 100 = 114 to the right but only 64 - 55 = 9 down, so
    // it goes down.
    QTest::newRow("right and below: the shorter way")
        << QList<QRect>{{10, 10, 200, 50}, {100, 55, 50, 20}} << QList<QRect>{{10, 10, 200, 50}, {100, 64, 50, 20}};
    QTest::newRow("a row pushes along")
        << QList<QRect>{label, {100, 10, 15, 15}, {120, 10, 60, 20}, {185, 10, 15, 15}}
        << QList<QRect>{label, {114, 10, 15, 15}, {133, 10, 60, 20}, {197, 10, 15, 15}};
    QTest::newRow("a column pushes down")
        << QList<QRect>{{0, 0, 50, 30}, {0, 20, 50, 20}, {0, 45, 50, 20}}
        << QList<QRect>{{0, 0, 50, 30}, {0, 34, 50, 20}, {0, 58, 50, 20}};
    QTest::newRow("the order given does not matter")
        << QList<QRect>{{90, 10, 20, 20}, label} << QList<QRect>{{114, 10, 20, 20}, label};
    QTest::newRow("the same corner: the later one goes below") << QList<QRect>{label, {10, 10, 20, 20}}
                                                               << QList<QRect>{label, {10, 34, 20, 20}};
    // With equal tops the way is right, even though 24 down would be shorter than 54 right. Both
    // small controls would land at 104; the second takes it and ends at 114, so the third goes to
    // 118.
    QTest::newRow("moved into a later one's place: that one moves on")
        << QList<QRect>{{0, 0, 100, 20}, {50, 0, 10, 20}, {70, 0, 10, 20}}
        << QList<QRect>{{0, 0, 100, 20}, {104, 0, 10, 20}, {118, 0, 10, 20}};
    // The null rectangle keeps its place in the list, so results still match the controls by
    // index.
    QTest::newRow("a hidden control takes no room") << QList<QRect>{label, QRect(), {90, 10, 20, 20}}
                                                    << QList<QRect>{label, QRect(), {114, 10, 20, 20}};
}

void ControlFitLogicTest::makeRoom()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(QList<QRect>, expected);
    // The full name is needed: inside the class, makeRoom alone means the test method.
    QCOMPARE(tavik::controlfit::makeRoom(rects, 4), expected);
}

void ControlFitLogicTest::innerSize_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("inside: the design's size") << QList<QRect>{{0, 0, 100, 50}} << QSize(200, 100);
    QTest::newRow("flush with the right edge: wider by the gap") << QList<QRect>{{100, 0, 100, 50}}
                                                                  << QSize(204, 100);
    // 90 + 30 + 4 = 124 exceeds the design's 100; the width stays 200.
    QTest::newRow("beyond the bottom") << QList<QRect>{{0, 90, 10, 30}} << QSize(200, 124);
    QTest::newRow("hidden controls count for nothing") << QList<QRect>{QRect(), {0, 0, 10, 10}} << QSize(200, 100);
}

void ControlFitLogicTest::innerSize()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(QSize, expected);
    QCOMPARE(innerSizeFor(rects, QSize(200, 100), 4), expected);
}

QTEST_APPLESS_MAIN(ControlFitLogicTest)
#include "controlfit_logic_test.moc"
