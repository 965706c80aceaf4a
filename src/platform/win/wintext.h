// Conversions between the platform layer's UTF-8 texts and the wide
// (UTF-16) strings of the Win32 API, and the quoting of command-line
// arguments. Plain Win32, no Qt.
#pragma once

#include <string>
#include <vector>

namespace tavik::wintext {

// UTF-8 to UTF-16. Invalid UTF-8 sequences become U+FFFD.
std::wstring widen(const std::string& utf8);
// UTF-16 to UTF-8. A lone surrogate becomes U+FFFD.
std::string narrow(const std::wstring& wide);
std::string narrow(const wchar_t* wide);

// True when the text holds a NUL character: such a text cannot be handed
// to an API that takes a NUL-terminated string.
bool hasNul(const std::string& text);

// One argument quoted so that the C runtime's command-line parser (and
// CommandLineToArgvW) gives it back unchanged: plain when it holds no blank,
// tab, newline or double quote and is not empty; otherwise in double quotes,
// with the backslashes before a quote (and at the end) doubled and each
// quote escaped by a backslash.
std::wstring quoteArgument(const std::wstring& arg);

// The command line of a program and its arguments. The program's own name
// is always in plain double quotes (the runtime reads argument 0 without
// escapes, and a file name holds no double quote).
std::wstring buildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args);

}  // namespace tavik::wintext
