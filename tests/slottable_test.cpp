// The commands of a button on real data files, without a display: each
// case loads a program folder, makes a file unwritable or unreadable, runs
// one command on slot 2 and checks both slot files byte for byte, that the
// lists hold what the files hold, the outcome and the message. The
// rearranging commands (moving, swapping and copying an assignment) get a
// table of their own.
#include "core/atomicfile.h"
#include "core/datafiles.h"
#include "core/slottable.h"
#include "core/undo.h"
#include "support/files.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tavik;
using namespace tavik::testfiles;

namespace {

// Assign and Clear change both slot files, Log.DTQ first and Log2.DTQ after it; SetPicture changes
// Log2.DTQ alone. The expected results in cases() follow from that order.
enum class Command { Assign, Clear, SetPicture };
// Targets, Icons: the file is replaced by a folder, which cannot be read
// either, so nothing is written. IconsWrite: Log2.DTQ's new content
// cannot be written once Log.DTQ's is in place; AndRollback: nor can
// Log.DTQ's old content be put back.
enum class Blocked { None, Targets, Icons, IconsWrite, IconsWriteAndRollback };
// The slot file made unreadable before the table loads, so that load() returns false. A command
// that has to write that file must then refuse, while SetPicture still succeeds with Log.DTQ held
// back.
enum class HeldBack { None, Targets, Icons };
// What a slot file holds afterwards: what it held, the command's change,
// or the folder that stands in its place.
enum class Holds { Old, New, Folder };
// Which message the command must give; commands() builds the full text for each value from the
// command and the file concerned.
enum class Said { Nothing, WriteFailed, RollbackFailed, HeldBack };

struct Case {
    const char* name;
    Command command;
    Blocked blocked;
    HeldBack heldBack;
    Outcome outcome;
    // What Log.DTQ must hold after the command; icons says the same of Log2.DTQ.
    Holds targets;
    Holds icons;
    Said said;
};

QList<Case> cases()
{
    using enum Command;
    using enum Holds;
    // Blocked and HeldBack share the names None, Targets and Icons, so a using enum for both would
    // clash; their values are written out in full instead.
    const Blocked none = Blocked::None;
    const HeldBack readable = HeldBack::None;
    // With IconsWrite, Log.DTQ is already new when Log2.DTQ fails and is then put back, which
    // gives Old, Old. With IconsWriteAndRollback the putting back fails as well, so Log.DTQ stays
    // New beside an Old Log2.DTQ. A folder in place of either file stops Assign and Clear before
    // anything is written.
    return {
        {"assign", Assign, none, readable, Outcome::Done, New, New, Said::Nothing},
        {"assign, Log.DTQ unwritable", Assign, Blocked::Targets, readable, Outcome::Failed, Folder, Old,
         Said::WriteFailed},
        {"assign, Log2.DTQ a folder: nothing written", Assign, Blocked::Icons, readable, Outcome::Failed, Old,
         Folder, Said::WriteFailed},
        {"assign, Log2.DTQ unwritable: Log.DTQ put back", Assign, Blocked::IconsWrite, readable, Outcome::Failed,
         Old, Old, Said::WriteFailed},
        {"assign, Log2.DTQ unwritable and Log.DTQ not put back", Assign, Blocked::IconsWriteAndRollback, readable,
         Outcome::Failed, New, Old, Said::RollbackFailed},
        {"assign, Log.DTQ held back", Assign, none, HeldBack::Targets, Outcome::Failed, Old, Old, Said::HeldBack},
        {"assign, Log2.DTQ held back", Assign, none, HeldBack::Icons, Outcome::Failed, Old, Old, Said::HeldBack},

        {"clear", Clear, none, readable, Outcome::Done, New, New, Said::Nothing},
        {"clear, Log.DTQ unwritable", Clear, Blocked::Targets, readable, Outcome::Failed, Folder, Old,
         Said::WriteFailed},
        {"clear, Log2.DTQ a folder: nothing written", Clear, Blocked::Icons, readable, Outcome::Failed, Old,
         Folder, Said::WriteFailed},
        {"clear, Log2.DTQ unwritable: Log.DTQ put back", Clear, Blocked::IconsWrite, readable, Outcome::Failed,
         Old, Old, Said::WriteFailed},
        {"clear, Log2.DTQ unwritable and Log.DTQ not put back", Clear, Blocked::IconsWriteAndRollback, readable,
         Outcome::Failed, New, Old, Said::RollbackFailed},
        {"clear, Log.DTQ held back", Clear, none, HeldBack::Targets, Outcome::Failed, Old, Old, Said::HeldBack},
        {"clear, Log2.DTQ held back", Clear, none, HeldBack::Icons, Outcome::Failed, Old, Old, Said::HeldBack},

        // The picture is Log2.DTQ's alone.
        {"set picture", SetPicture, none, readable, Outcome::Done, Old, New, Said::Nothing},
        {"set picture, Log.DTQ unwritable", SetPicture, Blocked::Targets, readable, Outcome::Done, Folder, New,
         Said::Nothing},
        {"set picture, Log2.DTQ unwritable", SetPicture, Blocked::Icons, readable, Outcome::Failed, Old, Folder,
         Said::WriteFailed},
        {"set picture, Log2.DTQ write fails", SetPicture, Blocked::IconsWrite, readable, Outcome::Failed, Old, Old,
         Said::WriteFailed},
        {"set picture, Log.DTQ held back", SetPicture, none, HeldBack::Targets, Outcome::Done, Old, New,
         Said::Nothing},
        {"set picture, Log2.DTQ held back", SetPicture, none, HeldBack::Icons, Outcome::Failed, Old, Old,
         Said::HeldBack},
    };
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Replaces a data file by a folder holding something, which no save can
// replace.
bool blockWithFolder(const QString& path)
{
    // The file has to go first, since a folder cannot be made under a name that is taken. The
    // inner folder keeps the outer one from being empty.
    return QFile::remove(path) && QDir().mkpath(path + QStringLiteral("/inside"));
}

// The entries of a slot file as the table reads them.
QStringList entries(const QString& path)
{
    QStringList list;
    // A failed read gives a one-entry list rather than an empty one, so it cannot pass for a table
    // whose list is empty.
    if (!DataFiles::readDataFile(path, list, nullptr, DataFiles::Lines::SlotEntries))
        return {QStringLiteral("(unreadable)")};
    return list;
}

// While alive, the writes of Log2.DTQ fail, and with rollback so do the
// writes of Log.DTQ after its first (the putting back, and the completing).
class FailingWrites {
public:
    // With rollback false only Log2.DTQ is refused, so Log.DTQ can still be put back.
    explicit FailingWrites(bool rollback)
    {
        // The hook is one for the whole process and is asked before a file step; returning false
        // makes that step fail. It holds a pointer to this object, which must therefore outlive
        // it.
        setFileStepHook([this, rollback](FileStep step, const QString& path) {
            if (step != FileStep::Write)
                return true;
            const QString name = QFileInfo(path).fileName();
            if (name == QStringLiteral("Log2.DTQ"))
                return false;
            // The count goes up only when the file is Log.DTQ and rollback is set, because &&
            // stops early. The first write makes it 1 and passes; the second, which puts the old
            // content back, makes it 2 and is refused.
            return !(name == QStringLiteral("Log.DTQ") && rollback && ++m_targetWrites > 1);
        });
    }
    // Takes the hook away, so that what the test writes afterwards, and a later load that
    // completes a change, succeed again.
    ~FailingWrites() { setFileStepHook({}); }
    // A copy would take the hook away when it was destroyed, while the first object still counted
    // on it.
    FailingWrites(const FailingWrites&) = delete;
    FailingWrites& operator=(const FailingWrites&) = delete;

private:
    int m_targetWrites = 0;
};

// The reason expected in a message when the hook refused a write. It is taken from fileErrorReason
// rather than spelled out, so the tests do not depend on its wording.
QString failedWriteReason()
{
    return fileErrorReason(0, QFileDevice::WriteError, QString());
}

}  // namespace

// Qt Test calls each _data function first and then runs the function of the same name once for
// every row it added. Each run builds its own temporary folder, so no row sees the files of
// another.
class SlotTableTest : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
    void rearranging_data();
    void rearranging();
};

