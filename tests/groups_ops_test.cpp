// The group commands on real data files: each case starts from a folder
// with three files, runs one command with a scripted answer to the name
// prompt, and checks the lists, the state and the three files byte for
// byte.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "core/groupcommands.h"
#include "core/slottable.h"
#include "support/files.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tavik;
using namespace tavik::testfiles;
using namespace tavik::groups;

namespace {

// The file a list should give: each entry in Windows-1251 and CR LF.
QByteArray fileBytes(const QStringList& list)
{
    // The project's own table: Qt without ICU has no Windows-1251 (the
    // table is checked against Qt's converter where Qt has one).
    QByteArray out;
    // value() throws if a text has no place in Windows-1251, so the lists given here must be
    // encodable. The refused names do not reach this function: their rows expect the old names.
    for (const QString& e : list) {
        out += cp1251::encode(e).value();
        out += "\r\n";
    }
    return out;
}

void writeList(const QString& path, const QStringList& list)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(fileBytes(list));
}

// Every slot has a text of its own, so any shift shows; slot 300, the
// spare, is marked.
QStringList slotList(const char* prefix)
{
    // Ten groups of 30 slots give t0 to t299, and the spare follows as entry 300, 301 in all. Slot
    // k belongs to group k / 30, so t65 is the sixth button of group 2.
    QStringList list;
    for (int k = 0; k < 300; ++k)
        list << QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(k);
    list << QStringLiteral("%1-spare").arg(QLatin1String(prefix));
    return list;
}

QStringList names(int count)
{
    // The names count from 1 while the commands count groups from 0, so group 1 is the one named
    // Группа-2.
    QStringList list;
    for (int g = 0; g < count; ++g)
        list << QStringLiteral("Группа-%1").arg(g + 1);
    return list;
}

QStringList placeholders()
{
    QStringList list;
    for (int i = 0; i < 30; ++i)
        list << QStringLiteral(" V%1 ").arg(i);
    return list;
}

// The slot list after group g's block has gone: the later blocks move
// down by 30 and the placeholders fill the end.
QStringList withoutBlock(QStringList list, int g)
{
    // The list must reach the end of the block, g * 30 + 30 entries at least. For g = 1 entries 30
    // to 59 go and old entry 60 becomes 30; the 30 placeholders bring the length back to what it
    // was. The list is taken by value, so the caller's copy stays.
    list.erase(list.begin() + g * 30, list.begin() + g * 30 + 30);
    return list + placeholders();
}

enum class Cmd { Rename, Add, Delete };

using SlotTexts = QMap<int, QString>;  // slot -> text

// One row is the state before, the prompt's answer and the state after. cases() fills the fields
// by position, so their order here and the order in the rows must change together.
struct Case {
    const char* name;
    Cmd command;
    int groups;          // names in the group file
    // An index, one less than the number of names in each row.
    int lastGroup;
    int current;
    int selected;        // dialog list selection
    std::optional<QString> answer;  // what the prompt returns; nothing: it must not be asked
    Outcome outcome;
    QStringList expectNames;
    int expectLast;
    int expectCurrent;
    int expectSelected;
    int removedBlock;    // -1: the slot lists stay as they were
};

const QString kLong = QString(300, QLatin1Char('x'));

