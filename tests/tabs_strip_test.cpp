// The tab strip's widgets on the offscreen platform: tabs sized from the
// measured captions, highlighting, the order of the tab events, and the
// strip scroll bar as the tabs grow and shrink.
#include "core/geometry.h"
#include "image/tabpicture.h"
#include "ui/bar/tabstrip.h"

#include <QFontMetrics>
#include <QLabel>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace tavik;

namespace {

QFont captionFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    return f;
}

double captionWidthTw(const QString& text)
{
    return QFontMetrics(captionFont()).horizontalAdvance(text) * kTwipsPerPixel;
}

double captionHeightTw()
{
    return QFontMetrics(captionFont()).height() * kTwipsPerPixel;
}

QRect pixels(const tabs::Rect& r)
{
    return {twipsToPixels(r.left), twipsToPixels(r.top), twipsToPixels(r.width), twipsToPixels(r.height)};
}

// A stand-in for the bar: the strip, its scroll bar as the bar makes it,
// and a log of what the strip asked of the bar.
struct Bar {
    QWidget window;
    TabStrip* strip = nullptr;
    QScrollBar* scroll = nullptr;
    int currentGroup = 0;
    QStringList log;

    Bar()
    {
        window.resize(300, 200);
        TabStrip::Hooks hooks;
        hooks.refreshFaces = [this] { log << QStringLiteral("refresh %1").arg(currentGroup); };
        hooks.setCurrentGroup = [this](int g) {
            currentGroup = g;
            log << QStringLiteral("group %1").arg(g);
        };
        hooks.pointerOverTab = [this] { log << QStringLiteral("hover"); };
        strip = new TabStrip(&window, std::move(hooks));
        scroll = new QScrollBar(Qt::Horizontal, &window);
        scroll->setRange(-6000, 0);
        scroll->resize(twipsToPixels(285), twipsToPixels(270));
        strip->setScrollBar(scroll);
        window.show();
    }

    void load(const QStringList& names, int lastGroup)
    {
        strip->rebuildTabs(names, lastGroup);
        strip->selectTab(0);
        strip->layoutTabs(lastGroup);
    }
    // The bar's resize handling with a frame 90 twips wide.
    void resize(int innerWidthPx)
    {
        window.resize(innerWidthPx, window.height());
        strip->applyBarGeometry(lastGroup, innerWidthPx * kTwipsPerPixel, innerWidthPx * kTwipsPerPixel + 90, 90);
    }
    int lastGroup = 0;

    // The strip's tabs as names of the same width (a wide Cyrillic letter
    // each), for the strip to pass the bar's edge.
    static QStringList wideNames(int count)
    {
        QStringList names;
        for (int g = 0; g < count; ++g)
            names << QString(12, QChar(0x0416)) + QString::number(g);
        return names;
    }
    // The tab's left and right edges as the bar shows them, pixels.
    std::pair<int, int> shownEdges(int i) const
    {
        const QRect r = strip->tab(i)->geometry().translated(strip->pos());
        return {r.left(), r.right() + 1};
    }
    // A turn of the wheel over a point of a widget of the strip. The
    // window system's wheel events go up from a caption or a picture,
    // which take none, to the strip; a test's events do not, so it is
    // given to the strip at that point.
    void wheel(QWidget* over, QPoint pos, QPoint angle)
    {
        const QPoint at = over == strip ? pos : over->mapTo(strip, pos);
        QWheelEvent e(at, strip->mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(strip, &e);
    }
};

}  // namespace

class TabsStripTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tabsFollowCaptions_data();
    void tabsFollowCaptions();
    void missingNamesGiveEmptyCaptions();
    void tabsFollowTheNumberOfGroups_data();
    void tabsFollowTheNumberOfGroups();
    void labelsShowTheCaptionsOnceShown();
    void selectedTabIsHighlighted();
    void firstSelectDoesNotRepaint();
    void clickOnPictureRepaintsTwice();
    void pressOnCaptionSetsGroupFirst();
    void otherButtonsAndHover();
    void scrollBarFollowsTheTabs();
    void scrollChangeMovesTheStrip();
    void stripShowsTheCurrentTabAfterADeletion();
    void wheelOverTheTabs_data();
    void wheelOverTheTabs();
    void wheelOverTheStrip_data();
    void wheelOverTheStrip();
    void tabPictureIsAPaleGreyGradient();
};

void TabsStripTest::initTestCase()
{
    // As the program does: Arial drawn with a metric-compatible font.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
}

void TabsStripTest::tabsFollowCaptions_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("lastGroup");
    QTest::newRow("one group") << QStringList{QStringLiteral("Группа-1")} << 0;
    QTest::newRow("three groups")
        << QStringList{QStringLiteral("Группа-1"), QStringLiteral("Работа"), QStringLiteral("Игры и прочее")} << 2;
    QTest::newRow("ten groups, one empty name")
        << QStringList{QStringLiteral("A"), QString(), QStringLiteral("ВВВ"), QStringLiteral("4"), QStringLiteral("5"),
                       QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                       QStringLiteral("Десять")}
        << 9;
}

void TabsStripTest::tabsFollowCaptions()
{
    QFETCH(QStringList, names);
    QFETCH(int, lastGroup);
    Bar bar;
    bar.lastGroup = lastGroup;
    bar.load(names, lastGroup);
    bar.resize(300);

    const tabs::TabRects& r = bar.strip->tabRects();
    double left = 20;
    for (int i = 0; i <= lastGroup; ++i) {
        QCOMPARE(bar.strip->caption(i), names[i]);
        QCOMPARE(r[i].width, captionWidthTw(names[i]) + 150);
        QCOMPARE(r[i].height, captionHeightTw() + 70);
        QCOMPARE(r[i].left, left);
        QCOMPARE(r[i].top, 10.0);
        left += r[i].width + 20;
        // The widgets stand where the twips say, the picture covers the tab.
        QCOMPARE(bar.strip->tab(i)->geometry(), pixels(r[i]));
        QCOMPARE(bar.strip->picture(i)->geometry(), QRect(QPoint(0, 0), pixels(r[i]).size()));
        QVERIFY(bar.strip->tab(i)->isVisibleTo(bar.strip));
    }
    for (int i = lastGroup + 1; i < 10; ++i)
        QVERIFY(!bar.strip->tab(i)->isVisibleTo(bar.strip));
    // The container ends 20 after the last group's tab and is as high as tab 1 + 20.
    const tabs::Rect& c = bar.strip->containerRect();
    QCOMPARE(c.width, r[lastGroup].right() + 20);
    QCOMPARE(c.height, r[1].height + 20);
    QCOMPARE(bar.strip->geometry(), pixels(c));
    QCOMPARE(bar.strip->y(), 16);
}

void TabsStripTest::missingNamesGiveEmptyCaptions()
{
    // A group file shorter than the number of groups: the groups without a
    // name get empty captions and narrow tabs, and all of them are there.
    Bar bar;
    bar.load({QStringLiteral("Один")}, 2);
    QCOMPARE(bar.strip->caption(1), QString());
    QCOMPARE(bar.strip->caption(2), QString());
    QCOMPARE(bar.strip->tabRects()[2].width, 150.0);
    QVERIFY(bar.strip->tab(2)->isVisibleTo(bar.strip));
}

void TabsStripTest::tabsFollowTheNumberOfGroups_data()
{
    // A group command while the bar is loaded: the strip shows exactly the
    // groups there are now, already after the rebuild (the window manager
    // may not activate the bar while the settings dialog is in front), and
    // the tab of a group that is gone takes no click.
    QTest::addColumn<int>("before");  // groups
    QTest::addColumn<int>("after");
    QTest::newRow("the last of five deleted") << 5 << 4;
    QTest::newRow("three of ten deleted") << 10 << 7;
    QTest::newRow("the second of two deleted") << 2 << 1;
    QTest::newRow("one added to three") << 3 << 4;
    QTest::newRow("renamed") << 3 << 3;
}

