// Giving back the last clear and the last group deletion, on real data
// files: each case runs a few changes as the bar and the settings dialog
// make them (a clear, a drop, a deletion, an add) and gives back; the
// three files and the lists then hold exactly what they held after an
// earlier step, byte for byte, or that with what the later changes did.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "core/undo.h"
#include "core/groupcommands.h"
#include "core/slottable.h"
#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tavik;
using namespace tavik::testfiles;

namespace {

using Kind = UndoLog::Kind;

// What each file held after a step, and the lists the bar held.
struct State {
    std::array<QByteArray, 3> files;
    UndoLog::Lists lists;
};

// A program folder with the three data files, the bar's lists and the log.
struct Folder {
    QTemporaryDir dir;
    DataFiles files{dir.path()};
    UndoLog::Lists lists;
    UndoLog log;
    QList<State> states;  // after each step; the first before any

    // groups: how many; handEdited: LF line ends and no end after the last
    // line, as an editor may leave them (the bar's writes use CR LF).
    Folder(int groups, bool handEdited)
    {
        QStringList targets, icons, names;
        for (int k = 0; k < kFreshSlotCount; ++k) {
            const bool used = k < groups * kSlotsPerGroup;
            targets << (used ? QStringLiteral("/files/Отчёт %1.txt").arg(k) : DataFiles::emptySlotText(k));
            icons << (used ? QStringLiteral("/pictures/%1.ico").arg(k) : DataFiles::emptySlotText(k));
        }
        for (int g = 0; g < groups; ++g)
            names << QStringLiteral("Группа %1").arg(g + 1);
        write(DataFile::Targets, targets, handEdited);
        write(DataFile::Icons, icons, handEdited);
        write(DataFile::Groups, names, handEdited);
        QStringList t, i, n;
        files.loadDataFiles(t, i, n, nullptr);
        lists = {t, i, n, static_cast<std::uint8_t>(groups - 1), 0};
        note();
    }

