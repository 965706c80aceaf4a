// The bar window on the platform double: the start-up sequence, the
// shut-down, drops, clears, clicks and the timers.
#include "bar/appcontroller.h"
#include "bar/barwindow.h"
#include "buttons/launchbutton.h"
#include "data/datafiles.h"
#include "data/settings.h"
#include "platform/fake/fakeplatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;

namespace {

struct Message {
    QString caption;
    QString text;
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<QByteArray> lines(const QString& path)
{
    QList<QByteArray> l = readAll(path).split('\n');
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

// A dropped path as the bar keeps it: in the system's own spelling, with
// `\` on Windows.
QString stored(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

Pixels solidIcon()
{
    Pixels p;
    p.width = p.height = 32;
    p.argb.assign(32 * 32, 0xff3060c0);
    return p;
}

// A bar on the double in a temporary program folder.
struct Fixture {
    QTemporaryDir dir;
    FakePlatform pf;
    QList<Message> messages;
    std::unique_ptr<AppController> app;

    Fixture() { pf.user = "tester"; }

    QString path(const QString& name) const { return dir.filePath(name); }

    QString makeFile(const QString& name)
    {
        const QString p = path(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write("x");
        pf.icons[stored(p).toStdString()] = solidIcon();  // the platform is given native paths
        return p;
    }

    bool start()
    {
        app = std::make_unique<AppController>(pf, AppPaths{dir.path(), dir.filePath("tavik-ledge")});
        app->setMessageFunction([this](QMessageBox::Icon, const QString& c, const QString& t) {
            messages << Message{c, t};
        });
        return app->start();
    }

    BarWindow* bar() const { return app->bar(); }
};

}  // namespace

class BarTest : public QObject {
    Q_OBJECT
private slots:
    void startUpSequence();
    void secondInstanceTouchesNothing();
    void hotKeyTakenStillStarts();
    void hotKeyBringsBarForward();
    void signalDuringStartUpMessage_data();
    void signalDuringStartUpMessage();
    void closeSavesTwelveKeys();
    void minimisedCloseSavesNothing();
    void storedSettingsApplied();
    void drops_data();
    void drops();
    void threeFilesGiveTheThird();
    void dropWithoutFileWritesNothing();
    void unstorablePathRefused();
    void clearRewritesOneLine();
    void clickOpensOnlyWhatExists();
    void slashedPathReachesTheSystemNatively();
    void hoverTimer();
    void snapMovesWindow();
    void unreadableFrameKeepsTheKnownPlace();
    void restLeavesNoTimerRunning();
    void menuItems();
    void skinOfNoSizeTilesNothing();
    void focusBackFromDeletedWindowActivates();
    void firstActivationAfterResizeShowsEveryTab();
    void firstExposureActivatesWithoutFocus();
};

void BarTest::startUpSequence()
{
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    // The instance test comes first, the hot key before the settings.
    QCOMPARE(QString::fromStdString(f.pf.calls.at(0)), QStringLiteral("anotherInstanceRunning"));
    QVERIFY(f.pf.has("registerHotKey"));
    QCOMPARE(bar->windowTitle(), QStringLiteral("ALT_X _Tavik-Ledge"));
    QCOMPARE(bar->objectName(), QStringLiteral("Form1"));
    // Thirty buttons, ten shown, all empty with the very same picture.
    for (int i = 0; i < 30; ++i) {
        QVERIFY(bar->button(i));
        QCOMPARE(bar->button(i)->isVisibleTo(bar), i < 10);
        QVERIFY(bar->isEmptyFace(i));
        QCOMPARE(bar->button(i)->face().cacheKey(), bar->emptyPixmap().cacheKey());
    }
    // Almost transparent while it is built.
    QCOMPARE(f.pf.alpha.begin()->second, 1);
    QCOMPARE(readAll(f.path("Log.DTQ")).size(), 1997);
    QVERIFY(f.messages.isEmpty());
    QCOMPARE(bar->palette().color(QPalette::Window), QColor(192, 192, 192));
}

void BarTest::secondInstanceTouchesNothing()
{
    Fixture f;
    f.pf.otherInstance = true;
    QVERIFY(!f.start());
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages[0].caption, QStringLiteral("ALT_X _Tavik-Ledge"));
    QCOMPARE(f.messages[0].text, QStringLiteral("Программа уже запущена! Нажми   ALT - X   и она будет видна"));
    QVERIFY(!QFile::exists(f.path("Log.DTQ")));
    QVERIFY(!f.pf.has("registerHotKey"));
    QVERIFY(f.pf.settings.empty());
    QVERIFY(!f.bar());
}

void BarTest::hotKeyTakenStillStarts()
{
    Fixture f;
    f.pf.hotKeyFree = false;
    QVERIFY(f.start());
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(f.messages[0].text, QStringLiteral("Клавиша Alt_X уже используется другим приложением"));
    QVERIFY(f.bar()->button(29));
}

// SIGTERM or the end of the session while a start-up message waits for OK:
// the real message box is closed and the start ends, the settings read so
// far are saved back, and nothing else is asked of the user.
void BarTest::signalDuringStartUpMessage_data()
{
    QTest::addColumn<bool>("otherInstance");
    QTest::addColumn<bool>("hotKeyFree");
    QTest::addColumn<bool>("settingsSaved");
    QTest::newRow("second start") << true << true << false;
    QTest::newRow("hot key taken") << false << false << true;
}

void BarTest::signalDuringStartUpMessage()
{
    QFETCH(bool, otherInstance);
    QFETCH(bool, hotKeyFree);
    QFETCH(bool, settingsSaved);
    Fixture f;
    f.pf.otherInstance = otherInstance;
    f.pf.hotKeyFree = hotKeyFree;
    f.pf.settings["tester/KolButonov"] = "7";
    f.app = std::make_unique<AppController>(f.pf, AppPaths{f.dir.path(), f.dir.filePath("tavik-ledge")});
    // The default message function: a modal QMessageBox. The signal comes
    // while it is open.
    QString shown;
    QTimer::singleShot(0, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            shown = box->windowTitle();
        f.app->shutdown();
    });
    QVERIFY(!f.app->start());
    QCOMPARE(shown, otherInstance ? QStringLiteral("ALT_X _Tavik-Ledge") : QStringLiteral("Error"));
    QVERIFY(!f.app->bar());
    QVERIFY(!QApplication::activeModalWidget());
    if (settingsSaved) {
        QCOMPARE(f.pf.settings.size(), std::size_t(12));
        QCOMPARE(f.pf.settings["tester/KolButonov"], std::string("7"));
        QVERIFY(f.pf.has("unregisterHotKey"));
    } else {
        QCOMPARE(f.pf.settings.size(), std::size_t(1));
        QVERIFY(!QFile::exists(f.path("Log.DTQ")));
    }
}

void BarTest::hotKeyBringsBarForward()
{
    Fixture f;
    QVERIFY(f.start());
    f.pf.calls.clear();
    f.pf.pressHotKey();
    QVERIFY(f.pf.has("bringToFront"));
}

void BarTest::closeSavesTwelveKeys()
{
    Fixture f;
    QVERIFY(f.start());
    f.bar()->close();
    QCOMPARE(f.pf.settings.size(), std::size_t(12));
    QCOMPARE(f.pf.settings["tester/KolButonov"], std::string("10"));
    QCOMPARE(f.pf.settings["tester/\u2116TabStrip"], std::string("0"));
    QCOMPARE(f.pf.settings["tester/SkinY"], std::string("S"));
    QVERIFY(f.pf.has("unregisterHotKey"));
}

void BarTest::minimisedCloseSavesNothing()
{
    Fixture f;
    QVERIFY(f.start());
    f.bar()->setWindowState(Qt::WindowMinimized);
    f.bar()->close();
    QVERIFY(f.pf.settings.empty());
}

void BarTest::storedSettingsApplied()
{
    Fixture f;
    f.pf.settings["tester/KolButonov"] = "7";
    f.pf.settings["tester/kolWstroke"] = "3";
    f.pf.settings["tester/Width"] = "600";
    f.pf.settings["tester/Chk1"] = "1";
    f.pf.settings["tester/SkinY"] = "/nowhere/skin.bmp";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    QCOMPARE(bar->button(0)->width(), 40);
    QCOMPARE(bar->button(29)->width(), 40);
    QCOMPARE(bar->button(6)->isVisibleTo(bar), true);
    QCOMPARE(bar->button(7)->isVisibleTo(bar), false);
    QCOMPARE(bar->button(3)->topTwips(), 540.0 + 600);
    QVERIFY(f.pf.has("setTopmost on"));
    // A skin that does not load keeps the built-in tile.
    QCOMPARE(bar->skinTile().size(), QSize(100, 70));
}

void BarTest::drops_data()
{
    QTest::addColumn<int>("replace");
    QTest::addColumn<QString>("before");  // "empty", "assigned", "deleted"
    QTest::addColumn<bool>("assigned");
    QTest::newRow("no replace, empty") << 0 << "empty" << true;
    QTest::newRow("no replace, assigned") << 0 << "assigned" << false;
    QTest::newRow("no replace, deleted target") << 0 << "deleted" << true;
    QTest::newRow("replace, empty") << 1 << "empty" << true;
    QTest::newRow("replace, assigned") << 1 << "assigned" << true;
    QTest::newRow("replace, deleted target") << 1 << "deleted" << true;
}

void BarTest::drops()
{
    QFETCH(int, replace);
    QFETCH(QString, before);
    QFETCH(bool, assigned);
    Fixture f;
    // Group 2, button 4: slot 64.
    f.pf.settings["tester/\u2116TabStrip"] = "2";
    f.pf.settings["tester/TabIndex"] = "2";
    f.pf.settings["tester/Chk3"] = std::to_string(replace);
    QStringList list = DataFiles::freshSlotList();
    const QString old = f.makeFile("old.txt");
    const QString chosenPicture = f.path("chosen.bmp");
    if (before != "empty") {
        const QString target = before == "deleted" ? f.path("deleted.txt") : old;
        list[64] = target;
    }
    QStringList icons = list;
    if (before == "assigned")
        icons[64] = chosenPicture;  // a picture the user chose: gone after a replace
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log.DTQ")));
    QVERIFY(DataFiles::rewriteDataFile(icons, f.path("Log2.DTQ")));
    QImage(8, 8, QImage::Format_RGB32).save(chosenPicture, "BMP");
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    QCOMPARE(bar->isEmptyFace(4), before != "assigned");
    const QByteArray logBefore = readAll(f.path("Log.DTQ"));

    const QString dropped = f.makeFile("новый файл.txt");
    bar->dropFiles(4, {dropped});

    const QList<QByteArray> t = lines(f.path("Log.DTQ"));
    const QList<QByteArray> i = lines(f.path("Log2.DTQ"));
    QCOMPARE(t.size(), 301);
    QCOMPARE(i.size(), 301);
    if (assigned) {
        const QByteArray expect = DataFiles::encode(stored(dropped)).value() + "\r";
        QCOMPARE(t[64], expect);
        QCOMPARE(i[64], expect);
        QCOMPARE(bar->targets().at(64), stored(dropped));
        QCOMPARE(bar->icons().at(64), stored(dropped));
        QCOMPARE(bar->button(4)->toolTip(), QStringLiteral("новый файл.txt"));
        QVERIFY(!bar->isEmptyFace(4));
    } else {
        QCOMPARE(readAll(f.path("Log.DTQ")), logBefore);
        QCOMPARE(bar->button(4)->toolTip(), QStringLiteral("old.txt"));
    }
}

void BarTest::threeFilesGiveTheThird()
{
    Fixture f;
    QVERIFY(f.start());
    const QStringList files{f.makeFile("a.txt"), f.makeFile("b.txt"), f.makeFile("c.txt")};
    f.bar()->dropFiles(2, files);
    QCOMPARE(f.bar()->targets().at(2), stored(files[2]));
    QCOMPARE(f.bar()->button(2)->toolTip(), QStringLiteral("c.txt"));
}

void BarTest::dropWithoutFileWritesNothing()
{
    Fixture f;
    QVERIFY(f.start());
    const QString doc = f.makeFile("doc.txt");
    f.bar()->dropFiles(0, {doc});
    const QByteArray before = readAll(f.path("Log.DTQ"));
    // Text or a web address: nothing local; the assigned button keeps its target.
    f.app->state().replaceOnDrop = 1;
    f.bar()->dropFiles(0, {});
    QCOMPARE(readAll(f.path("Log.DTQ")), before);
    QCOMPARE(f.bar()->targets().at(0), stored(doc));
}

void BarTest::unstorablePathRefused()
{
    Fixture f;
    QVERIFY(f.start());
    const QString before = QString::fromLatin1(readAll(f.path("Log.DTQ")));
    f.bar()->dropFiles(1, {f.makeFile("日本.txt")});
    QCOMPARE(QString::fromLatin1(readAll(f.path("Log.DTQ"))), before);
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].text.contains("日本.txt"));
    QVERIFY(f.bar()->isEmptyFace(1));
}

