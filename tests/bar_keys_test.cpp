// The bar by keyboard on the platform double, as a table of keys and what
// they do: Alt+X and its frame, the frame's moves, opening, the groups,
// type-ahead and the menu key; and what a screen reader is told of the
// buttons, the tabs and the settings dialog's controls.
#include "app/appcontroller.h"
#include "core/datafiles.h"
#include "platform/fake/fakeplatform.h"
#include "support/bar.h"
#include "support/files.h"
#include "ui/bar/barwindow.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"
#include "ui/dialogs/settingsdialog.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QtTest>

using namespace tavik;
using namespace tavik::testbar;

namespace {

// The platform double knows the other window only by this number; the widget named other in the
// fixture takes Qt's focus for it. The two are not linked, so the helpers below set both.
constexpr NativeWindow kOtherWindow = 4711;

// Group 0: 0 Браузер, 1 почта, 2 Блокнот, 3 empty, 4 Пасьянс; group 1:
// 0 Заметки; group 2 empty. Ten buttons in rows of five.
const char* const kGroup0[] = {"Браузер.txt", "почта.txt", "Блокнот.txt", nullptr, "Пасьянс.txt"};

// Who has the keyboard is told twice: by Qt's window activation and by pf.activeWindow on the
// double. activateOther() and altX() move both together; moving one alone leaves the bar with two
// different answers.
struct Fixture : BarFixture {
    QStringList messages;
    QWidget other;  // another program's window, which has the keyboard
    QStringList names;  // slot k's file, full path
    // Set by accessibleNames() alone. A QPointer turns null if the dialog is deleted elsewhere, so
    // the destructor cannot delete it twice.
    QPointer<SettingsDialog> dialog;

    // The body runs before the base part is destroyed, so the dialog goes while the controller it
    // was opened on still exists. Deleting null does nothing.
    ~Fixture() { delete dialog.data(); }

    // Void, because a failing QVERIFY returns from the function it stands in. The failure is
    // recorded, but the calling test runs on. The files and the double's state are laid out first,
    // as the base start() reads them.
    void start()
    {
        QStringList entries = DataFiles::freshSlotList();
        // A null name leaves the slot as the fresh list has it; that is how button 3 comes to be
        // empty.
        for (int b = 0; b < 5; ++b)
            if (kGroup0[b])
                entries[b] = makeFile(QString::fromUtf8(kGroup0[b]));
        // Group 1 begins at entry 30: each group has thirty slots in the list, however few buttons
        // are shown.
        entries[30] = makeFile(QStringLiteral("Заметки.txt"));
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log.DTQ")));
        // The same list serves as targets and as icons, so each file is its own icon source.
        QVERIFY(DataFiles::rewriteDataFile(entries, path("Log2.DTQ")));
        QVERIFY(DataFiles::rewriteDataFile({"Работа", "Дом", "Игры"}, path("Log3.DTQ")));
        pf.settings["tester/\u2116TabStrip"] = "2";
        names = entries;
        // The other window must be both the active one and among those that exist; a window
        // missing from windowsThere is not given the keyboard back.
        pf.activeWindow = kOtherWindow;
        pf.windowsThere = {kOtherWindow};
        QVERIFY(BarFixture::start([this](QMessageBox::Icon, const QString&, const QString& t) { messages << t; }));
        QVERIFY(QTest::qWaitForWindowExposed(bar()));
        other.setWindowTitle(QStringLiteral("other"));
        other.setGeometry(600, 500, 200, 100);
        other.show();
        activateOther();
    }

    void activateOther()
    {
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        pf.activeWindow = kOtherWindow;
    }

    // Alt+X, and the window manager handing the bar the keyboard.
    void altX()
    {
        // The hot key is pressed while pf.activeWindow still names the other window, since that is
        // the window the bar has to remember. Setting it to the bar first would make this the
        // press that gives the keyboard back.
        pf.pressHotKey();
        if (!bar()->isActiveWindow()) {
            bar()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(bar()));
        }
        pf.activeWindow = bar()->nativeWindow();
    }

