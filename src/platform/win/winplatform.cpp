// WinPlatform: construction, the window manager, the hot key, files and
// processes.
#include "platform/win/winplatform.h"

#include "platform/win/wintext.h"

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <utility>

namespace tavik {

using wintext::narrow;
using wintext::widen;

namespace {

HWND hwndOf(NativeWindow window)
{
    return reinterpret_cast<HWND>(window);
}

// The string form of the current user's security identifier; empty when
// it cannot be read.
std::wstring currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    std::wstring result;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size > 0) {
        std::vector<unsigned char> buffer(size);
        if (GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
            const auto* user = reinterpret_cast<const TOKEN_USER*>(buffer.data());
            // ConvertSidToStringSidW lives in advapi32 (sddl.h); build the
            // text by hand to keep the dependency list short.
            PSID sid = user->User.Sid;
            if (IsValidSid(sid)) {
                const SID_IDENTIFIER_AUTHORITY* auth = GetSidIdentifierAuthority(sid);
                unsigned long long authority = 0;
                for (int i = 0; i < 6; ++i)
                    authority = (authority << 8) | auth->Value[i];
                result = L"S-1-" + std::to_wstring(authority);
                const UCHAR count = *GetSidSubAuthorityCount(sid);
                for (UCHAR i = 0; i < count; ++i)
                    result += L"-" + std::to_wstring(*GetSidSubAuthority(sid, i));
            }
        }
    }
    CloseHandle(token);
    return result;
}

bool endsWithNoCase(const std::wstring& text, const std::wstring& tail)
{
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](wchar_t a, wchar_t b) { return std::towlower(a) == std::towlower(b); });
}

}  // namespace

WinPlatform::WinPlatform()
{
    // Shell calls (icons, shortcuts, ShellExecute) want COM on this thread.
    // S_FALSE (already initialised, e.g. by Qt's OleInitialize) also needs
    // its CoUninitialize; RPC_E_CHANGED_MODE does not.
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    comInitialized_ = SUCCEEDED(hr);
}

WinPlatform::~WinPlatform()
{
    unregisterHotKey();
    if (instanceMutex_)
        CloseHandle(static_cast<HANDLE>(instanceMutex_));
    if (comInitialized_)
        CoUninitialize();
}

// --- Window manager -----------------------------------------------------

