// The button grid, the snap and the hover rectangle.
#include "core/geometry.h"
#include "core/buttongrid.h"

#include <QtTest>

using namespace tavik;

// Checks the layout arithmetic with plain numbers and opens no window. Most checks come in pairs:
// Qt Test runs the slot ending in _data first, then calls its partner once per row of that table.
// Grid positions are in twips, 15 to a pixel, while frames, screens and pointers are in pixels, so
// several rows pin down the rounding between the two. The snap check feeds the grid's result into
// snapRect, and the screen check builds its button rectangles from the same grid.
class LayoutTest : public QObject {
    Q_OBJECT
private slots:
    void grid_data();
    void grid();
    void perRowFiveToThreeKeepsReadingOrder();
    void snap_data();
    void snap();
    void hover_data();
    void hover();
    void columns_data();
    void columns();
    void startButtonWidth_data();
    void startButtonWidth();
    void keepOnScreen_data();
    void keepOnScreen();
};

using Places = QList<QList<double>>;  // {index, left, top, visible}

// Button i stands at left = (i % perRow) * w and top = 540 + (i / perRow) * w. With 500 and five
// to a row, button 9 is in column 4 of row 1: left 2000, top 1040. Hidden buttons get places too,
// as buttons 10 and 29 show.
void LayoutTest::grid_data()
{
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("count");
    QTest::addColumn<Places>("expect");
    QTest::newRow("defaults") << 500.0 << 5 << 10
                              << Places{{0, 0, 540, 1},    {1, 500, 540, 1},  {4, 2000, 540, 1},
                                        {5, 0, 1040, 1},   {9, 2000, 1040, 1}, {10, 0, 1540, 0},
                                        {29, 2000, 3040, 0}};
    QTest::newRow("one column") << 500.0 << 1 << 3
                                << Places{{0, 0, 540, 1}, {1, 0, 1040, 1}, {2, 0, 1540, 1}, {3, 0, 2040, 0}};
    // Zero must not reach the division by the row length; it means a single row, so button 29
    // stands at 29 * 400 = 11600.
    QTest::newRow("per row 0 is one row") << 400.0 << 0 << 30
                                          << Places{{1, 400, 540, 1}, {29, 11600, 540, 1}};
    QTest::newRow("per row 30 is one row") << 400.0 << 30 << 12
                                           << Places{{29, 11600, 540, 0}, {11, 4400, 540, 1}, {12, 4800, 540, 0}};
    QTest::newRow("per row 200 is one row") << 400.0 << 200 << 5 << Places{{29, 11600, 540, 0}};
    QTest::newRow("count below per row") << 500.0 << 5 << 3
                                         << Places{{2, 1000, 540, 1}, {3, 1500, 540, 0}, {5, 0, 1040, 0}};
    // Seven to a row puts button 28 at the start of row 4, leaving two buttons in the last row.
    QTest::newRow("count 30, last row incomplete") << 500.0 << 7 << 30
                                                   << Places{{28, 0, 540 + 4 * 500, 1}, {29, 500, 540 + 4 * 500, 1}};
    QTest::newRow("count 0 keeps button 0") << 500.0 << 5 << 0 << Places{{0, 0, 540, 1}, {1, 500, 540, 0}};
    QTest::newRow("count above 30 shows thirty") << 360.0 << 10 << 200 << Places{{29, 3240, 540 + 2 * 360, 1}};
}

void LayoutTest::grid()
{
    // QFETCH finds a column by the variable's name and type, so both must change together with the
    // addColumn call.
    QFETCH(double, w);
    QFETCH(int, perRow);
    QFETCH(int, count);
    QFETCH(Places, expect);
    const ButtonGrid g = layoutButtons(w, perRow, count);
    for (const auto& e : expect) {
        // Each entry starts with a button index, which must stay within 0 to 29.
        const ButtonPlace& b = g[static_cast<std::size_t>(e[0])];
        QCOMPARE(b.left, e[1]);
        QCOMPARE(b.top, e[2]);
        QCOMPARE(b.visible, e[3] != 0);
    }
}

