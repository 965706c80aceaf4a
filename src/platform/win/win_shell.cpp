// WinPlatform: the shell. Icons of paths and of the system library,
// opening targets, and the start-up shortcut.
#include "platform/win/winplatform.h"

#include "platform/win/wintext.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace tavik {

using wintext::narrow;
using wintext::widen;

namespace {

// The 32-bit bitmap bits of a bitmap, rows from the top, 0xAARRGGBB.
bool bitmapBits(HBITMAP bitmap, int width, int height, std::vector<std::uint32_t>& out)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    out.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), out.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return rows == height;
}

// An icon as straight-alpha ARGB pixels. Icons with an alpha channel keep
// it; others take their transparency from the mask. Monochrome icons (no
// colour bitmap) are drawn black and white.
Pixels iconPixels(HICON icon)
{
    Pixels px;
    ICONINFO ii{};
    if (!icon || !GetIconInfo(icon, &ii))
        return px;
    BITMAP maskInfo{};
    if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof maskInfo, &maskInfo)) {
        const int width = maskInfo.bmWidth;
        const bool mono = ii.hbmColor == nullptr;
        const int height = mono ? maskInfo.bmHeight / 2 : maskInfo.bmHeight;
        std::vector<std::uint32_t> mask;
        if (width > 0 && height > 0 && bitmapBits(ii.hbmMask, width, mono ? height * 2 : height, mask)) {
            const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
            std::vector<std::uint32_t> color;
            bool ok = true;
            if (mono) {
                // Top half: AND mask; bottom half: XOR mask.
                color.assign(mask.begin() + static_cast<std::ptrdiff_t>(n), mask.end());
                mask.resize(n);
            } else {
                BITMAP colorInfo{};
                ok = GetObjectW(ii.hbmColor, sizeof colorInfo, &colorInfo) && colorInfo.bmWidth == width
                     && colorInfo.bmHeight == height && bitmapBits(ii.hbmColor, width, height, color);
            }
            if (ok) {
                bool hasAlpha = false;
                if (!mono)
                    for (std::uint32_t c : color)
                        if (c & 0xFF000000u) {
                            hasAlpha = true;
                            break;
                        }
                px.width = width;
                px.height = height;
                px.argb.resize(n);
                for (std::size_t i = 0; i < n; ++i) {
                    const bool maskSet = (mask[i] & 0x00FFFFFFu) != 0;
                    const std::uint32_t rgb = color[i] & 0x00FFFFFFu;
                    if (hasAlpha) {
                        px.argb[i] = color[i];
                    } else if (maskSet) {
                        // Transparent; a set XOR pixel over a set mask inverts
                        // the screen, which a picture cannot: show it black.
                        px.argb[i] = rgb ? 0xFF000000u : 0u;
                    } else {
                        px.argb[i] = 0xFF000000u | rgb;
                    }
                }
            }
        }
    }
    if (ii.hbmMask)
        DeleteObject(ii.hbmMask);
    if (ii.hbmColor)
        DeleteObject(ii.hbmColor);
    return px;
}

// Base folder + sub-folder of a shortcut; empty for an unknown base.
std::wstring linkFolder(WinPlatform& platform, const LinkSpec& link)
{
    if (link.dest != 3)
        return {};
    std::wstring folder = widen(platform.startupFolder());
    if (folder.empty())
        return {};
    if (!link.subFolder.empty())
        folder += L"\\" + widen(link.subFolder);
    return folder;
}

bool validLinkName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || wintext::hasNul(name))
        return false;
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

