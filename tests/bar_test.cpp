// The bar window on the platform double: the start-up sequence, the
// shut-down, drops, clears, clicks and the timers.
#include "app/appcontroller.h"
#include "core/datafiles.h"
#include "core/settings.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/files.h"
#include "ui/bar/backdrop.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "unreadablefile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <tuple>

using namespace tavik;
using namespace tavik::testbar;
using namespace tavik::testfiles;

namespace {

struct Message {
    QString caption;
    QString text;
};

// A bar on the double in a temporary program folder, its messages kept.
struct Fixture : BarFixture {
    QList<Message> messages;

    bool start()
    {
        return BarFixture::start(
            [this](QMessageBox::Icon, const QString& c, const QString& t) { messages << Message{c, t}; });
    }
};

}  // namespace

class BarTest : public QObject {
    Q_OBJECT
private slots:
    void startUpSequence();
    void secondInstanceTouchesNothing();
    void hotKeyTakenStillStarts();
    void noLockStartsWithAWord();
    void hotKeyBringsBarForward();
    void signalDuringStartUpMessage_data();
    void signalDuringStartUpMessage();
    void closeSavesTwelveKeys();
    void minimisedCloseSavesNothing();
    void storedSettingsApplied();
    void changesSavedWhileRunning_data();
    void changesSavedWhileRunning();
    void drops_data();
    void drops();
    void threeFilesGiveTheThird();
    void dropWithoutFileWritesNothing();
    void dropAnswers_data();
    void dropAnswers();
    void unstorablePathRefused();
    void clearRewritesOneLine();
    void unreadableListIsNeverWrittenBack_data();
    void unreadableListIsNeverWrittenBack();
    void clickOpensOnlyWhatExists();
    void failedOpeningIsReported_data();
    void failedOpeningIsReported();
    void desktopNameIsTooltipAndCaption();
    void slashedPathReachesTheSystemNatively();
    void hoverTimer();
    void snapMovesWindow();
    void unreadableFrameKeepsTheKnownPlace();
    void onlyTheUsersMoveIsStored_data();
    void onlyTheUsersMoveIsStored();
    void maximisedBarKeepsItsColumnsAndPlace();
    void restLeavesNoTimerRunning();
    void menuItems();
    void skinOfNoSizeTilesNothing();
    void largeSkinKeepsWhatTheScreenShows_data();
    void largeSkinKeepsWhatTheScreenShows();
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
    QCOMPARE(bar->objectName(), QStringLiteral("barWindow"));
    // Thirty buttons, ten shown, all empty with the very same picture.
    for (int i = 0; i < 30; ++i) {
        QVERIFY(bar->button(i));
        QCOMPARE(bar->button(i)->isVisibleTo(bar), i < 10);
        QVERIFY(showsEmptyFace(bar, i));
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
    QCOMPARE(f.messages[0].caption, QStringLiteral("Ошибка"));
    QCOMPARE(f.messages[0].text, QStringLiteral("Клавиша Alt_X уже используется другим приложением"));
    QVERIFY(f.bar()->button(29));
}

// SIGTERM or the end of the session while a start-up message waits for OK:
// the real message box is closed and the start ends, the settings read so
// far are saved back, and nothing else is asked of the user.
// No lock could be had anywhere: the bar cannot tell whether another one
// runs; it starts, but says so.
void BarTest::noLockStartsWithAWord()
{
    Fixture f;
    f.pf.instanceProblem = "Не удалось проверить, не запущена ли программа уже";
    QVERIFY(f.start());
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages.first().text, QString::fromStdString(f.pf.instanceProblem));
    QCOMPARE(f.messages.first().caption, QStringLiteral("ALT_X _Tavik-Ledge"));
}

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
    QCOMPARE(shown, otherInstance ? QStringLiteral("ALT_X _Tavik-Ledge") : QStringLiteral("Ошибка"));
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

// The process may end without its unload (the X server goes away and Qt
// ends it): what the user changed is in the store a moment later, with the
// bar still running, and nothing is written while nothing changes.
void BarTest::changesSavedWhileRunning_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("saved");
    QTest::newRow("moved") << "move" << "Left" << "6000";
    QTest::newRow("another group") << "group" << "TabIndex" << "1";
    QTest::newRow("narrower") << "columns" << "kolWstroke" << "2";
    QTest::newRow("a skin") << "skin" << "SkinY" << "skin.bmp";
}