void LayoutTest::perRowFiveToThreeKeepsReadingOrder()
{
    const ButtonGrid five = layoutButtons(500, 5, 10);
    const ButtonGrid three = layoutButtons(500, 3, 10);
    QCOMPARE(five[5].left, 0.0);
    QCOMPARE(five[5].top, 1040.0);
    QCOMPARE(three[5].left, 1000.0);
    QCOMPARE(three[5].top, 1040.0);
    for (int i = 1; i < 30; ++i) {  // reading order: each later button is right of or below the previous
        const auto& a = three[static_cast<std::size_t>(i - 1)];
        const auto& b = three[static_cast<std::size_t>(i)];
        QVERIFY(b.top > a.top || (b.top == a.top && b.left > a.left));
    }
}

// The expected size is the buttons plus the frame, rounded to whole pixels at the end. Defaults:
// (5 * 500 + 30) / 15 = 168.67 gives 169 wide, and (1040 + 500 + 375) / 15 = 127.67 gives 128
// high.
void LayoutTest::snap_data()
{
    QTest::addColumn<int>("perRow");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("ncW");
    QTest::addColumn<int>("ncH");
    QTest::addColumn<QRect>("expect");
    // Left 1000, top 1000 twips: 66.67 -> 67 pixels.
    QTest::newRow("defaults, openbox frame") << 5 << 10 << 500.0 << 30 << 375 << QRect(67, 67, 169, 128);
    QTest::newRow("no frame") << 5 << 10 << 500.0 << 0 << 0 << QRect(67, 67, 167, 103);
    QTest::newRow("one column") << 1 << 4 << 500.0 << 30 << 375 << QRect(67, 67, 35, 194);
    // The width follows the row length, not the count: three buttons still get a window five
    // columns wide.
    QTest::newRow("one row of three") << 5 << 3 << 500.0 << 30 << 375 << QRect(67, 67, 169, 94);
    // Thirty buttons in fours fill eight rows, so the last top is 540 + 7 * 960 = 7260 and the
    // height (7260 + 960 + 450) / 15 = 578.
    QTest::newRow("big buttons") << 4 << 30 << 960.0 << 120 << 450 << QRect(67, 67, 264, 578);
}

void LayoutTest::snap()
{
    QFETCH(int, perRow);
    QFETCH(int, count);
    QFETCH(double, w);
    QFETCH(int, ncW);
    QFETCH(int, ncH);
    QFETCH(QRect, expect);
    const ButtonGrid g = layoutButtons(w, perRow, count);
    // The height depends on the last visible button, so a row's count must be from 1 to 30 to give
    // a valid index.
    const double lastTop = g[static_cast<std::size_t>(count - 1)].top;
    const Rect r = snapRect(1000, 1000, perRow, w, w, lastTop, ncW, ncH);
    QCOMPARE(QRect(r.x, r.y, r.width, r.height), expect);
}

void LayoutTest::hover_data()
{
    // Window at 100, 200; outer 169 x 127 pixels (2535 x 1905 twips).
    QTest::addColumn<QPoint>("pointer");
    QTest::addColumn<bool>("near");
    QTest::newRow("inside") << QPoint(150, 250) << true;
    QTest::newRow("20 left") << QPoint(80, 250) << true;
    QTest::newRow("21 left") << QPoint(79, 250) << false;
    QTest::newRow("20 above") << QPoint(150, 180) << true;
    QTest::newRow("21 above") << QPoint(150, 179) << false;
    // The right limit counts from 100 + 169, one past the last column of the window, so 289 is
    // still near and 290 is not.
    QTest::newRow("20 right") << QPoint(100 + 169 + 20, 250) << true;
    QTest::newRow("21 right") << QPoint(100 + 169 + 21, 250) << false;
    QTest::newRow("20 below") << QPoint(150, 200 + 127 + 20) << true;
    QTest::newRow("21 below") << QPoint(150, 200 + 127 + 21) << false;
    // Each axis is tested by itself: this point is about 28 pixels from the corner, yet near,
    // because the zone is a rectangle.
    QTest::newRow("corner diagonal") << QPoint(80, 180) << true;
}

