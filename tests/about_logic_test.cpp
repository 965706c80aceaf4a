// The About box's display-free logic: the ship's frame sequence, the
// version line and the cover's uncovering sequence.
#include "core/aboutlogic.h"

#include <QStringList>
#include <QTest>

#include <array>
#include <set>

using namespace tavik::about;

namespace {

// The eight frames as the window shows them: all hidden after the load
// step, each tick hides one and shows one.
struct ShipScreen {
    std::uint8_t counter = kFrameCounterAfterLoad;
    std::array<bool, kShipFrameCount> visible{};

    void tick()
    {
        const FrameStep s = shipTick(counter);
        counter = s.counter;
        visible[static_cast<std::size_t>(s.hide)] = false;
        visible[static_cast<std::size_t>(s.show)] = true;
    }
    // The visible frames, lowest first; the later ones lie on top.
    QString shown() const
    {
        QStringList out;
        for (int i = 0; i < kShipFrameCount; ++i)
            if (visible[static_cast<std::size_t>(i)])
                out << QString::number(i);
        return out.join(QLatin1Char(','));
    }
};

EmailLine designEmailLine(double linkWidthUnits)
{
    EmailLine e;
    e.captionLeft = twipsToUnitsX(120);
    e.linkLeft = twipsToUnitsX(1710);
    e.linkWidth = linkWidthUnits;
    e.linkTop = twipsToUnitsY(4230);
    return e;
}

}  // namespace

class AboutLogicTest : public QObject {
    Q_OBJECT
private slots:
    void shipFrames_data();
    void shipFrames();
    void shipNeverShowsFrameSeven();

    void versionText_data();
    void versionText();

    void coverBobs_data();
    void coverBobs();
    void uncoveringSequence_data();
    void uncoveringSequence();
};

void AboutLogicTest::shipFrames_data()
{
    QTest::addColumn<int>("firstTick");
    QTest::addColumn<QStringList>("shown");  // visible frames after each tick from firstTick on

    QTest::newRow("from the first tick") << 1 << QStringList{"3", "4", "5", "6", "0", "1", "2", "3", "4"};
    // Tick 92 takes the counter to 100, tick 93 back to 1: frame 3 stays
    // for three ticks and frame 2 shows beneath it once.
    QTest::newRow("around the wrap") << 89 << QStringList{"0", "1", "2", "3", "2,3", "3", "4", "5"};
    // From then on the counter runs 1..100, a period of 100 ticks.
    QTest::newRow("around the second wrap") << 189 << QStringList{"0", "1", "2", "3", "2,3", "3", "4", "5"};
}

void AboutLogicTest::shipFrames()
{
    QFETCH(int, firstTick);
    QFETCH(QStringList, shown);
    ShipScreen screen;
    for (int t = 1; t < firstTick; ++t)
        screen.tick();
    QStringList seen;
    for (int i = 0; i < shown.size(); ++i) {
        screen.tick();
        seen << screen.shown();
    }
    QCOMPARE(seen, shown);
}

void AboutLogicTest::shipNeverShowsFrameSeven()
{
    ShipScreen screen;
    std::set<int> counters;
    for (int t = 0; t < 1000; ++t) {
        screen.tick();
        QVERIFY2(!screen.visible[7], qPrintable(QString("tick %1").arg(t + 1)));
        QVERIFY(screen.counter >= 1 && screen.counter <= 100);
    }
}

void AboutLogicTest::versionText_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("patch");
    QTest::addColumn<QString>("text");
    QTest::newRow("1.1.0") << 1 << 1 << 0 << "Версия 1.1.0";
    QTest::newRow("2.0.15") << 2 << 0 << 15 << "Версия 2.0.15";
}

void AboutLogicTest::versionText()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, patch);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(tavik::about::versionText(major, minor, patch)), text);
}

void AboutLogicTest::coverBobs_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QList<int>>("moves");  // top changes of the next ticks
    // Five ticks each way, on the step counter's tens.
    QTest::newRow("from 0") << 0 << QList<int>{10, 10, 10, 10, -10, -10, -10, -10, -10, 10, 10};
    QTest::newRow("from 4") << 4 << QList<int>{-10, -10, -10, -10, -10, 10, 10, 10, 10, 10, -10};
}

void AboutLogicTest::coverBobs()
{
    QFETCH(int, step);
    QFETCH(QList<int>, moves);
    Cover c = initialCover(step);
    QList<int> seen;
    for (int i = 0; i < moves.size(); ++i) {
        const Cover before = c;
        shrinkAndBob(c);
        seen << qRound(c.top - before.top);
        QCOMPARE(c.width, before.width - 50);
        QCOMPARE(c.left, before.left + 50);
        QCOMPARE(c.step, before.step + 1);
    }
    QCOMPARE(seen, moves);
}

void AboutLogicTest::uncoveringSequence_data()
{
    QTest::addColumn<double>("linkWidth");  // of the e-mail link, in units
    QTest::addColumn<int>("emailTicks");    // ticks of the e-mail timer up to and with the last
    // The cover over the e-mail line is linkLeft + linkWidth + 250 wide
    // and stops on the first tick that finds it below 400.
    QTest::newRow("design e-mail link") << 1500.0 << 60;
    QTest::newRow("short link") << 100.0 << 32;
}

void AboutLogicTest::uncoveringSequence()
{
    QFETCH(double, linkWidth);
    QFETCH(int, emailTicks);
    const EmailLine email = designEmailLine(linkWidth);

    Cover c = initialCover(0);
    const double homeRight = c.left + c.width;
    const double homeTop = c.top;

    // The home page line: the right edge stays, the left edge walks along
    // the text, about 108 ticks from the design width.
    int homeTicks = 0;
    CoverEvent event = CoverEvent::None;
    while (event == CoverEvent::None) {
        QVERIFY(homeTicks < 1000);
        const Cover before = c;
        event = homePageTick(c, email);
        ++homeTicks;
        if (event == CoverEvent::None) {
            QCOMPARE(c.left + c.width, homeRight);
            QVERIFY(c.top >= homeTop - 10 && c.top <= homeTop + 40);
            QVERIFY(before.width >= kHomePageDoneWidth);
        }
    }
    QCOMPARE(event, CoverEvent::MovedToEmailLine);
    QCOMPARE(homeTicks, 110);

    // That tick moved the cover over the e-mail line and already shrank
    // and bobbed it there.
    const double emailRight = email.captionLeft + email.linkLeft + email.linkWidth + 250;
    QCOMPARE(c.left, email.captionLeft + 50);
    QCOMPARE(c.left + c.width, emailRight);
    QCOMPARE(c.top, email.linkTop - 100 + (c.step % 10 > 4 ? -10 : 10));
    QCOMPARE(c.step, homeTicks);  // one counter for the whole sequence

    int ticks = 0;
    event = CoverEvent::None;
    while (event == CoverEvent::None) {
        QVERIFY(ticks < 1000);
        event = emailTick(c);
        ++ticks;
        QCOMPARE(c.left + c.width, emailRight);
    }
    QCOMPARE(event, CoverEvent::Finished);
    QCOMPARE(ticks, emailTicks);
    // Narrowed below 400 units, it stays at the right end of the line.
    QVERIFY(c.width < kEmailDoneWidth - 50 + 1e-9);
    QVERIFY(c.width >= kEmailDoneWidth - 100);
    QCOMPARE(c.step, homeTicks + ticks);
}

QTEST_APPLESS_MAIN(AboutLogicTest)
#include "about_logic_test.moc"
