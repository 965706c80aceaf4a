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

#include <cstdio>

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

// The user's Startup folder; empty when unknown.
std::wstring startupFolder()
{
    PWSTR path = nullptr;
    std::wstring result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &path)) && path)
        result = path;
    CoTaskMemFree(path);
    return result;
}

// A shortcut's name is its file name without ".lnk".
bool validLinkName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || wintext::hasNul(name))
        return false;
    return name.find_first_of("\\/:*?\"<>|") == std::string::npos;
}

std::string hresultText(const std::string& what, HRESULT hr)
{
    char code[16];
    snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
    return "Не удалось " + what + " (" + code + ")";
}

}  // namespace

Pixels WinPlatform::shellIconAt(const std::string& path, int) const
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

Pixels WinPlatform::stockIcon(int index) const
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

bool WinPlatform::setStartupEntry(const std::string& name, const std::string& program,
                                  const std::string& workingFolder, std::string* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!validLinkName(name))
        return fail("Недопустимое имя ярлыка \"" + name + "\".");
    if (wintext::hasNul(program) || wintext::hasNul(workingFolder))
        return fail("Недопустимое значение в полях ярлыка.");
    const std::wstring folder = startupFolder();
    if (folder.empty())
        return fail("Папка автозагрузки неизвестна.");

    const std::wstring finalPath = folder + L"\\" + widen(name) + L".lnk";
    // Written beside the final name and then moved over it, so that a
    // failed save never leaves a half-written shortcut.
    const std::wstring tempPath = finalPath + L".new";

    IShellLinkW* shellLink = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&shellLink));
    if (FAILED(hr))
        return fail(hresultText("создать объект ярлыка", hr));
    const std::wstring target = widen(program);
    std::string why;
    // Fields in the order of the shortcut's properties: a normal window, no
    // hot key, the program, its first icon, the name as the description.
    if (FAILED(hr = shellLink->SetShowCmd(SW_SHOWNORMAL)))
        why = hresultText("задать поле ярлыка WindowStyle", hr);
    else if (FAILED(hr = shellLink->SetHotkey(0)))
        why = hresultText("задать поле ярлыка HotKey", hr);
    else if (FAILED(hr = shellLink->SetPath(target.c_str())))  // S_FALSE: target missing, fine
        why = hresultText("задать поле ярлыка TargetPath", hr);
    else if (FAILED(hr = shellLink->SetIconLocation(target.c_str(), 0)))
        why = hresultText("задать поле ярлыка IconLocation", hr);
    else if (FAILED(hr = shellLink->SetDescription(widen(name).c_str())))
        why = hresultText("задать поле ярлыка Description", hr);
    else if (FAILED(hr = shellLink->SetWorkingDirectory(widen(workingFolder).c_str())))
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

bool WinPlatform::removeStartupEntry(const std::string& name)
{
    const std::wstring folder = startupFolder();
    if (!validLinkName(name) || folder.empty())
        return true;
    if (DeleteFileW((folder + L"\\" + widen(name) + L".lnk").c_str()))
        return true;
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace tavik
