// Rearranging the buttons by dragging them, on the offscreen platform: when
// a press becomes a drag and what the drag carries; the bar's own button
// dropped on another (moved, swapped, copied with Ctrl, across groups, and
// what it refuses); and a drag held over a tab opening its group.
#include "core/datafiles.h"
#include "core/geometry.h"
#include "support/bar.h"
#include "support/files.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;

namespace {

struct Fixture : BarFixture {
    QStringList messages;

    void set(const char* key, const QString& value) { pf.settings[std::string("tester/") + key] = value.toStdString(); }

    // Two groups; the listed slots open "k.txt", with that file as their
    // picture.
    void writeFiles(const QList<int>& assignedSlots)
    {
        QStringList entries = DataFiles::freshSlotList();
        for (int k : assignedSlots)
            entries[k] = stored(makeFile(QStringLiteral("%1.txt").arg(k)));
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log.DTQ"), nullptr, DataFiles::Lines::SlotEntries));
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log2.DTQ"), nullptr, DataFiles::Lines::SlotEntries));
        QVERIFY(DataFiles::rewriteDataFile({QStringLiteral("Работа"), QStringLiteral("Дом")}, path("Log3.DTQ")));
        set("\u2116TabStrip", QStringLiteral("1"));
    }
    void start()
    {
        QVERIFY(BarFixture::start([this](QMessageBox::Icon, const QString&, const QString& t) { messages << t; }));
    }
    QString slotFile(int k) const { return stored(path(QStringLiteral("%1.txt").arg(k))); }
};

// Gives the event to the button as Qt would after an accepted enter; the
// answer.
bool deliver(QWidget* w, QDropEvent* e)
{
    e->setDropAction(e->proposedAction());
    e->accept();
    static_cast<QObject*>(w)->event(e);
    return e->isAccepted();
}

// Enter, move and drop of the data on the button, with the keys held;
// whether the drop was taken.
bool dropOn(QWidget* w, const QMimeData& mime, Qt::KeyboardModifiers keys = {})
{
    const QPoint at(5, 5);
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, keys);
    const bool entered = deliver(w, &enter);
    const bool moved = deliver(w, &move);
    const bool dropped = deliver(w, &drop);
    // What the pointer shows is what the drop does.
    if (entered != dropped || moved != dropped)
        qWarning("the enter (%d) or the move (%d) answered otherwise than the drop (%d)", entered, moved, dropped);
    return dropped;
}

QMimeData* slotData(int slot, qint64 pid = QCoreApplication::applicationPid())
{
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/nowhere/else.txt"))});
    mime->setData(LaunchButton::slotMimeType(), QByteArray::number(pid) + ' ' + QByteArray::number(slot));
    return mime;
}

}  // namespace

class RearrangingTest : public QObject {
    Q_OBJECT
private slots:
    void pressBecomesDrag_data();
    void pressBecomesDrag();
    void dragAfterDistanceOpensNothing();
    void dragCarriesTheTarget();
    void dropOfABarButton_data();
    void dropOfABarButton();
    void heldOverATab_data();
    void heldOverATab();
};

void RearrangingTest::pressBecomesDrag_data()
{
    QTest::addColumn<int>("distance");  // in drag distances, tenths
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("dragAsked");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("still") << 0 << int(Qt::LeftButton) << false << true;
    QTest::newRow("a little, under the distance") << 5 << int(Qt::LeftButton) << false << true;
    QTest::newRow("past the distance") << 15 << int(Qt::LeftButton) << true << true;
    QTest::newRow("right button past the distance") << 15 << int(Qt::RightButton) << false << false;
}

void RearrangingTest::pressBecomesDrag()
{
    // A button that cannot be dragged (nothing to carry): the press stays
    // a press, and a release on it is a click.
    QFETCH(int, distance);
    QFETCH(int, button);
    QFETCH(bool, dragAsked);
    QFETCH(bool, clicked);
    QWidget window;
    window.resize(200, 200);
    auto* b = new LaunchButton(0, &window);
    b->setGeometry(0, 0, 100, 100);
    int asked = 0, clicks = 0;
    LaunchButton::DropHandler h;
    h.dragData = [&](int) -> QMimeData* {
        ++asked;
        return nullptr;
    };
    b->setDropHandler(std::move(h));
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QPoint start(30, 30);
    const QPoint end = start + QPoint(QApplication::startDragDistance() * distance / 10, 0);
    const auto mb = Qt::MouseButton(button);
    QTest::mousePress(b, mb, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), b->mapToGlobal(QPointF(end)), Qt::NoButton, mb, {});
    QApplication::sendEvent(b, &move);
    QTest::mouseRelease(b, mb, {}, end);
    QCOMPARE(asked > 0, dragAsked);
    QCOMPARE(clicks > 0, clicked);
}

