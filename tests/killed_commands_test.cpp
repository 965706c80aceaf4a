// The commands that change more than one data file, killed at every step
// of their writes: "Удалить группу", "Добавить группу" over a block that
// holds old paths, giving back a deleted group and a cleared button, and
// the commands of a button: a drop, "Очистить кнопку", a chosen picture,
// and moving, swapping and copying a button by dragging it. However far a
// command got, the next load finds the three files all as they were before
// it or all as it leaves them; names never one group off their buttons, a
// button's target never without its picture. A write that fails at any
// step leaves the same, and the slot table's lists as the files are.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "core/groupcommands.h"
#include "core/slottable.h"
#include "core/undo.h"
#include "filesteps.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

using namespace tavik;
using namespace filesteps;

namespace {

enum class Command {
    DeleteGroup,
    AddGroup,
    GiveBackGroup,
    GiveBackButton,
    Drop,
    Clear,
    SetPicture,
    Move,
    MoveToOtherGroup,
    Swap,
    Copy,
};

const std::pair<Command, const char*> kCommands[] = {
    {Command::DeleteGroup, "Удалить группу"},
    {Command::AddGroup, "Добавить группу"},
    {Command::GiveBackGroup, "Вернуть группу"},
    {Command::GiveBackButton, "Вернуть кнопку"},
    {Command::Drop, "drop"},
    {Command::Clear, "Очистить кнопку"},
    {Command::SetPicture, "set picture"},
    {Command::Move, "move"},
    {Command::MoveToOtherGroup, "move to another group"},
    {Command::Swap, "swap"},
    {Command::Copy, "copy"},
};

// The commands of a button, run on the slot table.
bool onSlotTable(Command command)
{
    return command >= Command::Drop;
}

// The slot a move or a copy goes to, emptied before.
constexpr int kEmptied = 40;

void writeLines(const QString& path, const QStringList& list)
{
    QByteArray out;
    for (const QString& line : list)
        out += cp1251::encode(line).value() + "\r\n";
    QVERIFY(writeFile(path, out));
}

// A program folder of three groups whose every slot is assigned, loaded as
// the bar loads it, with what the bar and the dialog hold.
struct Folder {
    QTemporaryDir dir;
    DataFiles files{dir.path()};
    UndoLog::Lists lists;
    UndoLog log;

    Folder()
    {
        QStringList targets, icons;
        for (int k = 0; k < kFreshSlotCount; ++k) {
            targets << QStringLiteral("/home/user/файл %1.txt").arg(k);
            icons << QStringLiteral("/home/user/картинка %1.ico").arg(k);
        }
        writeLines(files.path(DataFile::Targets), targets);
        writeLines(files.path(DataFile::Icons), icons);
        writeLines(files.path(DataFile::Groups), {"Работа", "Дом", "Игры"});
        files.loadDataFiles(lists.targets, lists.icons, lists.groups, nullptr);
        lists.lastGroup = 2;
    }

    groups::GroupState state(int selected) const
    {
        groups::GroupState s;
        s.dialogList = lists.groups;
        s.selected = selected;
        s.lastGroup = lists.lastGroup;
        return s;
    }
    // The bar's lists as a slot table on the folder's files.
    SlotTable table() const
    {
        SlotTable t(dir.path());
        t.setList(DataFile::Targets, lists.targets);
        t.setList(DataFile::Icons, lists.icons);
        t.setList(DataFile::Groups, lists.groups);
        return t;
    }

    bool deleteGroup(int g)
    {
        groups::GroupState s = state(g);
        SlotTable t = table();
        const UndoLog::Snapshot before = UndoLog::snapshot(files);
        const QStringList blockT = lists.targets.mid(g * kSlotsPerGroup, kSlotsPerGroup);
        const QStringList blockI = lists.icons.mid(g * kSlotsPerGroup, kSlotsPerGroup);
        if (groups::deleteGroup(s, t).outcome != Outcome::Done)
            return false;
        log.groupDeleted(g, lists.groups.at(g), blockT, blockI, false, before, UndoLog::snapshot(files));
        lists = {t.targets(), t.icons(), t.groupNames(), s.lastGroup, s.currentGroup};
        return true;
    }

    // The slot made empty, as a clear leaves it.
    void empty(int k)
    {
        replaceEntry(lists.targets, k, DataFiles::emptySlotText(k));
        replaceEntry(lists.icons, k, DataFiles::emptySlotText(k));
        QVERIFY(files.writeTogether({DataChange::entriesOf(DataFile::Targets, lists.targets),
                                     DataChange::entriesOf(DataFile::Icons, lists.icons)},
                                    nullptr));
    }

    // What the command does before it is run: the part that is not killed.
    void prepare(Command command)
    {
        switch (command) {
        case Command::DeleteGroup:
        case Command::Drop:
        case Command::Clear:
        case Command::SetPicture:
        case Command::Swap: break;
        case Command::Move:
        case Command::MoveToOtherGroup:
        case Command::Copy: empty(kEmptied); break;
        case Command::AddGroup: {
            // Only two groups, the third block's paths left behind.
            writeLines(files.path(DataFile::Groups), {"Работа", "Дом"});
            lists.groups = {"Работа", "Дом"};
            lists.lastGroup = 1;
            break;
        }
        case Command::GiveBackGroup: QVERIFY(deleteGroup(0)); break;
        case Command::GiveBackButton: {
            const int k = 33;
            const UndoLog::Snapshot before = UndoLog::snapshot(files);
            const QString target = lists.targets.at(k), icon = lists.icons.at(k);
            replaceEntry(lists.targets, k, DataFiles::emptySlotText(k));
            replaceEntry(lists.icons, k, DataFiles::emptySlotText(k));
            QVERIFY(files.writeTogether({DataChange::entriesOf(DataFile::Targets, lists.targets),
                                         DataChange::entriesOf(DataFile::Icons, lists.icons)},
                                        nullptr));
            log.clearDone(k, target, icon, QStringLiteral("файл 33.txt"), before, UndoLog::snapshot(files));
            break;
        }
        }
    }