namespace {

// Copy and CopyReplacing are the same call, copySlot, with its last argument false or true:
// whether an assigned slot may be overwritten.
enum class Rearrange { Move, Swap, Copy, CopyReplacing };
// The slot file whose writes are refused while the command runs.
enum class Fails { None, Targets, Icons };

// Slot 2 of group 1 holds a report with its picture; the slot it goes to
// is 7 of the same group or 37 of the second, empty or holding a photo
// without a picture of its own.
struct Rearranging {
    const char* name;
    Rearrange command;
    int from;
    int to;
    // Whether the slot without the report holds the photo. That is usually the slot named by to,
    // but in a row such as the swap from 7 to 2 the report is in 2 and the other slot is 7.
    bool toAssigned;
    Fails fails;
    Outcome outcome;
};

// The names hold Cyrillic letters, spaces, a semicolon and a percent sign, so the comparison of
// bytes and lists also covers such characters.
const QString kReport = QStringLiteral("/home/u/Отчёт за год.odt");
const QString kReportPicture = QStringLiteral("/home/u/Icon/отчёт.ico");
const QString kPhoto = QStringLiteral("/home/u/Фото; 100%.jpg");

// The rows for rearranging(). A move onto an assigned slot counts as a swap, so neither assignment
// is lost; a plain copy onto one does nothing. Rows that expect Nothing must leave both files as
// they were and give no message.
QList<Rearranging> rearrangings()
{
    using enum Rearrange;
    const Outcome done = Outcome::Done, failed = Outcome::Failed, nothing = Outcome::Nothing;
    return {
        {"move to an empty slot", Move, 2, 7, false, Fails::None, done},
        {"move to an empty slot of another group", Move, 2, 37, false, Fails::None, done},
        {"move onto an assigned slot swaps", Move, 2, 7, true, Fails::None, done},
        {"move onto an assigned slot of another group swaps", Move, 2, 37, true, Fails::None, done},
        {"move back from another group", Move, 37, 2, true, Fails::None, done},
        {"move, Log.DTQ fails", Move, 2, 37, false, Fails::Targets, failed},
        {"move, Log2.DTQ fails", Move, 2, 37, false, Fails::Icons, failed},
        {"move onto an assigned slot, Log2.DTQ fails", Move, 2, 7, true, Fails::Icons, failed},
        {"move of an empty slot", Move, 7, 2, false, Fails::None, nothing},
        {"move onto itself", Move, 2, 2, false, Fails::None, nothing},
        {"move past the last group", Move, 2, 300, false, Fails::None, nothing},

        {"swap with an empty slot", Swap, 2, 7, false, Fails::None, done},
        {"swap with an empty slot, the empty one named first", Swap, 7, 2, false, Fails::None, done},
        {"swap across groups", Swap, 2, 37, true, Fails::None, done},
        {"swap, Log.DTQ fails", Swap, 2, 37, true, Fails::Targets, failed},
        {"swap, Log2.DTQ fails", Swap, 2, 37, true, Fails::Icons, failed},

        {"copy to an empty slot", Copy, 2, 7, false, Fails::None, done},
        {"copy to an empty slot of another group", Copy, 2, 37, false, Fails::None, done},
        {"copy onto an assigned slot is not taken", Copy, 2, 37, true, Fails::None, nothing},
        {"copy onto an assigned slot, replacing", CopyReplacing, 2, 37, true, Fails::None, done},
        {"copy, Log.DTQ fails", Copy, 2, 37, false, Fails::Targets, failed},
        {"copy, Log2.DTQ fails", Copy, 2, 37, false, Fails::Icons, failed},
        {"copy of an empty slot", Copy, 7, 37, false, Fails::None, nothing},
    };
}

// While alive, writing the file fails.
class FailingFile {
public:
    explicit FailingFile(const QString& name)
    {
        // The name is captured by value, so the hook does not depend on the caller's string. Every
        // write of the file is refused, but the other slot file can be written, so a Log.DTQ
        // already changed can be put back when Log2.DTQ fails.
        setFileStepHook([name](FileStep step, const QString& path) {
            return !(step == FileStep::Write && QFileInfo(path).fileName() == name);
        });
    }
    ~FailingFile() { setFileStepHook({}); }
    FailingFile(const FailingFile&) = delete;
    FailingFile& operator=(const FailingFile&) = delete;
};

// The bytes a slot file would have with these entries, made by the same writer the test uses for
// its starting files, so the encoding and line ends need not be repeated here. It returns nothing
// if the scratch file cannot be written, and the comparison then fails.
QByteArray bytesOf(const QStringList& entries)
{
    QTemporaryDir scratch;
    const QString file = scratch.filePath(QStringLiteral("f"));
    if (!DataFiles::rewriteDataFile(entries, file, nullptr, DataFiles::Lines::SlotEntries))
        return {};
    return readAll(file);
}

}  // namespace