bool validSubFolder(const std::string& sub)
{
    if (wintext::hasNul(sub))
        return false;
    // Stays below the base folder: no drive, no absolute path, no "..".
    if (sub.find(':') != std::string::npos || (!sub.empty() && (sub[0] == '\\' || sub[0] == '/')))
        return false;
    std::size_t start = 0;
    while (start <= sub.size()) {
        std::size_t end = sub.find_first_of("\\/", start);
        if (end == std::string::npos)
            end = sub.size();
        if (sub.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// The shell's hot-key notation ("ALT+CTRL+F", "Ctrl+Shift+F5") as the
// WORD of IShellLinkW::SetHotkey: virtual key low, HOTKEYF_ flags high.
bool parseHotKey(const std::string& text, WORD& out)
{
    out = 0;
    if (text.empty())
        return true;
    BYTE flags = 0;
    BYTE vk = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('+', start);
        if (end == std::string::npos)
            end = text.size();
        std::string token = text.substr(start, end - start);
        for (char& c : token)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (token == "ALT") {
            flags |= HOTKEYF_ALT;
        } else if (token == "CTRL" || token == "CONTROL") {
            flags |= HOTKEYF_CONTROL;
        } else if (token == "SHIFT") {
            flags |= HOTKEYF_SHIFT;
        } else if (token == "EXT") {
            flags |= HOTKEYF_EXT;
        } else if (vk == 0 && token.size() == 1 && std::isalnum(static_cast<unsigned char>(token[0]))) {
            vk = static_cast<BYTE>(token[0]);
        } else if (vk == 0 && token.size() >= 2 && token.size() <= 3 && token[0] == 'F'
                   && std::isdigit(static_cast<unsigned char>(token[1]))
                   && (token.size() == 2 || std::isdigit(static_cast<unsigned char>(token[2])))) {
            const int n = std::stoi(token.substr(1));
            if (n < 1 || n > 24)
                return false;
            vk = static_cast<BYTE>(VK_F1 + n - 1);
        } else {
            return false;
        }
        start = end + 1;
    }
    if (vk == 0)
        return false;
    out = static_cast<WORD>((flags << 8) | vk);
    return true;
}

// "file,index" split at the last comma; without a comma, or when what
// follows it is no number, the whole text is the file and the index 0.
void splitIconLocation(const std::wstring& text, std::wstring& file, int& index)
{
    file = text;
    index = 0;
    const std::size_t comma = text.rfind(L',');
    if (comma == std::wstring::npos)
        return;
    std::wstring tail = text.substr(comma + 1);
    while (!tail.empty() && tail.front() == L' ')
        tail.erase(0, 1);
    while (!tail.empty() && tail.back() == L' ')
        tail.pop_back();
    std::size_t digits = (!tail.empty() && tail[0] == L'-') ? 1 : 0;
    if (digits == tail.size())
        return;
    for (std::size_t i = digits; i < tail.size(); ++i)
        if (!std::iswdigit(tail[i]) || i > 9)
            return;
    file = text.substr(0, comma);
    index = std::stoi(tail);
}

std::string hresultText(const std::string& what, HRESULT hr)
{
    char code[16];
    snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return "Не удалось " + what + " (" + code + ")";
}

}  // namespace

Pixels WinPlatform::shellIconAt(const std::string& path, int)
{
    if (path.empty() || wintext::hasNul(path))
        return {};
    SHFILEINFOW info{};
    // File attributes 0 and no SHGFI_USEFILEATTRIBUTES: the shell looks at
    // the path itself, so a path that names nothing gives no icon.
    if (!SHGetFileInfoW(widen(path).c_str(), 0, &info, sizeof info, SHGFI_ICON) || !info.hIcon)
        return {};
    Pixels px = iconPixels(info.hIcon);
    DestroyIcon(info.hIcon);
    return px;
}

Pixels WinPlatform::stockIcon(int index)
{
    // -1 would ask ExtractIconW for the number of icons, other negative
    // numbers for resource identifiers: neither is a position.
    if (index < 0)
        return {};
    HICON icon = ExtractIconW(GetModuleHandleW(nullptr), L"shell32.dll", static_cast<UINT>(index));
    // 1 means "not a file with icons".
    if (!icon || icon == reinterpret_cast<HICON>(1))
        return {};
    Pixels px = iconPixels(icon);
    DestroyIcon(icon);
    return px;
}

bool WinPlatform::openTarget(const std::string& pathOrAddress, const std::string& workingDir)
{
    if (pathOrAddress.empty() || wintext::hasNul(pathOrAddress))
        return false;
    // A working folder that is not there would make the shell refuse the
    // launch; then the target opens without one.
    std::wstring dir;
    if (!workingDir.empty() && !wintext::hasNul(workingDir)) {
        const DWORD attr = GetFileAttributesW(widen(workingDir).c_str());
        if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY))
            dir = widen(workingDir);
    }
    // The target is the file argument, never part of a command line.
    const HINSTANCE rc = ShellExecuteW(nullptr, L"open", widen(pathOrAddress).c_str(), nullptr,
                                       dir.empty() ? nullptr : dir.c_str(), SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(rc) > 32;
}

