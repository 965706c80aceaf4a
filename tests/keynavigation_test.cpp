// What each key does on the bar, as a table: the frame among the shown
// buttons, opening, the groups, type-ahead and the menu.
#include "core/keynavigation.h"

#include <QtTest>

using namespace tavik;

// QTest::addColumn and QFETCH carry values as metatypes, so KeyAction has to be declared here
// before it can be a column of the key table.
Q_DECLARE_METATYPE(tavik::KeyAction)

namespace {

// Eight buttons shown in rows of three (the last row holds two), group 1
// of groups 0..3; the buttons' names.
KeyView eightInRowsOfThree(int framed)
{
    // With three columns the buttons stand as 0 1 2 / 3 4 5 / 6 7, so column 2 has no button in
    // the last row. The current group lies between a lower and a higher one, so a step either way
    // needs no wrap.
    KeyView v;
    v.framed = framed;
    v.shown = 8;
    v.columns = 3;
    v.currentGroup = 1;
    v.lastGroup = 3;
    // One name per shown button, in the same order. Index 3 is empty on purpose, and the mixed
    // case and scripts are what the type-ahead cases rely on.
    v.names = QStringList{"Браузер", "почта", "Блокнот", "", "Mail.txt", "бухгалтерия.ods", "Ёлка.png", "Калькулятор"};
    return v;
}

// Leaves timeMs and autoRepeat at their defaults; the tests that depend on them set them on the
// returned press.
KeyPress key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {})
{
    KeyPress p;
    p.key = k;
    p.modifiers = mods;
    p.text = text;
    return p;
}

// Expected results, with indexes counted from 0: open(2) is the third button and group(3) the
// fourth group.
KeyAction frame(int i) { return {KeyAction::Frame, i}; }
KeyAction open(int i) { return {KeyAction::Open, i}; }
KeyAction group(int g) { return {KeyAction::Group, g}; }

}  // namespace

class KeyNavigationTest : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void typeAhead();
    void heldKeysOpenOnce();
    void oneButtonAndOneGroup();
};

