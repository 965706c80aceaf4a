/*
 * Splits a file's bytes into entries in one pass and joins entries back, keeping no state between
 * calls. Lone CR or LF terminators come back as CR LF, so a round trip may change the bytes but
 * not the entries.
 */
#include "core/linecodec.h"

namespace tavik::linecodec {

std::vector<std::string> splitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string current;
    const std::size_t n = bytes.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            // The move leaves the string in an unspecified state; clear it before reuse.
            current.clear();
            // CR LF counts once: "a\r\nb" gives "a" and "b", with no empty entry between.
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
        } else {
            current.push_back(c);
        }
    }
    // A last line without a terminator is still an entry.
    if (!current.empty())
        lines.push_back(std::move(current));
    return lines;
}

std::string joinLine(const std::string& line)
{
    std::string out;
    out.reserve(line.size() + 2);
    out += line;
    out += "\r\n";
    return out;
}

std::string joinLines(const std::vector<std::string>& lines)
{
    // Two extra bytes per entry for CR LF: {"a", ""} takes 5.
    std::size_t total = 0;
    for (const auto& l : lines)
        total += l.size() + 2;
    std::string out;
    out.reserve(total);
    for (const auto& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string emptySlotText(int slot)
{
    return " " + std::to_string(slot) + " ";
}

std::string placeholderText(int i)
{
    return " V" + std::to_string(i) + " ";
}

}  // namespace tavik::linecodec
