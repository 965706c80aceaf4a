// The tab strip's geometry in twips: tab sizes from caption sizes, the
// row of tabs with gaps of 20, the container's width, and the strip scroll
// bar's visibility, minimum and small step.
#include "core/tabgeometry.h"

#include <QtTest>

using namespace tavik::tabs;

namespace {

// Fills the whole strip: a tab with no entry in widths gets a caption width of 0, so a test may
// list just the leading tabs, and entries past kTabCount are ignored. The one height goes to every
// caption.
CaptionSizes captionsOf(const QList<double>& widths, double height)
{
    CaptionSizes c{};
    for (int i = 0; i < kTabCount; ++i)
        c[static_cast<std::size_t>(i)] = {i < widths.size() ? widths[i] : 0.0, height};
    return c;
}

// Runs the two sizing steps in the order the layout needs. layoutTabs leaves tab 0's size alone
// and places the others after it, so sizeFirstTab has to come first or every later tab would start
// from the design width.
TabRects laidOut(const CaptionSizes& captions)
{
    TabRects tabs = designTabs();
    sizeFirstTab(tabs, captions[0]);
    layoutTabs(tabs, captions);
    return tabs;
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data isn't a test itself: it fills
// the table for the slot of the same name, which then runs once per row.
class TabsGeometryTest : public QObject {
    Q_OBJECT
private slots:
    void rowOfTabs_data();
    void rowOfTabs();
    void firstTabSizedOnlyByRebuild();
    void scrollBar_data();
    void scrollBar();
    void smallStep_data();
    void smallStep();
    void marksAroundSelectedTab();
    void indexOutsideTheStrip();
    void offsetAfterAChange_data();
    void offsetAfterAChange();
};

void TabsGeometryTest::rowOfTabs_data()
{
    QTest::addColumn<QList<double>>("captionWidths");
    QTest::addColumn<double>("captionHeight");
    QTest::addColumn<QList<double>>("lefts");
    QTest::addColumn<QList<double>>("widths");

    // Widths are the captions' plus 150; each tab starts 20 after the one
    // before; tab 0 stays at 20.
    QTest::newRow("ten equal captions")
        << QList<double>{600, 600, 600, 600, 600, 600, 600, 600, 600, 600} << 225.0
        << QList<double>{20, 790, 1560, 2330, 3100, 3870, 4640, 5410, 6180, 6950}
        << QList<double>{750, 750, 750, 750, 750, 750, 750, 750, 750, 750};
    // Three widths are given, and captionsOf fills the other seven with 0. All ten tabs are then
    // 150 wide and start 170 apart.
    QTest::newRow("empty names give tabs of 150")
        << QList<double>{0, 0, 0} << 225.0
        << QList<double>{20, 190, 360, 530, 700, 870, 1040, 1210, 1380, 1550}
        << QList<double>{150, 150, 150, 150, 150, 150, 150, 150, 150, 150};
    // The long name moves everything after it: 20 + 450 + 20 = 490, 490 + 4650 + 20 = 5160, 5160 +
    // 450 + 20 = 5630. From there the unnamed tabs follow every 170.
    QTest::newRow("one long name")
        << QList<double>{300, 4500, 300} << 240.0
        << QList<double>{20, 490, 5160, 5630, 5800, 5970, 6140, 6310, 6480, 6650}
        << QList<double>{450, 4650, 450, 150, 150, 150, 150, 150, 150, 150};
}

void TabsGeometryTest::rowOfTabs()
{
    QFETCH(QList<double>, captionWidths);
    QFETCH(double, captionHeight);
    QFETCH(QList<double>, lefts);
    QFETCH(QList<double>, widths);

    TabRects tabs = designTabs();
    const CaptionSizes captions = captionsOf(captionWidths, captionHeight);
    sizeFirstTab(tabs, captions[0]);
    const Layout layout = layoutTabs(tabs, captions);
    // Every row needs kTabCount entries in lefts and widths, since both are indexed here without a
    // check.
    for (int i = 0; i < kTabCount; ++i) {
        const Rect& r = tabs[static_cast<std::size_t>(i)];
        QCOMPARE(r.left, lefts[i]);
        QCOMPARE(r.width, widths[i]);
        QCOMPARE(r.top, 10.0);
        QCOMPARE(r.height, captionHeight + 70);
    }
    // The container adds 20 to the tab height: a caption of 225 gives tabs of 295 and a container
    // of 315.
    QCOMPARE(layout.containerHeight, captionHeight + 70 + 20);
    // The container ends 20 after the last group's tab.
    for (int last = 0; last < kTabCount; ++last)
        QCOMPARE(containerWidth(tabs, last), lefts[last] + widths[last] + 20);
}

void TabsGeometryTest::firstTabSizedOnlyByRebuild()
{
    // LayoutTabs leaves tab 0's size to RebuildTabs and places the others
    // after it.
    TabRects tabs = designTabs();
    layoutTabs(tabs, captionsOf({900, 300}, 225));
    // The caption of 900 has not reached tab 0, which still has its design size. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    QCOMPARE(tabs[0], (Rect{20, 10, 375, 315}));
    QCOMPARE(tabs[1].left, 20.0 + 375 + 20);
    sizeFirstTab(tabs, {900, 225});
    QCOMPARE(tabs[0], (Rect{20, 10, 1050, 295}));
}

void TabsGeometryTest::scrollBar_data()
{
    QTest::addColumn<QList<double>>("captionWidths");
    QTest::addColumn<int>("lastGroup");
    QTest::addColumn<double>("nonClientWidth");
    QTest::addColumn<double>("outerWidth");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("minimum");

    // Tabs 20+750, 790+750, 1560+750: right edges 770, 1540, 2310.
    const QList<double> three{600, 600, 600};
    // The bar shows when the last tab's right edge plus the non-client width exceeds the outer
    // width; the gap of 20 after the tab doesn't count. The minimum is the negated left edge of
    // the last tab, expected even while the bar is hidden.
    QTest::newRow("one group fits") << three << 0 << 90.0 << 2590.0 << false << -20;
    QTest::newRow("third tab passes the edge") << three << 2 << 90.0 << 2390.0 << true << -1560;
    // 2310 + 90 = 2400 equals the outer width, so nothing is cut off. The next row's 91 makes 2401
    // and shows the bar.
    QTest::newRow("exactly at the edge is hidden") << three << 2 << 90.0 << 2400.0 << false << -1560;
    QTest::newRow("one twip more is shown") << three << 2 << 91.0 << 2400.0 << true << -1560;
    // Fractional lefts round halves to even: 20 + 0.5 + 150 + 20 = 190.5.
    QTest::newRow("minimum rounds a half down to even") << QList<double>{0.5} << 1 << 0.0 << 5000.0 << false << -190;
    // 20 + 1.5 + 150 + 20 = 191.5 goes to 192.
    QTest::newRow("minimum rounds a half up to even") << QList<double>{1.5} << 1 << 0.0 << 5000.0 << false << -192;
}

void TabsGeometryTest::scrollBar()
{
    QFETCH(QList<double>, captionWidths);
    QFETCH(int, lastGroup);
    QFETCH(double, nonClientWidth);
    QFETCH(double, outerWidth);
    QFETCH(bool, shown);
    QFETCH(int, minimum);
    const TabRects tabs = laidOut(captionsOf(captionWidths, 225));
    QCOMPARE(scrollBarShown(tabs, lastGroup, nonClientWidth, outerWidth), shown);
    QCOMPARE(scrollMinimum(tabs, lastGroup), minimum);
}

void TabsGeometryTest::smallStep_data()
{
    QTest::addColumn<double>("innerWidth");
    QTest::addColumn<int>("step");
    QTest::newRow("a tenth") << 2500.0 << 250;
    // 250.5 goes to 250 while the next row's 251.5 goes to 252, which tells this rounding from one
    // that takes halves up.
    QTest::newRow("half rounds to even, down") << 2505.0 << 250;
    QTest::newRow("half rounds to even, up") << 2515.0 << 252;
    QTest::newRow("one button wide") << 360.0 << 36;
}

void TabsGeometryTest::smallStep()
{
    QFETCH(double, innerWidth);
    QFETCH(int, step);
    QCOMPARE(scrollSmallStep(innerWidth), step);
}

void TabsGeometryTest::marksAroundSelectedTab()
{
    const Marks m = marksFor(Rect{790, 10, 750, 295});
    QCOMPARE(m.leftX, 790.0);
    QCOMPARE(m.rightX, 1540.0);
    QCOMPARE(m.topFrom, 790.0);
    QCOMPARE(m.topTo, 1540.0);
}

void TabsGeometryTest::indexOutsideTheStrip()
{
    QCOMPARE(clampTabIndex(-1), 0);
    QCOMPARE(clampTabIndex(12), 9);
    QCOMPARE(clampTabIndex(4), 4);
    // A last group outside 0..9 measures to the nearest tab.
    const TabRects tabs = laidOut(captionsOf({600, 600}, 225));
    QCOMPARE(containerWidth(tabs, 40), containerWidth(tabs, 9));
}

void TabsGeometryTest::offsetAfterAChange_data()
{
    QTest::addColumn<QList<double>>("captionWidths");
    QTest::addColumn<int>("lastGroup");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");

    // Tabs 750 wide at 20 + 770 i; the bar is 2500 twips wide inside.
    const QList<double> ten{600, 600, 600, 600, 600, 600, 600, 600, 600, 600};
    // With group 8 last, the minimum is -(20 + 770 * 8) = -6180, so the old value is pulled up to
    // it.
    QTest::newRow("the strip scrolled to the last tab, which was deleted") << ten << 8 << 8 << -6950 << -6180;
    // Tab 5 spans 3870 to 4620, and the strip moves just far enough to bring its right edge in:
    // 2500 - 4620 = -2120.
    QTest::newRow("the current tab beyond the right edge") << ten << 9 << 5 << 0 << -2120;
    QTest::newRow("the current tab beyond the left edge") << ten << 9 << 1 << -3000 << -790;
    // At -1000 tab 2 spans 560 to 1310, inside the 2500.
    QTest::newRow("a tab in view leaves the strip where it is") << ten << 9 << 2 << -1000 << -1000;
    QTest::newRow("a value above the range") << ten << 9 << 0 << 500 << 0;
    // Tab 3 spans 2330 to 5480. Aligning its right edge would give -2980 and hide its start, so
    // the left edge wins.
    QTest::newRow("a tab wider than the bar shows its left edge")
        << QList<double>{600, 600, 600, 3000} << 3 << 3 << 0 << -2330;
    // Selection 9 is taken as tab 3, whose right edge is 3080: 2500 - 3080 = -580.
    QTest::newRow("a selection past the last group counts as the last") << ten << 3 << 9 << 0 << -580;
}

void TabsGeometryTest::offsetAfterAChange()
{
    QFETCH(QList<double>, captionWidths);
    QFETCH(int, lastGroup);
    QFETCH(int, selected);
    QFETCH(int, value);
    QFETCH(int, expected);
    const TabRects tabs = laidOut(captionsOf(captionWidths, 225));
    QCOMPARE(scrollValueShowing(tabs, lastGroup, selected, value, 2500), expected);
}

// The geometry is plain arithmetic, so the test runs on a QCoreApplication and needs no display; a
// test that creates widgets could not run under this main.
QTEST_GUILESS_MAIN(TabsGeometryTest)
#include "tabs_geometry_test.moc"
