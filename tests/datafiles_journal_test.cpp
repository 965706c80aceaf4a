// A journal found beside the data files at the load: one a killed change
// left is finished or forgotten, whichever keeps the files together; one
// that is cut short, damaged, hand-made past what a save writes, too
// large, not a regular file, open to others or another user's is never
// followed. A journal that cannot be read holds the files back until it
// can.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "core/datafilesjournal.h"
#include "filesteps.h"
#include "unreadablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace tavik;
using namespace filesteps;

namespace {

QByteArray lines(const QStringList& list)
{
    QByteArray out;
    for (const QString& line : list)
        out += cp1251::encode(line).value() + "\r\n";
    return out;
}

// A drop on button 5: both slot files change.
struct Drop {
    Files before, after;
    Drop()
    {
        QStringList list = DataFiles::freshSlotList();
        before = {lines(list), lines(list), lines({QStringLiteral("Группа-1")})};
        replaceEntry(list, 5, QStringLiteral("/home/user/отчёт.odt"));
        after = {lines(list), lines(list), before[2]};
    }
    QByteArray journal() const
    {
        return journal::encode({{DataFile::Targets, *after[0], journal::hashOf(*before[0])},
                                {DataFile::Icons, *after[1], journal::hashOf(*before[1])}});
    }
};

// A journal written by hand in the journal's format, its checksum right.
QByteArray handMade(const QList<QByteArray>& fileLines, const QByteArray& content)
{
    QByteArray out("TAVIK-LEDGE JOURNAL 1\n");
    for (const QByteArray& line : fileLines)
        out += line + "\n" + content + "\n";
    const QByteArray sum = QCryptographicHash::hash(out, QCryptographicHash::Sha256).toHex();
    return out + "END " + QByteArray::number(fileLines.size()) + " " + sum + "\n";
}

bool ownerOnly(const QString& path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

class JournalTest : public QObject {
    Q_OBJECT
private slots:
    void journalAtTheLoad_data();
    void journalAtTheLoad();
    void unreadableJournalHoldsBackUntilRead();
};

void JournalTest::journalAtTheLoad_data()
{
    QTest::addColumn<QString>("made");
    QTest::addColumn<int>("files");   // what the files hold when the journal is found: 0 before, 1 one changed, 2 after
    QTest::addColumn<bool>("changed");  // the files then all hold the change
    QTest::addColumn<bool>("stays");    // the thing under the journal's name is left alone
    QTest::newRow("ours, killed after the first file") << "ours" << 1 << true << false;
    QTest::newRow("ours, killed before the first file") << "ours" << 0 << false << false;
    QTest::newRow("ours, killed before it was removed") << "ours" << 2 << true << false;
    QTest::newRow("cut short by a byte") << "cut 1" << 1 << false << false;
    QTest::newRow("cut short before its end line") << "no end" << 1 << false << false;
    QTest::newRow("a changed byte") << "changed byte" << 1 << false << false;
    QTest::newRow("empty") << "empty" << 1 << false << false;
    QTest::newRow("garbage") << "garbage" << 1 << false << false;
    QTest::newRow("a file outside the folder") << "outside" << 1 << false << false;
    QTest::newRow("a file named twice") << "twice" << 1 << false << false;
    QTest::newRow("a size past the bound") << "huge size" << 1 << false << false;
    QTest::newRow("larger than the bound") << "too large" << 1 << false << false;
#ifndef Q_OS_WIN
    QTest::newRow("others may write it") << "mode 666" << 1 << false << false;
    QTest::newRow("its group may write it") << "mode 620" << 1 << false << false;
    QTest::newRow("another user's") << "other owner" << 1 << false << false;
    QTest::newRow("a link to a journal") << "link" << 1 << false << true;
    QTest::newRow("a FIFO") << "fifo" << 1 << false << true;
#endif
    QTest::newRow("a folder") << "folder" << 1 << false << true;
}

void JournalTest::journalAtTheLoad()
{
    QFETCH(QString, made);
    QFETCH(int, files);
    QFETCH(bool, changed);
    QFETCH(bool, stays);
    const Drop drop;
    QTemporaryDir dir;
    DataFiles data(dir.path());
    // What the files hold when the load finds the journal.
    Files found = files == 0 ? drop.before : drop.after;
    if (files == 1)
        found[1] = drop.before[1];
    QVERIFY(putFiles(data, found));
    const QString path = data.journalPath();
    const QByteArray ours = drop.journal();
    const QByteArray header = "FILE Log.DTQ " + QByteArray::number(drop.after[0]->size()) + " -";
    if (made == "ours" || made == "mode 666" || made == "mode 620" || made == "other owner")
        QVERIFY(writeFile(path, ours));
    else if (made == "cut 1")
        QVERIFY(writeFile(path, ours.chopped(1)));
    else if (made == "no end")
        QVERIFY(writeFile(path, ours.left(ours.lastIndexOf("END "))));
    else if (made == "changed byte")
        QVERIFY(writeFile(path, QByteArray(ours).replace("/home/user/", "/home/USER/")));
    else if (made == "empty")
        QVERIFY(writeFile(path, {}));
    else if (made == "garbage")
        QVERIFY(writeFile(path, QByteArray(5000, '\n') + "FILE Log.DTQ 3 -\nabc\n"));
    else if (made == "outside")
        QVERIFY(writeFile(path, handMade({"FILE ../Log.DTQ " + QByteArray::number(drop.after[0]->size()) + " -"},
                                         *drop.after[0])));
    else if (made == "twice")
        QVERIFY(writeFile(path, handMade({header, header}, *drop.after[0])));
    else if (made == "huge size")
        QVERIFY(writeFile(path, handMade({"FILE Log.DTQ 16777217 -"}, *drop.after[0])));
    else if (made == "too large") {
        QVERIFY(writeFile(path, ours));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(journal::kMaxBytes + 1));
    } else if (made == "link") {
        QVERIFY(writeFile(dir.filePath("elsewhere"), ours));
        QVERIFY(QFile::link(dir.filePath("elsewhere"), path));
    } else if (made == "folder")
        QVERIFY(QDir().mkpath(path + "/inside"));
#ifndef Q_OS_WIN
    else if (made == "fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#endif
    const QByteArray native = QFile::encodeName(path);
    if (QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
        QVERIFY(ownerOnly(path));
#ifndef Q_OS_WIN
    if (made == "mode 666")
        QCOMPARE(::chmod(native.constData(), 0666), 0);
    if (made == "mode 620")
        QCOMPARE(::chmod(native.constData(), 0620), 0);
    if (made == "other owner") {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs the superuser");
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
    }
#endif

    QStringList t, i, g;
    QString error;
    QVERIFY2(data.loadDataFiles(t, i, g, &error), qPrintable(error));
    const Files now = filesIn(data);
    if (changed)
        QCOMPARE(now, drop.after);
    else
        QCOMPARE(now, found);
    QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), stays);
    QVERIFY(!QFileInfo::exists(dir.path() + "/../Log.DTQ"));
    if (made == "link")
        QCOMPARE(readFile(dir.filePath("elsewhere")), std::optional<QByteArray>(ours));
    for (DataFile f : {DataFile::Targets, DataFile::Icons, DataFile::Groups})
        QVERIFY(!data.isHeldBack(f));
}

// A journal of ours that cannot be read: whether the files are mid-change
// cannot be told, so none of them is written until it reads; then the
// change is finished and the files are read again.
void JournalTest::unreadableJournalHoldsBackUntilRead()
{
#ifdef Q_OS_WIN
    QSKIP("a file its owner may not read is made with the mode bits");
#else
    const Drop drop;
    QTemporaryDir dir;
    DataFiles data(dir.path());
    Files found = drop.after;
    found[1] = drop.before[1];
    QVERIFY(putFiles(data, found));
    const QString path = data.journalPath();
    QVERIFY(writeFile(path, drop.journal()));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0200), 0);
    unreadable::RunAsReader reader(dir.path());
    if (::geteuid() == 0)
        QSKIP("the superuser reads every file");
    // As the reader, who owns nothing here: the journal would be another
    // user's. Made the reader's own, it is ours again.
    {
        unreadable::AsOwner owner;
        QCOMPARE(::chown(QFile::encodeName(path).constData(), ::getuid() == 0 ? 65534 : ::getuid(), -1), 0);
    }
    QStringList t, i, g;
    QString error;
    QVERIFY(!data.loadDataFiles(t, i, g, &error));
    QVERIFY2(error.contains(QStringLiteral("Прошлое изменение файлов данных не удалось довести до конца.")),
             qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("Отказано в доступе.")), qPrintable(error));
    for (DataFile f : {DataFile::Targets, DataFile::Icons, DataFile::Groups}) {
        QVERIFY(data.isHeldBack(f));
        QVERIFY(!data.save(f, {"x"}, nullptr));
    }
    QCOMPARE(filesIn(data), found);
    QStringList list;
    QVERIFY(!data.readAgain(DataFile::Targets, list, &error));
    QVERIFY2(error.contains(QStringLiteral("не удалось довести до конца")), qPrintable(error));

    {
        unreadable::AsOwner owner;
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    }
    QVERIFY2(data.readAgain(DataFile::Icons, list, &error), qPrintable(error));
    QCOMPARE(lines(list), *drop.after[1]);
    QCOMPARE(filesIn(data), drop.after);
    QVERIFY(!QFileInfo::exists(path));
    // The others are read again before they are written.
    QVERIFY(data.isHeldBack(DataFile::Targets));
    QVERIFY(data.readAgain(DataFile::Targets, list, &error));
    QVERIFY(data.save(DataFile::Targets, list, &error));
#endif
}

QTEST_GUILESS_MAIN(JournalTest)
#include "datafiles_journal_test.moc"