void BarTest::changesSavedWhileRunning()
{
    QFETCH(QString, change);
    QFETCH(QString, key);
    QFETCH(QString, saved);
    Fixture f;
    f.pf.settings["tester/\u2116TabStrip"] = "1";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    f.pf.rects[w] = Rect{66, 66, 169, 127};
    bar->startSnap();
    QTRY_VERIFY(bar->frame().gridSnapped());
    QTRY_VERIFY(!f.app->saveTimer().isActive());
    f.pf.calls.clear();
    if (change == QLatin1String("move")) {
        f.pf.rects[w] = Rect{400, 300, 169, 127};
        bar->move(bar->pos() + QPoint(10, 10));
    } else if (change == QLatin1String("group")) {
        auto* caption = bar->findChild<QWidget*>(QStringLiteral("tabCaption_1"));
        QVERIFY(caption);
        QTest::mouseClick(caption, Qt::LeftButton);
    } else if (change == QLatin1String("columns")) {
        // The user drags the border: the columns follow while the button is held.
        f.pf.leftDown = true;
        bar->resize(bar->button(0)->width() * 2 + 5, bar->height());
        QTRY_COMPARE(int(f.app->state().buttonsPerRow), 2);
        f.pf.leftDown = false;
    } else {
        const QString picture = f.path(saved);
        QImage tile(20, 10, QImage::Format_RGB32);
        tile.fill(Qt::red);
        QVERIFY(tile.save(picture, "BMP"));
        QVERIFY(applySkinNow(bar, picture));
        saved = picture;
    }
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(f.pf.settings["tester/" + key.toStdString()]), saved, 3000);
    QVERIFY(!bar->unloaded());
    QCOMPARE(f.pf.settings.size(), std::size_t(12));
    QVERIFY(f.messages.isEmpty());
    // Saved once; nothing more while nothing changes.
    QTRY_VERIFY(!f.app->saveTimer().isActive());
    const auto flushes = std::count(f.pf.calls.begin(), f.pf.calls.end(), std::string("flushSettings"));
    QTest::qWait(1300);
    QCOMPARE(std::count(f.pf.calls.begin(), f.pf.calls.end(), std::string("flushSettings")), flushes);
}

void BarTest::drops_data()
{
    QTest::addColumn<int>("replace");
    // What slot 64 holds before the drop.
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("emptyFace");  // the button shows the empty-button picture
    QTest::addColumn<bool>("assigned");   // the drop assigns the slot
    // Whether a button is taken follows the slot's text, not its face: a
    // target that is away for a while, or whose picture cannot be read,
    // stays the user's.
    const QList<std::tuple<const char*, const char*, bool, bool>> contents{
        {"empty", "its own empty-slot text", true, true},
        {"assigned", "a file with its chosen picture", false, false},
        {"deleted", "a target deleted since", true, false},
        {"no icon", "a file the shell has no icon for", true, false},
        {"picture gone", "a file whose chosen picture is gone", true, false},
        {"placeholder", "a deletion's placeholder", true, true},
        {"moved empty text", "the empty-slot text of a later group's slot", true, true},
        {"blank", "the empty text", true, true},
    };
    for (int replace : {0, 1})
        for (const auto& [before, what, emptyFace, assignedWithoutReplace] : contents)
            QTest::addRow("%s, %s", replace ? "replace" : "no replace", what)
                << replace << QString::fromLatin1(before) << emptyFace << (replace == 1 || assignedWithoutReplace);
}

