// The data files byte for byte: creation, reading, rewriting, one slot
// changed, and rewrites that fail.
#include "core/cp1251.h"
#include "core/datafiles.h"
#include "core/linecodec.h"
#include "support/files.h"
#include "refusingfolders.h"
#include "unreadablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <unistd.h>
#endif

using namespace tavik;
using namespace tavik::testfiles;

namespace {

// WriteOnly truncates, so the file ends up holding exactly these bytes, flushed when f goes out of
// scope. A failing QVERIFY returns from this helper alone: the test is marked failed, but its
// caller runs on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Builds the expected bytes of a new slot file independently of DataFiles: 301 lines, numbers 0 to
// 300, with a space on both sides of the number and CR LF at the end.
QByteArray freshSlotFile()
{
    QByteArray out;
    for (int k = 0; k <= 300; ++k)
        out += " " + QByteArray::number(k) + " \r\n";
    return out;
}

}  // namespace

class DataTest : public QObject {
    Q_OBJECT
private slots:
    void freshFiles();
    void reading_data();
    void reading();
    void rewriteKeepsSpacesAndEndsWithCrLf();
    void oneSlotChangedLeavesOtherBytes();
    void extendsShortListBeforeAssigning();
    void appendStartsNewLineAfterUnterminatedLast();
    void failedRewriteLeavesOldFile();
    void unwritableFolderReportsAndKeepsLists();
    void readOnlyHomeNamesTheFolder();
    void failureReasonsInRussian_data();
    void failureReasonsInRussian();
    void storableTexts_data();
    void storableTexts();
    void slotPathsKeepTheirLetters_data();
    void slotPathsKeepTheirLetters();
    void handWrittenSlotLinesStay_data();
    void handWrittenSlotLinesStay();
    void onlyMissingFileIsCreated();
    void sharedFixtures();
    void codePageTableMatchesQtConverter();
    void readingStopsAtTheBound_data();
    void readingStopsAtTheBound();
    void appendRefusesWhatIsNotARegularFile_data();
    void appendRefusesWhatIsNotARegularFile();
    void heldBackUntilReadable();
    void interruptedSaveNames_data();
    void interruptedSaveNames();
    void interruptedSavesRemovedAtLoad();

private:
#ifdef Q_OS_WIN
    void codePageTableMatchesWindows();
#endif
};

// Loads from an empty folder, which must create the three files and fill the three lists with the
// same content. The expected bytes are spelled out here, so a change of format shows up even if
// reading and writing still agree with each other.
void DataTest::freshFiles()
{
    QTemporaryDir dir;
    DataFiles files(dir.path());
    QStringList t, i, g;
    QString error;
    QVERIFY2(files.loadDataFiles(t, i, g, &error), qPrintable(error));

    const QByteArray log = readAll(dir.filePath("Log.DTQ"));
    // 793 digits (10 one-digit, 90 two-digit and 201 three-digit numbers) plus 301 times 4 bytes
    // for the two spaces and CR LF give 1997.
    QCOMPARE(log.size(), 1997);
    QVERIFY(log.startsWith(QByteArray::fromHex("2030200D0A2031200D0A")));
    QVERIFY(log.endsWith(QByteArray::fromHex("20333030200D0A")));
    QCOMPARE(log, freshSlotFile());
    QCOMPARE(readAll(dir.filePath("Log2.DTQ")), log);
    QCOMPARE(readAll(dir.filePath("Log3.DTQ")), QByteArray::fromHex("C3F0F3EFEFE02D310D0A"));

    QCOMPARE(t.size(), 301);
    QCOMPARE(i.size(), 301);
    QCOMPARE(t.first(), QStringLiteral(" 0 "));
    QCOMPARE(t.last(), QStringLiteral(" 300 "));
    QCOMPARE(g, QStringList{QStringLiteral("Группа-1")});
}

// Pairs raw bytes with the entries they must become. CR LF, a lone CR and a lone LF each end a
// line. A terminator at the end of the file adds no empty entry, while an empty line between two
// others is one.
void DataTest::reading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("last line without terminator") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty line is an empty entry") << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("spaces survive") << QByteArray("  x \r\n 7 \r\n") << QStringList{"  x ", " 7 "};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("cp1251") << QByteArray::fromHex("C3F0F3EFEFE02D310D0A") << QStringList{"Группа-1"};
}

// The list starts with one entry because readDataFile adds to what it is given: the old entry must
// stay in front of the ones read.
void DataTest::reading()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.DTQ");
    writeAll(path, bytes);
    QStringList list{"kept"};
    QVERIFY(DataFiles::readDataFile(path, list));
    QCOMPARE(list, QStringList{"kept"} + entries);
}