void BarTest::clearRewritesOneLine()
{
    Fixture f;
    f.pf.settings["tester/\u2116TabStrip"] = "2";
    QStringList list = DataFiles::freshSlotList();
    for (int k = 0; k < 301; ++k)
        list[k] = f.path(QStringLiteral("f%1").arg(k));
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log.DTQ")));
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log2.DTQ")));
    QVERIFY(f.start());
    const QList<QByteArray> t0 = lines(f.path("Log.DTQ"));
    const QList<QByteArray> i0 = lines(f.path("Log2.DTQ"));
    // Press button 7 in group 0, switch to group 2, clear: slot 67.
    f.bar()->setSelectedButton(7);
    f.app->state().currentGroup = 2;
    f.bar()->clearButton();
    const QList<QByteArray> t1 = lines(f.path("Log.DTQ"));
    const QList<QByteArray> i1 = lines(f.path("Log2.DTQ"));
    QCOMPARE(t1.size(), 301);
    for (int k = 0; k < 301; ++k) {
        if (k == 67) {
            QCOMPARE(t1[k], QByteArray(" 67 \r"));
            QCOMPARE(i1[k], QByteArray(" 67 \r"));
        } else {
            QCOMPARE(t1[k], t0[k]);
            QCOMPARE(i1[k], i0[k]);
        }
    }
    QVERIFY(f.bar()->isEmptyFace(7));
    QVERIFY(f.bar()->button(7)->toolTip().isEmpty());
}