QList<Case> cases()
{
    // Ten is the most there can be, as 300 slots hold ten blocks of 30; the add row with ten
    // groups expects no prompt at all.
    QStringList nine = names(9);
    QStringList ten = nine;
    ten << QStringLiteral("Десятая");
    // After a deletion the last remaining name is selected, and a current group whose number is
    // gone becomes 0: with five groups, 4 current and 1 deleted, the last is 3, so 3 is selected
    // and 4 turns into 0. Deleting the only group leaves one named 1, with its slots emptied. A
    // rename that is carried out also selects the last name, even when an empty answer keeps the
    // old one; an add leaves the selection alone. CR LF in a name becomes one space, not two. The
    // add rows expect unchanged slot texts.
    return {
        {"delete group 0 of three", Cmd::Delete, 3, 2, 0, 0, std::nullopt, Outcome::Done,
         {QStringLiteral("Группа-2"), QStringLiteral("Группа-3")}, 1, 0, 1, 0},
        {"delete group 1 of five, group 4 current", Cmd::Delete, 5, 4, 4, 1, std::nullopt, Outcome::Done,
         {QStringLiteral("Группа-1"), QStringLiteral("Группа-3"), QStringLiteral("Группа-4"),
          QStringLiteral("Группа-5")},
         3, 0, 3, 1},
        {"delete the last of three", Cmd::Delete, 3, 2, 1, 2, std::nullopt, Outcome::Done,
         {QStringLiteral("Группа-1"), QStringLiteral("Группа-2")}, 1, 1, 1, 2},
        {"delete the only group", Cmd::Delete, 1, 0, 0, 0, std::nullopt, Outcome::Done, {QStringLiteral("1")}, 0,
         0, 0, 0},
        {"delete without selection", Cmd::Delete, 3, 2, 1, -1, std::nullopt, Outcome::Nothing, names(3), 2, 1, -1,
         -1},
        {"add the tenth", Cmd::Add, 9, 8, 3, 2, QStringLiteral("Десятая"), Outcome::Done, ten, 9, 3, 2, -1},
        {"add with ten groups", Cmd::Add, 10, 9, 3, 2, std::nullopt, Outcome::Nothing, names(10), 9, 3, 2, -1},
        {"cancel the add prompt", Cmd::Add, 2, 1, 1, -1, QString(), Outcome::Nothing, names(2), 1, 1, -1, -1},
        {"add a name with line breaks", Cmd::Add, 1, 0, 0, -1, QStringLiteral("а\r\nб\nв\rг"), Outcome::Done,
         {QStringLiteral("Группа-1"), QStringLiteral("а б в г")}, 1, 0, -1, -1},
        {"add a name longer than 255", Cmd::Add, 1, 0, 0, -1, kLong, Outcome::Done,
         {QStringLiteral("Группа-1"), kLong.left(255)}, 1, 0, -1, -1},
        {"add a name Windows-1251 cannot hold", Cmd::Add, 2, 1, 0, -1, QStringLiteral("Группа 日本"),
         Outcome::Refused, names(2), 1, 0, -1, -1},
        {"rename the middle group", Cmd::Rename, 3, 2, 2, 1, QStringLiteral("Новая"), Outcome::Done,
         {QStringLiteral("Группа-1"), QStringLiteral("Новая"), QStringLiteral("Группа-3")}, 2, 2, 2, -1},
        {"rename answered empty", Cmd::Rename, 3, 2, 0, 0, QString(), Outcome::Done, names(3), 2, 0, 2, -1},
        {"rename without selection", Cmd::Rename, 3, 2, 0, -1, std::nullopt, Outcome::Nothing, names(3), 2, 0, -1,
         -1},
        {"rename to a name Windows-1251 cannot hold", Cmd::Rename, 2, 1, 0, 0, QStringLiteral("☺"),
         Outcome::Refused, names(2), 1, 0, 0, -1},
    };
}

}  // namespace

class GroupOpsTest : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void secondDeleteRemovesLastGroup();
    void failedWritesKeepListsAndFiles_data();
    void failedWritesKeepListsAndFiles();
    void shortSlotListsStayInStep();
    void addedGroupStartsEmpty_data();
    void addedGroupStartsEmpty();
    void unreadableFileRefusesTheCommand_data();
    void unreadableFileRefusesTheCommand();
};