// The last line has no terminator on the way in but gets CR LF on the way out, so a read and
// rewrite may lengthen a file by two bytes. Leading and trailing spaces belong to the entry and
// must not be trimmed.
void DataTest::rewriteKeepsSpacesAndEndsWithCrLf()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log3.DTQ");
    writeAll(path, QByteArray(" lead\r\ntrail \r\nlast"));
    QStringList list;
    QVERIFY(DataFiles::readDataFile(path, list));
    QVERIFY(DataFiles::rewriteDataFile(list, path));
    QCOMPARE(readAll(path), QByteArray(" lead\r\ntrail \r\nlast\r\n"));
}

// Rewriting writes the whole list again, so this compares the file line by line before and after
// to show that the other 300 slots keep their bytes.
void DataTest::oneSlotChangedLeavesOtherBytes()
{
    QTemporaryDir dir;
    DataFiles files(dir.path());
    QStringList t, i, g;
    QVERIFY(files.loadDataFiles(t, i, g, nullptr));
    const QByteArray before = readAll(files.path(DataFile::Targets));

    replaceEntry(t, 64, QStringLiteral("/home/user/Документы/план на год.odt"));
    QVERIFY(DataFiles::rewriteDataFile(t, files.path(DataFile::Targets)));
    const QByteArray after = readAll(files.path(DataFile::Targets));

    QList<QByteArray> a = before.split('\n');
    QList<QByteArray> b = after.split('\n');
    QCOMPARE(a.size(), b.size());
    for (int k = 0; k < a.size(); ++k) {
        // Entry k of the list is line k of the file, counted from 0, so slot 64 is piece 64.
        if (k == 64)
            QCOMPARE(b[k], QByteArray("/home/user/") + DataFiles::encode("Документы/план на год.odt").value() + "\r");
        else
            QCOMPARE(b[k], a[k]);
    }
    // Replacing a slot inside the list must not change its length.
    QCOMPARE(t.size(), 301);
}

// Index 4 in a list of two: slots 2 and 3 are first filled with their own numbers between spaces,
// as in a fresh file, then "/x" lands at 4. Reading outside the list, past the end or at -1, gives
// an empty string and does not extend it.
void DataTest::extendsShortListBeforeAssigning()
{
    QStringList list{" 0 ", " 1 "};
    replaceEntry(list, 4, "/x");
    QCOMPARE(list, (QStringList{" 0 ", " 1 ", " 2 ", " 3 ", "/x"}));
    QCOMPARE(entryAt(list, 9), QString());
    QCOMPARE(entryAt(list, -1), QString());
}

// Without the added CR LF the new entry would be glued to the old one as "oneДва". The second
// append meets a file that already ends in CR LF; there just the tail is compared.
void DataTest::appendStartsNewLineAfterUnterminatedLast()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Log3.DTQ");
    writeAll(path, QByteArray("one"));
    QVERIFY(DataFiles::appendDataLine(path, QStringLiteral("Два")));
    QCOMPARE(readAll(path), QByteArray("one\r\n") + DataFiles::encode("Два").value() + "\r\n");
    QVERIFY(DataFiles::appendDataLine(path, QStringLiteral("3")));
    QVERIFY(readAll(path).endsWith("\r\n3\r\n"));
}