    // Asked anew for each event, because a key may move the focus. With no focus widget the bar
    // itself gets the key.
    QWidget* keyTarget() const
    {
        QWidget* w = QApplication::focusWidget();
        return w ? w : bar();
    }

    // A key as written in the table: "Ctrl+Tab", "3", or "text:п" for a
    // letter typed in the keyboard's layout.
    void press(const QString& key)
    {
        // The key code is that of the capital letter while the text keeps its case: "text:п" sends
        // the code of П with the text "п". The release looks up its target again, as the press may
        // have moved the frame.
        if (key.startsWith(QLatin1String("text:"))) {
            const QString text = key.mid(5);
            QKeyEvent down(QEvent::KeyPress, text.at(0).toUpper().unicode(), Qt::NoModifier, text);
            QApplication::sendEvent(keyTarget(), &down);
            QKeyEvent up(QEvent::KeyRelease, text.at(0).toUpper().unicode(), Qt::NoModifier, text);
            QApplication::sendEvent(keyTarget(), &up);
            return;
        }
        // Only the first combination of the sequence is used: "Alt+2" becomes the key 2 with the
        // Alt modifier.
        const QKeyCombination k = QKeySequence::fromString(key)[0];
        QTest::keyClick(keyTarget(), k.key(), k.keyboardModifiers());
    }

    // Counts from 0, and is -1 when the focus is on no launch button. It tells of the focus, not
    // of the drawing: a button can keep the focus while its frame is hidden.
    int focusedButton() const
    {
        auto* b = qobject_cast<LaunchButton*>(QApplication::focusWidget());
        return b ? b->index() : -1;
    }

    // A recorded call reads "openTarget <path> in ...". For "openTarget /t/a.txt in " the last "
    // in " is at 19, so 19 - 11 = 8 characters are the path, and "a.txt" is returned. Searching
    // from the end keeps a path that itself contains " in " whole. Only file names are compared,
    // as the temporary folder differs from run to run.
    QStringList opened() const
    {
        QStringList out;
        for (const std::string& call : pf.calls)
            if (call.rfind("openTarget ", 0) == 0)
                out << QFileInfo(QString::fromStdString(call.substr(11, call.rfind(" in ") - 11))).fileName();
        return out;
    }
    // Counts only the calls that name the other window; one recorded as "none" is left out.
    int gaveBack() const { return pf.count("giveBackActiveWindow " + std::to_string(kOtherWindow)); }
};

// The colour of the focus frame, where it runs along the button's left edge.
QColor frameColour(LaunchButton* b)
{
    // grab() paints the button afresh, so the colour is that of its present state. The 3 must lie
    // on the frame's line: a frame drawn thinner or further in needs another column here.
    return b->grab().toImage().pixelColor(3, b->height() / 2);
}

const QColor kFrameBlue(0, 84, 227);

}  // namespace

class BarKeysTest : public QObject {
    Q_OBJECT
private slots:
    void altXFramesAButtonAndGivesTheKeyboardBack();
    void keys_data();
    void keys();
    void menuKeyOpensTheMenuAtTheFrame_data();
    void menuKeyOpensTheMenuAtTheFrame();
    void clickHidesTheFrame();
    void accessibleNames();
};