void GroupOpsTest::commands_data()
{
    QTest::addColumn<int>("row");
    const QList<Case> all = cases();
    // The row carries just an index, so Case needs no metatype; commands() builds the list again
    // and picks the same place, which holds as long as cases() gives the same order each time.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void GroupOpsTest::commands()
{
    QFETCH(int, row);
    const Case c = cases().at(row);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The table is not loaded from the folder: the same lists are written to the files and set in
    // memory below, so both sides start equal and any later difference comes from the command.
    SlotTable table(dir.path());
    const DataFiles& files = table.files();
    const QStringList targets = slotList("t");
    const QStringList icons = slotList("i");
    const QStringList groupNames = names(c.groups);
    writeList(files.path(DataFile::Targets), targets);
    writeList(files.path(DataFile::Icons), icons);
    writeList(files.path(DataFile::Groups), groupNames);

    GroupState s;
    s.dialogList = groupNames;
    s.selected = c.selected;
    table.setList(DataFile::Groups, groupNames);
    table.setList(DataFile::Targets, targets);
    table.setList(DataFile::Icons, icons);
    s.lastGroup = static_cast<std::uint8_t>(c.lastGroup);
    s.currentGroup = c.current;
    // Not 0, so that the reset to 0 after a deletion can be seen, and that the other commands
    // leave it alone.
    s.selectedButton = 7;

    QStringList asked;
    QStringList offered;
    const NamePrompt prompt = [&](const QString& text, const QString& defaultText) {
        asked << text;
        offered << defaultText;
        // An unexpected call gets this text instead of an exception from an empty optional; the
        // asked list then makes the test fail.
        return c.answer.value_or(QStringLiteral("не спрашивали"));
    };
    Result r;
    switch (c.command) {
    case Cmd::Rename: r = renameGroup(s, table, prompt); break;
    case Cmd::Add: r = addGroup(s, table, prompt); break;
    case Cmd::Delete: r = deleteGroup(s, table); break;
    }

    QCOMPARE(r.outcome, c.outcome);
    QCOMPARE(r.message.isEmpty(), c.outcome == Outcome::Done || c.outcome == Outcome::Nothing);
    // An empty answer is still an answer: the cancelled add and the rename answered empty hold an
    // empty string, so the prompt must have been shown once. Rows with no answer fail if the
    // prompt is shown at all.
    if (c.answer) {
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first(), c.command == Cmd::Rename ? QStringLiteral("Введите новое название для группы")
                                                         : QStringLiteral("Введите название для группы"));
        // A rename starts from the group's name as it is.
        QCOMPARE(offered.first(), c.command == Cmd::Rename ? groupNames.at(c.selected) : QStringLiteral("Группа"));
    } else {
        QVERIFY(asked.isEmpty());
    }

    QCOMPARE(s.dialogList, c.expectNames);
    QCOMPARE(table.groupNames(), c.expectNames);
    QCOMPARE(int(s.lastGroup), c.expectLast);
    QCOMPARE(s.currentGroup, c.expectCurrent);
    QCOMPARE(s.selected, c.expectSelected);
    const bool deleted = c.removedBlock >= 0;
    QCOMPARE(s.selectedButton, deleted ? 0 : 7);

    const QStringList expectTargets = deleted ? withoutBlock(targets, c.removedBlock) : targets;
    const QStringList expectIcons = deleted ? withoutBlock(icons, c.removedBlock) : icons;
    QCOMPARE(table.targets(), expectTargets);
    QCOMPARE(table.icons(), expectIcons);
    if (deleted) {
        // The spare entry has moved from 300 to 270; the placeholders follow.
        QCOMPARE(table.targets().size(), 301);
        QCOMPARE(table.targets().at(270), QStringLiteral("t-spare"));
        QCOMPARE(table.icons().at(270), QStringLiteral("i-spare"));
        QCOMPARE(table.targets().at(271), QStringLiteral(" V0 "));
        QCOMPARE(table.icons().at(300), QStringLiteral(" V29 "));
    }

    // Compared for every outcome: a command that was refused or had nothing to do must leave the
    // bytes written at the start.
    QCOMPARE(readAll(files.path(DataFile::Groups)), fileBytes(c.expectNames));
    QCOMPARE(readAll(files.path(DataFile::Targets)), fileBytes(expectTargets));
    QCOMPARE(readAll(files.path(DataFile::Icons)), fileBytes(expectIcons));
}