void DataTest::failedRewriteLeavesOldFile()
{
    QTemporaryDir dir;
    DataFiles files(dir.path());
    QStringList t, i, g;
    QVERIFY(files.loadDataFiles(t, i, g, nullptr));
    const QString path = files.path(DataFile::Targets);
    const QByteArray before = readAll(path);

    QStringList changed = t;
    replaceEntry(changed, 5, QString(200, QLatin1Char('x')));
#ifdef Q_OS_WIN
    // Another program holds the file open without sharing it (an editor, a
    // virus scanner): the new text is written, but it cannot replace the
    // old file.
    QVERIFY(unreadable::forbidReading(path));
    QString error;
    const bool ok = DataFiles::rewriteDataFile(changed, path, &error);
    unreadable::allowReading(path);
#else
    // A full disk, as the kernel reports it: writes past 1000 bytes fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = DataFiles::rewriteDataFile(changed, path, &error);
    setrlimit(RLIMIT_FSIZE, &old);
#endif

    QVERIFY(!ok);
    QVERIFY(error.contains("Log.DTQ"));
    QCOMPARE(readAll(path), before);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void DataTest::unwritableFolderReportsAndKeepsLists()
{
    QTemporaryDir dir;
    // A program folder whose path runs through a plain file.
    writeAll(dir.filePath("plain"), "x");
    DataFiles files(dir.filePath("plain/prog"));
    QStringList t, i, g;
    QString error;
    QVERIFY(!files.loadDataFiles(t, i, g, &error));
    // The folder is what could not be made, and is said once.
#ifdef Q_OS_WIN
    const QString why = QStringLiteral("Папку не удалось создать.");  // Qt's Windows file engine gives no number
#else
    const QString why = QStringLiteral("Папку не удалось создать. Часть пути — не папка.");
#endif
    QCOMPARE(error, QDir::toNativeSeparators(dir.filePath("plain/prog")) + QStringLiteral(": ") + why);
    QCOMPARE(t.size(), 301);  // the bar still has its slots in memory
    QCOMPARE(g, QStringList{QStringLiteral("Группа-1")});
}

// A home folder the user may not write into (mode 555): the data folder
// below it cannot be made, and that is what the user is told, not that
// Log.DTQ is not there. Saving later says the same.
void DataTest::readOnlyHomeNamesTheFolder()
{
#ifdef Q_OS_WIN
    QSKIP("Windows writes into a folder marked read-only");
#else
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QVERIFY(QDir().mkdir(home));
    QVERIFY(QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup |
                                            QFile::ReadOther | QFile::ExeOther));
    const QString folder = home + QStringLiteral("/.local/share/ALT_X _Tavik-Ledge");
    unreadable::RunAsReader reader(dir.path());
    DataFiles files(folder);
    QStringList t, i, g;
    QString error;
    QVERIFY(!files.loadDataFiles(t, i, g, &error));
    const QString said = folder + QStringLiteral(": Папку не удалось создать. ") + home +
                         QStringLiteral("/.local: Отказано в доступе.");
    QCOMPARE(error, said);
    QCOMPARE(t.size(), 301);
    QVERIFY(!files.save(DataFile::Targets, t, &error));
    QCOMPARE(error, said);
#endif
}

// Each way a data file can fail to be read or written, made for real, and
// the reason the user is told.
void DataTest::failureReasonsInRussian_data()
{
    QTest::addColumn<QString>("operation");  // rewrite, append or read
    QTest::addColumn<QString>("file");       // in the temporary folder
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("reason");
    // The folder "gone" is not created by the test, so the rewrite must fail rather than make the
    // missing folder.
    QTest::newRow("folder missing") << "rewrite" << "gone/Log.DTQ" << "" << "Нет такого файла или папки.";
    QTest::newRow("path through a file") << "rewrite" << "plain/Log.DTQ" << "" << "Часть пути — не папка.";
    QTest::newRow("name taken by a folder") << "rewrite" << "Log.DTQ" << "folder" << "Это папка, а не файл.";
    // 300 characters exceed the 255 that common file systems allow for one name.
    QTest::newRow("name too long") << "rewrite" << QString(300, QLatin1Char('n')) << "" << "Слишком длинное имя файла.";
    QTest::newRow("file size limit") << "rewrite" << "Log.DTQ" << "size limit" << "Файл больше, чем разрешено.";
    // The file does not exist yet. What is refused is creating something in the folder "ro", which
    // the test strips of its write permission.
    QTest::newRow("read-only folder") << "rewrite" << "ro/Log.DTQ" << "read-only" << "Отказано в доступе.";
    QTest::newRow("append through a file") << "append" << "plain/Log3.DTQ" << "" << "Часть пути — не папка.";
    QTest::newRow("read a missing file") << "read" << "Log.DTQ" << "" << "Нет такого файла или папки.";
    QTest::newRow("read a folder") << "read" << "Log.DTQ" << "folder" << "Это папка, а не файл.";
    QTest::newRow("append to a folder") << "append" << "Log3.DTQ" << "folder" << "Это папка, а не файл.";
}