// One bar goes through the whole round, so each step relies on the frame and the remembered window
// left by the one before.
void BarKeysTest::altXFramesAButtonAndGivesTheKeyboardBack()
{
    Fixture f;
    f.start();
    BarWindow* bar = f.bar();
    QVERIFY(!bar->frameShown());
    f.altX();
    QVERIFY(f.pf.has("rememberActiveWindow"));
    QCOMPARE(f.pf.rememberedWindow, kOtherWindow);
    // The first time, the first button has the frame, and it is drawn.
    QCOMPARE(f.focusedButton(), 0);
    QVERIFY(bar->frameShown());
    QCOMPARE(frameColour(bar->button(0)), kFrameBlue);
    QVERIFY(frameColour(bar->button(1)) != kFrameBlue);

    f.press("Right");
    QCOMPARE(f.focusedButton(), 1);
    QCOMPARE(frameColour(bar->button(1)), kFrameBlue);
    QVERIFY(frameColour(bar->button(0)) != kFrameBlue);

    // Alt+X while the bar has the keyboard: back to the other window.
    f.pf.pressHotKey();
    QCOMPARE(f.gaveBack(), 1);
    QVERIFY(!bar->frameShown());
    // The focus may stay on button 1, but its frame must no longer be painted.
    QVERIFY(frameColour(bar->button(1)) != kFrameBlue);

    // Again from the other window: the frame where it was last.
    f.activateOther();
    f.altX();
    QCOMPARE(f.focusedButton(), 1);
    QVERIFY(bar->frameShown());
    // Esc gives it back too; a window gone since gets nothing.
    f.pf.windowsThere.clear();
    f.press("Esc");
    QVERIFY(f.pf.has("giveBackActiveWindow none"));
    QVERIFY(!bar->frameShown());
    // Still 1, from the Alt+X above: the Esc was recorded as "none".
    QCOMPARE(f.gaveBack(), 1);
}

void BarKeysTest::keys_data()
{
    QTest::addColumn<QStringList>("keys");
    // Counts from 0, while the digit keys count from 1: the key "3" frames 2.
    QTest::addColumn<int>("framed");     // the focused button afterwards
    QTest::addColumn<int>("group");      // the current group afterwards
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<bool>("givenBack");  // the keyboard went back to the other window
    const QStringList none;
    // Rows of five: 0 1 2 3 4 / 5 6 7 8 9.
    QTest::newRow("arrows") << QStringList{"Right", "Right", "Down"} << 7 << 0 << none << false;
    // The column is kept: from 0 up to 5, in the last row.
    QTest::newRow("up from the first row wraps to the last") << QStringList{"Up"} << 5 << 0 << none << false;
    // End goes to the last button of all, 9, not to the end of the row, 4; from 4, Right would
    // lead to 5.
    QTest::newRow("end, then right wraps to the first") << QStringList{"End", "Right"} << 0 << 0 << none << false;
    QTest::newRow("left from the first wraps to the last") << QStringList{"Left"} << 9 << 0 << none << false;
    QTest::newRow("home") << QStringList{"Right", "Right", "Home"} << 0 << 0 << none << false;
    QTest::newRow("tab moves like right") << QStringList{"Tab", "Tab"} << 2 << 0 << none << false;
    QTest::newRow("enter opens the framed button")
        << QStringList{"Right", "Return"} << 1 << 0 << QStringList{"почта.txt"} << true;
    QTest::newRow("space opens the framed button")
        << QStringList{"Right", "Right", "Space"} << 2 << 0 << QStringList{"Блокнот.txt"} << true;
    QTest::newRow("3 opens button 3") << QStringList{"3"} << 2 << 0 << QStringList{"Блокнот.txt"} << true;
    QTest::newRow("5 opens button 5") << QStringList{"5"} << 4 << 0 << QStringList{"Пасьянс.txt"} << true;
    QTest::newRow("an empty button opens nothing, and the keyboard goes back")
        << QStringList{"4"} << 3 << 0 << none << true;
    QTest::newRow("a letter frames the next name it starts") << QStringList{"text:п"} << 1 << 0 << none << false;
    // From 0 the first п finds почта at 1, and the second goes on past Блокнот and the empty slot
    // to Пасьянс at 4. The capital shows that case does not matter.
    QTest::newRow("the same letter goes on") << QStringList{"text:п", "text:П"} << 4 << 0 << none << false;
    // Браузер and Блокнот both start with б; "бл" fits only Блокнот, at 2.
    QTest::newRow("more letters refine the name") << QStringList{"text:б", "text:л"} << 2 << 0 << none << false;
    QTest::newRow("ctrl+tab: the next group") << QStringList{"Ctrl+Tab"} << 0 << 1 << none << false;
    QTest::newRow("ctrl+shift+tab wraps to the last group") << QStringList{"Ctrl+Shift+Tab"} << 0 << 2 << none << false;
    QTest::newRow("page down twice") << QStringList{"PgDown", "PgDown"} << 0 << 2 << none << false;
    QTest::newRow("page up") << QStringList{"PgDown", "PgUp"} << 0 << 0 << none << false;
    QTest::newRow("alt+2: group 2") << QStringList{"Alt+2"} << 0 << 1 << none << false;
    // There are three groups, so nothing changes. The digit is not taken for a plain 4 either,
    // which would have framed 3.
    QTest::newRow("alt+4: no such group") << QStringList{"Alt+4"} << 0 << 0 << none << false;
    // Group 0 is left at 2, and Right moves the frame of group 1 to 1. Back in group 0 the frame
    // is at 2 again, not at 1.
    QTest::newRow("each group keeps its frame")
        << QStringList{"Right", "Right", "Ctrl+Tab", "Right", "Ctrl+Shift+Tab"} << 2 << 0 << none << false;
    QTest::newRow("a digit opens in the group shown")
        << QStringList{"Ctrl+Tab", "1"} << 0 << 1 << QStringList{"Заметки.txt"} << true;
}

