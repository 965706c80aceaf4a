// Changes of several data files written together, on real files: a write
// that fails at any one step, or at every step from one on, and a kill at
// any step (in the process, and a real SIGKILL of a child) leave the three
// files, once they are loaded again, all as they were or all changed;
// never some of each. Held-back files, a folder that may not be written
// and things in the journal's place refuse the change and change nothing.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "filesteps.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace tavik;
using namespace filesteps;

namespace {

QByteArray bytesOf(const QStringList& lines, const char* end = "\r\n")
{
    QByteArray out;
    for (const QString& line : lines)
        out += cp1251::encode(line).value() + end;
    return out;
}

QStringList assigned(const char* what)
{
    QStringList list;
    for (int k = 0; k < kFreshSlotCount; ++k)
        list << QStringLiteral("/home/user/%1 %2.txt").arg(QLatin1String(what)).arg(k);
    return list;
}

// A change as one of the bar's commands makes it, from the files it starts with.
struct Transaction {
    Files before;
    std::vector<DataChange> changes;
};

enum class Kind { Drop, Clear, GroupDeletion, GroupAdded, GivingBack, MissingFile };

Transaction transaction(Kind kind)
{
    const QStringList fresh = DataFiles::freshSlotList();
    const QStringList groups{QStringLiteral("Группа-1"), QStringLiteral("Работа"), QStringLiteral("Игры")};
    Transaction t;
    t.before = {bytesOf(fresh), bytesOf(fresh), bytesOf(groups)};
    switch (kind) {
    case Kind::Drop: {
        // What a drop on button 5 of group 0 writes.
        QStringList list = fresh;
        replaceEntry(list, 5, QStringLiteral("/home/user/Документы/отчёт.odt"));
        t.changes = {DataChange::entriesOf(DataFile::Targets, list), DataChange::entriesOf(DataFile::Icons, list)};
        break;
    }
    case Kind::Clear: {
        QStringList targets = assigned("t"), icons = assigned("i");
        t.before[0] = bytesOf(targets);
        t.before[1] = bytesOf(icons);
        replaceEntry(targets, 37, DataFiles::emptySlotText(37));
        replaceEntry(icons, 37, DataFiles::emptySlotText(37));
        t.changes = {DataChange::entriesOf(DataFile::Targets, targets), DataChange::entriesOf(DataFile::Icons, icons)};
        break;
    }
    case Kind::GroupDeletion: {
        QStringList targets = assigned("t"), icons = assigned("i");
        t.before[0] = bytesOf(targets);
        t.before[1] = bytesOf(icons);
        for (int n = 0; n < kSlotsPerGroup; ++n) {
            targets.removeAt(kSlotsPerGroup);
            icons.removeAt(kSlotsPerGroup);
        }
        for (int i = 0; i < kSlotsPerGroup; ++i) {
            targets << QStringLiteral(" V%1 ").arg(i);
            icons << QStringLiteral(" V%1 ").arg(i);
        }
        t.changes = {DataChange::entriesOf(DataFile::Groups, {groups.at(0), groups.at(2)}),
                     DataChange::entriesOf(DataFile::Targets, targets),
                     DataChange::entriesOf(DataFile::Icons, icons)};
        break;
    }
    case Kind::GroupAdded: {
        // A fourth group over a block that a hand-edited file filled.
        QStringList targets = fresh, icons = fresh;
        replaceEntry(targets, 95, QStringLiteral("/home/user/старое.txt"));
        t.before[0] = bytesOf(targets);
        replaceEntry(targets, 95, DataFiles::emptySlotText(95));
        // The group file's last line has no line end, as an editor leaves it.
        t.before[2]->chop(2);
        t.changes = {DataChange::entriesOf(DataFile::Targets, targets), DataChange::entriesOf(DataFile::Icons, icons),
                     DataChange::appending(DataFile::Groups, QStringLiteral("Новая"))};
        break;
    }
    case Kind::GivingBack: {
        // Exactly the bytes a file held, LF line ends and all.
        t.before[0] = bytesOf(fresh);
        t.before[2] = bytesOf(groups);
        t.changes = {DataChange::exactly(DataFile::Targets, bytesOf(assigned("t"), "\n")),
                     DataChange::exactly(DataFile::Groups, cp1251::encode(QStringLiteral("Один")).value() + "\n" +
                                                               cp1251::encode(QStringLiteral("Два")).value())};
        break;
    }
    case Kind::MissingFile: {
        t.before[1].reset();
        QStringList list = fresh;
        replaceEntry(list, 0, QStringLiteral("/home/user/a b;c%d.txt"));
        t.changes = {DataChange::entriesOf(DataFile::Targets, list), DataChange::entriesOf(DataFile::Icons, list)};
        break;
    }
    }
    return t;
}

const std::pair<Kind, const char*> kKinds[] = {
    {Kind::Drop, "a drop"},
    {Kind::Clear, "a clear"},
    {Kind::GroupDeletion, "a group deletion"},
    {Kind::GroupAdded, "a group added over old paths"},
    {Kind::GivingBack, "a giving back"},
    {Kind::MissingFile, "a file not there"},
};

// The files after the change, and its steps, from a run that nothing stops.
struct Outcome {
    Files after;
    std::vector<Step> steps;
};

Outcome dryRun(Kind kind)
{
    QTemporaryDir dir;
    const Transaction t = transaction(kind);
    const DataFiles files(dir.path());
    putFiles(files, t.before);
    Hook hook;
    QString error;
    const bool ok = files.writeTogether(t.changes, &error);
    Q_ASSERT(ok);
    return {filesIn(files), hook.steps()};
}

// The files as the next load leaves them.
Files loadAgain(const QString& folder)
{
    DataFiles files(folder);
    QStringList t, i, g;
    files.loadDataFiles(t, i, g, nullptr);
    return filesIn(files);
}

void addStepRows(bool withFromThenOn)
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("fromThenOn");
    for (const auto& [kind, name] : kKinds) {
        const Outcome o = dryRun(kind);
        for (int n = 1; n <= int(o.steps.size()); ++n) {
            const Step& s = o.steps.at(std::size_t(n - 1));
            for (bool onward : {false, true}) {
                if (onward && !withFromThenOn)
                    continue;
                QTest::addRow("%s, step %d (%s %s)%s", name, n, stepName(s.step), qPrintable(s.file),
                              onward ? " and every later one" : "")
                    << int(kind) << n << onward;
            }
        }
    }
}

}  // namespace

