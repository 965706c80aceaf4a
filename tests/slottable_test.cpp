// The commands of a button on real data files, without a display: each
// case loads a program folder, makes a file unwritable or unreadable, runs
// one command on slot 2 and checks both slot files byte for byte, that the
// lists hold what the files hold, the outcome and the message.
#include "core/datafiles.h"
#include "core/slottable.h"
#include "core/undo.h"
#include "support/files.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

using namespace tavik;
using namespace tavik::testfiles;

namespace {

enum class Command { Assign, Clear, SetPicture };
enum class Blocked { None, Targets, Icons, IconsAndRollback };
enum class HeldBack { None, Targets, Icons };
// What a slot file holds afterwards: what it held, the command's change,
// or the folder that stands in its place.
enum class Holds { Old, New, Folder };
enum class Said { Nothing, WriteFailed, RollbackFailed, HeldBack };

struct Case {
    const char* name;
    Command command;
    Blocked blocked;
    HeldBack heldBack;
    Outcome outcome;
    Holds targets;
    Holds icons;
    Said said;
};

QList<Case> cases()
{
    using enum Command;
    using enum Holds;
    const Blocked none = Blocked::None;
    const HeldBack readable = HeldBack::None;
    return {
        {"assign", Assign, none, readable, Outcome::Done, New, New, Said::Nothing},
        {"assign, Log.DTQ unwritable", Assign, Blocked::Targets, readable, Outcome::Failed, Folder, Old,
         Said::WriteFailed},
        {"assign, Log2.DTQ unwritable: Log.DTQ put back", Assign, Blocked::Icons, readable, Outcome::Failed, Old,
         Folder, Said::WriteFailed},
        {"assign, Log2.DTQ unwritable and Log.DTQ not put back", Assign, Blocked::IconsAndRollback, readable,
         Outcome::Failed, New, Folder, Said::RollbackFailed},
        {"assign, Log.DTQ held back", Assign, none, HeldBack::Targets, Outcome::Failed, Old, Old, Said::HeldBack},
        {"assign, Log2.DTQ held back", Assign, none, HeldBack::Icons, Outcome::Failed, Old, Old, Said::HeldBack},

        {"clear", Clear, none, readable, Outcome::Done, New, New, Said::Nothing},
        {"clear, Log.DTQ unwritable", Clear, Blocked::Targets, readable, Outcome::Failed, Folder, Old,
         Said::WriteFailed},
        {"clear, Log2.DTQ unwritable: Log.DTQ put back", Clear, Blocked::Icons, readable, Outcome::Failed, Old,
         Folder, Said::WriteFailed},
        {"clear, Log2.DTQ unwritable and Log.DTQ not put back", Clear, Blocked::IconsAndRollback, readable,
         Outcome::Failed, New, Folder, Said::RollbackFailed},
        {"clear, Log.DTQ held back", Clear, none, HeldBack::Targets, Outcome::Failed, Old, Old, Said::HeldBack},
        {"clear, Log2.DTQ held back", Clear, none, HeldBack::Icons, Outcome::Failed, Old, Old, Said::HeldBack},

        // The picture is Log2.DTQ's alone.
        {"set picture", SetPicture, none, readable, Outcome::Done, Old, New, Said::Nothing},
        {"set picture, Log.DTQ unwritable", SetPicture, Blocked::Targets, readable, Outcome::Done, Folder, New,
         Said::Nothing},
        {"set picture, Log2.DTQ unwritable", SetPicture, Blocked::Icons, readable, Outcome::Failed, Old, Folder,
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
    return QFile::remove(path) && QDir().mkpath(path + QStringLiteral("/inside"));
}

// The entries of a slot file as the table reads them.
QStringList entries(const QString& path)
{
    QStringList list;
    if (!DataFiles::readDataFile(path, list, nullptr, DataFiles::Lines::SlotEntries))
        return {QStringLiteral("(unreadable)")};
    return list;
}

// Keeps the files this process writes below a size while it lives: a
// write that would make a file larger fails.
class SizeLimit {
public:
    explicit SizeLimit(qint64 bytes)
    {
#ifndef Q_OS_WIN
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        small.rlim_cur = static_cast<rlim_t>(bytes);
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
#else
        (void)bytes;
#endif
    }
    ~SizeLimit()
    {
#ifndef Q_OS_WIN
        if (m_set)
            setrlimit(RLIMIT_FSIZE, &m_old);
#endif
    }
    SizeLimit(const SizeLimit&) = delete;
    SizeLimit& operator=(const SizeLimit&) = delete;
    bool set() const { return m_set; }

private:
#ifndef Q_OS_WIN
    rlimit m_old{};
#endif
    bool m_set = false;
};

}  // namespace

class SlotTableTest : public QObject {
    Q_OBJECT
private slots:
    void commands_data();
    void commands();
};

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
#ifdef Q_OS_WIN
    if (c.blocked == Blocked::IconsAndRollback)
        QSKIP("a full disk is made with the POSIX file size limit, which Windows does not have");
#endif
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString targetFile = dir.filePath(QStringLiteral("Log.DTQ"));
    const QString iconFile = dir.filePath(QStringLiteral("Log2.DTQ"));

    // Slot 2 holds a long path: the file after any change of it is shorter
    // than before, so that a size limit between the two lets the change be
    // written and keeps the old content from being written back.
    const QString longPath = QStringLiteral("/") + QString(3000, QLatin1Char('l'));
    QStringList targets = DataFiles::freshSlotList();
    QStringList icons = DataFiles::freshSlotList();
    targets[2] = longPath;
    icons[2] = longPath;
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
    if (!heldBackFile.isEmpty())
        QVERIFY(unreadable::forbidReading(heldBackFile));
    std::optional<unreadable::RunAsReader> reader;
    if (!heldBackFile.isEmpty())
        reader.emplace(dir.path());

    SlotTable table(dir.path());
    QCOMPARE(table.load(nullptr), heldBackFile.isEmpty());
    const QStringList loadedTargets = table.targets();
    const QStringList loadedIcons = table.icons();
    if (c.blocked == Blocked::Targets)
        QVERIFY(blockWithFolder(targetFile));
    if (c.blocked == Blocked::Icons || c.blocked == Blocked::IconsAndRollback)
        QVERIFY(blockWithFolder(iconFile));

    const QString dropped = dir.filePath(QStringLiteral("новый файл.txt"));
    const QString picture = native(dir.filePath(QStringLiteral("Icon/картинка.bmp")));
    UndoLog undo;
    Result r;
    {
        std::optional<SizeLimit> limit;
        if (c.blocked == Blocked::IconsAndRollback) {
            limit.emplace(targetBytes.size() - 1000);
            QVERIFY(limit->set());
        }
        switch (c.command) {
        case Command::Assign: r = table.assignDropped(2, {dropped}, true); break;
        case Command::Clear: r = table.clear(2, QStringLiteral("llll"), undo); break;
        case Command::SetPicture: r = table.setPicture(2, picture); break;
        }
    }
    reader.reset();
    if (!heldBackFile.isEmpty())
        unreadable::allowReading(heldBackFile);

    QCOMPARE(r.outcome, c.outcome);

    // The change each file would hold.
    QStringList changedTargets = targets;
    QStringList changedIcons = icons;
    const QString newText = c.command == Command::Assign ? native(dropped) : DataFiles::emptySlotText(2);
    if (c.command != Command::SetPicture)
        changedTargets[2] = newText;
    changedIcons[2] = c.command == Command::SetPicture ? picture : newText;
    QByteArray changedTargetBytes, changedIconBytes;
    {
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
        const QStringList& list;
        const QStringList& loaded;
    };
    for (const File& file : {File{targetFile, c.targets, targetBytes, changedTargetBytes, table.targets(), loadedTargets},
                             File{iconFile, c.icons, iconBytes, changedIconBytes, table.icons(), loadedIcons}}) {
        if (file.holds == Holds::Folder) {
            QVERIFY(QFileInfo(file.path).isDir());
            QCOMPARE(file.list, file.loaded);  // the list keeps what the file held
            continue;
        }
        QCOMPARE(readAll(file.path), file.holds == Holds::New ? file.newBytes : file.oldBytes);
        if (file.path == heldBackFile)
            QCOMPARE(file.list, file.loaded);  // what could be read at the load: nothing
        else
            QCOMPARE(file.list, entries(file.path));
    }

    const QString prefix = c.command == Command::Assign ? QStringLiteral("Не удалось сохранить кнопку.\n")
                                                        : QStringLiteral("Не удалось сохранить изменения.\n");
    const QString unwritable = native(c.blocked == Blocked::Targets ? targetFile : iconFile);
    switch (c.said) {
    case Said::Nothing: QVERIFY2(r.message.isEmpty(), qPrintable(r.message)); break;
    case Said::WriteFailed: QCOMPARE(r.message, prefix + unwritable + QStringLiteral(": Это папка, а не файл.")); break;
    case Said::RollbackFailed:
        QCOMPARE(r.message, prefix + unwritable + QStringLiteral(": Это папка, а не файл.") +
                                QStringLiteral("\nНе удалось вернуть прежнее содержимое.\n") + native(targetFile) +
                                QStringLiteral(": Файл больше, чем разрешено."));
        break;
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
    QCOMPARE(undo.available(UndoLog::Kind::Clear, lists), c.command == Command::Clear && c.outcome == Outcome::Done);
}

QTEST_GUILESS_MAIN(SlotTableTest)
#include "slottable_test.moc"