void BarKeysTest::keys()
{
    QFETCH(QStringList, keys);
    QFETCH(int, framed);
    QFETCH(int, group);
    QFETCH(QStringList, opened);
    QFETCH(bool, givenBack);
    Fixture f;
    f.start();
    f.altX();
    for (const QString& key : keys)
        f.press(key);
    QCOMPARE(f.focusedButton(), framed);
    QCOMPARE(f.app->state().currentGroup, group);
    QCOMPARE(f.bar()->tabStrip()->selectedTab(), group);
    QCOMPARE(f.opened(), opened);
    QCOMPARE(f.gaveBack(), givenBack ? 1 : 0);
    // The frame is shown just as long as the bar keeps the keyboard, whether or not a file was
    // opened.
    QCOMPARE(f.bar()->frameShown(), !givenBack);
    // The buttons show the group's own slots.
    QCOMPARE(f.bar()->button(0)->name().isEmpty(), group == 2);
    QVERIFY(f.messages.isEmpty());
}

void BarKeysTest::menuKeyOpensTheMenuAtTheFrame_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("menu") << QStringLiteral("Menu");
    QTest::newRow("shift+f10") << QStringLiteral("Shift+F10");
}

void BarKeysTest::menuKeyOpensTheMenuAtTheFrame()
{
    QFETCH(QString, key);
    Fixture f;
    f.start();
    f.altX();
    f.press("Right");
    f.press(key);
    QMenu* menu = f.bar()->contextMenu();
    QTRY_VERIFY(menu->isVisible());
    // At the framed button, whose commands it offers.
    LaunchButton* b = f.bar()->button(1);
    // The menu's position is in screen coordinates, so the button's rectangle is mapped to them
    // first.
    QVERIFY(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()).contains(menu->pos()));
    QCOMPARE(f.app->selectedButton, 1);
    QVERIFY(menu->findChild<QAction*>(QStringLiteral("clearButtonAction"))->isEnabled());
    // Hidden before the next keys, so that they do not go to the open menu and the next wait sees
    // a new opening.
    menu->hide();
    // On an empty button, its commands are greyed.
    f.press("Right");
    f.press("Right");
    f.press(key);
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(f.app->selectedButton, 3);
    QVERIFY(!menu->findChild<QAction*>(QStringLiteral("clearButtonAction"))->isEnabled());
    menu->hide();
}

void BarKeysTest::clickHidesTheFrame()
{
    Fixture f;
    f.start();
    f.altX();
    QVERIFY(f.bar()->frameShown());
    QTest::mouseClick(f.bar()->button(3), Qt::LeftButton);
    QVERIFY(!f.bar()->frameShown());
    QVERIFY(frameColour(f.bar()->button(0)) != kFrameBlue);
    // The keys still work, and bring the frame back.
    f.press("Right");
    QVERIFY(f.bar()->frameShown());
}