void DataTest::failureReasonsInRussian()
{
    QFETCH(QString, operation);
    QFETCH(QString, file);
    QFETCH(QString, setup);
    QFETCH(QString, reason);
#ifdef Q_OS_WIN
    // Qt's Windows file engine gives no error number, so only a folder is
    // told apart; every other failure to open says just that.
    if (!reason.startsWith(QStringLiteral("Это папка")))
        reason = QStringLiteral("Файл не удалось открыть.");
#endif
    QTemporaryDir dir;
    writeAll(dir.filePath("plain"), "x");
    QString path = dir.filePath(file);
    if (setup == "folder")
        QVERIFY(QDir().mkdir(path));
    if (setup == "read-only") {
#ifdef Q_OS_WIN
        // Windows writes into a folder marked read-only; a read-only mount
        // (under wine) is a real one.
        if (refusing::readOnlyFolder().isEmpty())
            QSKIP("no read-only folder given (TAVIK_TEST_READONLY_DIR)");
        path = QDir(refusing::readOnlyFolder()).filePath(QFileInfo(file).fileName());
#else
        if (geteuid() == 0)
            QSKIP("the superuser writes into a read-only folder");
        QVERIFY(QDir().mkdir(dir.filePath("ro")));
        QVERIFY(QFile::setPermissions(dir.filePath("ro"), QFile::ReadOwner | QFile::ExeOwner));
#endif
    }
#ifdef Q_OS_WIN
    // Windows has no file size limit: there the old file cannot be replaced
    // because another program holds it open without sharing it.
    if (setup == "size limit") {
        writeAll(path, "old");
        QVERIFY(unreadable::forbidReading(path));
        reason = QStringLiteral("Старый файл не удалось заменить новым.");
    }
#else
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    if (setup == "size limit") {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 1000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    }
#endif
    QString error;
    QStringList list;
    bool ok = false;
    if (operation == "rewrite")
        ok = DataFiles::rewriteDataFile(DataFiles::freshSlotList(), path, &error);
    else if (operation == "append")
        ok = DataFiles::appendDataLine(path, QStringLiteral("Группа"), &error);
    else
        ok = DataFiles::readDataFile(path, list, &error);
#ifdef Q_OS_WIN
    unreadable::allowReading(path);
#else
    setrlimit(RLIMIT_FSIZE, &old);
#endif
    QVERIFY(!ok);
    QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

// A text can be stored if each character has a place in the code page and none of them is a line
// end. CR and LF are in the page, but reading would take either as the end of the entry and so
// split one entry in two.
void DataTest::storableTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("storable");
    QTest::newRow("latin") << "/home/u/a b;c$(d)'e\".txt" << true;
    QTest::newRow("cyrillic") << "/home/u/Рабочий стол/файл.txt" << true;
    QTest::newRow("numero and euro") << "/x/№ 5 €" << true;
    QTest::newRow("cjk") << "/home/u/日本.txt" << false;
    QTest::newRow("emoji") << "/home/u/\U0001F600.txt" << false;
    QTest::newRow("line break") << "/home/u/a\nb" << false;
    QTest::newRow("carriage return") << "/home/u/a\rb" << false;
}

void DataTest::storableTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, storable);
    QCOMPARE(DataFiles::storable(text), storable);
}

void DataTest::slotPathsKeepTheirLetters_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("line");  // as the slot file holds it
    QTest::newRow("Windows-1251 spells it")
        << "/home/u/Документы/план на год.odt"
        << QByteArray("/home/u/") + cp1251::encode(QStringLiteral("Документы/план на год.odt")).value();
    QTest::newRow("an empty slot") << " 5 " << QByteArray(" 5 ");
    QTest::newRow("French") << "/home/u/Café résumé.txt" << QByteArray("file:///home/u/Caf%C3%A9%20r%C3%A9sum%C3%A9.txt");
    QTest::newRow("Cyrillic beside German")
        << "/home/u/Папка/Über.txt" << QByteArray("file:///home/u/%D0%9F%D0%B0%D0%BF%D0%BA%D0%B0/%C3%9Cber.txt");
    QTest::newRow("CJK") << "/home/u/日本.txt" << QByteArray("file:///home/u/%E6%97%A5%E6%9C%AC.txt");
    QTest::newRow("emoji") << "/x/\U0001F600.txt" << QByteArray("file:///x/%F0%9F%98%80.txt");
    QTest::newRow("a line break") << "/home/u/a\nb" << QByteArray("file:///home/u/a%0Ab");
    QTest::newRow("percent, hash, question mark")
        << "/t/100% #1 ?é" << QByteArray("file:///t/100%25%20%231%20%3F%C3%A9");
}

// What a slot file holds for an entry, and that it reads back as the same
// entry. A line that is not spelled as it is, is plain ASCII.
void DataTest::slotPathsKeepTheirLetters()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, line);
#ifdef Q_OS_WIN
    // A path with a drive, in Windows spelling: other bytes, the same rules.
    if (entry.startsWith(QLatin1Char('/')))
        entry = QDir::toNativeSeparators(QStringLiteral("C:") + entry);
#endif
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.DTQ");
    QVERIFY(DataFiles::keepable(entry));
    QVERIFY(DataFiles::rewriteDataFile({entry, DataFiles::emptySlotText(1)}, path, nullptr,
                                       DataFiles::Lines::SlotEntries));