    void write(DataFile file, const QStringList& list, bool handEdited)
    {
        QByteArray bytes;
        for (const QString& e : list)
            bytes += cp1251::encode(e).value() + (handEdited ? "\n" : "\r\n");
        if (handEdited)
            bytes.chop(1);
        QFile f(files.path(file));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    void note()
    {
        State s;
        for (DataFile file : {DataFile::Targets, DataFile::Icons, DataFile::Groups})
            s.files[static_cast<std::size_t>(file)] = readAll(files.path(file));
        s.lists = lists;
        states << s;
    }

    // "Очистить кнопку" on slot k, as the bar does it.
    void clear(int k)
    {
        const QString target = entryAt(lists.targets, k);
        const QString icon = entryAt(lists.icons, k);
        const UndoLog::Snapshot before = UndoLog::snapshot(files);
        replaceEntry(lists.targets, k, DataFiles::emptySlotText(k));
        replaceEntry(lists.icons, k, DataFiles::emptySlotText(k));
        QVERIFY(files.save(DataFile::Targets, lists.targets, nullptr));
        QVERIFY(files.save(DataFile::Icons, lists.icons, nullptr));
        log.clearDone(k, target, icon, QStringLiteral("Отчёт %1.txt").arg(k), before, UndoLog::snapshot(files));
    }

    void drop(int k)
    {
        const QString path = QStringLiteral("/dropped/%1.txt").arg(k);
        replaceEntry(lists.targets, k, path);
        replaceEntry(lists.icons, k, path);
        QVERIFY(files.save(DataFile::Targets, lists.targets, nullptr));
        QVERIFY(files.save(DataFile::Icons, lists.icons, nullptr));
    }

    // "Удалить группу" with group g selected, as the settings dialog does it.
    // The bar's lists as a slot table on the folder's files.
    SlotTable table()
    {
        SlotTable t(dir.path());
        t.setList(DataFile::Targets, lists.targets);
        t.setList(DataFile::Icons, lists.icons);
        t.setList(DataFile::Groups, lists.groups);
        return t;
    }
    void keep(const SlotTable& t)
    {
        lists.groups = t.groupNames();
        lists.targets = t.targets();
        lists.icons = t.icons();
    }

    void deleteGroup(int g)
    {
        groups::GroupState gs;
        gs.dialogList = lists.groups;
        gs.selected = g;
        gs.lastGroup = lists.lastGroup;
        gs.currentGroup = lists.currentGroup;
        SlotTable t = table();
        const UndoLog::Snapshot before = UndoLog::snapshot(files);
        const bool only = lists.lastGroup == 0;
        const QStringList blockT = lists.targets.mid(g * kSlotsPerGroup, kSlotsPerGroup);
        const QStringList blockI = lists.icons.mid(g * kSlotsPerGroup, kSlotsPerGroup);
        QCOMPARE(groups::deleteGroup(gs, t).outcome, Outcome::Done);
        log.groupDeleted(g, lists.groups.at(g), blockT, blockI, only, before, UndoLog::snapshot(files));
        keep(t);
        lists.lastGroup = gs.lastGroup;
        lists.currentGroup = gs.currentGroup;
    }

    void addGroup()
    {
        groups::GroupState gs;
        gs.dialogList = lists.groups;
        gs.lastGroup = lists.lastGroup;
        SlotTable t = table();
        const auto named = [](const QString&, const QString&) { return QStringLiteral("Новая"); };
        QCOMPARE(groups::addGroup(gs, t, named).outcome, Outcome::Done);
        log.groupAdded();
        keep(t);
        lists.lastGroup = gs.lastGroup;
    }

    UndoLog::Result giveBack(Kind kind) { return log.giveBack(kind, lists, files); }
};

// One step of a case: "clear K", "drop K", "delete G", "add", "back clear",
// "back group", "back latest".
void run(Folder& f, const QString& step)
{
    const QStringList w = step.split(QLatin1Char(' '));
    if (w[0] == QLatin1String("clear")) {
        f.clear(w[1].toInt());
    } else if (w[0] == QLatin1String("drop")) {
        f.drop(w[1].toInt());
    } else if (w[0] == QLatin1String("delete")) {
        f.deleteGroup(w[1].toInt());
    } else if (w[0] == QLatin1String("add")) {
        f.addGroup();
    } else {
        std::optional<Kind> kind = w[1] == QLatin1String("clear")   ? std::optional(Kind::Clear)
                                   : w[1] == QLatin1String("group") ? std::optional(Kind::GroupDeletion)
                                                                    : f.log.latest(f.lists);
        QVERIFY2(kind && f.log.available(*kind, f.lists), qPrintable(step));
        const UndoLog::Result r = f.giveBack(*kind);
        QVERIFY2(r.done, qPrintable(r.message));
    }
    f.note();
}

using SlotTexts = QMap<int, QString>;

}  // namespace

class UndoTest : public QObject {
    Q_OBJECT
private slots:
    void givingBack_data();
    void givingBack();
    void notAvailable_data();
    void notAvailable();
    void failedWritePutsBackTheOthers();
    void captions_data();
    void captions();
};

void UndoTest::givingBack_data()
{
    QTest::addColumn<int>("groups");
    QTest::addColumn<bool>("handEdited");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("like");          // the files and lists after this step ...
    QTest::addColumn<SlotTexts>("changed");  // ... but for these slots of both lists, changed since
    QTest::addColumn<int>("lastGroup");
    QTest::addColumn<int>("currentGroup");

    const SlotTexts none;
    QTest::newRow("a clear, files edited by hand") << 3 << true << QStringList{"clear 67", "back clear"} << 0 << none
                                                   << 2 << 2;
    QTest::newRow("a deletion of the second of five") << 5 << false << QStringList{"delete 1", "back group"} << 0
                                                      << none << 4 << 1;
    QTest::newRow("a deletion, files edited by hand") << 4 << true << QStringList{"delete 0", "back group"} << 0
                                                      << none << 3 << 0;
    QTest::newRow("the deletion of the only group") << 1 << true << QStringList{"delete 0", "back group"} << 0
                                                    << none << 0 << 0;
    QTest::newRow("the deletion of the last of ten") << 10 << false << QStringList{"delete 9", "back group"} << 0
                                                     << none << 9 << 9;
    QTest::newRow("a drop since the clear stays") << 3 << false << QStringList{"clear 67", "drop 12", "back clear"}
                                                  << 0 << SlotTexts{{12, "/dropped/12.txt"}} << 2 << 2;
    // Slot 94 (group 3, button 4) after the deletion of group 1 is slot
    // 124 again once the group is back.
    QTest::newRow("drops since the deletion stay")
        << 5 << false << QStringList{"delete 1", "drop 12", "drop 94", "back group"} << 0
        << SlotTexts{{12, "/dropped/12.txt"}, {124, "/dropped/94.txt"}} << 4 << 1;
    QTest::newRow("the more recent first, then the other")
        << 4 << true << QStringList{"clear 67", "delete 1", "back latest", "back latest"} << 0 << none << 3 << 2;
    QTest::newRow("the older first: a clear in a group after the deleted one")
        << 4 << false << QStringList{"clear 67", "delete 1", "back clear", "back group"} << 0 << none << 3 << 1;
    QTest::newRow("a second clear takes the place of the first")
        << 3 << false << QStringList{"clear 5", "clear 7", "back clear"} << 1 << none << 2 << 0;
}

void UndoTest::givingBack()
{
    QFETCH(int, groups);
    QFETCH(bool, handEdited);
    QFETCH(QStringList, steps);
    QFETCH(int, like);
    QFETCH(SlotTexts, changed);
    QFETCH(int, lastGroup);
    QFETCH(int, currentGroup);

    Folder f(groups, handEdited);
    for (const QString& step : steps) {
        run(f, step);
        if (QTest::currentTestFailed())
            return;
    }
    State expected = f.states.at(like);
    const State& now = f.states.last();
    if (changed.isEmpty()) {
        for (std::size_t i = 0; i < 3; ++i)
            QCOMPARE(now.files[i], expected.files[i]);
    } else {
        for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
            replaceEntry(expected.lists.targets, it.key(), it.value());
            replaceEntry(expected.lists.icons, it.key(), it.value());
        }
        QStringList inFile;
        QVERIFY(DataFiles::readDataFile(f.files.path(DataFile::Targets), inFile));
        QCOMPARE(inFile, expected.lists.targets);
        inFile.clear();
        QVERIFY(DataFiles::readDataFile(f.files.path(DataFile::Icons), inFile));
        QCOMPARE(inFile, expected.lists.icons);
        QCOMPARE(now.files[2], expected.files[2]);
    }
    QCOMPARE(now.lists.targets, expected.lists.targets);
    QCOMPARE(now.lists.icons, expected.lists.icons);
    QCOMPARE(now.lists.groups, expected.lists.groups);
    QCOMPARE(int(now.lists.lastGroup), lastGroup);
    QCOMPARE(int(now.lists.currentGroup), currentGroup);
    // What has been given back is gone.
    QVERIFY(!f.log.latest(f.lists));
}

