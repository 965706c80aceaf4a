// The line format of the data files, in plain C++ so that every build of
// the program (and the Windows back end's tests) shares it.
//
// A file is a sequence of lines; a line ends at CR LF, at a lone CR, or at
// a lone LF (a file saved by a Unix editor).
// The terminator is not part of the entry, a last line without one is still
// an entry, an empty line is an empty entry and an empty file holds none.
// Writing puts CR LF after every entry, the last one included.
#pragma once

#include <string>
#include <vector>

namespace tavik::linecodec {

std::vector<std::string> splitLines(const std::string& bytes);
std::string joinLines(const std::vector<std::string>& lines);
std::string joinLine(const std::string& line);  // one line with its CR LF

// The empty-slot text of slot k: one space, k in decimal, one space.
std::string emptySlotText(int slot);
// The placeholder that a group deletion appends: " V<i> ".
std::string placeholderText(int i);

}  // namespace tavik::linecodec