void WinPlatform::setTopmost(NativeWindow window, bool on)
{
    SetWindowPos(hwndOf(window), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void WinPlatform::setWindowAlpha(NativeWindow window, std::uint8_t alpha)
{
    const HWND hwnd = hwndOf(window);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    if (!(style & WS_EX_LAYERED))
        SetWindowLongPtrW(hwnd, GWL_EXSTYLE, style | WS_EX_LAYERED);
    SetLayeredWindowAttributes(hwnd, 0, alpha, LWA_ALPHA);
}

bool WinPlatform::registerHotKey(NativeWindow window, std::function<void()> onPressed)
{
    // A new registration (each load of the bar) replaces the previous one.
    unregisterHotKey();
    // WM_SETHOTKEY only works for some windows; RegisterHotKey works for
    // any, and WM_HOTKEY then reaches dispatchNativeMessage.
    if (!RegisterHotKey(hwndOf(window), kHotKeyId, MOD_ALT, 'X'))
        return false;
    hotKeyWindow_ = window;
    hotKeyRegistered_ = true;
    onHotKey_ = std::move(onPressed);
    return true;
}

void WinPlatform::unregisterHotKey()
{
    if (hotKeyRegistered_)
        UnregisterHotKey(hwndOf(hotKeyWindow_), kHotKeyId);
    hotKeyRegistered_ = false;
    hotKeyWindow_ = 0;
    onHotKey_ = nullptr;
}

bool WinPlatform::dispatchNativeMessage(void* message)
{
    const MSG* msg = static_cast<const MSG*>(message);
    if (!msg || !hotKeyRegistered_ || msg->message != WM_HOTKEY || msg->wParam != WPARAM(kHotKeyId))
        return false;
    // Registered for a window: only that window's messages; registered for
    // the thread (no window): messages without a window.
    if (msg->hwnd != hwndOf(hotKeyWindow_))
        return false;
    if (hotKeyWindow_) {
        // What had the keyboard is known only before the bar takes it.
        foregroundAtHotKey_ = reinterpret_cast<NativeWindow>(GetForegroundWindow());
        bringToFront(hotKeyWindow_);
    }
    // The callback may unregister (and so clear onHotKey_): call a copy.
    const auto callback = onHotKey_;
    if (callback)
        callback();
    return true;
}

void WinPlatform::bringToFront(NativeWindow window)
{
    const HWND hwnd = hwndOf(window);
    if (!IsWindow(hwnd))
        return;
    if (IsIconic(hwnd))
        ShowWindow(hwnd, SW_RESTORE);
    else if (!IsWindowVisible(hwnd))
        ShowWindow(hwnd, SW_SHOW);
    // HWND_TOP keeps a topmost window topmost and lifts an ordinary one
    // above the other ordinary windows.
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
}

bool WinPlatform::rememberActiveWindow(NativeWindow own)
{
    const NativeWindow atHotKey = std::exchange(foregroundAtHotKey_, NativeWindow(0));
    const HWND foreground = atHotKey ? hwndOf(atHotKey) : GetForegroundWindow();
    if (foreground == hwndOf(own))
        return true;
    rememberedWindow_ = reinterpret_cast<NativeWindow>(foreground);
    return false;
}

bool WinPlatform::giveBackActiveWindow()
{
    const HWND hwnd = hwndOf(std::exchange(rememberedWindow_, NativeWindow(0)));
    if (!hwnd || !IsWindow(hwnd) || !IsWindowVisible(hwnd) || IsIconic(hwnd))
        return false;
    // The foreground process (the bar, while it has the keyboard) may hand
    // the foreground on.
    return SetForegroundWindow(hwnd) != 0;
}

Point WinPlatform::cursorPos() const
{
    POINT p{};
    if (!GetCursorPos(&p))
        return {};
    return deviceScale_ ? deviceScale_->toLogical(Point{p.x, p.y}) : Point{p.x, p.y};
}

namespace {

// A window's client area on the screen and the frame around it (left,
// top, right, bottom), in the unit of the caller.
struct Framing {
    Rect client;
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool deviceFraming(HWND hwnd, Framing& f)
{
    RECT outer{}, client{};
    POINT origin{0, 0};
    if (!GetWindowRect(hwnd, &outer) || !GetClientRect(hwnd, &client) || !ClientToScreen(hwnd, &origin))
        return false;
    f.client = {origin.x, origin.y, client.right, client.bottom};
    f.left = origin.x - outer.left;
    f.top = origin.y - outer.top;
    f.right = outer.right - (origin.x + client.right);
    f.bottom = outer.bottom - (origin.y + client.bottom);
    return true;
}

// The framing in logical pixels. The client area was placed by Qt, so it
// converts exactly; the frame's extents are device pixels that need not
// make whole logical ones (7 device pixels at 150 %). windowRect and
// moveWindow round them the same way, so that a frame moved to a place is
// read back at that very place.
Framing logicalFraming(const DeviceScale& scale, const Framing& device)
{
    const double ratio = scale.ratioAt({device.client.x, device.client.y});
    Framing f;
    f.client = scale.toLogical(device.client);
    f.left = static_cast<int>(std::lround(device.left / ratio));
    f.top = static_cast<int>(std::lround(device.top / ratio));
    f.right = static_cast<int>(std::lround(device.right / ratio));
    f.bottom = static_cast<int>(std::lround(device.bottom / ratio));
    return f;
}

}  // namespace

Rect WinPlatform::windowRect(NativeWindow window) const
{
    if (!deviceScale_) {
        RECT r{};
        if (!GetWindowRect(hwndOf(window), &r))
            return {};
        return {r.left, r.top, r.right - r.left, r.bottom - r.top};
    }
    Framing device;
    if (!deviceFraming(hwndOf(window), device))
        return {};
    const Framing f = logicalFraming(*deviceScale_, device);
    return {f.client.x - f.left, f.client.y - f.top, f.client.width + f.left + f.right,
            f.client.height + f.top + f.bottom};
}

void WinPlatform::moveWindow(NativeWindow window, const Rect& outer, bool repaint)
{
    const HWND hwnd = hwndOf(window);
    Framing device;
    if (!deviceScale_ || !deviceFraming(hwnd, device)) {
        MoveWindow(hwnd, outer.x, outer.y, outer.width, outer.height, repaint ? TRUE : FALSE);
        return;
    }
    // The frame goes to outer's corner and the client area fills the rest,
    // placed in device pixels as Qt would place it.
    const Framing f = logicalFraming(*deviceScale_, device);
    const Rect client = deviceScale_->toDevice(Rect{outer.x + f.left, outer.y + f.top,
                                                    std::max(1, outer.width - f.left - f.right),
                                                    std::max(1, outer.height - f.top - f.bottom)});
    MoveWindow(hwnd, client.x - device.left, client.y - device.top, client.width + device.left + device.right,
               client.height + device.top + device.bottom, repaint ? TRUE : FALSE);
}

bool WinPlatform::leftButtonDown() const
{
    // The primary button is the physical right one when the buttons are
    // swapped. Only the "down now" bit counts: the low bit means "pressed
    // since the last call" and would report a released button as held.
    const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(vk) & 0x8000) != 0;
}

void WinPlatform::offerNoMaximise(NativeWindow window)
{
    // Without the box neither the caption's double click nor the system
    // menu maximises the window.
    const HWND hwnd = hwndOf(window);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    if (style & WS_MAXIMIZEBOX)
        SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~LONG_PTR(WS_MAXIMIZEBOX));
}

// --- Files --------------------------------------------------------------

bool WinPlatform::pathExists(const std::string& path) const
{
    if (path.empty() || wintext::hasNul(path))
        return false;
    return GetFileAttributesW(widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// --- Process ------------------------------------------------------------

bool WinPlatform::anotherInstanceRunning()
{
    // Asked at every load of the bar: once this process holds the mutex,
    // its own handle must not count as another instance.
    if (instanceMutex_)
        return false;
    // One mutex per user: the user's security identifier in the name, in
    // the global namespace so that the same user's other sessions see it.
    const std::wstring sid = currentUserSid();
    std::wstring name;
    if (!sid.empty()) {
        name = L"Global\\" + std::wstring(kAppTitle) + L" instance " + sid;
    } else {
        // No identifier (should not happen): the user name, per session.
        std::wstring user = widen(userName());
        std::replace(user.begin(), user.end(), L'\\', L'_');
        name = L"Local\\" + std::wstring(kAppTitle) + L" instance " + user;
    }
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    const DWORD error = GetLastError();
    if (!mutex) {
        // Access denied: it exists, made by a process that we may not open.
        // Anything else: the test cannot be made; let this instance run.
        return error == ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        // Another process holds it. Let go of our handle: the other one may
        // end, and the next question must then find the mutex gone.
        CloseHandle(mutex);
        return true;
    }
    instanceMutex_ = mutex;  // held until this object goes
    return false;
}

std::string WinPlatform::userName() const
{
    const DWORD n = GetEnvironmentVariableW(L"USERNAME", nullptr, 0);
    if (n > 1) {
        std::wstring value(n, L'\0');
        const DWORD got = GetEnvironmentVariableW(L"USERNAME", value.data(), n);
        if (got > 0 && got < n) {
            value.resize(got);
            return narrow(value);
        }
    }
    wchar_t buffer[257] = {};
    DWORD size = 257;
    if (GetUserNameW(buffer, &size))
        return narrow(buffer);
    return {};
}

bool WinPlatform::runProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingDir)
{
    if (program.empty() || wintext::hasNul(program) || wintext::hasNul(workingDir)
        || program.find('"') != std::string::npos)
        return false;
    const std::wstring wprogram = widen(program);
    // Batch files would be run by cmd.exe, which reads the arguments by its
    // own rules; this layer never starts a command interpreter.
    if (endsWithNoCase(wprogram, L".bat") || endsWithNoCase(wprogram, L".cmd"))
        return false;
    std::vector<std::wstring> wargs;
    wargs.reserve(args.size());
    for (const auto& a : args) {
        if (wintext::hasNul(a))
            return false;
        wargs.push_back(widen(a));
    }
    std::wstring commandLine = wintext::buildCommandLine(wprogram, wargs);
    const std::wstring wdir = widen(workingDir);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    // The application name stays null so that a bare program name is
    // looked up the usual way; the quoted first token leaves no doubt
    // about where the program's path ends.
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        wdir.empty() ? nullptr : wdir.c_str(), &si, &pi))
        return false;
    // Let the new program's window come to the front.
    AllowSetForegroundWindow(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

}  // namespace tavik