void BarTest::drops()
{
    QFETCH(int, replace);
    QFETCH(QString, before);
    QFETCH(bool, emptyFace);
    QFETCH(bool, assigned);
    Fixture f;
    // Group 2, button 4: slot 64.
    f.pf.settings["tester/\u2116TabStrip"] = "2";
    f.pf.settings["tester/TabIndex"] = "2";
    f.pf.settings["tester/Chk3"] = std::to_string(replace);
    QStringList list = DataFiles::freshSlotList();
    const QString old = f.makeFile("old.txt");
    const QString chosenPicture = f.path("chosen.bmp");
    const QString noIcon = f.path("plain.dat");
    QFile(noIcon).open(QIODevice::WriteOnly);
    QStringList icons;
    if (before == "assigned" || before == "picture gone") {
        list[64] = old;
        icons = list;
        icons[64] = before == "assigned" ? chosenPicture : f.path("gone.bmp");
    } else {
        if (before == "deleted")
            list[64] = f.path("deleted.txt");
        else if (before == "no icon")
            list[64] = noIcon;
        else if (before == "placeholder")
            list[64] = QStringLiteral(" V4 ");
        else if (before == "moved empty text")
            list[64] = QStringLiteral(" 94 ");
        else if (before == "blank")
            list[64] = QString();
        icons = list;
    }
    QVERIFY(DataFiles::rewriteDataFile(list, f.path("Log.DTQ")));
    QVERIFY(DataFiles::rewriteDataFile(icons, f.path("Log2.DTQ")));
    QImage(8, 8, QImage::Format_RGB32).save(chosenPicture, "BMP");
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    QCOMPARE(showsEmptyFace(bar, 4), emptyFace);
    const QByteArray logBefore = readAll(f.path("Log.DTQ"));
    const QByteArray iconLogBefore = readAll(f.path("Log2.DTQ"));

    const QString dropped = f.makeFile("новый файл.txt");
    QCOMPARE(bar->takesDrop(4, {dropped}), assigned);
    QCOMPARE(bar->dropFiles(4, {dropped}), assigned);

    const QList<QByteArray> t = lines(f.path("Log.DTQ"));
    const QList<QByteArray> i = lines(f.path("Log2.DTQ"));
    QCOMPARE(t.size(), 301);
    QCOMPARE(i.size(), 301);
    if (assigned) {
        const QByteArray expect = DataFiles::encode(stored(dropped)).value();
        QCOMPARE(t[64], expect);
        QCOMPARE(i[64], expect);
        QCOMPARE(f.app->slotTable().targets().at(64), stored(dropped));
        QCOMPARE(f.app->slotTable().icons().at(64), stored(dropped));
        QCOMPARE(bar->button(4)->toolTip(), QStringLiteral("новый файл.txt"));
        QVERIFY(!showsEmptyFace(bar, 4));
    } else {
        QCOMPARE(readAll(f.path("Log.DTQ")), logBefore);
        QCOMPARE(readAll(f.path("Log2.DTQ")), iconLogBefore);
        QCOMPARE(f.app->slotTable().targets().at(64), list[64]);
        QCOMPARE(f.app->slotTable().icons().at(64), icons[64]);
        QCOMPARE(showsEmptyFace(bar, 4), emptyFace);
        if (before == "assigned")
            QCOMPARE(bar->button(4)->toolTip(), QStringLiteral("old.txt"));
    }
}

void BarTest::dropAnswers_data()
{
    // What the drag source is told, from entering button 2 to the drop: a
    // copy or a link when the bar takes the file, never a move (the source
    // would delete the user's file), and "ignored" otherwise.
    QTest::addColumn<int>("possible");   // Qt::DropActions the source offers
    QTest::addColumn<int>("modifiers");  // the keys held, which propose the action
    QTest::addColumn<int>("proposed");
    QTest::addColumn<QString>("data");   // "file" or "text"
    QTest::addColumn<QString>("slot");   // "empty", "assigned", "assigned, replace", "group gone"
    QTest::addColumn<int>("answer");     // the action answered; IgnoreAction: ignored
    const int copyLink = Qt::CopyAction | Qt::LinkAction;
    const int all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const int none = Qt::NoModifier;
    const int shift = Qt::ShiftModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("copy on an empty button")
        << copyLink << none << int(Qt::CopyAction) << "file" << "empty" << int(Qt::CopyAction);
    QTest::newRow("link proposed")
        << copyLink << ctrlShift << int(Qt::LinkAction) << "file" << "empty" << int(Qt::LinkAction);
    QTest::newRow("move proposed, copy offered")
        << all << shift << int(Qt::MoveAction) << "file" << "empty" << int(Qt::CopyAction);
    QTest::newRow("move proposed, link offered")
        << int(Qt::MoveAction | Qt::LinkAction) << shift << int(Qt::MoveAction) << "file" << "empty"
        << int(Qt::LinkAction);
    QTest::newRow("move only")
        << int(Qt::MoveAction) << none << int(Qt::MoveAction) << "file" << "empty" << int(Qt::IgnoreAction);
    QTest::newRow("text") << copyLink << none << int(Qt::CopyAction) << "text" << "empty" << int(Qt::IgnoreAction);
    QTest::newRow("assigned, replacing not allowed")
        << copyLink << none << int(Qt::CopyAction) << "file" << "assigned" << int(Qt::IgnoreAction);
    QTest::newRow("assigned, replacing allowed")
        << all << shift << int(Qt::MoveAction) << "file" << "assigned, replace" << int(Qt::CopyAction);
    QTest::newRow("current group deleted")
        << copyLink << none << int(Qt::CopyAction) << "file" << "group gone" << int(Qt::IgnoreAction);
}