class TogetherTest : public QObject {
    Q_OBJECT
private slots:
    void stepsOfAChange();
    void failingStep_data() { addStepRows(true); }
    void failingStep();
    void killedAtStep_data() { addStepRows(false); }
    void killedAtStep();
    void realKillAtReplace_data();
    void realKillAtReplace();
    void heldBackFileRefusesTheWholeChange();
    void unwritableFolderChangesNothing();
    void thingsInTheJournalsPlace_data();
    void thingsInTheJournalsPlace();
};

// What the seam sees of a change of three files: the journal is in place
// before the first file is replaced and goes after the last.
void TogetherTest::stepsOfAChange()
{
    const Outcome o = dryRun(Kind::GroupDeletion);
    QStringList seen;
    for (const Step& s : o.steps)
        seen << QStringLiteral("%1 %2").arg(QLatin1String(stepName(s.step)), s.file);
    const QStringList expected{"write Log.DTQ-journal", "replace Log.DTQ-journal", "write Log3.DTQ",
                               "replace Log3.DTQ",      "write Log.DTQ",           "replace Log.DTQ",
                               "write Log2.DTQ",        "replace Log2.DTQ",        "remove Log.DTQ-journal"};
    QCOMPARE(seen, expected);
    const Transaction t = transaction(Kind::GroupDeletion);
    for (std::size_t f = 0; f < 3; ++f)
        QVERIFY(o.after[f] != t.before[f]);
    // One file alone needs no journal.
    QTemporaryDir dir;
    const DataFiles files(dir.path());
    Hook hook;
    QVERIFY(files.writeTogether({DataChange::entriesOf(DataFile::Groups, {"x"})}, nullptr));
    QCOMPARE(hook.steps().size(), std::size_t(2));
}