#ifdef Q_OS_WIN
    const QByteArray written = readAll(path).split('\r').first();
    if (line.startsWith("file:"))
        QVERIFY(written.startsWith("file:///C:/") && !written.contains(' '));
#else
    QCOMPARE(readAll(path), line + "\r\n 1 \r\n");
#endif
    QStringList back;
    QVERIFY(DataFiles::readDataFile(path, back, nullptr, DataFiles::Lines::SlotEntries));
    QCOMPARE(back, (QStringList{entry, DataFiles::emptySlotText(1)}));
    // The group names are no paths: their file never holds a URI.
    QCOMPARE(DataFiles::storable(entry), !line.startsWith("file:"));
}

void DataTest::handWrittenSlotLinesStay_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("a URI of a path Windows-1251 spells") << QByteArray("file:///tmp/x.txt");
    QTest::newRow("a broken escape") << QByteArray("file:///tmp/%ZZ.txt");
    QTest::newRow("lower-case escapes") << QByteArray("file:///tmp/caf%c3%a9.txt");
    QTest::newRow("a host in capitals") << QByteArray("file://Server/share/caf%C3%A9.txt");
    QTest::newRow("a web address") << QByteArray("https://example.org/caf%C3%A9");
    QTest::newRow("only the scheme") << QByteArray("file:");
}

// A line the bar would not have written is read as the text it is, and
// written back byte for byte.
void DataTest::handWrittenSlotLinesStay()
{
    QFETCH(QByteArray, line);
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.DTQ");
    writeAll(path, line + "\r\n");
    QStringList entries;
    QVERIFY(DataFiles::readDataFile(path, entries, nullptr, DataFiles::Lines::SlotEntries));
    QCOMPARE(entries, QStringList{QString::fromLatin1(line)});
    QVERIFY(DataFiles::rewriteDataFile(entries, path, nullptr, DataFiles::Lines::SlotEntries));
    QCOMPARE(readAll(path), line + "\r\n");
}

// Only Log2.DTQ is missing, so it alone gets the 301 fresh slots. The short Log.DTQ keeps its two
// entries and is not padded, neither in the list nor on disk.
void DataTest::onlyMissingFileIsCreated()
{
    QTemporaryDir dir;
    writeAll(dir.filePath("Log.DTQ"), "/a\r\n/b\r\n");
    writeAll(dir.filePath("Log3.DTQ"), "G\r\n");
    DataFiles files(dir.path());
    QStringList t, i, g;
    QVERIFY(files.loadDataFiles(t, i, g, nullptr));
    QCOMPARE(t, (QStringList{"/a", "/b"}));
    QCOMPARE(i.size(), 301);
    QCOMPARE(g, QStringList{"G"});
    QCOMPARE(readAll(dir.filePath("Log.DTQ")), QByteArray("/a\r\n/b\r\n"));
}

// The fixtures that the Windows build reads and writes too: every *.in,
// read and written back, gives its *.out byte for byte.
void DataTest::sharedFixtures()
{
    const QDir fixtures(QStringLiteral(TAVIK_FIXTURE_DIR));
    const QStringList inputs = fixtures.entryList({"*.in"}, QDir::Files, QDir::Name);
    // entryList gives an empty list for a missing folder as well as for an empty one, so both skip
    // the test.
    if (inputs.isEmpty())
        QSKIP("no shared data-file fixtures");
    QTemporaryDir dir;
    for (const QString& in : inputs) {
        // Drops ".in": "x.in" gives "x", written to the temporary folder and compared with "x.out"
        // among the fixtures.
        const QString base = in.chopped(3);
        // A new list for each fixture, because readDataFile appends and would otherwise carry
        // entries over from the previous one.
        QStringList list;
        QVERIFY(DataFiles::readDataFile(fixtures.filePath(in), list));
        const QString out = dir.filePath(base);
        QVERIFY(DataFiles::rewriteDataFile(list, out));
        QCOMPARE(readAll(out), readAll(fixtures.filePath(base + ".out")));
    }
}