void BarTest::dropAnswers()
{
    QFETCH(int, possible);
    QFETCH(int, modifiers);
    QFETCH(int, proposed);
    QFETCH(QString, data);
    QFETCH(QString, slot);
    QFETCH(int, answer);
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const QString before = f.makeFile("before.txt");
    if (slot.startsWith("assigned"))
        QVERIFY(bar->dropFiles(2, {before}));
    bar->state().replaceOnDrop = slot == "assigned, replace" ? 1 : 0;
    if (slot == "group gone")
        bar->state().currentGroup = 1;  // a tab left from a deleted group
    const QByteArray targetsBefore = readAll(f.path("Log.DTQ"));

    const QString dropped = f.makeFile("dropped.txt");
    QMimeData mime;
    if (data == "file")
        mime.setUrls({QUrl::fromLocalFile(dropped)});
    else
        mime.setText(QStringLiteral("https://example.org/"));
    const auto actions = Qt::DropActions(possible);
    const auto keys = Qt::KeyboardModifiers(modifiers);
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, actions, &mime, Qt::LeftButton, keys);
    QDragMoveEvent move(at, actions, &mime, Qt::LeftButton, keys);
    QDropEvent drop(at, actions, &mime, Qt::LeftButton, keys);
    for (QDropEvent* e : std::initializer_list<QDropEvent*>{&enter, &move, &drop}) {
        QCOMPARE(int(e->proposedAction()), proposed);
        // Each handler answers on its own, whatever the event held before
        // (Qt hands a move the previous answer). Given to the button
        // directly: Qt itself brings a move or a drop only after an
        // accepted enter.
        e->setDropAction(e->proposedAction());
        e->accept();
        static_cast<QObject*>(bar->button(2))->event(e);
        QCOMPARE(e->isAccepted(), answer != int(Qt::IgnoreAction));
        QCOMPARE(int(e->dropAction()), answer);
    }
    if (answer == int(Qt::IgnoreAction)) {
        QCOMPARE(readAll(f.path("Log.DTQ")), targetsBefore);
    } else {
        QCOMPARE(f.app->slotTable().targets().at(2), stored(dropped));
        QCOMPARE(lines(f.path("Log.DTQ")).at(2), DataFiles::encode(stored(dropped)).value());
    }
}

void BarTest::threeFilesGiveTheThird()
{
    Fixture f;
    QVERIFY(f.start());
    const QStringList files{f.makeFile("a.txt"), f.makeFile("b.txt"), f.makeFile("c.txt")};
    f.bar()->dropFiles(2, files);
    QCOMPARE(f.app->slotTable().targets().at(2), stored(files[2]));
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
    QCOMPARE(f.app->slotTable().targets().at(0), stored(doc));
}

void BarTest::unstorablePathRefused()
{
    Fixture f;
    QVERIFY(f.start());
    const QString before = QString::fromLatin1(readAll(f.path("Log.DTQ")));
    // A name that was not in the system's encoding: the file manager's name
    // came with U+FFFD for its bytes, and names nothing.
    const QString lost = f.path(QStringLiteral("\uFFFDname.txt"));
    f.bar()->dropFiles(1, {lost});
    QCOMPARE(QString::fromLatin1(readAll(f.path("Log.DTQ"))), before);
    QCOMPARE(f.messages.size(), 1);
    QVERIFY(f.messages[0].text.contains(stored(lost)));
    QVERIFY(showsEmptyFace(f.bar(), 1));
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
    f.app->selectedButton = 7;
    f.app->state().currentGroup = 2;
    f.bar()->clearButton();
    const QList<QByteArray> t1 = lines(f.path("Log.DTQ"));
    const QList<QByteArray> i1 = lines(f.path("Log2.DTQ"));
    QCOMPARE(t1.size(), 301);
    for (int k = 0; k < 301; ++k) {
        if (k == 67) {
            QCOMPARE(t1[k], QByteArray(" 67 "));
            QCOMPARE(i1[k], QByteArray(" 67 "));
        } else {
            QCOMPARE(t1[k], t0[k]);
            QCOMPARE(i1[k], i0[k]);
        }
    }
    QVERIFY(showsEmptyFace(f.bar(), 7));
    QVERIFY(f.bar()->button(7)->toolTip().isEmpty());
}

void BarTest::unreadableListIsNeverWrittenBack_data()
{
    using unreadable::Kind;
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("file");
    QTest::newRow("targets without read permission") << int(Kind::NoReadPermission) << "Log.DTQ";
    QTest::newRow("icons without read permission") << int(Kind::NoReadPermission) << "Log2.DTQ";
#ifndef Q_OS_WIN
    QTest::newRow("targets a fifo") << int(Kind::Fifo) << "Log.DTQ";
    QTest::newRow("icons a device") << int(Kind::Device) << "Log2.DTQ";
#endif
    QTest::newRow("targets a folder") << int(Kind::Folder) << "Log.DTQ";
    QTest::newRow("targets beyond the bound") << int(Kind::TooLarge) << "Log.DTQ";
}