void TabsStripTest::tabsFollowTheNumberOfGroups()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QStringList names;
    for (int g = 0; g < 10; ++g)
        names << QStringLiteral("Группа-%1").arg(g + 1);
    Bar bar;
    bar.lastGroup = before - 1;
    bar.load(names.mid(0, before), before - 1);
    bar.resize(1500);

    bar.lastGroup = after - 1;
    bar.strip->rebuildTabs(names.mid(0, after), after - 1);
    for (int i = after; i < 10; ++i)
        QVERIFY2(!bar.strip->tab(i)->isVisibleTo(bar.strip), qPrintable(QStringLiteral("tab %1").arg(i)));
    bar.strip->layoutTabs(after - 1);
    for (int i = 0; i < 10; ++i)
        QCOMPARE(bar.strip->tab(i)->isVisibleTo(bar.strip), i < after);
    bar.resize(1500);
    QCOMPARE(bar.strip->containerRect().width, bar.strip->tabRects()[after - 1].right() + 20);

    if (after < 10) {
        bar.log.clear();
        QLabel* picture = bar.strip->picture(after);
        QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseClick(bar.strip->captionLabel(after), Qt::LeftButton, {}, QPoint(1, 1));
        QVERIFY(bar.log.isEmpty());
        QCOMPARE(bar.currentGroup, 0);
    }
}

// The bar loads its strip before it is first shown; the labels get their
// texts once it is on the screen, and every later change at once.
void TabsStripTest::labelsShowTheCaptionsOnceShown()
{
    QWidget window;
    window.resize(300, 200);
    auto* strip = new TabStrip(&window, {});
    const QStringList names = {QStringLiteral("Группа-1"), QStringLiteral("Второй ряд")};
    strip->rebuildTabs(names, 1);
    strip->selectTab(0);
    strip->layoutTabs(1);
    QCOMPARE(strip->caption(1), names[1]);
    const QRect placed = strip->captionLabel(1)->geometry();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(strip->captionLabel(0)->text(), names[0]);
    QCOMPARE(strip->captionLabel(1)->text(), names[1]);
    QCOMPARE(strip->captionLabel(1)->geometry(), placed);
    QCOMPARE(strip->captionLabel(2)->text(), QString());

    strip->rebuildTabs({QStringLiteral("Работа")}, 0);
    QCOMPARE(strip->captionLabel(0)->text(), QStringLiteral("Работа"));
    QCOMPARE(strip->captionLabel(0)->width(), twipsToPixels(captionWidthTw(QStringLiteral("Работа"))));
}

void TabsStripTest::selectedTabIsHighlighted()
{
    Bar bar;
    bar.load({QStringLiteral("A"), QStringLiteral("Б"), QStringLiteral("В")}, 2);
    bar.strip->selectTab(1);
    for (int i = 0; i < 3; ++i) {
        const bool on = i == 1;
        QCOMPARE(bar.strip->tab(i)->palette().color(QPalette::Window), on ? QColor(219, 255, 255) : QColor(248, 255, 255));
        QCOMPARE(bar.strip->captionLabel(i)->palette().color(QPalette::WindowText),
                 on ? QColor(255, 0, 0) : QColor(0, 0, 255));
        // The caption rises by 50 twips.
        QCOMPARE(bar.strip->captionTop(i), on ? 0.0 : 50.0);
        QCOMPARE(bar.strip->captionLabel(i)->pos(), QPoint(twipsToPixels(90), twipsToPixels(on ? 0 : 50)));
    }
    const tabs::Rect& t = bar.strip->tabRects()[1];
    QCOMPARE(bar.strip->marks(), (tabs::Marks{t.right(), t.left, t.left, t.right()}));
    QCOMPARE(bar.strip->selectedTab(), 1);
    // An index outside the strip highlights the nearest tab.
    bar.strip->selectTab(14);
    QCOMPARE(bar.strip->selectedTab(), 9);
    bar.strip->selectTab(-3);
    QCOMPARE(bar.strip->selectedTab(), 0);
}