void GroupOpsTest::secondDeleteRemovesLastGroup()
{
    // After a deletion the last entry is selected, so deleting again takes
    // the last group away.
    QTemporaryDir dir;
    SlotTable table(dir.path());
    const DataFiles& files = table.files();
    GroupState s;
    s.dialogList = names(4);
    table.setList(DataFile::Groups, names(4));
    table.setList(DataFile::Targets, slotList("t"));
    table.setList(DataFile::Icons, slotList("i"));
    s.lastGroup = 3;
    s.selected = 0;
    writeList(files.path(DataFile::Groups), s.dialogList);
    QCOMPARE(deleteGroup(s, table).outcome, Outcome::Done);
    // Three names are left, 0 to 2, and the last is selected. The next call therefore deletes
    // index 2, which is old group 3, Группа-4.
    QCOMPARE(s.selected, 2);
    QCOMPARE(deleteGroup(s, table).outcome, Outcome::Done);
    QCOMPARE(s.dialogList, (QStringList{QStringLiteral("Группа-2"), QStringLiteral("Группа-3")}));
    QCOMPARE(int(s.lastGroup), 1);
    // Group 0's and then the old group 3's block (now at 2) are gone; the
    // spare and two rounds of placeholders close the list.
    QCOMPARE(table.targets().mid(0, 60), slotList("t").mid(30, 60));
    // The first deletion moves t120 from 120 to 90, and the second, which cuts 60 to 89, moves it
    // on to 60. The spare goes from 300 to 270 to 240 in the same way, and the first round of
    // placeholders from 271 to 241.
    QCOMPARE(table.targets().at(60), QStringLiteral("t120"));
    QCOMPARE(table.targets().at(240), QStringLiteral("t-spare"));
    QCOMPARE(table.targets().mid(241, 30), placeholders());
    QCOMPARE(table.targets().mid(271), placeholders());
    QCOMPARE(readAll(files.path(DataFile::Groups)), fileBytes(s.dialogList));
}

void GroupOpsTest::failedWritesKeepListsAndFiles_data()
{
    // The command travels as an int, which QtTest can carry without a metatype for Cmd, and is
    // cast back in the test.
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("blocked");  // the data file made unwritable (a folder in its place)
    // Rename and add have one row each because with this data they change the names alone; a
    // deletion changes all three files, so each gets its turn at failing.
    QTest::newRow("rename, group file") << int(Cmd::Rename) << QStringLiteral("Log3.DTQ");
    QTest::newRow("add, group file") << int(Cmd::Add) << QStringLiteral("Log3.DTQ");
    QTest::newRow("delete, group file") << int(Cmd::Delete) << QStringLiteral("Log3.DTQ");
    QTest::newRow("delete, target file") << int(Cmd::Delete) << QStringLiteral("Log.DTQ");
    QTest::newRow("delete, icon file") << int(Cmd::Delete) << QStringLiteral("Log2.DTQ");
}

