// The journal of a change written together, from any bytes. What parses
// is the canonical form (written again, the same bytes); and a load that
// finds those bytes as the journal beside the data files leaves the files
// it names all as they were or all as it says, the others untouched, and
// no journal behind.
#include "check.h"
#include "core/datafiles.h"
#include "core/datafilesjournal.h"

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
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QByteArray get(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tavik;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<std::vector<journal::Entry>> entries = journal::parse(bytes);
    if (entries)
        FUZZ_CHECK(journal::encode(*entries) == bytes);

    DataFiles files(folder().path());
    const DataFile all[] = {DataFile::Targets, DataFile::Icons, DataFile::Groups};
    QByteArray before[3];
    for (DataFile f : all) {
        before[int(f)] = "old " + QByteArray::number(int(f)) + "\r\n";
        FUZZ_CHECK(put(files.path(f), before[int(f)]));
    }
    FUZZ_CHECK(put(files.journalPath(), bytes));
    QStringList t, i, g;
    FUZZ_CHECK(files.loadDataFiles(t, i, g, nullptr));
    FUZZ_CHECK(!QFile::exists(files.journalPath()));
    bool named[3] = {false, false, false};
    if (entries) {
        bool allOld = true;
        bool allNew = true;
        for (const journal::Entry& e : *entries) {
            named[int(e.file)] = true;
            const QByteArray now = get(files.path(e.file));
            allOld = allOld && now == before[int(e.file)];
            allNew = allNew && now == e.now;
        }
        FUZZ_CHECK(allOld || allNew);
    }
    for (DataFile f : all)
        if (!named[int(f)])
            FUZZ_CHECK(get(files.path(f)) == before[int(f)]);
    return 0;
}