// A list that could not be read is empty in memory; writing it would wipe
// the file. Every change to it is refused until the file reads again.
void BarTest::unreadableListIsNeverWrittenBack()
{
    QFETCH(int, kind);
    QFETCH(QString, file);
    const auto k = static_cast<unreadable::Kind>(kind);
    Fixture f;
    const QString bad = f.path(file);
    const QString other = f.path(file == "Log.DTQ" ? "Log2.DTQ" : "Log.DTQ");
    QVERIFY(unreadable::make(k, bad));
    const QByteArray hidden = unreadable::fingerprint(k, bad);
    unreadable::RunAsReader reader(f.dir.path());
    QVERIFY(f.start());
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(f.messages[0].text.contains(file), qPrintable(f.messages[0].text));
    const QByteArray otherBefore = readAll(other);

    f.app->state().replaceOnDrop = 1;
    const QString doc = f.makeFile("doc.txt");
    auto refused = [&](const char* what) {
        QVERIFY2(f.messages.size() == 1, what);
        QVERIFY2(f.messages[0].text.contains(file) && f.messages[0].text.contains("не удалось прочитать"),
                 qPrintable(f.messages[0].text));
        QVERIFY2(unreadable::fingerprint(k, bad) == hidden, what);
        QVERIFY2(readAll(other) == otherBefore, what);
        f.messages.clear();
    };
    f.messages.clear();
    f.bar()->dropFiles(4, {doc});
    refused("drop");
    f.app->selectedButton = 4;
    f.bar()->clearButton();
    refused("clear");
    if (file == "Log2.DTQ") {
        QVERIFY(!f.bar()->showPicture(QPixmap(8, 8), f.path("chosen.bmp")));
        refused("icon choice");
    }
    // Refused again and again, not only once.
    f.bar()->dropFiles(5, {doc});
    refused("second drop");

    // Readable again: the next change reads the file first and changes
    // only its own line.
    QVERIFY(unreadable::mend(k, bad, unreadable::assignedSlotFile()));
    f.bar()->dropFiles(4, {doc});
    QVERIFY(f.messages.isEmpty());
    const QList<QByteArray> l = lines(bad);
    QCOMPARE(l.size(), 301);
    QCOMPARE(l[4], DataFiles::encode(stored(doc)).value());
    QCOMPARE(l[5], QByteArray("/home/user/file 5.txt"));
    QCOMPARE(lines(other)[4], DataFiles::encode(stored(doc)).value());
}

void BarTest::clickOpensOnlyWhatExists()
{
    Fixture f;
    QVERIFY(f.start());
    const QString doc = f.makeFile("a;b $(c) 'd.txt");
    f.bar()->dropFiles(3, {doc});
    f.pf.calls.clear();
    f.bar()->launch(0);  // " 0 ": names nothing, and says nothing
    QVERIFY(!f.pf.has("openTarget"));
    QVERIFY(f.messages.isEmpty());
    f.bar()->launch(3);
    QCOMPARE(f.pf.count("openTarget"), 1);
    QVERIFY(f.pf.has("openTarget " + stored(doc).toStdString()));
    QFile::remove(doc);
    // Away since (a drive unplugged, a file moved): not handed on, but the
    // user learns why the click did nothing.
    f.bar()->launch(3);
    QCOMPARE(f.pf.count("openTarget"), 1);
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages[0].text, QStringLiteral("Не удалось открыть «a;b $(c) 'd.txt»: его нет на месте "
                                                "(диск не подключён, файл перемещён или удалён).\n") +
                                     QDir::toNativeSeparators(doc));
}

void BarTest::failedOpeningIsReported_data()
{
    QTest::addColumn<QString>("file");         // dropped on button 3; empty: an address
    QTest::addColumn<QString>("shownName");    // what the desktop calls it, empty for none
    QTest::addColumn<bool>("failsAtOnce");     // openTarget says false
    QTest::addColumn<bool>("failsLater");      // the opener reports afterwards
    QTest::addColumn<QString>("firstLine");    // of the message; empty: no message

    QTest::newRow("opened") << "отчёт.txt" << "" << false << false << "";
    QTest::newRow("nothing started") << "отчёт.txt" << "" << true << false << "Не удалось открыть «отчёт.txt».";
    QTest::newRow("the opener fails later")
        << "a;b $(c) 'd.txt" << "" << false << true << "Не удалось открыть «a;b $(c) 'd.txt».";
    QTest::newRow("an entry by its menu name")
        << "notepad.desktop" << "Блокнот" << true << false << "Не удалось открыть «Блокнот».";
    QTest::newRow("an address") << "" << "" << false << true << "Не удалось открыть «http://example.org/a b».";
}

