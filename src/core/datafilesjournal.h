// The journal of a change that rewrites more than one data file.
//
// A drop writes Log.DTQ and Log2.DTQ, a group deletion all three; each file
// is replaced atomically, but a process killed between two replacements
// would leave the files disagreeing for good (a button whose target and
// picture differ, group names one group off their buttons). So the
// complete new content of every file goes first into one journal beside
// them, written atomically; then the files are replaced one by one; then
// the journal goes. A load that finds a journal finishes or forgets what
// it describes before it reads the files (DataFiles::loadDataFiles).
//
// Its format, byte for byte: the line "TAVIK-LEDGE JOURNAL 1"; for each
// file a line "FILE <name> <size> <old>", the file's new content of that
// many bytes and a line feed, where name is Log.DTQ, Log2.DTQ or Log3.DTQ
// (each at most once), size a decimal number of at most kMaxDataFileBytes
// and old the SHA-256 of the content it replaces, in 64 lower-case hex
// digits, or "-" for a file that was not there; last the line
// "END <count of files> <SHA-256 of every byte before END>". Every line
// ends with a line feed. Anything else is no journal of ours.
#pragma once

#include "core/datafiles.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace tavik::journal {

// Beside the data files. Not a name the clean-up of interrupted saves
// takes ("Log.DTQ." and six letters), nor one that earlier versions or
// other programs reading the data files look at.
inline constexpr char kFileName[] = "Log.DTQ-journal";

// The three files' new contents at most, and the lines around them.
inline constexpr qint64 kMaxBytes = 3 * kMaxDataFileBytes + 4096;

// What the journal says of one file.
struct Entry {
    DataFile file;
    QByteArray now;                     // the new content
    std::optional<QByteArray> wasHash;  // hashOf the content it replaces; nothing for a file that was not there
};

QByteArray encode(const std::vector<Entry>& entries);
// The entries of a complete, well-formed journal, which encode gives back
// byte for byte; nothing for anything else (cut short, a checksum that
// does not match, a name that is not one of the three, a file named twice).
std::optional<std::vector<Entry>> parse(const QByteArray& bytes);

// SHA-256 in lower-case hex digits.
QByteArray hashOf(const QByteArray& bytes);

}  // namespace tavik::journal