void BarTest::clickOpensOnlyWhatExists()
{
    Fixture f;
    QVERIFY(f.start());
    const QString doc = f.makeFile("a;b $(c) 'd.txt");
    f.bar()->dropFiles(3, {doc});
    f.pf.calls.clear();
    f.bar()->launch(0);  // " 0 ": names nothing
    QVERIFY(!f.pf.has("openTarget"));
    f.bar()->launch(3);
    QCOMPARE(f.pf.count("openTarget"), 1);
    QVERIFY(f.pf.has("openTarget " + stored(doc).toStdString()));
    QFile::remove(doc);
    f.bar()->launch(3);  // deleted since: nothing
    QCOMPARE(f.pf.count("openTarget"), 1);
}

// A data file edited by hand may spell a path with `/`; the system is
// still given its own spelling, for the icon and for the opening.
void BarTest::slashedPathReachesTheSystemNatively()
{
    Fixture f;
    const QString doc = f.makeFile("doc.txt");
    QStringList list = DataFiles::freshSlotList();
    list[0] = QDir::fromNativeSeparators(doc);
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log.DTQ")));
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log2.DTQ")));
    QVERIFY(f.start());
    QVERIFY(f.pf.has("shellIcon " + stored(doc).toStdString()));
    QVERIFY(!f.bar()->isEmptyFace(0));
    f.pf.calls.clear();
    f.bar()->launch(0);
    QCOMPARE(f.pf.calls, std::vector<std::string>{"openTarget " + stored(doc).toStdString() + " in "});
}

