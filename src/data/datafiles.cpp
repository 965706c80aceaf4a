/*
 * Turns the lists of slots and groups into lines of Windows-1251 text and back. Reading splits a
 * file's bytes into lines, decodes them and appends them to a list; writing encodes the entries,
 * ends each with CR LF and replaces the file as a whole. Loading joins the two, since a missing
 * file is first written and then read like the others. An entry's place in its list is its line in
 * the file, so the helpers at the end change or read an entry without moving its neighbours.
 */
#include "datafiles.h"

#include "data/atomicfile.h"
#include "data/cp1251.h"
#include "data/linecodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace tavik {

namespace {

QString describe(const QString& file, const QString& reason)
{
    // Both arguments go into one arg() call, so a "%2" inside a file name stays as it is; two
    // chained calls would put the reason there.
    return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), reason);
}

bool writeAtomically(const QString& file, const QByteArray& bytes, QString* error)
{
    QString reason;
    if (writeFileAtomically(file, bytes, &reason))
        return true;
    if (error)
        *error = describe(file, reason);
    return false;
}

}  // namespace

DataFiles::DataFiles(QString programFolder) : m_folder(std::move(programFolder)) {}

QString DataFiles::path(DataFile file) const
{
    switch (file) {
    case DataFile::Targets: return m_folder + QStringLiteral("/Log.DTQ");
    case DataFile::Icons: return m_folder + QStringLiteral("/Log2.DTQ");
    case DataFile::Groups: return m_folder + QStringLiteral("/Log3.DTQ");
    }
    return {};
}

QString DataFiles::emptySlotText(int slot)
{
    return QString::fromStdString(linecodec::emptySlotText(slot));
}

QStringList DataFiles::freshSlotList()
{
    QStringList list;
    list.reserve(kFreshSlotCount);
    for (int k = 0; k < kFreshSlotCount; ++k)
        list << emptySlotText(k);
    return list;
}

bool DataFiles::loadDataFiles(QStringList& targets, QStringList& icons, QStringList& groups, QString* error) const
{
    struct Item {
        DataFile file;
        QStringList* list;
    };
    const Item items[] = {{DataFile::Targets, &targets}, {DataFile::Icons, &icons}, {DataFile::Groups, &groups}};
    QStringList problems;
    for (const Item& item : items) {
        const QString file = path(item.file);
        QString why;
        // Only a missing file gets first content. One that exists but cannot be read is reported
        // below and not overwritten.
        if (!QFileInfo::exists(file)) {
            const QStringList first =
                item.file == DataFile::Groups ? QStringList{QStringLiteral("Группа-1")} : freshSlotList();
            if (!rewriteDataFile(first, file, &why)) {
                problems << why;
                // Carry on with the first content in memory so the bar works.
                *item.list += first;
                // Without this the read below would fail on the same missing file and report it a
                // second time.
                continue;
            }
        }
        if (!readDataFile(file, *item.list, &why))
            problems << why;
    }
    if (!problems.isEmpty()) {
        if (error)
            *error = problems.join(QLatin1Char('\n'));
        return false;
    }
    return true;
}

bool DataFiles::readDataFile(const QString& file, QStringList& list, QString* error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        // The code is taken before anything else runs, as later calls may change the last error.
        const int code = lastFileError();
        if (error)
            *error = describe(file, fileErrorReason(code, in));
        return false;
    }
    // Cleared so that a code left by an earlier call is not taken for one from this read.
    errno = 0;
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        const int code = lastFileError();
        if (error)
            *error = describe(file, fileErrorReason(code, in));
        return false;
    }
    const auto lines = linecodec::splitLines(bytes.toStdString());
    list.reserve(list.size() + static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines)
        list << cp1251::decode(QByteArrayView(line.data(), static_cast<qsizetype>(line.size())));
    return true;
}

bool DataFiles::rewriteDataFile(const QStringList& list, const QString& file, QString* error)
{
    QByteArray bytes;
    bytes.reserve(list.size() * 8);
    for (const QString& entry : list) {
        bytes += cp1251::encodeLossy(entry);
        bytes += "\r\n";
    }
    return writeAtomically(file, bytes, error);
}

bool DataFiles::appendDataLine(const QString& file, const QString& text, QString* error)
{
    QByteArray bytes;
    QFile in(file);
    if (in.exists()) {
        if (!in.open(QIODevice::ReadOnly)) {
            const int code = lastFileError();
            if (error)
                *error = describe(file, fileErrorReason(code, in));
            return false;
        }
        bytes = in.readAll();
        in.close();
    }
    // A last line without a terminator would run together with the new one: "a" plus "b" must give
    // two lines, not "ab". A lone CR counts as a terminator too.
    if (!bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    bytes += cp1251::encodeLossy(text);
    bytes += "\r\n";
    return writeAtomically(file, bytes, error);
}

std::optional<QByteArray> DataFiles::encode(const QString& text)
{
    return cp1251::encode(text);
}

QString DataFiles::decode(const QByteArray& bytes)
{
    return cp1251::decode(bytes);
}

bool DataFiles::storable(const QString& text)
{
    // A line break inside an entry would be read back as two entries and shift the ones after it.
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n')))
        return false;
    return encode(text).has_value();
}

void replaceEntry(QStringList& list, int k, const QString& text)
{
    if (k < 0)
        return;
    // The size is read anew on each pass, so each filler carries its own index: with 2 entries and
    // k = 4, the texts for slots 2, 3 and 4 are added, and the last is then replaced.
    while (list.size() <= k)
        list << DataFiles::emptySlotText(static_cast<int>(list.size()));
    list[k] = text;
}

QString entryAt(const QStringList& list, int k)
{
    if (k < 0 || k >= list.size())
        return {};
    return list.at(k);
}

bool slotAssigned(const QString& storedText)
{
    return !storedText.isEmpty() && QDir::isAbsolutePath(storedText);
}

}  // namespace tavik