void GroupOpsTest::failedWritesKeepListsAndFiles()
{
    QFETCH(int, command);
    QFETCH(QString, blocked);
    QTemporaryDir dir;
    SlotTable table(dir.path());
    const QStringList targets = slotList("t");
    const QStringList icons = slotList("i");
    const QStringList groupNames = names(3);
    const QMap<QString, QStringList> content{{QStringLiteral("Log.DTQ"), targets},
                                             {QStringLiteral("Log2.DTQ"), icons},
                                             {QStringLiteral("Log3.DTQ"), groupNames}};
    for (auto it = content.begin(); it != content.end(); ++it) {
        // A folder with something in it cannot be opened as a file, replaced by renaming a file
        // onto it or removed as an empty folder. That makes the write fail for root too, where
        // taking away permissions would not.
        if (it.key() == blocked)
            QVERIFY(QDir(dir.path()).mkpath(it.key() + QStringLiteral("/inside")));
        else
            writeList(dir.filePath(it.key()), it.value());
    }

    GroupState s;
    s.dialogList = groupNames;
    table.setList(DataFile::Groups, groupNames);
    table.setList(DataFile::Targets, targets);
    table.setList(DataFile::Icons, icons);
    s.lastGroup = 2;
    s.currentGroup = 2;
    s.selected = 1;
    s.selectedButton = 5;
    const NamePrompt prompt = [](const QString&, const QString&) { return QStringLiteral("Другая"); };
    Result r;
    switch (Cmd(command)) {
    case Cmd::Rename: r = renameGroup(s, table, prompt); break;
    case Cmd::Add: r = addGroup(s, table, prompt); break;
    case Cmd::Delete: r = deleteGroup(s, table); break;
    }
    QCOMPARE(r.outcome, Outcome::Failed);
    QVERIFY2(r.message.contains(blocked), qPrintable(r.message));

    // Nothing has changed, in memory or on disk.
    QCOMPARE(s.dialogList, groupNames);
    QCOMPARE(table.groupNames(), groupNames);
    QCOMPARE(table.targets(), targets);
    QCOMPARE(table.icons(), icons);
    QCOMPARE(int(s.lastGroup), 2);
    QCOMPARE(s.currentGroup, 2);
    QCOMPARE(s.selected, 1);
    QCOMPARE(s.selectedButton, 5);
    // The blocked name is a folder and has no bytes to compare. The other two must hold their old
    // content even if they came before the blocked one in the writing, so a half-done deletion
    // shows here.
    for (auto it = content.begin(); it != content.end(); ++it)
        if (it.key() != blocked)
            QCOMPARE(readAll(dir.filePath(it.key())), fileBytes(it.value()));
}

void GroupOpsTest::unreadableFileRefusesTheCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("unreadable");  // readable for its owner to write only
    QTest::newRow("delete, target file") << int(Cmd::Delete) << QStringLiteral("Log.DTQ");
    QTest::newRow("delete, icon file") << int(Cmd::Delete) << QStringLiteral("Log2.DTQ");
    QTest::newRow("delete, group file") << int(Cmd::Delete) << QStringLiteral("Log3.DTQ");
    QTest::newRow("rename, group file") << int(Cmd::Rename) << QStringLiteral("Log3.DTQ");
    QTest::newRow("add, group file") << int(Cmd::Add) << QStringLiteral("Log3.DTQ");
}

// A list loaded from a file that could not be read is empty; a command
// that wrote it would wipe the file, and one that wrote only the others
// would part names from buttons.
void GroupOpsTest::unreadableFileRefusesTheCommand()
{
    QFETCH(int, command);
    QFETCH(QString, unreadable);
    QTemporaryDir dir;
    const QMap<QString, QStringList> content{{QStringLiteral("Log.DTQ"), slotList("t")},
                                             {QStringLiteral("Log2.DTQ"), slotList("i")},
                                             {QStringLiteral("Log3.DTQ"), names(3)}};
    for (auto it = content.begin(); it != content.end(); ++it)
        writeList(dir.filePath(it.key()), it.value());
    QVERIFY(unreadable::forbidReading(dir.filePath(unreadable)));
    unreadable::RunAsReader reader(dir.path());
    SlotTable table(dir.path());
    GroupState s;
    // Makes sure the case is real: if the load succeeded, the file was readable after all and the
    // checks below would prove nothing.
    QVERIFY(!table.load(nullptr));
    // The dialog shows the names it read; the bar's lists are what loaded.
    s.dialogList = names(3);
    s.lastGroup = 2;
    s.currentGroup = 2;
    s.selected = 1;
    const GroupState before = s;
    // Taken after the load, not from content: the list of the unreadable file differs from what
    // was written, and the command must leave even that as it is.
    const QStringList targetsBefore = table.targets();
    const QStringList iconsBefore = table.icons();
    const NamePrompt prompt = [](const QString&, const QString&) { return QStringLiteral("Другая"); };
    Result r;
    switch (Cmd(command)) {
    case Cmd::Rename: r = renameGroup(s, table, prompt); break;
    case Cmd::Add: r = addGroup(s, table, prompt); break;
    case Cmd::Delete: r = deleteGroup(s, table); break;
    }
    QCOMPARE(r.outcome, Outcome::Failed);
    QVERIFY2(r.message.contains(unreadable), qPrintable(r.message));
    QCOMPARE(s.dialogList, before.dialogList);
    QCOMPARE(table.targets(), targetsBefore);
    QCOMPARE(table.icons(), iconsBefore);
    QCOMPARE(int(s.lastGroup), 2);
    unreadable::AsOwner owner;
    // Reading is allowed again first, as the comparison could not open the file otherwise. Then
    // all three are held against what was written, the unreadable one included: a command that
    // saved its empty list would show here.
    for (auto it = content.begin(); it != content.end(); ++it) {
        unreadable::allowReading(dir.filePath(it.key()));
        QCOMPARE(readAll(dir.filePath(it.key())), fileBytes(it.value()));
    }
}