void BarTest::hoverTimer()
{
    Fixture f;
    f.pf.settings["tester/Scl2"] = "77";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    f.pf.rects[w] = Rect{100, 200, 169, 127};
    f.pf.cursor = {80, 180};
    // Pointer motion starts the timer over and over; it still ticks.
    for (int i = 0; i < 100 && f.pf.alpha[w] != 255; ++i) {
        bar->startHover();
        QTest::qWait(3);
    }
    QCOMPARE(f.pf.alpha[w], 255);
    QVERIFY(bar->timer2().isActive());
    f.pf.cursor = {79, 250};
    QTRY_COMPARE(f.pf.alpha[w], 77);
    QVERIFY(!bar->timer2().isActive());
}

void BarTest::snapMovesWindow()
{
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    f.pf.rects[w] = Rect{66, 66, 300, 300};
    f.pf.leftDown = true;
    f.pf.calls.clear();
    bar->startSnap();
    QTest::qWait(50);
    QVERIFY(!f.pf.has("moveWindow"));  // while the button is held nothing snaps
    QCOMPARE(int(f.app->state().buttonsPerRow), 5);  // before the first snap the columns stay
    f.pf.leftDown = false;
    QTRY_VERIFY(f.pf.has("moveWindow"));
    QTRY_VERIFY(!bar->timer1().isActive() || bar->gridSnapped());
    QVERIFY(bar->gridSnapped());
}