// The code page is a table of its own; it must read and write exactly as
// Qt's converter for "windows-1251" does wherever that converter exists,
// and as Windows' own converter does where Qt has none.
void DataTest::codePageTableMatchesQtConverter()
{
    if (!QStringDecoder("windows-1251").isValid()) {
#ifdef Q_OS_WIN
        codePageTableMatchesWindows();
        return;
#else
        QSKIP("this Qt has no converter for windows-1251 to compare with");
#endif
    }
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        QStringDecoder dec("windows-1251");
        QCOMPARE(cp1251::decode(QByteArrayView(&byte, 1)), dec.decode(QByteArrayView(&byte, 1)));
    }
    int storable = 0;
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const QString text(QChar(static_cast<char16_t>(u)));
        QStringEncoder enc("windows-1251");
        const QByteArray qt = enc.encode(text);
        const std::optional<QByteArray> ours = cp1251::encode(text);
        QVERIFY2(ours.has_value() == !enc.hasError(), qPrintable(QString::number(u, 16)));
        if (ours) {
            QCOMPARE(*ours, qt);
            ++storable;
        }
    }
    QCOMPARE(storable, 255);  // one character for every byte but 0
    // What cannot be stored: a sign outside the page, an emoji (two UTF-16
    // units, one character), a lone surrogate.
    const QString mixed = QStringLiteral("a\u2260b") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Я") +
                          QChar(0xD800) + QStringLiteral("c");
    QStringEncoder enc("windows-1251");
    QCOMPARE(cp1251::encodeLossy(mixed), enc.encode(mixed));
    QCOMPARE(cp1251::encodeLossy(mixed), QByteArray("a\x1A" "b\x1A" "\xDF\x1A" "c"));
    QVERIFY(!cp1251::encode(mixed));
}

#ifdef Q_OS_WIN
// Without ICU, Qt for Windows knows no windows-1251: the table is checked
// against the system's own converter instead, without its best fit.
void DataTest::codePageTableMatchesWindows()
{
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t wide[2] = {};
        const int n = MultiByteToWideChar(1251, 0, &byte, 1, wide, 2);
        QCOMPARE(cp1251::decode(QByteArrayView(&byte, 1)), QString::fromWCharArray(wide, n));
    }
    int storable = 0;
    for (char32_t u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u < 0xE000)
            continue;
        const wchar_t wide = static_cast<wchar_t>(u);
        char bytes[4] = {};
        BOOL defaulted = FALSE;
        const int n = WideCharToMultiByte(1251, WC_NO_BEST_FIT_CHARS, &wide, 1, bytes, 4, nullptr, &defaulted);
        const std::optional<QByteArray> ours = cp1251::encode(QString(QChar(static_cast<char16_t>(u))));
        QVERIFY2(ours.has_value() == (n > 0 && !defaulted), qPrintable(QString::number(u, 16)));
        if (ours) {
            QCOMPARE(*ours, QByteArray(bytes, n));
            ++storable;
        }
    }
    QCOMPARE(storable, 255);  // one character for every byte but 0
    const QString mixed = QStringLiteral("a\u2260b") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("Я") +
                          QChar(0xD800) + QStringLiteral("c");
    QCOMPARE(cp1251::encodeLossy(mixed), QByteArray("a\x1A" "b\x1A" "\xDF\x1A" "c"));
    QVERIFY(!cp1251::encode(mixed));
}
#endif

// The bound itself is still allowed; the first size refused is one byte more.
void DataTest::readingStopsAtTheBound_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("read");
    QTest::newRow("at the bound") << unreadable::kBound << true;
    QTest::newRow("one byte beyond") << unreadable::kBound + 1 << false;
}

// Fills a file of the given size with short lines and reads it. Beyond the bound the read must
// fail as a whole, with no partial list.
void DataTest::readingStopsAtTheBound()
{
    QFETCH(qint64, size);
    QFETCH(bool, read);
    QTemporaryDir dir;
    const QString path = dir.filePath("Log.DTQ");
    QByteArray bytes(size, 'x');
    // An LF at offsets 99, 199 and so on makes lines of 100 bytes, terminator included.
    for (qint64 at = 99; at < size; at += 100)
        bytes[at] = '\n';
    writeAll(path, bytes);
    QStringList list;
    QString error;
    QCOMPARE(DataFiles::readDataFile(path, list, &error), read);
    if (read) {
        // A rest shorter than 100 bytes is an unterminated last line and counts as an entry: 250
        // bytes would give 2 + 1 = 3.
        QCOMPARE(list.size(), qsizetype(size / 100 + (size % 100 ? 1 : 0)));
    } else {
        QVERIFY(list.isEmpty());
        QVERIFY2(error.contains("Log.DTQ") && error.contains("16 МБ"), qPrintable(error));
    }
}

// A fifo and a device exist as file names on POSIX systems alone, so Windows checks just the
// folder.
void DataTest::appendRefusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("reason");
#ifndef Q_OS_WIN
    QTest::newRow("fifo") << int(unreadable::Kind::Fifo) << "не обычный файл";
    QTest::newRow("device") << int(unreadable::Kind::Device) << "не обычный файл";