void TogetherTest::failingStep()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    QFETCH(bool, fromThenOn);
    const Transaction t = transaction(Kind(kind));
    const Files after = dryRun(Kind(kind)).after;
    QTemporaryDir dir;
    const DataFiles files(dir.path());
    QVERIFY(putFiles(files, t.before));
    const DataFiles copy = files;  // as the settings dialog works on one
    QString error;
    bool ok = false;
    {
        Hook hook({Plan::Fail, step, fromThenOn});
        ok = files.writeTogether(t.changes, &error);
    }
    const Agreement now = agreement(filesIn(files), t.before, after);
    if (ok) {
        QCOMPARE(agreementName(now), agreementName(Agreement::After));
    } else if (now == Agreement::Before) {
        QVERIFY2(error.contains(QStringLiteral(".DTQ: ")), qPrintable(error));
    } else {
        // Neither put back nor completed: the files wait for the change,
        // in every copy, and the message says so.
        QVERIFY(fromThenOn);
        QVERIFY2(error.contains(QStringLiteral("Не удалось вернуть прежнее содержимое.")), qPrintable(error));
        for (const DataChange& c : t.changes) {
            if (after[std::size_t(c.file)] == t.before[std::size_t(c.file)])
                continue;  // not changed, so not written
            QVERIFY(files.isHeldBack(c.file));
            QVERIFY(copy.isHeldBack(c.file));
            QVERIFY(!files.save(c.file, {"x"}, &error));
            QVERIFY2(error.contains(QStringLiteral("не удалось довести до конца")), qPrintable(error));
        }
        // Once the system lets it, reading again completes it.
        DataFiles same = files;
        QStringList list;
        QVERIFY2(same.readAgain(t.changes.front().file, list, &error), qPrintable(error));
        QCOMPARE(agreementName(agreement(filesIn(files), t.before, after)), agreementName(Agreement::After));
        QVERIFY(!same.isHeldBack(t.changes.front().file));
        // The others are read again before anything is written to them.
        for (const DataChange& c : t.changes) {
            if (c.file == t.changes.front().file || after[std::size_t(c.file)] == t.before[std::size_t(c.file)])
                continue;
            QVERIFY(files.isHeldBack(c.file));
            QVERIFY2(files.heldBackMessage(c.file).contains(QStringLiteral("будет прочитан заново")),
                     qPrintable(files.heldBackMessage(c.file)));
        }
    }
    // The next load finds the state the change was said to leave, and
    // nothing beside the files.
    const Agreement next = agreement(loadAgain(dir.path()), loaded(t.before), loaded(after));
    QCOMPARE(agreementName(next), agreementName(ok || now != Agreement::Before ? Agreement::After : Agreement::Before));
    QCOMPARE(strays(dir.path()), QStringList());
}

void TogetherTest::killedAtStep()
{
    QFETCH(int, kind);
    QFETCH(int, step);
    const Transaction t = transaction(Kind(kind));
    const Outcome o = dryRun(Kind(kind));
    QTemporaryDir dir;
    {
        const DataFiles files(dir.path());
        QVERIFY(putFiles(files, t.before));
        Hook hook({Plan::Kill, step});
        QVERIFY_THROWS_EXCEPTION(Killed, files.writeTogether(t.changes, nullptr));
    }
    // Once a file has been replaced the change is completed; before, it is
    // forgotten.
    int firstFile = 0;
    while (o.steps.at(std::size_t(firstFile)).step != FileStep::Replace ||
           o.steps.at(std::size_t(firstFile)).file == QLatin1String("Log.DTQ-journal"))
        ++firstFile;
    const Agreement expected = step > firstFile + 1 ? Agreement::After : Agreement::Before;

    // Killed again at every step of the load that takes it up, and loaded
    // once more: the same.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    for (int again = 1;; ++again) {
        QTemporaryDir copy;
        for (const QString& name : left)
            QVERIFY(QFile::copy(QDir(dir.path()).filePath(name), QDir(copy.path()).filePath(name)));
        QFile::setPermissions(QDir(copy.path()).filePath("Log.DTQ-journal"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        bool killed = false;
        {
            Hook hook({Plan::Kill, again});
            try {
                loadAgain(copy.path());
            } catch (const Killed&) {
                killed = true;
            }
        }
        const Agreement next = agreement(loadAgain(copy.path()), loaded(t.before), loaded(o.after));
        QVERIFY2(next == expected, qPrintable(QStringLiteral("load killed at its step %1: %2")
                                                  .arg(again)
                                                  .arg(QLatin1String(agreementName(next)))));
        QCOMPARE(strays(copy.path()), QStringList());
        if (!killed)
            break;
    }
}

void TogetherTest::realKillAtReplace_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("replace");  // the how-manyth replacement the child is killed at
    for (Kind kind : {Kind::Drop, Kind::GroupDeletion, Kind::MissingFile}) {
        const char* name = "";
        for (const auto& [k, n] : kKinds)
            if (k == kind)
                name = n;
        int replace = 0;
        for (const Step& s : dryRun(kind).steps)
            if (s.step == FileStep::Replace)
                QTest::addRow("%s, killed replacing %s", name, qPrintable(s.file)) << int(kind) << ++replace;
    }
}

// A child process really killed (SIGKILL, nothing runs after it) as it is
// about to put a file in place: what the kernel leaves is what the parent
// loads.
void TogetherTest::realKillAtReplace()
{
#ifdef Q_OS_WIN
    QSKIP("a killed child is made with fork, which Windows lacks");
#else
    QFETCH(int, kind);
    QFETCH(int, replace);
    const Transaction t = transaction(Kind(kind));
    const Outcome o = dryRun(Kind(kind));
    QTemporaryDir dir;
    const DataFiles files(dir.path());
    QVERIFY(putFiles(files, t.before));
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        int replaces = 0;
        setFileStepHook([&](FileStep step, const QString&) {
            if (step == FileStep::Replace && ++replaces == replace)
                ::raise(SIGKILL);
            return true;
        });
        files.writeTogether(t.changes, nullptr);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Killed before the journal or the first file is in place: nothing
    // changed; before a later one: completed.
    const Agreement expected = replace <= 2 ? Agreement::Before : Agreement::After;
    QCOMPARE(agreementName(agreement(loadAgain(dir.path()), loaded(t.before), loaded(o.after))),
             agreementName(expected));
    QCOMPARE(strays(dir.path()), QStringList());
#endif
}