// At the end of a session the X server may be gone before the bar saves:
// a frame that cannot be read (an empty rectangle) saves the place the bar
// last knew, never 0, 0.
void BarTest::unreadableFrameKeepsTheKnownPlace()
{
    Fixture f;
    f.pf.settings["tester/Left"] = "3000";
    f.pf.settings["tester/Top"] = "1500";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    f.pf.rects[w] = Rect{200, 100, 169, 127};
    bar->startSnap();
    QTRY_VERIFY(bar->gridSnapped());
    const Rect snapped = f.pf.rects[w];
    QVERIFY(snapped.x > 0 && snapped.y > 0);
    // The user moves it; the hover timer reads the new place.
    f.pf.rects[w] = Rect{400, 300, snapped.width, snapped.height};
    f.pf.cursor = {410, 310};
    bar->timer2().start(1);
    QTest::qWait(20);
    f.pf.cursor = {1900, 1900};
    QTRY_VERIFY(!bar->timer2().isActive());
    // The server goes away.
    f.pf.rects.erase(w);
    bar->close();
    QCOMPARE(f.pf.settings["tester/Left"], std::string("6000"));
    QCOMPARE(f.pf.settings["tester/Top"], std::string("4500"));
}

void BarTest::restLeavesNoTimerRunning()
{
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    f.pf.rects[bar->nativeWindow()] = Rect{0, 0, 169, 127};
    f.pf.cursor = {900, 900};
    bar->timer3().start(1);
    QTRY_VERIFY(!bar->timer1().isActive() && !bar->timer2().isActive() && !bar->timer3().isActive());
    QCOMPARE(f.pf.alpha[bar->nativeWindow()], 50);
}

void BarTest::menuItems()
{
    Fixture f;
    QVERIFY(f.start());
    QStringList texts, names;
    for (QAction* a : f.bar()->contextMenu()->actions()) {
        texts << a->text();
        names << a->objectName();
    }
    QCOMPARE(texts, (QStringList{"Сменить иконку", "Очистить кнопку", "Настройки", "Сменить обложку", "Справка",
                                 "О программе"}));
    QCOMPARE(names, (QStringList{"sMicon", "ww", "Npr", "Skin", "Help", "oProg"}));
    f.bar()->showHelp();
    QCOMPARE(f.messages.last().caption, QStringLiteral("Справка"));
    QCOMPARE(f.messages.last().text.count('\n'), 4);
    QVERIFY(f.messages.last().text.startsWith("ALT-X  пользуйтесь этими кнопками что бы показать окно\n"));
}