void BarKeysTest::accessibleNames()
{
    Fixture f;
    f.start();
    BarWindow* bar = f.bar();
    // A missing interface gives "(none)", so the comparison fails with a readable text instead of
    // a crash.
    auto name = [](QObject* o) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
        return a ? a->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    auto role = [](QObject* o) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
        return a ? a->role() : QAccessible::NoRole;
    };
    QCOMPARE(name(bar->button(1)), QStringLiteral("почта.txt"));
    // The spoken number counts from 1, so the button at index 3 is called 4.
    QCOMPARE(name(bar->button(3)), QStringLiteral("Пустая кнопка 4"));
    QCOMPARE(name(bar->button(9)), QStringLiteral("Пустая кнопка 10"));
    QCOMPARE(role(bar->button(3)), QAccessible::Button);
    QVERIFY(QAccessible::queryAccessibleInterface(bar->button(3))->state().focusable);
    // A dropped file names the button at once.
    QVERIFY(bar->dropFiles(3, {f.makeFile(QStringLiteral("Письмо.txt"))}));
    QCOMPARE(name(bar->button(3)), QStringLiteral("Письмо.txt"));

    TabStrip* strip = bar->tabStrip();
    QCOMPARE(role(strip), QAccessible::PageTabList);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(role(strip->tab(i)), QAccessible::PageTab);
        QCOMPARE(name(strip->tab(i)), (QStringList{"Работа", "Дом", "Игры"}[i]));
    }
    QVERIFY(QAccessible::queryAccessibleInterface(strip->tab(0))->state().selected);
    QVERIFY(!QAccessible::queryAccessibleInterface(strip->tab(1))->state().selected);
    // A screen reader's "press" on a tab picks its group.
    QAccessible::queryAccessibleInterface(strip->tab(1))->actionInterface()->doAction(
        QAccessibleActionInterface::pressAction());
    QCOMPARE(f.app->state().currentGroup, 1);
    QCOMPARE(name(bar->button(0)), QStringLiteral("Заметки.txt"));

    // The settings dialog's controls, by their captions; its scroll bars
    // take the focus from Tab and move with the arrows.
    f.dialog = openSettingsDialog(*f.app);
    SettingsDialog* d = f.dialog;
    // Object names paired with the exact captions, double spaces included; a changed caption must
    // be changed here too.
    const struct {
        const char* control;
        const char* caption;
    } controls[] = {
        {"buttonSizeScroll", "Размер кнопок"},  {"buttonCountScroll", "Количество кнопок"},
        {"opacityScroll", "Видимость  формы"},  {"autoStartCheck", "Поместить в автозагрузку"},
        {"onTopCheck", "Назначить поверх окон"},
        {"replaceOnDropCheck", "Разрешить автоматическую замену, при перетаскивании на кнопку, пути и иконки  на "
                               "новые, даже если там уже место было занято."},
    };
    for (const auto& c : controls) {
        QWidget* w = d->findChild<QWidget*>(QString::fromLatin1(c.control));
        QVERIFY2(w, c.control);
        QCOMPARE(name(w), QString::fromUtf8(c.caption));
    }
    // QApplication::focusWidget() follows the active window, so without this the Tab check below
    // would not see the dialog's controls.
    d->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(d));
    auto* size = d->findChild<QScrollBar*>(QStringLiteral("buttonSizeScroll"));
    auto* count = d->findChild<QScrollBar*>(QStringLiteral("buttonCountScroll"));
    QVERIFY(size->focusPolicy() & Qt::TabFocus);
    size->setFocus(Qt::TabFocusReason);
    QTest::keyClick(size, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), count);
    const int before = count->value();
    QTest::keyClick(count, Qt::Key_Right);
    // Holds only while the starting value is at least one step below the maximum.
    QCOMPARE(count->value(), before + count->singleStep());
    QTest::keyClick(count, Qt::Key_Left);
    QCOMPARE(count->value(), before);
}

QTEST_MAIN(BarKeysTest)
#include "bar_keys_test.moc"
