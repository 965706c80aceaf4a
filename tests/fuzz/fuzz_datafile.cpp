// The data-file reader and writer on real files. Any bytes read as a data
// file give entries that the writer stores and the reader gives back the
// same; the written file is the entries, each in the code page with CR LF,
// also when they are read and written as the entries of a slot file.
#include "check.h"
#include "core/cp1251.h"
#include "core/datafiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

bool put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using tavik::DataFiles;
    const QString in = folder().filePath(QStringLiteral("Log.DTQ"));
    const QString out = folder().filePath(QStringLiteral("Log2.DTQ"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    FUZZ_CHECK(put(in, bytes));

    QStringList entries;
    FUZZ_CHECK(DataFiles::readDataFile(in, entries));
    QByteArray expected;
    for (const QString& e : entries) {
        FUZZ_CHECK(!e.contains(QLatin1Char('\r')) && !e.contains(QLatin1Char('\n')));
        FUZZ_CHECK(DataFiles::storable(e));
        expected += tavik::cp1251::encode(e).value() + "\r\n";
    }
    // Nothing but line ends is lost or made up.
    QByteArray stripped = bytes;
    stripped.replace('\r', "").replace('\n', "");
    QByteArray joined = expected;
    joined.replace('\r', "").replace('\n', "");
    FUZZ_CHECK(stripped == joined);

    FUZZ_CHECK(DataFiles::rewriteDataFile(entries, out));
    FUZZ_CHECK(get(out) == expected);
    QStringList back;
    FUZZ_CHECK(DataFiles::readDataFile(out, back));
    FUZZ_CHECK(back == entries);

    // Read as a slot file (paths that were written as URIs come back as
    // paths), every line is written back byte for byte as it was read.
    QStringList slotEntries;
    FUZZ_CHECK(DataFiles::readDataFile(in, slotEntries, nullptr, DataFiles::Lines::SlotEntries));
    FUZZ_CHECK(slotEntries.size() == entries.size());
    FUZZ_CHECK(DataFiles::rewriteDataFile(slotEntries, out, nullptr, DataFiles::Lines::SlotEntries));
    FUZZ_CHECK(get(out) == expected);

    // One entry replaced keeps the count and every other entry.
    if (!entries.isEmpty()) {
        const int k = static_cast<int>(data[0]) % static_cast<int>(entries.size());
        QStringList changed = entries;
        tavik::replaceEntry(changed, k, DataFiles::emptySlotText(k));
        FUZZ_CHECK(changed.size() == entries.size());
        for (int j = 0; j < entries.size(); ++j)
            FUZZ_CHECK(j == k ? changed[j] == DataFiles::emptySlotText(k) : changed[j] == entries[j]);
    }
    return 0;
}