#endif
    QTest::newRow("folder") << int(unreadable::Kind::Folder) << "Это папка";
}

// Adding a group reads the group file first; that must neither wait for a
// writer nor read a device for ever.
void DataTest::appendRefusesWhatIsNotARegularFile()
{
    QFETCH(int, kind);
    QFETCH(QString, reason);
    const auto k = static_cast<unreadable::Kind>(kind);
    QTemporaryDir dir;
    const QString path = dir.filePath("Log3.DTQ");
    QVERIFY(unreadable::make(k, path));
    QString error;
    QVERIFY(!DataFiles::appendDataLine(path, QStringLiteral("Новая"), &error));
    QVERIFY2(error.contains("Log3.DTQ") && error.contains(reason), qPrintable(error));
    QCOMPARE(unreadable::fingerprint(k, path), unreadable::fingerprint(k, path));
    // The append must not have put a regular file in place of what was there.
    QVERIFY(!QFileInfo(path).isFile());
}

// A file that could not be read at the load is not written, whichever way,
// until a read succeeds; then it is an ordinary file again.
void DataTest::heldBackUntilReadable()
{
    QTemporaryDir dir;
    DataFiles files(dir.path());
    const QString targets = files.path(DataFile::Targets);
    // The file has to exist before the load. A missing one would simply be created, and nothing
    // would be held back.
    QVERIFY(unreadable::make(unreadable::Kind::NoReadPermission, targets));
    // Stays in scope to the end of the test, so the load, the saves and the reads below all run
    // while it exists.
    unreadable::RunAsReader reader(dir.path());
    QStringList t, i, g;
    QString error;
    QVERIFY(!files.loadDataFiles(t, i, g, &error));
    QVERIFY2(error.contains("Log.DTQ") && error.contains(unreadable::kNoReadReason), qPrintable(error));
    // No default slots here, unlike for a missing file: they would look like the user's list
    // although the real one is still on disk.
    QVERIFY(t.isEmpty());
    QVERIFY(files.isHeldBack(DataFile::Targets));
    QVERIFY(!files.isHeldBack(DataFile::Icons));
    QVERIFY(!files.isHeldBack(DataFile::Groups));

    // Taken before the refused attempts and compared after them, to show that save, append and
    // readAgain left the file as it was.
    const QByteArray hidden = unreadable::fingerprint(unreadable::Kind::NoReadPermission, targets);
    // The message gives the earlier failed read as the reason for not writing.
    QVERIFY(!files.save(DataFile::Targets, DataFiles::freshSlotList(), &error));
    QVERIFY2(error.contains("Log.DTQ") && error.contains("не удалось прочитать"), qPrintable(error));
    QVERIFY(!files.append(DataFile::Targets, QStringLiteral("/x"), &error));
    QStringList again{"kept"};
    QVERIFY(!files.readAgain(DataFile::Targets, again, &error));
    // A failed read leaves the caller's list untouched.
    QCOMPARE(again, QStringList{"kept"});
    QCOMPARE(unreadable::fingerprint(unreadable::Kind::NoReadPermission, targets), hidden);
    // The readable files are written as always.
    QVERIFY(files.save(DataFile::Icons, i, &error));

    QVERIFY(unreadable::mend(unreadable::Kind::NoReadPermission, targets, "/a\r\n/b\r\n"));
    QVERIFY(files.readAgain(DataFile::Targets, again, &error));
    // A successful readAgain replaces the list: "kept" is gone. readDataFile, by contrast,
    // appends.
    QCOMPARE(again, (QStringList{"/a", "/b"}));
    QVERIFY(!files.isHeldBack(DataFile::Targets));
    replaceEntry(again, 1, "/c");
    QVERIFY(files.save(DataFile::Targets, again, &error));
    QCOMPARE(readAll(targets), QByteArray("/a\r\n/c\r\n"));
}