void LayoutTest::hover()
{
    QFETCH(QPoint, pointer);
    QFETCH(bool, near);
    QCOMPARE(pointerNear({pointer.x(), pointer.y()}, 100, 200, 169 * 15.0, 127 * 15.0), near);
}

// Only whole columns count: 2505 / 500 = 5.01 gives 5 and 999 / 500 = 1.998 gives 1. The result
// stays within 1 to 255, even for a zero width or a zero button size.
void LayoutTest::columns_data()
{
    QTest::addColumn<double>("inner");
    QTest::addColumn<double>("w");
    QTest::addColumn<int>("cols");
    QTest::newRow("exact five") << 2505.0 << 500.0 << 5;
    QTest::newRow("just under two") << 999.0 << 500.0 << 1;
    QTest::newRow("zero width") << 0.0 << 500.0 << 1;
    QTest::newRow("no button size") << 3000.0 << 0.0 << 1;
    QTest::newRow("very wide capped at a byte") << 1e9 << 360.0 << 255;
}

void LayoutTest::columns()
{
    QFETCH(double, inner);
    QFETCH(double, w);
    QFETCH(int, cols);
    QCOMPARE(columnsForWidth(inner, w), cols);
}

// Stored widths below 360 are raised to it; larger ones pass unchanged, even beyond what the
// dialog offers.
void LayoutTest::startButtonWidth_data()
{
    QTest::addColumn<double>("stored");
    QTest::addColumn<double>("used");
    QTest::newRow("one pixel") << 15.0 << 360.0;
    QTest::newRow("just under the dialog's smallest") << 359.0 << 360.0;
    QTest::newRow("the dialog's smallest") << 360.0 << 360.0;
    QTest::newRow("default") << 500.0 << 500.0;
    QTest::newRow("larger than the dialog offers") << 2000.0 << 2000.0;
}

void LayoutTest::startButtonWidth()
{
    QFETCH(double, stored);
    QFETCH(double, used);
    // The namespace is needed here: inside the class the plain name means the test slot, which
    // hides the function.
    QCOMPARE(tavik::startButtonWidth(stored), used);
}

namespace {

// The ten default buttons (five to a row, 500 twips) relative to the frame's
// corner, under a frame 1 pixel wide at the sides and 20 high at the top.
std::vector<Rect> defaultButtons()
{
    std::vector<Rect> out;
    const ButtonGrid g = layoutButtons(500, 5, 10);
    for (const ButtonPlace& b : g)
        if (b.visible)
            out.push_back({1 + twipsToPixels(b.left), 20 + twipsToPixels(b.top), 33, 33});
    return out;
}

}  // namespace