void GroupOpsTest::shortSlotListsStayInStep()
{
    // Hand-shortened slot files: the deleted block is made whole first, so
    // both lists lose the same entries and keep one length.
    QTemporaryDir dir;
    SlotTable table(dir.path());
    const DataFiles& files = table.files();
    GroupState s;
    s.dialogList = names(2);
    table.setList(DataFile::Groups, names(2));
    table.setList(DataFile::Targets, slotList("t").mid(0, 40));
    table.setList(DataFile::Icons, slotList("i").mid(0, 10));
    s.lastGroup = 1;
    s.selected = 1;
    QCOMPARE(deleteGroup(s, table).outcome, Outcome::Done);
    // Deleting group 1 removes slots 30 to 59, so each list is first filled up to 60: targets from
    // 40, icons from 10. Cutting the block leaves 30 and the placeholders make it 60 again.
    // Without the filling the lists would end at different lengths.
    QCOMPARE(table.targets().size(), 60);
    QCOMPARE(table.icons().size(), 60);
    QCOMPARE(table.targets().mid(0, 30), slotList("t").mid(0, 30));
    QCOMPARE(table.icons().mid(0, 10), slotList("i").mid(0, 10));
    // The filler is the slot's own number between spaces, so slot 10, the first one missing from
    // the icons, reads 10.
    QCOMPARE(table.icons().at(10), QStringLiteral(" 10 "));
    QCOMPARE(table.targets().mid(30), placeholders());
    QCOMPARE(readAll(files.path(DataFile::Icons)), fileBytes(table.icons()));
}

void GroupOpsTest::addedGroupStartsEmpty_data()
{
    // Group 2 is added to two groups. Its block, slots 60 to 89, should
    // hold only texts of unassigned slots, but a hand-edited file, or one
    // written while a deleted group's tab was still clickable, can hold
    // paths there; the new group must not show them.
    QTest::addColumn<SlotTexts>("targets");  // slot -> text, over empty-slot texts
    QTest::addColumn<SlotTexts>("icons");
    // A slot is cleared in both lists, even if only one of them held a path.
    QTest::addColumn<QList<int>>("cleared");          // slots that get their empty-slot texts
    QTest::addColumn<QString>("blocked");              // a data file that cannot be written
    const SlotTexts none;
    QTest::newRow("the block is empty") << none << none << QList<int>{} << QString();
    // 61 and 70 hold texts made for other slots, yet they count as unassigned and are not
    // rewritten to the slot's own number.
    QTest::newRow("placeholders stay")
        << SlotTexts{{61, QStringLiteral(" V1 ")}, {70, QStringLiteral(" 100 ")}}
        << SlotTexts{{61, QStringLiteral(" V1 ")}} << QList<int>{} << QString();
    // 60 and 89 are the first and the last slot of the block, 2 * 30 and 2 * 30 + 29, so a range
    // off by one at either end shows.
    QTest::newRow("paths in the block")
        << SlotTexts{{60, QStringLiteral("/home/u/a.txt")}, {89, QStringLiteral("/home/u/Папка/")}}
        << SlotTexts{{60, QStringLiteral("/home/u/a.txt")}, {89, QStringLiteral("/home/u/Папка/")}}
        << QList<int>{60, 89} << QString();
    QTest::newRow("a chosen picture alone")
        << none << SlotTexts{{75, QStringLiteral("/home/u/Icon/картинка.bmp")}} << QList<int>{75}
        << QString();
    // The neighbours on both sides belong to group 1 and to what would be group 3.
    QTest::newRow("paths before and after the block stay")
        << SlotTexts{{59, QStringLiteral("/home/u/59")}, {90, QStringLiteral("/home/u/90")}}
        << SlotTexts{{59, QStringLiteral("/home/u/59")}, {90, QStringLiteral("/home/u/90")}}
        << QList<int>{} << QString();
    QTest::newRow("the target file cannot be written")
        << SlotTexts{{64, QStringLiteral("/home/u/a.txt")}} << SlotTexts{{64, QStringLiteral("/home/u/a.txt")}}
        << QList<int>{64} << QStringLiteral("Log.DTQ");
}

