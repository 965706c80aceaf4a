// Reading and writing freedesktop desktop entries (.desktop files): the
// [Desktop Entry] group's keys, string escapes, and the quoting rules of
// the Exec key.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavik::desktopentry {

// The keys of the [Desktop Entry] group, values unescaped (\s \n \t \r \\).
// Localised keys ("Name[ru]") are kept under their full name. Nothing when
// the file cannot be read or has no such group.
std::optional<std::map<std::string, std::string>> readFile(const std::string& path);

// The escapes of a string value.
std::string escapeValue(const std::string& value);
std::string unescapeValue(const std::string& value);

// One Exec argument quoted by the Desktop Entry rules: plain when it holds
// no reserved character, otherwise in double quotes with the double quote, backtick,
// dollar and backslash escaped by a backslash. A literal % is always doubled. The result still
// needs escapeValue when written into a file.
std::string quoteExecArg(const std::string& arg);
// An Exec value (already unescaped) split into its arguments, quotes
// removed. Field codes (%f %F %u %U %i %c %k and the deprecated ones) are
// dropped, %% becomes %. Nothing when the quoting is broken.
std::optional<std::vector<std::string>> splitExec(const std::string& exec);

}  // namespace tavik::desktopentry