void TogetherTest::heldBackFileRefusesTheWholeChange()
{
    const Transaction t = transaction(Kind::GroupDeletion);
    QTemporaryDir dir;
    DataFiles files(dir.path());
    QVERIFY(putFiles(files, t.before));
    const QString icons = files.path(DataFile::Icons);
    QVERIFY(unreadable::forbidReading(icons));
    unreadable::RunAsReader reader(dir.path());
    QStringList tl, il, gl;
    QVERIFY(!files.loadDataFiles(tl, il, gl, nullptr));
    QVERIFY(files.isHeldBack(DataFile::Icons));
    QString error;
    QVERIFY(!files.writeTogether(t.changes, &error));
    QCOMPARE(error, files.heldBackMessage(DataFile::Icons));
    unreadable::AsOwner owner;
    unreadable::allowReading(icons);
    QCOMPARE(filesIn(files), t.before);
    QCOMPARE(strays(dir.path()), QStringList());
}

void TogetherTest::unwritableFolderChangesNothing()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes into a folder marked read-only");
#else
    const Transaction t = transaction(Kind::Drop);
    QTemporaryDir dir;
    const QString folder = dir.filePath("ro");
    QVERIFY(QDir().mkdir(folder));
    const DataFiles files(folder);
    QVERIFY(putFiles(files, t.before));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Writable again at the end, so that the temporary folder goes.
    const auto writable = qScopeGuard([&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    unreadable::RunAsReader reader(dir.path());
    if (::geteuid() == 0)
        QSKIP("the superuser writes into a read-only folder");
    QString error;
    QVERIFY(!files.writeTogether(t.changes, &error));
    QCOMPARE(error, QDir::toNativeSeparators(files.path(DataFile::Targets)) + QStringLiteral(": Отказано в доступе."));
    QCOMPARE(filesIn(files), t.before);
    QCOMPARE(strays(folder), QStringList());
#endif
}

void TogetherTest::thingsInTheJournalsPlace_data()
{
    QTest::addColumn<QString>("thing");
    QTest::addColumn<bool>("refused");
    QTest::newRow("a folder") << "folder" << true;
#ifndef Q_OS_WIN
    QTest::newRow("a link to a file of the user's") << "link" << false;
    QTest::newRow("a FIFO") << "fifo" << false;
#endif
    QTest::newRow("a stray file") << "file" << false;
}

// What stands under the journal's name is never written through: a link
// goes (what it leads to stays as it was), a folder refuses the change.
void TogetherTest::thingsInTheJournalsPlace()
{
    QFETCH(QString, thing);
    QFETCH(bool, refused);
    const Transaction t = transaction(Kind::Drop);
    const Outcome o = dryRun(Kind::Drop);
    QTemporaryDir dir;
    const DataFiles files(dir.path());
    QVERIFY(putFiles(files, t.before));
    const QString journal = files.journalPath();
    const QString mine = dir.filePath("mine.txt");
    QVERIFY(writeFile(mine, "the user's own\n"));
    if (thing == "folder")
        QVERIFY(QDir().mkpath(journal + "/inside"));
    else if (thing == "link")
        QVERIFY(QFile::link(mine, journal));
    else if (thing == "file")
        QVERIFY(writeFile(journal, "not a journal\n"));
#ifndef Q_OS_WIN
    else if (thing == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(journal).constData(), 0600), 0);
#endif
    QString error;
    QCOMPARE(files.writeTogether(t.changes, &error), !refused);
    QCOMPARE(readFile(mine), std::optional<QByteArray>("the user's own\n"));
    if (refused) {
        QCOMPARE(error, QDir::toNativeSeparators(journal) + QStringLiteral(": Это папка, а не файл."));
        QCOMPARE(filesIn(files), t.before);
        // One file alone is saved all the same.
        QVERIFY(files.save(DataFile::Groups, {"Одна"}, &error));
    } else {
        QCOMPARE(filesIn(files), o.after);
        QVERIFY(!QFileInfo(journal).exists() && !QFileInfo(journal).isSymLink());
    }
}

QTEST_GUILESS_MAIN(TogetherTest)
#include "datafiles_together_test.moc"