void BarTest::skinOfNoSizeTilesNothing()
{
    Fixture f;
    QVERIFY(f.start());
    auto* backdrop = f.bar()->findChild<Backdrop*>(QStringLiteral("Picture6"));
    QVERIFY(backdrop);
    backdrop->resize(200, 200);
    backdrop->paintTiles(QPixmap());
    const QImage shot = backdrop->grab().toImage();
    QCOMPARE(shot.size(), QSize(200, 200));
    backdrop->paintTiles(QPixmap::fromImage(f.bar()->skinTile()));
    // Tiles from the top left corner (clear of the hover caption there).
    const QImage tiled = backdrop->grab().toImage();
    QCOMPARE(tiled.pixel(150, 150), f.bar()->skinTile().pixel(50, 10));
    QCOMPARE(tiled.pixel(130, 90), f.bar()->skinTile().pixel(30, 20));
}

// The focus coming back from another window of the program is an
// activation, even when that window is gone meanwhile.
void BarTest::focusBackFromDeletedWindowActivates()
{
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    bar->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == bar->windowHandle());
    auto* other = new QWidget;
    other->show();
    other->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == other->windowHandle());
    QSignalSpy activated(bar, &BarWindow::activated);
    delete other;
    bar->activateWindow();
    QTRY_VERIFY(QGuiApplication::focusWindow() == bar->windowHandle());
    QTRY_VERIFY(activated.count() >= 1);
}

namespace {

// A program folder with two groups, the second one the last.
void twoGroups(Fixture& f)
{
    QFile groups(f.path("Log3.DTQ"));
    QVERIFY(groups.open(QIODevice::WriteOnly));
    groups.write("First group\r\nSecond group\r\n");
    groups.close();
    f.pf.settings[std::string("tester/") + settingskeys::kLastGroup] = "1";
}

}  // namespace

// The window's resizes all come before its first activation (as when the
// window manager is slow to hand over the focus); the strip still shows
// the second tab once the tabs are laid out.
void BarTest::firstActivationAfterResizeShowsEveryTab()
{
    Fixture f;
    twoGroups(f);
    QVERIFY(f.start());  // shown, and so resized; not yet activated
    BarWindow* bar = f.bar();
    auto* strip = bar->findChild<QWidget*>(QStringLiteral("Frame3"));
    auto* second = bar->findChild<QWidget*>(QStringLiteral("Frame2_1"));
    QVERIFY(strip && second);
    QSignalSpy spy(bar, &BarWindow::activated);
    QTRY_VERIFY(spy.count() >= 1);
    QVERIFY(second->isVisibleTo(bar));
    QVERIFY2(strip->rect().contains(second->geometry()),
             qPrintable(QStringLiteral("strip %1 px wide, second tab at %2..%3")
                            .arg(strip->width())
                            .arg(second->x())
                            .arg(second->geometry().right())));
}

// A window manager that does not hand the new window the focus: being
// shown still activates the bar, once.
void BarTest::firstExposureActivatesWithoutFocus()
{
    Fixture f;
    twoGroups(f);
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    // The focus is handed over by events still to come; the bar never
    // hears of it.
    QVERIFY(QObject::disconnect(qGuiApp, &QGuiApplication::focusWindowChanged, bar, nullptr));
    QSignalSpy activated(bar, &BarWindow::activated);
    QTRY_COMPARE(activated.count(), 1);
    QVERIFY(bar->findChild<QWidget*>(QStringLiteral("Frame2_1"))->isVisibleTo(bar));
    QTest::qWait(50);
    QCOMPARE(activated.count(), 1);
}

QTEST_MAIN(BarTest)
#include "bar_test.moc"
