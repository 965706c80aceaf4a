/*
 * Turns a planned change of the data files into one self-checking block of bytes and back. The
 * writer lays down a header, one record per file and a closing line whose checksum covers
 * everything before it; the reader walks the same layout with a single moving position and gives
 * up at the first departure. It returns entries only once the closing line has matched, so a
 * caller never acts on part of a journal. Nothing here touches the disk or keeps state between
 * calls.
 */
#include "core/datafilesjournal.h"

#include <QCryptographicHash>

namespace tavik::journal {

namespace {

constexpr char kHeader[] = "TAVIK-LEDGE JOURNAL 1\n";
constexpr char kFileTag[] = "FILE ";
constexpr char kEndTag[] = "END ";
// No line of ours but a content is longer.
constexpr qsizetype kMaxLine = 256;

// Both directions use these spellings, as fileNamed looks a name up by comparing it with each of
// them, so changing one makes journals already on disk unreadable.
const char* nameOf(DataFile file)
{
    switch (file) {
    case DataFile::Targets: return "Log.DTQ";
    case DataFile::Icons: return "Log2.DTQ";
    case DataFile::Groups: return "Log3.DTQ";
    }
    return "";
}

std::optional<DataFile> fileNamed(QByteArrayView name)
{
    for (DataFile file : {DataFile::Targets, DataFile::Icons, DataFile::Groups})
        if (name == QByteArrayView(nameOf(file)))
            return file;
    return std::nullopt;
}

// A decimal number as the journal writes it: digits only, no sign, no
// leading zero.
std::optional<qint64> numberOf(QByteArrayView text, qint64 max)
{
    // Twelve digits stay below 10^12, so the sum below cannot overflow before it is compared with
    // max. "0" passes, "007" does not.
    if (text.isEmpty() || text.size() > 12 || (text.size() > 1 && text.front() == '0'))
        return std::nullopt;
    qint64 n = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n > max)
        return std::nullopt;
    return n;
}

bool isHash(QByteArrayView text)
{
    if (text.size() != 64)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

}  // namespace

QByteArray hashOf(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Checks nothing itself: parse refuses an empty list, a file given twice or a content above
// kMaxDataFileBytes, so the caller must avoid them.
QByteArray encode(const std::vector<Entry>& entries)
{
    QByteArray out(kHeader);
    for (const Entry& e : entries) {
        out += kFileTag;
        out += nameOf(e.file);
        out += ' ';
        out += QByteArray::number(e.now.size());
        out += ' ';
        // An existing but empty file still gets a hash, which keeps it apart from a file that was
        // not there.
        out += e.wasHash.value_or(QByteArray("-"));
        out += '\n';
        out += e.now;
        out += '\n';
    }
    const QByteArray sum = hashOf(out);
    out += kEndTag;
    out += QByteArray::number(static_cast<qulonglong>(entries.size()));
    out += ' ';
    out += sum;
    out += '\n';
    return out;
}

std::optional<std::vector<Entry>> parse(const QByteArray& bytes)
{
    const QByteArrayView all(bytes);
    if (!all.startsWith(QByteArrayView(kHeader)))
        return std::nullopt;
    // sizeof counts the terminating zero of the literal, hence the 1 taken off here and for the
    // tags below.
    qsizetype pos = qsizetype(sizeof kHeader - 1);
    // The next line from pos, without its line feed; nothing when there is
    // no line feed within kMaxLine.
    auto line = [&]() -> std::optional<QByteArrayView> {
        // At the end of the bytes the slice is empty and no line feed is found, so a journal
        // without its END line is refused.
        const qsizetype end = all.sliced(pos, std::min(kMaxLine, all.size() - pos)).indexOf('\n');
        if (end < 0)
            return std::nullopt;
        const QByteArrayView text = all.sliced(pos, end);
        pos += end + 1;
        return text;
    };
    std::vector<Entry> entries;
    bool seen[3] = {false, false, false};
    for (;;) {
        const qsizetype lineStart = pos;
        const std::optional<QByteArrayView> text = line();
        if (!text)
            return std::nullopt;
        if (text->startsWith(QByteArrayView(kEndTag))) {
            // The last line, nothing after it.
            if (pos != all.size())
                return std::nullopt;
            const QByteArrayView rest = text->sliced(sizeof kEndTag - 1);
            const qsizetype space = rest.indexOf(' ');
            if (space < 0)
                return std::nullopt;
            const std::optional<qint64> count = numberOf(rest.first(space), 3);
            const QByteArrayView sum = rest.sliced(space + 1);
            if (!count || *count != qint64(entries.size()) || entries.empty() || !isHash(sum))
                return std::nullopt;
            // lineStart is where the END line begins, so this hashes the same bytes that encode
            // had in out when it took the sum.
            if (hashOf(bytes.first(lineStart)) != sum)
                return std::nullopt;
            return entries;
        }
        if (!text->startsWith(QByteArrayView(kFileTag)))
            return std::nullopt;
        const QList<QByteArrayView> fields = [&] {
            QList<QByteArrayView> parts;
            QByteArrayView rest = text->sliced(sizeof kFileTag - 1);
            // "Log.DTQ 5 -" gives three fields; a doubled space gives an empty fourth one and is
            // refused.
            for (qsizetype space; (space = rest.indexOf(' ')) >= 0; rest = rest.sliced(space + 1))
                parts << rest.first(space);
            parts << rest;
            return parts;
        }();
        if (fields.size() != 3)
            return std::nullopt;
        const std::optional<DataFile> file = fileNamed(fields.at(0));
        const std::optional<qint64> size = numberOf(fields.at(1), kMaxDataFileBytes);
        const QByteArrayView was = fields.at(2);
        if (!file || !size || (was != QByteArrayView("-") && !isHash(was)))
            return std::nullopt;
        const int i = static_cast<int>(*file);
        if (seen[i])
            return std::nullopt;
        seen[i] = true;
        // The content and its line feed.
        if (all.size() - pos < *size + 1 || all.at(pos + *size) != '\n')
            return std::nullopt;
        // The content is taken by its size and not searched, so it may hold line feeds or text
        // that looks like a tag. With pos 100 and size 5 it is bytes 100 to 104, the line feed is
        // at 105 and the next line starts at 106.
        Entry e{*file, bytes.sliced(pos, *size), std::nullopt};
        if (was != QByteArrayView("-"))
            e.wasHash = was.toByteArray();
        entries.push_back(std::move(e));
        pos += *size + 1;
    }
}

}  // namespace tavik::journal