    // The command run on the slot table (the table is left with what the
    // command left it); false for the commands of the groups.
    std::optional<Result> runOnTable(Command command, SlotTable& t)
    {
        UndoLog undo;
        switch (command) {
        case Command::Drop: return t.assignDropped(33, {QStringLiteral("/home/user/новый файл.txt")}, true);
        case Command::Clear: return t.clear(33, QStringLiteral("файл 33.txt"), undo);
        case Command::SetPicture: return t.setPicture(33, QStringLiteral("/home/user/картинка.ico"));
        case Command::Move: return t.moveSlot(33, kEmptied);
        case Command::MoveToOtherGroup: return t.moveSlot(75, kEmptied);
        case Command::Swap: return t.swapSlots(5, 65);
        case Command::Copy: return t.copySlot(5, kEmptied, false);
        default: return std::nullopt;
        }
    }

    void run(Command command)
    {
        if (onSlotTable(command)) {
            SlotTable t = table();
            runOnTable(command, t);
            return;
        }
        switch (command) {
        case Command::DeleteGroup: deleteGroup(1); break;
        case Command::AddGroup: {
            groups::GroupState s = state(-1);
            SlotTable t = table();
            groups::addGroup(s, t, [](const QString&, const QString&) { return QStringLiteral("Новая"); });
            break;
        }
        case Command::GiveBackGroup: log.giveBack(UndoLog::Kind::GroupDeletion, lists, files); break;
        case Command::GiveBackButton: log.giveBack(UndoLog::Kind::Clear, lists, files); break;
        default: break;
        }
    }
};

struct Run {
    Files before, after;
    std::vector<Step> steps;
};

Run dryRun(Command command)
{
    Folder f;
    f.prepare(command);
    Run r;
    r.before = filesIn(f.files);
    Hook hook;
    f.run(command);
    r.after = filesIn(f.files);
    r.steps = hook.steps();
    return r;
}

}  // namespace

class KilledCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void killedAtEveryStep_data();
    void killedAtEveryStep();
    void failedAtEveryStep_data();
    void failedAtEveryStep();
};

void KilledCommandsTest::killedAtEveryStep_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("step");
    for (const auto& [command, name] : kCommands) {
        const Run r = dryRun(command);
        QVERIFY2(r.after != r.before, name);
        for (int n = 1; n <= int(r.steps.size()); ++n) {
            const Step& s = r.steps.at(std::size_t(n - 1));
            QTest::addRow("%s, killed at step %d (%s %s)", name, n, stepName(s.step), qPrintable(s.file))
                << int(command) << n;
        }
    }
}

void KilledCommandsTest::killedAtEveryStep()
{
    QFETCH(int, command);
    QFETCH(int, step);
    const Run r = dryRun(Command(command));
    QString folder;
    {
        Folder f;
        f.dir.setAutoRemove(false);
        folder = f.dir.path();
        f.prepare(Command(command));
        Hook hook({Plan::Kill, step});
        QVERIFY_THROWS_EXCEPTION(Killed, f.run(Command(command)));
    }
    const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
    DataFiles files(folder);
    UndoLog::Lists lists;
    QVERIFY(files.loadDataFiles(lists.targets, lists.icons, lists.groups, nullptr));
    const Agreement a = agreement(filesIn(files), r.before, r.after);
    QVERIFY2(a != Agreement::Mixed, agreementName(a));
    QCOMPARE(strays(folder), QStringList());
}

void KilledCommandsTest::failedAtEveryStep_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("step");
    for (const auto& [command, name] : kCommands) {
        if (!onSlotTable(command))
            continue;
        const Run r = dryRun(command);
        for (int n = 1; n <= int(r.steps.size()); ++n) {
            const Step& s = r.steps.at(std::size_t(n - 1));
            QTest::addRow("%s, failing at step %d (%s %s)", name, n, stepName(s.step), qPrintable(s.file))
                << int(command) << n;
        }
    }
}

void KilledCommandsTest::failedAtEveryStep()
{
    QFETCH(int, command);
    QFETCH(int, step);
    const Run r = dryRun(Command(command));
    Folder f;
    f.prepare(Command(command));
    SlotTable t = f.table();
    std::optional<Result> result;
    {
        Hook hook({Plan::Fail, step});
        result = f.runOnTable(Command(command), t);
    }
    QVERIFY(result);
    // Done when the files changed (a journal that could not be removed is
    // forgotten by the next load), Failed with a message when they did not.
    const Agreement a = agreement(filesIn(f.files), r.before, r.after);
    QVERIFY2(a != Agreement::Mixed, agreementName(a));
    QCOMPARE(result->outcome, a == Agreement::After ? Outcome::Done : Outcome::Failed);
    QCOMPARE(result->message.isEmpty(), result->outcome == Outcome::Done);
    // The lists are what the files hold.
    for (DataFile file : {DataFile::Targets, DataFile::Icons}) {
        QStringList now;
        QVERIFY(DataFiles::readDataFile(f.files.path(file), now, nullptr, DataFiles::Lines::SlotEntries));
        QCOMPARE(t.list(file), now);
    }
}

QTEST_GUILESS_MAIN(KilledCommandsTest)
#include "killed_commands_test.moc"
