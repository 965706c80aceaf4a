// How the path of a slot is written into Log.DTQ and Log2.DTQ.
//
// A path that Windows-1251 can spell is written as it is, byte for byte, as
// every version of the program writes it. Any other path (a name with "é"
// or "ü", CJK letters, an emoji, a line break) is written as a file URI
// with every byte outside plain ASCII percent-encoded in UTF-8:
//   /home/anna/Café résumé.txt  ->  file:///home/anna/Caf%C3%A9%20r%C3%A9sum%C3%A9.txt
// That line is plain ASCII, so the file stays valid Windows-1251 text;
// earlier versions, which take only a full path for an assignment, read it
// as a slot that names nothing (an empty face, a click that opens nothing)
// and write it back unchanged.
//
// Reading turns such a line back into the path, and only a line that the
// writing would have made from that path: any other text (one typed into
// the file by hand, "file:///tmp/x" for a path Windows-1251 can spell) is
// kept as it is, so every line is written back byte for byte as it was read.
#pragma once

#include <QString>

#include <optional>

namespace tavik::slotpath {

// The text a slot's entry is written as; nothing when the path cannot be
// written so that it reads back the same.
std::optional<QString> storedText(const QString& path);
// The entry a line of a slot file stands for.
QString entryOf(const QString& storedText);
// Whether the path can be written into a slot file and read back.
bool keepable(const QString& path);
// Why a dropped or chosen path cannot be kept in a slot, as a Russian
// sentence for the user; empty when it can. Besides a path that cannot be
// written, one whose name is not in the system's encoding: the name came
// with a character put in for bytes that are no text, and names nothing.
QString whyNotKept(const QString& path);

}  // namespace tavik::slotpath