void TabsStripTest::firstSelectDoesNotRepaint()
{
    Bar bar;
    bar.strip->rebuildTabs({QStringLiteral("A")}, 0);
    QVERIFY(!bar.strip->firstSelectDone());
    bar.strip->selectTab(0);
    QVERIFY(bar.strip->firstSelectDone());
    QVERIFY(bar.log.isEmpty());
    bar.strip->selectTab(0);
    QCOMPARE(bar.log, QStringList{QStringLiteral("refresh 0")});
}

void TabsStripTest::clickOnPictureRepaintsTwice()
{
    Bar bar;
    bar.load({QStringLiteral("A"), QStringLiteral("Б"), QStringLiteral("В")}, 2);
    // A point of tab 2's picture away from its caption.
    QLabel* picture = bar.strip->picture(2);
    QTest::mouseClick(picture, Qt::LeftButton, {}, QPoint(picture->width() - 2, picture->height() - 2));
    QCOMPARE(bar.log, (QStringList{QStringLiteral("refresh 0"), QStringLiteral("group 2"), QStringLiteral("refresh 2")}));
    QCOMPARE(bar.strip->selectedTab(), 2);
}

void TabsStripTest::pressOnCaptionSetsGroupFirst()
{
    Bar bar;
    bar.load({QStringLiteral("A"), QStringLiteral("Длинное имя")}, 1);
    QLabel* caption = bar.strip->captionLabel(1);
    QTest::mouseClick(caption, Qt::LeftButton, {}, QPoint(3, 3));
    // The press sets the group, so the click's repaint already shows it.
    QCOMPARE(bar.log, (QStringList{QStringLiteral("group 1"), QStringLiteral("refresh 1")}));
    QCOMPARE(bar.strip->selectedTab(), 1);
}

void TabsStripTest::otherButtonsAndHover()
{
    Bar bar;
    bar.load({QStringLiteral("A"), QStringLiteral("Б")}, 1);
    QTest::mouseClick(bar.strip->captionLabel(1), Qt::RightButton, {}, QPoint(2, 2));
    QTest::mouseClick(bar.strip->picture(1), Qt::RightButton, {}, QPoint(1, 1));
    QVERIFY(bar.log.isEmpty());
    QCOMPARE(bar.strip->selectedTab(), 0);
    QTest::mouseMove(bar.strip->picture(1), QPoint(2, 2));
    QTRY_VERIFY(bar.log.contains(QStringLiteral("hover")));
}

void TabsStripTest::scrollBarFollowsTheTabs()
{
    Bar bar;
    bar.lastGroup = 2;
    const QString longName(60, QChar(0x0416));  // a wide Cyrillic letter
    bar.load({QStringLiteral("A"), QStringLiteral("Б"), QStringLiteral("В")}, 2);
    bar.resize(300);
    QVERIFY(bar.scroll->isHidden());
    QCOMPARE(bar.scroll->x(), 300 - bar.scroll->width());
    QCOMPARE(bar.scroll->y(), 0);

    // A long name pushes the last tab past the bar's edge.
    bar.load({QStringLiteral("A"), longName, QStringLiteral("В")}, 2);
    bar.resize(300);
    QVERIFY(!bar.scroll->isHidden());
    bar.scroll->setValue(-200);
    QCOMPARE(bar.strip->x(), twipsToPixels(-200));

    // A wider bar fits them again: hidden, back at 0, the strip at left 0.
    bar.resize(1200);
    QVERIFY(bar.scroll->isHidden());
    QCOMPARE(bar.scroll->value(), 0);
    QCOMPARE(bar.strip->x(), 0);
    QCOMPARE(bar.scroll->x(), 1200 - bar.scroll->width());
}