void BarTest::failedOpeningIsReported()
{
    QFETCH(QString, file);
    QFETCH(QString, shownName);
    QFETCH(bool, failsAtOnce);
    QFETCH(bool, failsLater);
    QFETCH(QString, firstLine);
    Fixture f;
    QVERIFY(f.start());
    QString target = QStringLiteral("http://example.org/a b");
    if (!file.isEmpty()) {
        target = f.makeFile(file);
        if (!shownName.isEmpty())
            f.pf.displayNames[stored(target).toStdString()] = shownName.toStdString();
        f.bar()->dropFiles(3, {target});
        f.pf.openSucceeds = !failsAtOnce;
        f.bar()->launch(3);
        QVERIFY(f.pf.has("openTarget " + stored(target).toStdString()));
    }
    if (failsLater)
        f.pf.failLater((file.isEmpty() ? target : stored(target)).toStdString());
    if (firstLine.isEmpty()) {
        QVERIFY(f.messages.isEmpty());
        return;
    }
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(f.messages[0].caption, QStringLiteral("ALT_X _Tavik-Ledge"));
    // A file's full path follows on the next line.
    const QString expected = file.isEmpty() ? firstLine : firstLine + '\n' + QDir::toNativeSeparators(target);
    QCOMPARE(f.messages[0].text, expected);
}

void BarTest::desktopNameIsTooltipAndCaption()
{
    Fixture f;
    QVERIFY(f.start());
    const QString entry = f.makeFile("notepad.desktop");
    const QString plain = f.makeFile("notes.txt");
    f.pf.displayNames[stored(entry).toStdString()] = "Блокнот";
    f.bar()->dropFiles(2, {entry});
    f.bar()->dropFiles(4, {plain});
    QCOMPARE(f.bar()->button(2)->toolTip(), QStringLiteral("Блокнот"));
    QCOMPARE(f.bar()->button(4)->toolTip(), QStringLiteral("notes.txt"));

    auto* caption = f.bar()->findChild<QLabel*>(QStringLiteral("hoverCaption"));
    QVERIFY(caption);
    for (int button : {2, 4}) {
        // The pointer moves over the button, as the window system tells it.
        LaunchButton* b = f.bar()->button(button);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(b, &move);
        QCOMPARE(caption->text(), b->toolTip());
    }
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
    QVERIFY(f.pf.has("shellIconAt " + stored(doc).toStdString()));
    QVERIFY(!showsEmptyFace(f.bar(), 0));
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
    QVERIFY(bar->hoverTimer().isActive());
    f.pf.cursor = {79, 250};
    QTRY_COMPARE(f.pf.alpha[w], 77);
    QVERIFY(!bar->hoverTimer().isActive());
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
    QTRY_VERIFY(!bar->snapTimer().isActive() || bar->frame().gridSnapped());
    QVERIFY(bar->frame().gridSnapped());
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
    QTRY_VERIFY(bar->frame().gridSnapped());
    const Rect snapped = f.pf.rects[w];
    QVERIFY(snapped.x > 0 && snapped.y > 0);
    // The user moves it; the hover timer reads the new place.
    f.pf.rects[w] = Rect{400, 300, snapped.width, snapped.height};
    f.pf.cursor = {410, 310};
    bar->hoverTimer().start(1);
    QTest::qWait(20);
    f.pf.cursor = {1900, 1900};
    QTRY_VERIFY(!bar->hoverTimer().isActive());
    // The server goes away.
    f.pf.rects.erase(w);
    bar->close();
    QCOMPARE(f.pf.settings["tester/Left"], std::string("6000"));
    QCOMPARE(f.pf.settings["tester/Top"], std::string("4500"));
}