void RearrangingTest::dragAfterDistanceOpensNothing()
{
    // A button with something to carry: past the drag distance its drag
    // runs (the offscreen platform ends it at once), and the release that
    // ends it opens nothing.
    QWidget window;
    window.resize(200, 200);
    auto* b = new LaunchButton(0, &window);
    b->setGeometry(0, 0, 100, 100);
    int clicks = 0;
    bool dragged = false;
    LaunchButton::DropHandler h;
    h.dragData = [&](int) -> QMimeData* {
        dragged = true;
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/home/u/x.txt"))});
        return mime;
    };
    b->setDropHandler(std::move(h));
    QObject::connect(b, &QAbstractButton::clicked, [&] { ++clicks; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(30, 30));
    const QPoint end(80, 30);
    QMouseEvent move(QEvent::MouseMove, QPointF(end), b->mapToGlobal(QPointF(end)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(b, &move);
    QVERIFY(dragged);
    QVERIFY(!b->isDown());
    QTest::mouseRelease(b, Qt::LeftButton, {}, end);
    QCOMPARE(clicks, 0);
}

void RearrangingTest::dragCarriesTheTarget()
{
    Fixture f;
    f.writeFiles({3});
    f.start();
    BarWindow* bar = f.bar();
    std::unique_ptr<QMimeData> data(bar->dragData(3));
    QVERIFY(data);
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(f.path("3.txt"))});
    QCOMPARE(LaunchButton::draggedSlot(data.get()), 3);
    // An empty button has nothing to carry.
    QVERIFY(!bar->dragData(4));
    // Another process's drag (another bar) is no button of this one.
    std::unique_ptr<QMimeData> foreign(slotData(3, QCoreApplication::applicationPid() + 1));
    QCOMPARE(LaunchButton::draggedSlot(foreign.get()), -1);
}

void RearrangingTest::dropOfABarButton_data()
{
    // Slots 0 and 1 of the first group and 31 of the second are assigned.
    QTest::addColumn<int>("group");     // the current group as the drag ends
    QTest::addColumn<int>("fromSlot");  // the slot dragged
    QTest::addColumn<int>("button");    // where it is let go
    QTest::addColumn<bool>("ctrl");
    QTest::addColumn<bool>("replace");  // the setting of a drop on an assigned button
    QTest::addColumn<bool>("foreign");  // the drag of another process
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QList<int>>("assignedAfter");  // slot and the file's slot, pairs
    QTest::newRow("move to an empty button") << 0 << 0 << 5 << false << false << false << true
                                             << QList<int>{5, 0, 1, 1, 31, 31};
    QTest::newRow("onto an assigned one: swapped") << 0 << 0 << 1 << false << false << false << true
                                                   << QList<int>{0, 1, 1, 0, 31, 31};
    QTest::newRow("Ctrl: copied") << 0 << 0 << 5 << true << false << false << true
                                  << QList<int>{0, 0, 1, 1, 5, 0, 31, 31};
    QTest::newRow("Ctrl onto an assigned one: refused") << 0 << 0 << 1 << true << false << false << false
                                                        << QList<int>{0, 0, 1, 1, 31, 31};
    QTest::newRow("Ctrl onto an assigned one, replacing") << 0 << 0 << 1 << true << true << false << true
                                                          << QList<int>{0, 0, 1, 0, 31, 31};
    QTest::newRow("into the other group") << 1 << 0 << 2 << false << false << false << true
                                          << QList<int>{1, 1, 31, 31, 32, 0};
    QTest::newRow("swapped across groups") << 1 << 0 << 1 << false << false << false << true
                                           << QList<int>{0, 31, 1, 1, 31, 0};
    QTest::newRow("onto itself: nothing") << 0 << 0 << 0 << false << false << false << false
                                          << QList<int>{0, 0, 1, 1, 31, 31};
    QTest::newRow("an empty slot: nothing") << 0 << 7 << 5 << false << false << false << false
                                            << QList<int>{0, 0, 1, 1, 31, 31};
    QTest::newRow("from a group that is gone") << 0 << 90 << 5 << false << false << false << false
                                               << QList<int>{0, 0, 1, 1, 31, 31};
    QTest::newRow("into a group that is gone") << 4 << 0 << 5 << false << false << false << false
                                               << QList<int>{0, 0, 1, 1, 31, 31};
    // Another process's: its URL, which names no file here, assigns nothing.
    QTest::newRow("another process's drag") << 0 << 0 << 5 << false << false << true << false
                                            << QList<int>{0, 0, 1, 1, 31, 31};
}

void RearrangingTest::dropOfABarButton()
{
    QFETCH(int, group);
    QFETCH(int, fromSlot);
    QFETCH(int, button);
    QFETCH(bool, ctrl);
    QFETCH(bool, replace);
    QFETCH(bool, foreign);
    QFETCH(bool, taken);
    QFETCH(QList<int>, assignedAfter);
    Fixture f;
    f.writeFiles({0, 1, 31});
    f.start();
    BarWindow* bar = f.bar();
    bar->state().currentGroup = group;
    bar->state().replaceOnDrop = replace ? 1 : 0;
    bar->refreshButtonFaces();
    const QByteArray targetsBefore = readAll(f.path("Log.DTQ"));

    std::unique_ptr<QMimeData> mime(
        slotData(fromSlot, foreign ? QCoreApplication::applicationPid() + 1 : QCoreApplication::applicationPid()));
    if (foreign)
        mime->setUrls({});  // what another bar's drag would name is no file here
    QCOMPARE(dropOn(bar->button(button), *mime, ctrl ? Qt::ControlModifier : Qt::NoModifier), taken);
    QCOMPARE(f.messages, QStringList());

    // Both files and the lists: the listed slots hold the files named, all
    // others their empty texts.
    QStringList expected = DataFiles::freshSlotList();
    for (int i = 0; i < assignedAfter.size(); i += 2)
        expected[assignedAfter[i]] = f.slotFile(assignedAfter[i + 1]);
    for (const char* name : {"Log.DTQ", "Log2.DTQ"}) {
        QStringList now;
        QVERIFY(DataFiles::readDataFile(f.path(name), now, nullptr, DataFiles::Lines::SlotEntries));
        QCOMPARE(now, expected);
    }
    QCOMPARE(f.app->slotTable().targets(), expected);
    QCOMPARE(f.app->slotTable().icons(), expected);
    if (!taken)
        QCOMPARE(readAll(f.path("Log.DTQ")), targetsBefore);
    // The faces follow.
    if (group <= 1)
        for (int b = 0; b < 6; ++b)
            QCOMPARE(showsEmptyFace(bar, b), !slotAssigned(expected[group * 30 + b]));
}

void RearrangingTest::heldOverATab_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("leaves");   // the drag leaves the strip before the time
    QTest::addColumn<int>("opened");    // the current group afterwards
    QTest::newRow("over the second tab") << 1 << false << 1;
    QTest::newRow("over the third tab") << 2 << false << 2;
    QTest::newRow("over the selected tab") << 0 << false << 0;
    QTest::newRow("over a tab of no group") << 5 << false << 0;
    QTest::newRow("gone before the time") << 1 << true << 0;
}

