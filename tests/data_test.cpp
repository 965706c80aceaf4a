// The data files byte for byte: creation, reading, rewriting, one slot
// changed, and rewrites that fail.
#include "data/cp1251.h"
#include "data/datafiles.h"
#include "data/linecodec.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#ifndef Q_OS_WIN
#include <sys/resource.h>
#endif

using namespace tavik;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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
    void storableTexts_data();
    void storableTexts();
    void onlyMissingFileIsCreated();
    void sharedFixtures();
    void codePageTableMatchesQtConverter();
};

void DataTest::freshFiles()
{
    QTemporaryDir dir;
    DataFiles files(dir.path());
    QStringList t, i, g;
    QString error;
    QVERIFY2(files.loadDataFiles(t, i, g, &error), qPrintable(error));

    const QByteArray log = readAll(dir.filePath("Log.DTQ"));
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
        if (k == 64)
            QCOMPARE(b[k], QByteArray("/home/user/") + DataFiles::encode("Документы/план на год.odt").value() + "\r");
        else
            QCOMPARE(b[k], a[k]);
    }
    QCOMPARE(t.size(), 301);
}

void DataTest::extendsShortListBeforeAssigning()
{
    QStringList list{" 0 ", " 1 "};
    replaceEntry(list, 4, "/x");
    QCOMPARE(list, (QStringList{" 0 ", " 1 ", " 2 ", " 3 ", "/x"}));
    QCOMPARE(entryAt(list, 9), QString());
    QCOMPARE(entryAt(list, -1), QString());
}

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

#ifdef Q_OS_WIN
    QSKIP("a full disk is made with the POSIX file size limit, which Windows does not have");
#else
    // A full disk, as the kernel reports it: writes past 1000 bytes fail.
    QStringList changed = t;
    replaceEntry(changed, 5, QString(200, QLatin1Char('x')));
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool ok = DataFiles::rewriteDataFile(changed, path, &error);
    setrlimit(RLIMIT_FSIZE, &old);

    QVERIFY(!ok);
    QVERIFY(error.contains("Log.DTQ"));
    QCOMPARE(readAll(path), before);
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
#endif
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
    QVERIFY(error.contains("Log.DTQ"));
    QCOMPARE(t.size(), 301);  // the bar still has its slots in memory
    QCOMPARE(g, QStringList{QStringLiteral("Группа-1")});
}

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
    if (inputs.isEmpty())
        QSKIP("no shared data-file fixtures");
    QTemporaryDir dir;
    for (const QString& in : inputs) {
        const QString base = in.chopped(3);
        QStringList list;
        QVERIFY(DataFiles::readDataFile(fixtures.filePath(in), list));
        const QString out = dir.filePath(base);
        QVERIFY(DataFiles::rewriteDataFile(list, out));
        QCOMPARE(readAll(out), readAll(fixtures.filePath(base + ".out")));
    }
}

// The code page is a table of its own; it must read and write exactly as
// Qt's converter for "windows-1251" does wherever that converter exists.
void DataTest::codePageTableMatchesQtConverter()
{
    if (!QStringDecoder("windows-1251").isValid())
        QSKIP("this Qt has no converter for windows-1251 to compare with");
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

QTEST_GUILESS_MAIN(DataTest)
#include "data_test.moc"
