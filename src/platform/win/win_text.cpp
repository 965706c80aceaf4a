// WinPlatform: the data files' code page, Windows-1251, whatever the
// system's ANSI code page is.
#include "platform/win/winplatform.h"

#include "platform/win/wintext.h"

#include <windows.h>

namespace tavik {

namespace {
constexpr UINT kDataCodePage = 1251;
}

std::optional<std::string> WinPlatform::encodeAnsi(const std::string& utf8)
{
    if (utf8.empty())
        return std::string();
    // Strict UTF-8: a broken sequence cannot be represented either.
    const int wn = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                       nullptr, 0);
    if (wn <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(wn), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), wide.data(), wn);
    // No best fit: "ä" must not quietly become "a"; the default character
    // marks every character that the code page lacks.
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kDataCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), wn, nullptr, 0, nullptr,
                                      &usedDefault);
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    usedDefault = FALSE;
    WideCharToMultiByte(kDataCodePage, WC_NO_BEST_FIT_CHARS, wide.data(), wn, out.data(), n, nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return out;
}

std::string WinPlatform::decodeAnsi(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    const int wn = MultiByteToWideChar(kDataCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    if (wn <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(wn), L'\0');
    MultiByteToWideChar(kDataCodePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), wn);
    return wintext::narrow(wide);
}

}  // namespace tavik