void KeyNavigationTest::keys_data()
{
    QTest::addColumn<int>("framed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<KeyAction>("expected");
    // The columns are declared as int and Qt Test checks the type of each streamed value, so keys
    // and modifiers go in as int rather than as Qt enums.
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    // Rows: 0 1 2 / 3 4 5 / 6 7.
    QTest::newRow("right") << 0 << int(Qt::Key_Right) << none << frame(1);
    QTest::newRow("right at a row's end goes on to the next row") << 2 << int(Qt::Key_Right) << none << frame(3);
    QTest::newRow("right at the last wraps to the first") << 7 << int(Qt::Key_Right) << none << frame(0);
    QTest::newRow("left at the first wraps to the last") << 0 << int(Qt::Key_Left) << none << frame(7);
    QTest::newRow("down") << 1 << int(Qt::Key_Down) << none << frame(4);
    QTest::newRow("down from the last row to the first") << 7 << int(Qt::Key_Down) << none << frame(1);
    // Below 5 would be 8, which is not shown. The frame goes to the top of the same column, 2, and
    // does not stop at the last button, 7.
    QTest::newRow("down past a short last row to the first") << 5 << int(Qt::Key_Down) << none << frame(2);
    QTest::newRow("up") << 4 << int(Qt::Key_Up) << none << frame(1);
    QTest::newRow("up from the first row to the last") << 0 << int(Qt::Key_Up) << none << frame(6);
    // The last row would have 8 in this column, so the wrap upwards ends one row higher, at 5.
    QTest::newRow("up where the last row is short") << 2 << int(Qt::Key_Up) << none << frame(5);
    QTest::newRow("tab is right") << 3 << int(Qt::Key_Tab) << none << frame(4);
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier still set, so both have to be
    // accepted together.
    QTest::newRow("shift+tab is left") << 3 << int(Qt::Key_Backtab) << shift << frame(2);
    QTest::newRow("home") << 5 << int(Qt::Key_Home) << none << frame(0);
    QTest::newRow("end") << 1 << int(Qt::Key_End) << none << frame(7);
    QTest::newRow("enter") << 4 << int(Qt::Key_Return) << none << open(4);
    QTest::newRow("keypad enter") << 4 << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << open(4);
    QTest::newRow("space") << 6 << int(Qt::Key_Space) << none << open(6);
    // Digits count from the first shown button and ignore the frame: 1 is index 0 although 5 is
    // framed.
    QTest::newRow("1 opens the first") << 5 << int(Qt::Key_1) << none << open(0);
    QTest::newRow("3 opens the third") << 0 << int(Qt::Key_3) << none << open(2);
    QTest::newRow("keypad 8") << 0 << int(Qt::Key_8) << int(Qt::KeypadModifier) << open(7);
    // 9 would be index 8, but the shown buttons end at 7. The key is still taken, which Swallow
    // says; a default KeyAction stands for a key that is not the bar's.
    QTest::newRow("9 past the shown buttons opens nothing") << 0 << int(Qt::Key_9) << none
                                                            << KeyAction{KeyAction::Swallow};
    QTest::newRow("0 past the shown buttons opens nothing") << 0 << int(Qt::Key_0) << none
                                                            << KeyAction{KeyAction::Swallow};
    QTest::newRow("ctrl+tab: next group") << 0 << int(Qt::Key_Tab) << ctrl << group(2);
    QTest::newRow("ctrl+shift+tab: previous group") << 0 << int(Qt::Key_Backtab) << (ctrl | shift) << group(0);
    QTest::newRow("page down: next group") << 0 << int(Qt::Key_PageDown) << none << group(2);
    QTest::newRow("page up: previous group") << 0 << int(Qt::Key_PageUp) << none << group(0);
    QTest::newRow("alt+1: group 1") << 0 << int(Qt::Key_1) << alt << group(0);
    QTest::newRow("alt+4: group 4") << 0 << int(Qt::Key_4) << alt << group(3);
    // Alt+5 would be group index 4, past lastGroup 3. It must not fall back to the plain digit,
    // which would open button 4.
    QTest::newRow("alt+5: a group that does not exist") << 0 << int(Qt::Key_5) << alt << KeyAction{KeyAction::Swallow};
    QTest::newRow("alt+0: a group that does not exist") << 0 << int(Qt::Key_0) << alt << KeyAction{KeyAction::Swallow};
    QTest::newRow("menu key") << 4 << int(Qt::Key_Menu) << none << KeyAction{KeyAction::Menu, 4};
    QTest::newRow("shift+f10") << 2 << int(Qt::Key_F10) << shift << KeyAction{KeyAction::Menu, 2};
    QTest::newRow("f10 alone is not the bar's") << 2 << int(Qt::Key_F10) << none << KeyAction{};
    QTest::newRow("escape") << 2 << int(Qt::Key_Escape) << none << KeyAction{KeyAction::GiveBack};
    QTest::newRow("ctrl+z is not the bar's here") << 2 << int(Qt::Key_Z) << ctrl << KeyAction{};
    QTest::newRow("ctrl+right is not the bar's") << 2 << int(Qt::Key_Right) << ctrl << KeyAction{};
    // The view may hold a frame index that is out of range: 20 with eight shown is brought down to
    // 7 before the key acts.
    QTest::newRow("a framed button past the shown ones counts as the last") << 20 << int(Qt::Key_Return) << none
                                                                            << open(7);
}

void KeyNavigationTest::keys()
{
    QFETCH(int, framed);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(KeyAction, expected);
    KeyNavigation nav;
    // QFETCH has made a local int named key that hides the helper, hence the :: in front. A new
    // KeyNavigation per row keeps typed letters and times of one row out of the next.
    const KeyAction got = nav.press(::key(key, Qt::KeyboardModifiers(modifiers)), eightInRowsOfThree(framed));
    QCOMPARE(got.kind, expected.kind);
    QCOMPARE(got.index, expected.index);
}

void KeyNavigationTest::typeAhead()
{
    // Names: 0 Браузер, 1 почта, 2 Блокнот, 3 (empty), 4 Mail.txt,
    // 5 бухгалтерия.ods, 6 Ёлка.png, 7 Калькулятор. (typed text, ms after
    // the first key, the framed button before, the frame after)
    struct Typed {
        const char* text;
        qint64 atMs;
        // Set by hand for each key, because press() reports the new frame but the view passed in
        // is what says where the frame is.
        int framed;
        // -1 means no name matches: the key is swallowed and the frame stays.
        int expected;
    };
    // Matching ignores case. "б" fits 0, 2 and 5, so from 0 it goes to 2, then 5, then round to 0.
    // "б" and "у" 300 ms apart make "бу", which fits 5. "л" 1500 ms after "б" stands alone and
    // fits nothing, where "бл" would have found 2.
    const struct {
        const char* name;
        std::vector<Typed> keys;
    } cases[] = {
        {"a letter frames the next name it starts", {{"б", 0, 0, 2}}},
        {"the same letter again goes on to the next", {{"б", 0, 0, 2}, {"б", 2000, 2, 5}, {"б", 4000, 5, 0}}},
        {"one letter typed quickly again and again goes on too", {{"б", 0, 0, 2}, {"б", 100, 2, 5}, {"б", 200, 5, 0}}},
        {"letters within a second refine the name", {{"б", 0, 7, 0}, {"у", 300, 0, 5}}},
        {"after a second a letter starts afresh", {{"б", 0, 7, 0}, {"л", 1500, 0, -1}}},
        {"upper case types lower case names", {{"П", 0, 0, 1}}},
        {"Latin letters", {{"m", 0, 0, 4}, {"A", 100, 4, 4}}},
        {"ё", {{"ё", 0, 0, 6}}},
        {"a start no name has leaves the frame", {{"я", 0, 3, -1}}},
        {"an empty button is never framed", {{"ф", 0, 2, -1}}},
    };
    for (const auto& c : cases) {
        // The keys of one case share this object, since the letters typed so far live in it; the
        // next case starts with none.
        KeyNavigation nav;
        for (const Typed& t : c.keys) {
            KeyPress p = key(0, Qt::NoModifier, QString::fromUtf8(t.text));
            // Any key code: the typed text decides.
            p.key = QString::fromUtf8(t.text).at(0).toUpper().unicode();
            p.timeMs = 100000 + t.atMs;
            const KeyAction got = nav.press(p, eightInRowsOfThree(t.framed));
            const KeyAction want = t.expected < 0 ? KeyAction{KeyAction::Swallow} : frame(t.expected);
            // The cases are no data rows, so the message has to name the case and the letter. The
            // first mismatch ends the whole test function.
            QVERIFY2(got == want, qPrintable(QStringLiteral("%1: typed %2, got %3/%4")
                                                 .arg(QString::fromUtf8(c.name), QString::fromUtf8(t.text))
                                                 .arg(int(got.kind))
                                                 .arg(got.index)));
        }
    }
    // Punctuation and keys with Ctrl or Alt type nothing.
    KeyNavigation nav;
    // The result is a default KeyAction, unlike a letter without a match, which is swallowed.
    QCOMPARE(nav.press(key(Qt::Key_Period, Qt::NoModifier, "."), eightInRowsOfThree(0)), KeyAction{});
    // With Ctrl held the text is a control character, not the letter, and it must not start a
    // search for "b".
    QCOMPARE(nav.press(key(Qt::Key_B, Qt::ControlModifier, "\x02"), eightInRowsOfThree(0)), KeyAction{});
}

void KeyNavigationTest::heldKeysOpenOnce()
{
    // A held key repeats: the first press opens, the repeats do nothing
    // (as a double click opens once).
    KeyNavigation nav;
    for (int k : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_2)}) {
        KeyPress p = key(k);
        // Compares the kind alone, as the index differs: Return and Space open the framed 3, the
        // digit 2 opens index 1.
        QCOMPARE(nav.press(p, eightInRowsOfThree(3)).kind, KeyAction::Open);
        p.autoRepeat = true;
        QCOMPARE(nav.press(p, eightInRowsOfThree(3)), KeyAction{KeyAction::Swallow});
    }
    // Held arrows keep moving.
    KeyPress right = key(Qt::Key_Right);
    right.autoRepeat = true;
    QCOMPARE(nav.press(right, eightInRowsOfThree(3)), frame(4));
}

void KeyNavigationTest::oneButtonAndOneGroup()
{
    KeyView v;
    v.shown = 1;
    // Down from 0 would be index 5 and the only row is short, so a step by columns must still come
    // back to 0.
    v.columns = 5;  // more columns than buttons
    v.names = QStringList{QString()};
    KeyNavigation nav;
    for (int k : {int(Qt::Key_Right), int(Qt::Key_Left), int(Qt::Key_Up), int(Qt::Key_Down), int(Qt::Key_End)})
        QCOMPARE(nav.press(key(k), v), frame(0));
    // currentGroup and lastGroup keep their defaults here; the next group after the only one is
    // that group again, still reported as a Group action.
    QCOMPARE(nav.press(key(Qt::Key_PageDown), v), group(0));
    QCOMPARE(nav.press(key(Qt::Key_Tab, Qt::ControlModifier), v), group(0));
    QCOMPARE(nav.press(key(Qt::Key_2), v), KeyAction{KeyAction::Swallow});
}

// Key presses are plain structs here, so the test runs on a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(KeyNavigationTest)
#include "keynavigation_test.moc"