void GroupOpsTest::addedGroupStartsEmpty()
{
    QFETCH(SlotTexts, targets);
    QFETCH(SlotTexts, icons);
    QFETCH(QList<int>, cleared);
    QFETCH(QString, blocked);
    QTemporaryDir dir;
    SlotTable table(dir.path());
    const DataFiles& files = table.files();
    QStringList t = DataFiles::freshSlotList();
    QStringList i = DataFiles::freshSlotList();
    for (auto it = targets.begin(); it != targets.end(); ++it)
        t[it.key()] = it.value();
    for (auto it = icons.begin(); it != icons.end(); ++it)
        i[it.key()] = it.value();
    if (blocked == QStringLiteral("Log.DTQ"))
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Log.DTQ/inside")));
    else
        writeList(files.path(DataFile::Targets), t);
    writeList(files.path(DataFile::Icons), i);
    writeList(files.path(DataFile::Groups), names(2));

    GroupState s;
    s.dialogList = names(2);
    table.setList(DataFile::Groups, names(2));
    table.setList(DataFile::Targets, t);
    table.setList(DataFile::Icons, i);
    s.lastGroup = 1;
    const Result r = addGroup(s, table, [](const QString&, const QString&) { return QStringLiteral("Новая"); });

    // One file that cannot be written stops the whole addition. The icons and the names could be
    // saved, but then the new group would appear with its targets still in place; so both files
    // must hold the old bytes, and memory the old lists.
    if (!blocked.isEmpty()) {
        QCOMPARE(r.outcome, Outcome::Failed);
        QCOMPARE(int(s.lastGroup), 1);
        QCOMPARE(s.dialogList, names(2));
        QCOMPARE(table.targets(), t);
        QCOMPARE(table.icons(), i);
        QCOMPARE(readAll(files.path(DataFile::Icons)), fileBytes(i));
        QCOMPARE(readAll(files.path(DataFile::Groups)), fileBytes(names(2)));
        return;
    }
    QCOMPARE(r.outcome, Outcome::Done);
    QCOMPARE(int(s.lastGroup), 2);
    // The expectation starts from the lists before the command, so each slot outside cleared is
    // checked for staying as it was. Slot 60, for example, must read 60 between spaces in both
    // lists.
    QStringList expectT = t;
    QStringList expectI = i;
    for (int k : cleared)
        expectT[k] = expectI[k] = QStringLiteral(" %1 ").arg(k);
    QCOMPARE(table.targets(), expectT);
    QCOMPARE(table.icons(), expectI);
    for (int k = 60; k < 90; ++k) {
        QVERIFY(!slotAssigned(table.targets().at(k)));
        QVERIFY(!slotAssigned(table.icons().at(k)));
    }
    QCOMPARE(readAll(files.path(DataFile::Targets)), fileBytes(expectT));
    QCOMPARE(readAll(files.path(DataFile::Icons)), fileBytes(expectI));
    QCOMPARE(readAll(files.path(DataFile::Groups)), fileBytes(names(2) << QStringLiteral("Новая")));
}

QTEST_GUILESS_MAIN(GroupOpsTest)
#include "groups_ops_test.moc"