void DataTest::interruptedSaveNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("targets") << "Log.DTQ.AbVQxH" << true;
    QTest::newRow("icons") << "Log2.DTQ.zzzzzz" << true;
    QTest::newRow("groups") << "Log3.DTQ.QWERTY" << true;
    QTest::newRow("digits, which the save never makes") << "Log.DTQ.a1B2c3" << false;
    QTest::newRow("the data file itself") << "Log.DTQ" << false;
    QTest::newRow("five characters") << "Log.DTQ.AbVQx" << false;
    QTest::newRow("seven characters") << "Log.DTQ.AbVQxHH" << false;
    QTest::newRow("a dash inside") << "Log.DTQ.AbV-xH" << false;
    QTest::newRow("a further extension") << "Log.DTQ.AbVQxH.txt" << false;
    QTest::newRow("a dated copy") << "Log.DTQ.2024-01" << false;
    QTest::newRow("lower-case name") << "log.DTQ.AbVQxH" << false;
    QTest::newRow("lower-case extension") << "Log.dtq.AbVQxH" << false;
    QTest::newRow("another number") << "Log4.DTQ.AbVQxH" << false;
    QTest::newRow("another file") << "notes.txt.AbVQxH" << false;
    QTest::newRow("a prefix") << "old-Log.DTQ.AbVQxH" << false;
    QTest::newRow("cyrillic letters") << "Log.DTQ.АбвгдЕ" << false;
    QTest::newRow("no dot") << "Log.DTQAbVQxH" << false;
    QTest::newRow("a trailing newline") << "Log.DTQ.AbVQxH\n" << false;
    // The journal of a change written together is the load's to finish;
    // what its own interrupted save leaves goes.
    QTest::newRow("the journal") << "Log.DTQ-journal" << false;
    QTest::newRow("the journal's interrupted save") << "Log.DTQ-journal.AbVQxH" << true;
    QTest::newRow("another file's journal") << "Log2.DTQ-journal.AbVQxH" << false;
}

void DataTest::interruptedSaveNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ours);
    QCOMPARE(DataFiles::isInterruptedSaveName(name), ours);
}

// What an interrupted save leaves goes at the next load; everything else
// in the folder stays, a folder or a link of such a name included.
void DataTest::interruptedSavesRemovedAtLoad()
{
    QTemporaryDir dir;
    const QDir d(dir.path());
    writeAll(d.filePath("Log.DTQ"), "/kept\r\n");
    // The name Qt's own temporary file beside Log.DTQ gets.
    // Gone out of scope before the load: QTemporaryFile keeps its handle
    // past close(), and Windows deletes no file that is open.
    QString leftover;
    {
        // The template has no "XXXXXX", so Qt adds a dot and six characters of its own to the
        // name.
        QTemporaryFile file(d.filePath("Log.DTQ"));
        // Without this the destructor would delete the file and there would be no leftover to
        // find.
        file.setAutoRemove(false);
        QVERIFY(file.open());
        file.write(QByteArray(300 * 1024, 'x'));
        leftover = file.fileName();
    }
    // Ties the name check to the names Qt really makes: should the two drift apart, leftovers
    // would stay for good.
    QVERIFY(DataFiles::isInterruptedSaveName(QFileInfo(leftover).fileName()));
    writeAll(d.filePath("Log2.DTQ.qWeRty"), "half");
    // Near misses of the pattern and an unrelated file. They are compared by content after the
    // load, not just for existence.
    const QStringList kept{"Log.DTQ.AbVQx", "Log.DTQ.AbVQxH.txt", "log.DTQ.AbVQxH", "Log.DTQ.a1B2c3", "notes.txt"};
    for (const QString& name : kept)
        writeAll(d.filePath(name), "mine");
    // "FolDer", like "LinkTo" below, has six letters, so the name matches and only the kind of
    // entry can spare it.
    QVERIFY(d.mkdir("Log3.DTQ.FolDer"));
#ifndef Q_OS_WIN
    // A Windows shortcut is a file whose name ends in .lnk, which no save
    // leaves: only a POSIX link can take such a name.
    QVERIFY(QFile::link(d.filePath("notes.txt"), d.filePath("Log3.DTQ.LinkTo")));
#endif

    DataFiles files(dir.path());
    QStringList t, i, g;
    QVERIFY(files.loadDataFiles(t, i, g, nullptr));
    QCOMPARE(t, QStringList{"/kept"});
    QVERIFY(!QFileInfo::exists(leftover));
    QVERIFY(!QFileInfo::exists(d.filePath("Log2.DTQ.qWeRty")));
    for (const QString& name : kept)
        QCOMPARE(readAll(d.filePath(name)), QByteArray("mine"));
    QVERIFY(QFileInfo(d.filePath("Log3.DTQ.FolDer")).isDir());
#ifndef Q_OS_WIN
    // isSymLink() looks at the link itself. Its target, notes.txt, is among the kept files checked
    // above.
    QVERIFY(QFileInfo(d.filePath("Log3.DTQ.LinkTo")).isSymLink());
#endif
}

// Runs on QCoreApplication, so no display is needed. The moc output is included after the class
// because a class with Q_OBJECT is defined in this .cpp.
QTEST_GUILESS_MAIN(DataTest)
#include "data_test.moc"