// A compositor that places X11 windows itself (weston) ignores the place
// the bar asks for: where it puts the bar is not the user's place. Only a
// move after the bar has settled is.
void BarTest::onlyTheUsersMoveIsStored_data()
{
    QTest::addColumn<bool>("placesItself");  // the compositor ignores the bar's moves
    QTest::addColumn<QString>("moved");      // "", "before settling", "after settling"
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::newRow("a compositor that places it, nobody moves it") << true << "" << "9000" << "6000";
    QTest::newRow("a compositor that places it, moved as it settles") << true << "before settling" << "9000"
                                                                      << "6000";
    QTest::newRow("a compositor that places it, then the user moves it") << true << "after settling" << "6000"
                                                                         << "4500";
    QTest::newRow("a window manager that does as asked, then the user") << false << "after settling" << "6000"
                                                                        << "4500";
}

void BarTest::onlyTheUsersMoveIsStored()
{
    QFETCH(bool, placesItself);
    QFETCH(QString, moved);
    QFETCH(QString, left);
    QFETCH(QString, top);
    Fixture f;
    f.pf.settings["tester/Left"] = "9000";
    f.pf.settings["tester/Top"] = "6000";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    // Where the compositor put it (or, for one that does as asked, where
    // the bar asked to be).
    f.pf.rects[w] = placesItself ? Rect{38, 59, 169, 127} : Rect{600, 400, 169, 127};
    f.pf.ignoreMoves = placesItself;
    bar->startSnap();
    QTRY_VERIFY(bar->frame().gridSnapped());
    if (moved == QLatin1String("before settling")) {
        f.pf.rects[w] = Rect{50, 70, 169, 127};
        bar->move(bar->pos() + QPoint(3, 3));
    }
    // Past the time a compositor takes to place it, and past the save.
    QTest::qWait(1300);
    if (moved == QLatin1String("after settling")) {
        f.pf.rects[w] = Rect{400, 300, 169, 127};
        bar->move(bar->pos() + QPoint(10, 10));
    }
    QTRY_VERIFY(!f.app->saveTimer().isActive());
    QCOMPARE(QString::fromStdString(f.pf.settings["tester/Left"]), left);
    QCOMPARE(QString::fromStdString(f.pf.settings["tester/Top"]), top);
    bar->close();
    QCOMPARE(QString::fromStdString(f.pf.settings["tester/Left"]), left);
    QCOMPARE(QString::fromStdString(f.pf.settings["tester/Top"]), top);
}

// A window manager that maximises the bar all the same (a double click on
// its title, the button still held) decides its size while it is maximised:
// the bar neither re-flows its columns to the maximised width nor moves
// itself, and after the restore it saves what it had before.
void BarTest::maximisedBarKeepsItsColumnsAndPlace()
{
    Fixture f;
    f.pf.settings["tester/Left"] = "6000";
    f.pf.settings["tester/Top"] = "4500";
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    const NativeWindow w = bar->nativeWindow();
    const Rect normal{400, 300, 169, 128};
    f.pf.rects[w] = normal;
    bar->startSnap();
    QTRY_VERIFY(bar->frame().gridSnapped() && !bar->snapTimer().isActive());

    f.pf.calls.clear();
    f.pf.rects[w] = Rect{-1, -1, 802, 602};
    f.pf.leftDown = true;
    f.pf.cursor = {10, 10};
    bar->setWindowState(Qt::WindowMaximized);
    bar->startSnap();
    bar->startHover();
    QTest::qWait(60);
    f.pf.leftDown = false;
    bar->startSnap();
    QTest::qWait(60);
    QVERIFY(!f.pf.has("moveWindow"));
    QCOMPARE(int(f.app->state().buttonsPerRow), 5);

    // The restore gives the frame back; the snap fits it where it was.
    f.pf.rects[w] = normal;
    bar->setWindowState(Qt::WindowNoState);
    bar->startSnap();
    QTRY_VERIFY(f.pf.has("moveWindow 400 300") && !bar->snapTimer().isActive());
    bar->close();
    QCOMPARE(f.pf.settings["tester/Left"], std::string("6000"));
    QCOMPARE(f.pf.settings["tester/Top"], std::string("4500"));
    QCOMPARE(f.pf.settings["tester/kolWstroke"], std::string("5"));
}

void BarTest::restLeavesNoTimerRunning()
{
    Fixture f;
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    f.pf.rects[bar->nativeWindow()] = Rect{0, 0, 169, 127};
    f.pf.cursor = {900, 900};
    bar->restOpacityTimer().start(1);
    QTRY_VERIFY(!bar->snapTimer().isActive() && !bar->hoverTimer().isActive() && !bar->restOpacityTimer().isActive());
    QCOMPARE(f.pf.alpha[bar->nativeWindow()], 50);
}