void RearrangingTest::heldOverATab()
{
    QFETCH(int, tab);
    QFETCH(bool, leaves);
    QFETCH(int, opened);
    QWidget window;
    window.resize(900, 200);
    int current = 0;
    QStringList log;
    TabStrip::Hooks hooks;
    hooks.refreshFaces = [&] { log << QStringLiteral("refresh %1").arg(current); };
    hooks.setCurrentGroup = [&](int g) {
        current = g;
        log << QStringLiteral("group %1").arg(g);
    };
    auto* strip = new TabStrip(&window, std::move(hooks));
    auto* scroll = new QScrollBar(Qt::Horizontal, &window);
    strip->setScrollBar(scroll);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    strip->rebuildTabs({QStringLiteral("Работа"), QStringLiteral("Дом"), QStringLiteral("Игры")}, 2);
    strip->selectTab(0);
    strip->layoutTabs(2);
    strip->selectTab(0);
    log.clear();

    // The middle of the tab, in the strip; a tab of no group is where it
    // would be.
    const tabs::Rect& r = strip->tabRects()[static_cast<std::size_t>(tab)];
    const tabs::Rect& c = strip->containerRect();
    const QPoint at = strip->mapFrom(&window, QPoint(twipsToPixels(c.left + r.left + r.width / 2),
                                                     twipsToPixels(c.top + r.top + r.height / 2)));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/home/u/файл.txt"))});
    const Qt::DropActions actions = Qt::CopyAction | Qt::LinkAction;
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &enter);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(strip, &move);
    // Nothing is dropped on a tab.
    QVERIFY(!move.isAccepted());
    // It runs over a tab of another group there is.
    QCOMPARE(strip->dragHoverTimer().isActive(), tab != 0 && tab <= 2);
    QCOMPARE(strip->dragHoverTimer().interval(), TabStrip::kDragHoverMs);
    if (leaves) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(strip, &leave);
        QVERIFY(!strip->dragHoverTimer().isActive());
    }
    if (opened != 0)
        QTRY_COMPARE(strip->selectedTab(), opened);
    else
        QTest::qWait(TabStrip::kDragHoverMs + 100);
    QCOMPARE(current, opened);
    QCOMPARE(strip->selectedTab(), opened);
    QCOMPARE(log, opened ? QStringList({QStringLiteral("group %1").arg(opened), QStringLiteral("refresh %1").arg(opened)})
                         : QStringList());
}

QTEST_MAIN(RearrangingTest)
#include "rearranging_test.moc"