void TabsStripTest::scrollChangeMovesTheStrip()
{
    Bar bar;
    bar.lastGroup = 3;
    bar.load({QStringLiteral("Один"), QStringLiteral("Два"), QStringLiteral("Три"), QStringLiteral("Четыре")}, 3);
    bar.resize(200);
    QCOMPARE(bar.scroll->minimum(), -6000);  // until the first change
    bar.scroll->setValue(-45);
    // The minimum follows the last tab's left edge; the small step is a
    // tenth of the bar's inner width.
    const double lastLeft = bar.strip->tabRects()[3].left;
    QCOMPARE(bar.scroll->minimum(), -int(lastLeft));
    QCOMPARE(bar.scroll->singleStep(), 200 * 15 / 10);
    QCOMPARE(bar.scroll->maximum(), 0);
    QCOMPARE(bar.strip->containerRect().left, -45.0);
    QCOMPARE(bar.strip->x(), twipsToPixels(-45));
    // A value beyond the new minimum is held at it.
    bar.scroll->setValue(-5000);
    QCOMPARE(bar.scroll->value(), -int(lastLeft));
    QCOMPARE(bar.strip->containerRect().left, -lastLeft);
}

void TabsStripTest::stripShowsTheCurrentTabAfterADeletion()
{
    Bar bar;
    bar.lastGroup = 9;
    bar.load(Bar::wideNames(10), 9);
    bar.resize(300);
    QVERIFY(!bar.scroll->isHidden());
    // Scrolled to the end, the last tab current.
    bar.strip->selectTab(9);
    bar.scroll->setValue(bar.scroll->minimum());
    QCOMPARE(bar.scroll->value(), -int(bar.strip->tabRects()[9].left));
    // The last group deleted: nine tabs, the one before current, as the
    // bar rebuilds the strip after a group command.
    bar.lastGroup = 8;
    bar.strip->rebuildTabs(Bar::wideNames(9), 8);
    bar.strip->layoutTabs(8);
    bar.resize(300);
    bar.strip->selectTab(8);
    const auto [left, right] = bar.shownEdges(8);
    QVERIFY2(left >= 0 && right <= 300, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
    QVERIFY(bar.scroll->value() >= bar.scroll->minimum());
    QCOMPARE(bar.scroll->minimum(), -int(bar.strip->tabRects()[8].left));

    // A wider bar, then a narrower one again: the current tab stays in view.
    bar.strip->selectTab(5);
    bar.resize(200);
    const auto [left5, right5] = bar.shownEdges(5);
    QVERIFY2(left5 >= 0 && right5 <= 200, qPrintable(QStringLiteral("%1..%2").arg(left5).arg(right5)));
}

void TabsStripTest::wheelOverTheTabs_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QList<int>>("turns");  // angle deltas, eighths of a degree (120 a notch)
    QTest::addColumn<int>("to");
    QTest::newRow("down a notch: the next group") << 0 << QList<int>{-120} << 1;
    QTest::newRow("up a notch: the one before") << 2 << QList<int>{120} << 1;
    QTest::newRow("two half notches make one") << 0 << QList<int>{-60, -60} << 1;
    QTest::newRow("half a notch does nothing yet") << 1 << QList<int>{-60} << 1;
    QTest::newRow("past the last group stays there") << 2 << QList<int>{-120, -120, -120} << 3;
    QTest::newRow("before the first stays there") << 0 << QList<int>{120} << 0;
}