void BarTest::menuItems()
{
    Fixture f;
    QVERIFY(f.start());
    QStringList texts, names;
    for (QAction* a : f.bar()->contextMenu()->actions()) {
        texts << withoutMark(a->text());
        names << a->objectName();
    }
    QCOMPARE(texts, (QStringList{"Сменить иконку", "Очистить кнопку", "Настройки", "Сменить обложку", "Справка",
                                 "О программе"}));
    QCOMPARE(names, (QStringList{"changeIconAction", "clearButtonAction", "settingsAction", "changeSkinAction", "helpAction", "aboutAction"}));
    f.bar()->showHelp();
    QCOMPARE(f.messages.last().caption, QStringLiteral("Справка"));
    // The program's four lines, then a paragraph of the keys.
    const QStringList paragraphs = f.messages.last().text.split(QStringLiteral("\n\n"));
    QCOMPARE(paragraphs.size(), 2);
    QCOMPARE(paragraphs[0].count('\n'), 3);
    QVERIFY(paragraphs[0].startsWith("ALT-X  пользуйтесь этими кнопками что бы показать окно\n"));
    for (const char* key : {"стрелки", "Home", "End", "Enter", "пробел", "1…9, 0", "буквы", "Ctrl+Tab", "Ctrl+Shift+Tab",
                            "Page Down", "Page Up", "Alt+1…Alt+0", "Menu", "Shift+F10", "Esc"})
        QVERIFY2(paragraphs[1].contains(QString::fromUtf8(key)), key);
}

void BarTest::largeSkinKeepsWhatTheScreenShows_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("atStart");  // else chosen while the bar runs
    // 8000 x 6000 decodes to 183 MB, beyond what Qt decodes by default.
    QTest::newRow("camera photograph at the start") << QSize(8000, 6000) << QByteArray("jpeg") << true;
    QTest::newRow("camera photograph chosen") << QSize(8000, 6000) << QByteArray("jpeg") << false;
    QTest::newRow("picture larger than the screen") << QSize(3000, 2500) << QByteArray("png") << true;
    QTest::newRow("picture narrower than the screen") << QSize(300, 2500) << QByteArray("png") << false;
}

void BarTest::largeSkinKeepsWhatTheScreenShows()
{
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(bool, atStart);
    Fixture f;
    const QString skin = f.path("skin." + format);
    {
        // Dark blue with a red top left corner, as far as any screen reaches.
        QImage img(size, QImage::Format_RGB32);
        img.fill(qRgb(0, 0, 120));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                img.setPixel(x, y, qRgb(230, 0, 0));
        QVERIFY(img.save(skin, format.constData()));
    }
    if (atStart)
        f.pf.settings["tester/SkinY"] = skin.toStdString();
    QVERIFY(f.start());
    BarWindow* bar = f.bar();
    if (!atStart)
        QVERIFY(applySkinNow(bar, skin));
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QCOMPARE(bar->skinPeriod(), size.boundedTo(screen));
    if (atStart) {
        // The start reads only what the window and its grid show, never
        // less than the widest button.
        const QSize reach = bar->size().expandedTo(QSize(256, 256)).boundedTo(size.boundedTo(screen));
        QVERIFY(bar->skinTile().width() >= reach.width() && bar->skinTile().height() >= reach.height());
        QVERIFY(bar->skinTile().width() < screen.width() || bar->skinTile().height() < screen.height());
    } else {
        QCOMPARE(bar->skinTile().size(), size.boundedTo(screen));
    }
    QCOMPARE(f.app->state().skin, skin);
    const QColor corner = bar->skinTile().pixelColor(5, 5);
    QVERIFY2(corner.red() > 200 && corner.blue() < 40, qPrintable(corner.name()));
    const QColor rest = bar->skinTile().pixelColor(bar->skinTile().width() - 5, bar->skinTile().height() - 5);
    QVERIFY2(rest.blue() > 90 && rest.red() < 40, qPrintable(rest.name()));
}

void BarTest::skinOfNoSizeTilesNothing()
{
    Fixture f;
    QVERIFY(f.start());
    auto* backdrop = f.bar()->findChild<Backdrop*>(QStringLiteral("backdrop"));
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
    f.pf.settings[std::string("tester/") + settingskeys::kLastGroup.key] = "1";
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
    auto* strip = bar->findChild<QWidget*>(QStringLiteral("tabStrip"));
    auto* second = bar->findChild<QWidget*>(QStringLiteral("groupTab_1"));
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
    QVERIFY(bar->findChild<QWidget*>(QStringLiteral("groupTab_1"))->isVisibleTo(bar));
    QTest::qWait(50);
    QCOMPARE(activated.count(), 1);
}

QTEST_MAIN(BarTest)
#include "bar_test.moc"