std::string WinPlatform::startupFolder()
{
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &path)) && path)
        result = narrow(path);
    CoTaskMemFree(path);
    return result;
}

std::string WinPlatform::linkPath(const LinkSpec& link)
{
    if (!validLinkName(link.name) || !validSubFolder(link.subFolder))
        return {};
    const std::wstring folder = linkFolder(*this, link);
    if (folder.empty())
        return {};
    return narrow(folder + L"\\" + widen(link.name) + L".lnk");
}

bool WinPlatform::createLink(const LinkSpec& link, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!validLinkName(link.name))
        return fail("Недопустимое имя ярлыка \"" + link.name + "\".");
    if (!validSubFolder(link.subFolder))
        return fail("Недопустимая вложенная папка ярлыка \"" + link.subFolder + "\".");
    if (link.dest != 3)
        return fail("Неизвестная папка для ярлыка: " + std::to_string(link.dest) + ".");
    if (wintext::hasNul(link.path) || wintext::hasNul(link.icon) || wintext::hasNul(link.workingDirectory))
        return fail("Недопустимое значение в полях ярлыка.");
    const std::wstring folder = linkFolder(*this, link);
    if (folder.empty())
        return fail("Папка автозагрузки неизвестна.");
    WORD hotKey = 0;
    if (!parseHotKey(link.hotKey, hotKey))
        return fail("Недопустимое сочетание клавиш \"" + link.hotKey + "\".");
    if (!link.subFolder.empty())
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);  // failures show at Save

    const std::wstring finalPath = folder + L"\\" + widen(link.name) + L".lnk";
    // Written beside the final name and then moved over it, so that a
    // failed save never leaves a half-written shortcut.
    const std::wstring tempPath = finalPath + L".new";

    IShellLinkW* shellLink = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shellLink));
    if (FAILED(hr))
        return fail(hresultText("создать объект ярлыка", hr));
    std::wstring iconFile;
    int iconIndex = 0;
    splitIconLocation(widen(link.icon), iconFile, iconIndex);
    std::string why;
    // Fields in the order of the shortcut's properties.
    if (FAILED(hr = shellLink->SetShowCmd(link.winStyle)))
        why = hresultText("задать поле ярлыка WindowStyle", hr);
    else if (FAILED(hr = shellLink->SetHotkey(hotKey)))
        why = hresultText("задать поле ярлыка HotKey", hr);
    else if (FAILED(hr = shellLink->SetPath(widen(link.path).c_str())))  // S_FALSE: target missing, fine
        why = hresultText("задать поле ярлыка TargetPath", hr);
    else if (FAILED(hr = shellLink->SetIconLocation(iconFile.c_str(), iconIndex)))
        why = hresultText("задать поле ярлыка IconLocation", hr);
    else if (FAILED(hr = shellLink->SetDescription(widen(link.name).c_str())))
        why = hresultText("задать поле ярлыка Description", hr);
    else if (FAILED(hr = shellLink->SetWorkingDirectory(widen(link.workingDirectory).c_str())))
        why = hresultText("задать поле ярлыка WorkingDirectory", hr);
    if (why.empty()) {
        IPersistFile* file = nullptr;
        hr = shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
        if (FAILED(hr)) {
            why = hresultText("подготовить ярлык к записи (IPersistFile)", hr);
        } else {
            hr = file->Save(tempPath.c_str(), FALSE);
            file->Release();
            if (FAILED(hr))
                why = hresultText("записать " + narrow(tempPath), hr);
            else if (!MoveFileExW(tempPath.c_str(), finalPath.c_str(), MOVEFILE_REPLACE_EXISTING))
                why = "Не удалось заменить " + narrow(finalPath) + " (ошибка " + std::to_string(GetLastError()) + ")";
        }
    }
    shellLink->Release();
    if (!why.empty()) {
        DeleteFileW(tempPath.c_str());
        return fail(why);
    }
    return true;
}

}  // namespace tavik
