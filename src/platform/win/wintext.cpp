/*
 * Turns text between UTF-8 and UTF-16 with two Win32 calls each way, one to measure and one to
 * fill. Empty input, or a measuring call that fails, gives an empty string. The command line is
 * built from wide strings only: the program's name goes in first, then each argument after one
 * space, quoted where the parser would otherwise split or alter it.
 */
#include "platform/win/wintext.h"

#include <windows.h>

namespace tavik::wintext {

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    // The length is passed explicitly, so NULs inside the text are converted too and n counts no
    // terminator.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    if (n <= 0)
        return {};
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

std::string narrow(const wchar_t* wide)
{
    // Copying from the pointer stops at the first NUL; null gives an empty string.
    return wide ? narrow(std::wstring(wide)) : std::string();
}

bool hasNul(const std::string& text)
{
    return text.find('\0') != std::string::npos;
}

std::wstring quoteArgument(const std::wstring& arg)
{
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            // Held back until the next character shows whether the run must be doubled: a\"b has a
            // run of 1, so 1 * 2 + 1 = 3 backslashes come before the quote.
            ++backslashes;
            continue;
        }
        if (c == L'"') {
            // Each backslash before a quote doubled, then the quote escaped.
            out.append(backslashes * 2 + 1, L'\\');
            out.push_back(L'"');
        } else {
            out.append(backslashes, L'\\');
            out.push_back(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it stays a quote.
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring buildCommandLine(const std::wstring& program, const std::vector<std::wstring>& args)
{
    std::wstring line = L"\"" + program + L"\"";
    for (const auto& a : args) {
        line.push_back(L' ');
        line += quoteArgument(a);
    }
    return line;
}

}  // namespace tavik::wintext