// Only the row's number goes through Qt's data table; rearranging() looks the row up again by it.
// The list must therefore come out in the same order on each call.
void SlotTableTest::rearranging_data()
{
    QTest::addColumn<int>("row");
    const QList<Rearranging> all = rearrangings();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void SlotTableTest::rearranging()
{
    QFETCH(int, row);
    const Rearranging c = rearrangings().at(row);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString targetFile = dir.filePath(QStringLiteral("Log.DTQ"));
    const QString iconFile = dir.filePath(QStringLiteral("Log2.DTQ"));

    // The report sits in slot 2, or in 37 for the move back; the photo in
    // the other slot when it is assigned.
    const int report = c.from == 37 ? 37 : 2;
    // Finds the slot the photo may go to. From 2 to 37 gives 37; from 7 to 2 gives 7; from 37 to
    // 2, where the report is in 37, gives 2.
    const int other = report == 2 ? (c.from == 2 ? c.to : c.from) : 2;
    QStringList targets = DataFiles::freshSlotList();
    QStringList icons = DataFiles::freshSlotList();
    targets[report] = native(kReport);
    icons[report] = native(kReportPicture);
    if (c.toAssigned && other >= 0 && other < targets.size())
        targets[other] = native(kPhoto);
    QVERIFY(DataFiles::rewriteDataFile(targets, targetFile, nullptr, DataFiles::Lines::SlotEntries));
    QVERIFY(DataFiles::rewriteDataFile(icons, iconFile, nullptr, DataFiles::Lines::SlotEntries));
    QVERIFY(DataFiles::rewriteDataFile({QStringLiteral("Работа"), QStringLiteral("Дом")},
                                       dir.filePath(QStringLiteral("Log3.DTQ"))));
    // Read before the table loads, so a row that changes nothing also shows that loading did not
    // rewrite the files.
    const QByteArray targetBytes = readAll(targetFile);
    const QByteArray iconBytes = readAll(iconFile);

    SlotTable table(dir.path());
    QVERIFY(table.load(nullptr));
    Result r;
    {
        // The failure lasts only for this block: the destructor takes the hook away before the
        // results are checked. emplace builds the object in place, as it cannot be copied.
        std::optional<FailingFile> failing;
        if (c.fails != Fails::None)
            failing.emplace(c.fails == Fails::Targets ? QStringLiteral("Log.DTQ") : QStringLiteral("Log2.DTQ"));
        switch (c.command) {
        case Rearrange::Move: r = table.moveSlot(c.from, c.to); break;
        case Rearrange::Swap: r = table.swapSlots(c.from, c.to); break;
        case Rearrange::Copy: r = table.copySlot(c.from, c.to, false); break;
        case Rearrange::CopyReplacing: r = table.copySlot(c.from, c.to, true); break;
        }
    }
    QCOMPARE(r.outcome, c.outcome);

    // What a change that is done leaves: the assignment goes with its
    // picture; a slot without a picture of its own keeps its own number's
    // empty text; an emptied slot gets its own.
    QStringList changedTargets = targets;
    QStringList changedIcons = icons;
    auto put = [&](int k, const QString& target, const QString& icon) {
        changedTargets[k] = target;
        changedIcons[k] = icon;
    };
    const int from = c.from, to = c.to;
    // A move onto an assigned slot has the outcome of a swap. Moving 2 to 7 with the photo in 7
    // leaves the report in 7 and the photo in 2.
    const bool swaps = c.command == Rearrange::Swap || (c.command == Rearrange::Move && c.toAssigned);
    const QString fromTarget = targets[from], fromIcon = icons[from];
    const QString toTarget = targets[to], toIcon = icons[to];
    // The text of an empty slot depends on its number. When the photo, which has no picture, goes
    // from 7 to 2, its picture entry must become the empty text of 2 and not carry along that of
    // 7.
    auto iconIn = [](const QString& icon, int k) { return slotAssigned(icon) ? icon : DataFiles::emptySlotText(k); };
    auto targetIn = [](const QString& target, int k) {
        return slotAssigned(target) ? target : DataFiles::emptySlotText(k);
    };
    // Both slots are worked out from the lists as they were before the command. A swap of 2 with
    // an empty 7 puts the report and its picture in 7, and slot 2 gets its own empty text in both
    // files.
    if (c.outcome == Outcome::Done && swaps) {
        put(to, targetIn(fromTarget, to), iconIn(fromIcon, to));
        put(from, targetIn(toTarget, from), iconIn(toIcon, from));
    } else if (c.outcome == Outcome::Done && c.command == Rearrange::Move) {
        put(to, fromTarget, iconIn(fromIcon, to));
        put(from, DataFiles::emptySlotText(from), DataFiles::emptySlotText(from));
    } else if (c.outcome == Outcome::Done) {
        // A copy leaves its source alone. With CopyReplacing the photo in the target slot is
        // overwritten, in Log2.DTQ as well as in Log.DTQ.
        put(to, fromTarget, iconIn(fromIcon, to));
    }
    const bool changed = c.outcome == Outcome::Done;
    // When Log2.DTQ fails, Log.DTQ has to be back to its old bytes, so a failed command leaves the
    // pair matching.
    QCOMPARE(readAll(targetFile), changed ? bytesOf(changedTargets) : targetBytes);
    QCOMPARE(readAll(iconFile), changed ? bytesOf(changedIcons) : iconBytes);
    // The lists in memory are compared with a fresh reading of the files, so a command that failed
    // must have restored the lists too.
    QCOMPARE(table.targets(), entries(targetFile));
    QCOMPARE(table.icons(), entries(iconFile));
    // A journal that remained would mean a change still waiting for completion. None may be left
    // here, because in the failing rows the old content could be put back.
    QVERIFY(!QFileInfo::exists(table.files().journalPath()));

    if (c.outcome == Outcome::Failed) {
        const QString failedFile = native(c.fails == Fails::Targets ? targetFile : iconFile);
        QCOMPARE(r.message, QStringLiteral("Не удалось сохранить изменения.\n") + failedFile + QStringLiteral(": ") +
                                failedWriteReason());
    } else {
        QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
    }
}

// Passes the row's number only, as rearranging_data() does; commands() takes the row itself from
// cases().
void SlotTableTest::commands_data()
{
    QTest::addColumn<int>("row");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void SlotTableTest::commands()
{
    QFETCH(int, row);
    const Case c = cases().at(row);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString targetFile = dir.filePath(QStringLiteral("Log.DTQ"));
    const QString iconFile = dir.filePath(QStringLiteral("Log2.DTQ"));

    // A slash and 3000 letters, 3001 characters in all. Each command puts a far shorter entry in
    // its place, so any leftover of the old one would show in the byte comparison.
    const QString longPath = QStringLiteral("/") + QString(3000, QLatin1Char('l'));
    QStringList targets = DataFiles::freshSlotList();
    QStringList icons = DataFiles::freshSlotList();
    targets[2] = longPath;
    icons[2] = longPath;
    // No command here touches slot 5; its entries must come through each rewrite unchanged.
    targets[5] = QStringLiteral("/home/u/Отчёт.odt");
    icons[5] = QStringLiteral("/home/u/Icon/отчёт.ico");
    QVERIFY(DataFiles::rewriteDataFile(targets, targetFile, nullptr, DataFiles::Lines::SlotEntries));
    QVERIFY(DataFiles::rewriteDataFile(icons, iconFile, nullptr, DataFiles::Lines::SlotEntries));
    QVERIFY(DataFiles::rewriteDataFile({QStringLiteral("Группа-1")}, dir.filePath(QStringLiteral("Log3.DTQ"))));
    const QByteArray targetBytes = readAll(targetFile);
    const QByteArray iconBytes = readAll(iconFile);

    const QString heldBackFile = c.heldBack == HeldBack::Targets ? targetFile
                                 : c.heldBack == HeldBack::Icons ? iconFile
                                                                 : QString();
    // Reading is forbidden before the load and stays so until the command has run, so both the
    // load and the command meet the unreadable file.
    if (!heldBackFile.isEmpty())
        QVERIFY(unreadable::forbidReading(heldBackFile));
    std::optional<unreadable::RunAsReader> reader;
    if (!heldBackFile.isEmpty())
        reader.emplace(dir.path());

    SlotTable table(dir.path());
    // The load reports failure exactly in the rows that hold a file back. The table is used all
    // the same, because the commands must still refuse or succeed correctly after such a load.
    QCOMPARE(table.load(nullptr), heldBackFile.isEmpty());
    const QStringList loadedTargets = table.targets();
    const QStringList loadedIcons = table.icons();
    // The folder takes the file's place only after the load, so the table holds the old entries
    // and it is the command that runs into the folder.
    if (c.blocked == Blocked::Targets)
        QVERIFY(blockWithFolder(targetFile));
    if (c.blocked == Blocked::Icons)
        QVERIFY(blockWithFolder(iconFile));

    const QString dropped = dir.filePath(QStringLiteral("новый файл.txt"));
    const QString picture = native(dir.filePath(QStringLiteral("Icon/картинка.bmp")));
    UndoLog undo;
    Result r;
    {
        // Rows blocked by a folder need no hook. For the others it is gone at the end of this
        // block, before the expected files are written and before a second table completes the
        // change.
        std::optional<FailingWrites> failing;
        if (c.blocked == Blocked::IconsWrite || c.blocked == Blocked::IconsWriteAndRollback)
            failing.emplace(c.blocked == Blocked::IconsWriteAndRollback);
        switch (c.command) {
        case Command::Assign: r = table.assignDropped(2, {dropped}, true); break;
        case Command::Clear: r = table.clear(2, QStringLiteral("llll"), undo); break;
        case Command::SetPicture: r = table.setPicture(2, picture); break;
        }
    }
    // Reading has to be possible again before the checks below, which compare the bytes of the
    // held-back file too.
    reader.reset();
    if (!heldBackFile.isEmpty())
        unreadable::allowReading(heldBackFile);

    QCOMPARE(r.outcome, c.outcome);

    // The change each file would hold.
    QStringList changedTargets = targets;
    QStringList changedIcons = icons;
    // Both slot files get the same new entry: the dropped file's path for an assignment, or the
    // empty text of slot 2 for a clear. SetPicture leaves Log.DTQ's list as it was and puts the
    // picture's path in Log2.DTQ's alone.
    const QString newText = c.command == Command::Assign ? native(dropped) : DataFiles::emptySlotText(2);
    if (c.command != Command::SetPicture)
        changedTargets[2] = newText;
    changedIcons[2] = c.command == Command::SetPicture ? picture : newText;
    QByteArray changedTargetBytes, changedIconBytes;
    {
        // The expected bytes come from writing the changed lists to scratch files in the same way
        // as the starting files, and are read back before the scratch folder is removed.
        QTemporaryDir scratch;
        const QString t = scratch.filePath(QStringLiteral("t"));
        const QString i = scratch.filePath(QStringLiteral("i"));
        QVERIFY(DataFiles::rewriteDataFile(changedTargets, t, nullptr, DataFiles::Lines::SlotEntries));
        QVERIFY(DataFiles::rewriteDataFile(changedIcons, i, nullptr, DataFiles::Lines::SlotEntries));
        changedTargetBytes = readAll(t);
        changedIconBytes = readAll(i);
    }

    // The bytes of both files, and the lists as they hold them.
    struct File {
        const QString& path;
        Holds holds;
        const QByteArray& oldBytes;
        const QByteArray& newBytes;
        // The table's list after the command; loaded is the same list as it stood right after the
        // load. They must be equal where the file became a folder or was held back.
        const QStringList& list;
        const QStringList& loaded;
    };
    for (const File& file : {File{targetFile, c.targets, targetBytes, changedTargetBytes, table.targets(), loadedTargets},
                             File{iconFile, c.icons, iconBytes, changedIconBytes, table.icons(), loadedIcons}}) {
        // A folder has no bytes to compare. It only has to be still there, so the command did not
        // replace it even where it succeeded, as SetPicture does with Log.DTQ blocked.
        if (file.holds == Holds::Folder) {
            QVERIFY(QFileInfo(file.path).isDir());
            QCOMPARE(file.list, file.loaded);  // the list keeps what the file held
            continue;
        }
        // For a held-back file this shows that content the table could not read was not
        // overwritten.
        QCOMPARE(readAll(file.path), file.holds == Holds::New ? file.newBytes : file.oldBytes);
        if (file.path == heldBackFile)
            QCOMPARE(file.list, file.loaded);  // what could be read at the load: nothing
        else
            QCOMPARE(file.list, entries(file.path));
    }

    // An assignment has its own first line in the message; clearing and setting a picture share
    // the other one.
    const QString prefix = c.command == Command::Assign ? QStringLiteral("Не удалось сохранить кнопку.\n")
                                                        : QStringLiteral("Не удалось сохранить изменения.\n");
    // Only Blocked::Targets makes Log.DTQ the file that fails. In the other blocked rows it is
    // Log2.DTQ, also when the rollback fails, since that failure is reported separately.
    const QString unwritable = native(c.blocked == Blocked::Targets ? targetFile : iconFile);
    const bool folder = c.blocked == Blocked::Targets || c.blocked == Blocked::Icons;
    const QString why = folder ? QStringLiteral("Это папка, а не файл.") : failedWriteReason();
    switch (c.said) {
    case Said::Nothing: QVERIFY2(r.message.isEmpty(), qPrintable(r.message)); break;
    case Said::WriteFailed: QCOMPARE(r.message, prefix + unwritable + QStringLiteral(": ") + why); break;
    // The message has two parts: first Log2.DTQ, whose write began the failure, then Log.DTQ,
    // whose old content could not be put back.
    case Said::RollbackFailed:
        QCOMPARE(r.message, prefix + unwritable + QStringLiteral(": ") + why +
                                QStringLiteral("\nНе удалось вернуть прежнее содержимое.\n") + native(targetFile) +
                                QStringLiteral(": ") + failedWriteReason());
        break;
    // The opening and the line with the file and its reason are checked, not the words between
    // them, so those can change without breaking the test.
    case Said::HeldBack:
        QVERIFY2(r.message.startsWith(QStringLiteral("Изменение не сохранено: файл ") + native(heldBackFile) +
                                      QStringLiteral(" не удалось прочитать")),
                 qPrintable(r.message));
        QVERIFY2(r.message.contains(QStringLiteral("\n") + native(heldBackFile) + QStringLiteral(": ") +
                                    QString::fromUtf8(unreadable::kNoReadReason)),
                 qPrintable(r.message));
        break;
    }

    // Only a clear that was saved can be given back.
    const UndoLog::Lists lists{table.targets(), table.icons(), table.groupNames(), 0, 0};
    // An assignment, a new picture or a clear that failed must not offer anything to undo, even
    // when the failed clear left Log.DTQ changed.
    QCOMPARE(undo.available(UndoLog::Kind::Clear, lists), c.command == Command::Clear && c.outcome == Outcome::Done);

    if (c.said == Said::RollbackFailed) {
        // Half-written, the change is held for completion: no button of
        // either file is saved until it is, and the next load completes
        // it, so both files hold it.
        QVERIFY(table.files().isHeldBack(DataFile::Targets));
        QVERIFY(table.files().isHeldBack(DataFile::Icons));
        // The hook is gone by now and slot 7 had no part in the command, so this refusal comes
        // from the held change and not from a failing write.
        QCOMPARE(table.assignDropped(7, {dropped}, true).outcome, Outcome::Failed);
        // A second table on the same folder stands for the next start. Its load must bring
        // Log2.DTQ, which still has its old bytes, up to the change Log.DTQ already holds, and
        // then remove the journal so that it is not applied again.
        SlotTable again(dir.path());
        QVERIFY(again.load(nullptr));
        QCOMPARE(readAll(targetFile), changedTargetBytes);
        QCOMPARE(readAll(iconFile), changedIconBytes);
        QVERIFY(!QFileInfo::exists(again.files().journalPath()));
    }
}

// Starts a QCoreApplication rather than a GUI one, which is why these tests run without a display.
QTEST_GUILESS_MAIN(SlotTableTest)
#include "slottable_test.moc"