// A frame stays where it is while at least one button lies whole on a screen; otherwise it moves
// just far enough to fit. The first buttons begin 56 pixels below the frame's top: 20 for the
// frame plus 540 / 15.
void LayoutTest::keepOnScreen_data()
{
    // The frame of the default bar is 169 x 128 pixels.
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QList<QRect>>("screens");
    QTest::addColumn<QRect>("expect");
    const QRect one(0, 0, 1280, 1024);
    const QList<QRect> single{one};
    const QList<QRect> twoSideBySide{one, QRect(1280, 0, 1920, 1080)};
    QTest::newRow("on the screen") << QRect(67, 67, 169, 128) << single << QRect(67, 67, 169, 128);
    // Button 4 starts at 1 + 133 = 134 within the frame, so it covers x 14 to 47 on the screen.
    QTest::newRow("partly beyond the left edge, button 4 whole")
        << QRect(-120, 300, 169, 128) << single << QRect(-120, 300, 169, 128);
    // Thirty pixels further left, button 4 starts at -16 and is cut, so the frame moves to x 0.
    QTest::newRow("partly beyond the left edge, no button whole")
        << QRect(-150, 300, 169, 128) << single << QRect(0, 300, 169, 128);
    QTest::newRow("only the title above the bottom edge")
        << QRect(400, 1000, 169, 128) << single << QRect(400, 1024 - 128, 169, 128);
    // The first row starts at -40 + 56 = 16, so the hidden title alone moves nothing.
    QTest::newRow("buttons shown though the title is above the top edge")
        << QRect(400, -40, 169, 128) << single << QRect(400, -40, 169, 128);
    QTest::newRow("far beyond the left and top edges")
        << QRect(-100000, -100000, 169, 128) << single << QRect(0, 0, 169, 128);
    QTest::newRow("far beyond the right and bottom edges")
        << QRect(100000, 100000, 169, 128) << single << QRect(1280 - 169, 1024 - 128, 169, 128);
    QTest::newRow("on the second screen") << QRect(2000, 500, 169, 128) << twoSideBySide
                                          << QRect(2000, 500, 169, 128);
    // Only x changes, to 1280 - 169 = 1111; y 500 already fits the remaining screen.
    QTest::newRow("second screen unplugged")
        << QRect(2000, 500, 169, 128) << single << QRect(1280 - 169, 500, 169, 128);
    QTest::newRow("beyond both screens: the nearer one")
        << QRect(3500, 1500, 169, 128) << twoSideBySide << QRect(1280 + 1920 - 169, 1080 - 128, 169, 128);
    // Both screens are equally far below the frame and share its x range, so the order of the list
    // decides.
    QTest::newRow("beyond both screens: the first of two as near")
        << QRect(1200, -5000, 169, 128) << QList<QRect>{QRect(1280, 0, 1280, 1024), one}
        << QRect(1280, 0, 169, 128);
    // The frame overlaps only the second screen, by 20 pixels of height, while its buttons start
    // at 1116, below that screen's end at 1080.
    QTest::newRow("reaching onto the second screen below its buttons")
        << QRect(1250, 1060, 169, 128) << twoSideBySide << QRect(1280, 1080 - 128, 169, 128);
    // The frame covers 50 columns of the first screen and 100 of the second. It is wider than
    // either, so its left top corner goes to the chosen screen's corner.
    QTest::newRow("on two screens too small for a button: the one it overlaps most")
        << QRect(50, 0, 169, 128) << QList<QRect>{QRect(0, 0, 100, 40), QRect(100, 0, 100, 40)}
        << QRect(100, 0, 169, 128);
    // The usable area ends at 1000, exactly where the buttons start: 944 + 56.
    QTest::newRow("a panel covers the buttons")
        << QRect(400, 1024 - 80, 169, 128) << QList<QRect>{QRect(0, 0, 1280, 1000)}
        << QRect(400, 1000 - 128, 169, 128);
    QTest::newRow("a frame larger than the screen keeps its corner on it")
        << QRect(-3000, -3000, 900, 700) << QList<QRect>{QRect(100, 50, 640, 480)} << QRect(100, 50, 900, 700);
    QTest::newRow("no screen known: left as it is")
        << QRect(-3000, -3000, 169, 128) << QList<QRect>{} << QRect(-3000, -3000, 169, 128);
}

void LayoutTest::keepOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QList<QRect>, screens);
    QFETCH(QRect, expect);
    std::vector<Rect> areas;
    for (const QRect& s : screens)
        areas.push_back({s.x(), s.y(), s.width(), s.height()});
    std::vector<Rect> buttons = defaultButtons();
    // The width is what picks out the big frame's row, so a new row wider than 169 would get this
    // single button as well.
    if (frame.width() > 169)  // the big frame holds one big button
        buttons = {{1, 56, 600, 600}};
    const Rect r = tavik::keepOnScreen({frame.x(), frame.y(), frame.width(), frame.height()}, buttons, areas);
    QCOMPARE(QRect(r.x, r.y, r.width, r.height), expect);
}

// The guiless main needs no display, which is enough because QRect and QPoint are plain values.
// The moc include must follow, since the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(LayoutTest)
#include "layout_test.moc"