void UndoTest::notAvailable_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("kind");
    QTest::newRow("nothing was cleared") << QStringList{"drop 3"} << int(Kind::Clear);
    QTest::newRow("nothing was deleted") << QStringList{"clear 3"} << int(Kind::GroupDeletion);
    QTest::newRow("the cleared button has been given a file") << QStringList{"clear 67", "drop 67"}
                                                               << int(Kind::Clear);
    QTest::newRow("the cleared button's group has been deleted") << QStringList{"clear 67", "delete 2"}
                                                                 << int(Kind::Clear);
    QTest::newRow("a group has been added since the deletion") << QStringList{"delete 1", "add"}
                                                               << int(Kind::GroupDeletion);
    QTest::newRow("given back already") << QStringList{"clear 67", "back clear"} << int(Kind::Clear);
}

void UndoTest::notAvailable()
{
    QFETCH(QStringList, steps);
    QFETCH(int, kind);
    Folder f(4, false);
    for (const QString& step : steps)
        run(f, step);
    const State before = f.states.last();
    QVERIFY(!f.log.available(Kind(kind), f.lists));
    QVERIFY(!f.giveBack(Kind(kind)).done);
    f.note();
    QCOMPARE(f.states.last().files, before.files);
}

void UndoTest::failedWritePutsBackTheOthers()
{
    Folder f(3, true);
    run(f, QStringLiteral("clear 67"));
    const QString icons = f.files.path(DataFile::Icons);
    QVERIFY(QFile::rename(icons, icons + QStringLiteral(".away")));
    QVERIFY(QDir().mkdir(icons));
    const UndoLog::Result r = f.giveBack(Kind::Clear);
    QVERIFY(!r.done);
    QVERIFY2(r.message.startsWith(QStringLiteral("Не удалось вернуть кнопку.\n")), qPrintable(r.message));
    QVERIFY2(r.message.contains(QStringLiteral("Log2.DTQ")), qPrintable(r.message));
    // Log.DTQ was given its former bytes and then put back as the clear
    // left it; its list holds what it holds.
    QCOMPARE(readAll(f.files.path(DataFile::Targets)), f.states.last().files[0]);
    QCOMPARE(entryAt(f.lists.targets, 67), DataFiles::emptySlotText(67));
    // Once the file is there again the clear can still be given back.
    QVERIFY(QDir().rmdir(icons));
    QVERIFY(QFile::rename(icons + QStringLiteral(".away"), icons));
    QVERIFY(f.giveBack(Kind::Clear).done);
    QCOMPARE(readAll(f.files.path(DataFile::Targets)), f.states.first().files[0]);
    QCOMPARE(readAll(icons), f.states.first().files[1]);
}

void UndoTest::captions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::newRow("a button") << int(Kind::Clear) << "Отчёт.txt" << "Вернуть кнопку «Отчёт.txt»";
    QTest::newRow("a group") << int(Kind::GroupDeletion) << "Работа" << "Вернуть группу «Работа»";
    QTest::newRow("a button without a name") << int(Kind::Clear) << "" << "Вернуть кнопку";
    QTest::newRow("a group without a name") << int(Kind::GroupDeletion) << "" << "Вернуть группу";
}

void UndoTest::captions()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QCOMPARE(UndoLog::caption(Kind(kind), name), caption);
}

QTEST_GUILESS_MAIN(UndoTest)
#include "undo_test.moc"