void TabsStripTest::wheelOverTheTabs()
{
    QFETCH(int, from);
    QFETCH(QList<int>, turns);
    QFETCH(int, to);
    Bar bar;
    bar.lastGroup = 3;
    bar.load(Bar::wideNames(4), 3);
    bar.resize(300);
    bar.currentGroup = from;
    bar.strip->selectTab(from);
    bar.log.clear();
    for (int turn : turns)
        bar.wheel(bar.strip->captionLabel(from), QPoint(2, 2), QPoint(0, turn));
    QCOMPARE(bar.strip->selectedTab(), to);
    QCOMPARE(bar.currentGroup, to);
    // As a click on a caption: the group, then the buttons shown for it.
    const QStringList expected =
        to == from ? QStringList() : QStringList{QStringLiteral("group %1").arg(to), QStringLiteral("refresh %1").arg(to)};
    QCOMPARE(bar.log, expected);
    const auto [left, right] = bar.shownEdges(to);
    QVERIFY2(left >= 0 && right <= 300, qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
}

void TabsStripTest::wheelOverTheStrip_data()
{
    QTest::addColumn<QString>("over");  // "gap" (the strip between tabs 3 and 4), "tab" or "scroll bar"
    QTest::addColumn<QPoint>("turn");
    QTest::addColumn<int>("moved");  // twips the strip moves to the left
    // Three lines of a tenth of the bar's width (300 px) a notch.
    QTest::newRow("down between two tabs") << "gap" << QPoint(0, -120) << 3 * 450;
    QTest::newRow("up between two tabs") << "gap" << QPoint(0, 120) << -3 * 450;
    QTest::newRow("sideways over a tab, to the right") << "tab" << QPoint(-120, 0) << 3 * 450;
    QTest::newRow("a small turn moves it a little") << "gap" << QPoint(0, -40) << 450;
    QTest::newRow("down over the scroll bar") << "scroll bar" << QPoint(0, -120) << 3 * 450;
}

void TabsStripTest::wheelOverTheStrip()
{
    QFETCH(QString, over);
    QFETCH(QPoint, turn);
    QFETCH(int, moved);
    Bar bar;
    bar.lastGroup = 9;
    bar.load(Bar::wideNames(10), 9);
    bar.resize(300);
    bar.strip->selectTab(3);
    const int start = bar.scroll->value();
    QVERIFY(start < 0 && start > bar.scroll->minimum() + 3 * 450);
    bar.log.clear();
    if (over == QLatin1String("scroll bar")) {
        QWheelEvent e(QPointF(5, 5), bar.scroll->mapToGlobal(QPointF(5, 5)), QPoint(), turn, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar.scroll, &e);
    } else if (over == QLatin1String("tab")) {
        bar.wheel(bar.strip->picture(3), QPoint(3, 3), turn);
    } else {
        const QRect tab = bar.strip->tab(3)->geometry();
        bar.wheel(bar.strip, QPoint(tab.right() + 1, tab.center().y()), turn);
    }
    QCOMPARE(bar.scroll->value(), start - moved);
    QCOMPARE(bar.strip->containerRect().left, double(start - moved));
    QVERIFY(bar.log.isEmpty());  // no group changes
    QCOMPARE(bar.strip->selectedTab(), 3);
}

void TabsStripTest::tabPictureIsAPaleGreyGradient()
{
    const QImage img = tabPicture();
    QCOMPARE(img.size(), QSize(92, 26));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            QVERIFY(c.red() >= 190 && c.green() >= 190 && c.blue() >= 190);
            QVERIFY(qAbs(c.red() - c.green()) <= 4 && qAbs(c.blue() - c.red()) <= 6);
        }
    // Lighter at the top than at the bottom.
    QVERIFY(qGray(img.pixel(40, 2)) > qGray(img.pixel(40, 24)));
    // Every tab shows it, stretched over the tab.
    Bar bar;
    QVERIFY(bar.strip->picture(3)->hasScaledContents());
    QCOMPARE(bar.strip->picture(3)->pixmap().size(), QSize(92, 26));
}

QTEST_MAIN(TabsStripTest)
#include "tabs_strip_test.moc"
