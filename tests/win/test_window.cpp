// Window-manager calls on real windows (these cases need a display).
#include "harness.h"
#include "testutil.h"

#include "platform/win/winplatform.h"

#include <memory>

using namespace wintest;

namespace {

// Leaves everything to Windows. window_no_maximise relies on this, because it is DefWindowProcW
// that turns a double click on the caption into maximising.
LRESULT CALLBACK plainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DefWindowProcW(hwnd, msg, wp, lp);
}

// A real, visible top-level window that lives as long as the object. hwnd stays null if creation
// fails, so each test requires it first. The object destroys its window, so it must not be copied,
// and it must end on the thread that created it.
class TestWindow {
public:
    explicit TestWindow(const wchar_t* title, DWORD exStyle = 0, int x = 100, int y = 100)
    {
        // The window class is registered once per process; registering the same name again would
        // fail.
        static bool registered = false;
        if (!registered) {
            WNDCLASSW wc{};
            wc.lpfnWndProc = plainProc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"TavikTestWindow";
            wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
            RegisterClassW(&wc);
            registered = true;
        }
        // WS_OVERLAPPEDWINDOW brings the maximise box and the sizing frame, which
        // window_no_maximise looks at.
        hwnd = CreateWindowExW(exStyle, L"TavikTestWindow", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, 300,
                               200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // Lets the messages from creating and showing the window run before the test goes on.
        pumpMessages(20);
    }
    ~TestWindow()
    {
        if (hwnd)
            DestroyWindow(hwnd);
    }
    tavik::NativeWindow native() const { return reinterpret_cast<tavik::NativeWindow>(hwnd); }
    // Read from the window on each call, so it shows changes made through WinPlatform.
    LONG_PTR exStyle() const { return GetWindowLongPtrW(hwnd, GWL_EXSTYLE); }
    HWND hwnd = nullptr;
};

// Sends a button event without movement into the system's input, so it acts wherever the cursor
// is. Callers place the cursor first and must release what they press.
void sendMouse(DWORD flags)
{
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof in);
}

// The key goes to whatever window has the keyboard, not to a chosen one. Each press needs its
// release, or the key stays down for the rest of the session.
void sendKey(WORD vk, bool up)
{
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

}  // namespace

TEST("window", window_alpha)
{
    tavik::WinPlatform p;
    TestWindow w(L"alpha", WS_EX_TOOLWINDOW);
    REQUIRE(w.hwnd);
    // The values run on the same window, so each starts from the state the last one left. The
    // first call has to add WS_EX_LAYERED, which the window was created without; 0 and 255 are the
    // ends of the range, and 50 comes back after other values.
    for (int alpha : {50, 1, 255, 0, 13, 50}) {
        const std::string row = "alpha " + std::to_string(alpha);
        p.setWindowAlpha(w.native(), static_cast<std::uint8_t>(alpha));
        COLORREF key = 0;
        BYTE got = 0;
        DWORD flags = 0;
        // This query fails for a window whose attributes were never set through
        // SetLayeredWindowAttributes, so success alone already shows how the alpha was applied.
        CHECK_EQ_ROW(row, GetLayeredWindowAttributes(w.hwnd, &key, &got, &flags) != 0, true);
        CHECK_EQ_ROW(row, int(got), alpha);
        CHECK_EQ_ROW(row, flags, DWORD(LWA_ALPHA));  // no colour key
        CHECK_EQ_ROW(row, (w.exStyle() & WS_EX_LAYERED) != 0, true);
        CHECK_EQ_ROW(row, (w.exStyle() & WS_EX_TOOLWINDOW) != 0, true);  // other styles kept
    }
}

TEST("window", window_topmost)
{
    tavik::WinPlatform p;
    TestWindow w(L"topmost");
    REQUIRE(w.hwnd);
    // Kept to show that changing the stacking neither moves nor resizes the window.
    const tavik::Rect before = p.windowRect(w.native());
    p.setTopmost(w.native(), true);
    CHECK((w.exStyle() & WS_EX_TOPMOST) != 0);
    CHECK(p.windowRect(w.native()) == before);
    p.setTopmost(w.native(), true);  // again: no change
    CHECK((w.exStyle() & WS_EX_TOPMOST) != 0);
    p.setTopmost(w.native(), false);
    CHECK((w.exStyle() & WS_EX_TOPMOST) == 0);
    CHECK(p.windowRect(w.native()) == before);
}

TEST("window", window_geometry)
{
    tavik::WinPlatform p;
    TestWindow w(L"geometry");
    REQUIRE(w.hwnd);
    RECT r{};
    GetWindowRect(w.hwnd, &r);
    // RECT holds the right and bottom edges, Rect a width and height: edges 100, 100, 400, 300
    // become 100, 100, 300, 200.
    CHECK(p.windowRect(w.native()) == (tavik::Rect{r.left, r.top, r.right - r.left, r.bottom - r.top}));
    // The last row starts left of the screen edge; the position must be taken as given and not
    // pulled back into view.
    const tavik::Rect rows[] = {{67, 67, 180, 120}, {200, 150, 400, 90}, {-30, 10, 250, 250}};
    for (const tavik::Rect& target : rows) {
        const std::string row = std::to_string(target.x) + "," + std::to_string(target.y);
        p.moveWindow(w.native(), target, true);
        pumpMessages(10);
        const tavik::Rect got = p.windowRect(w.native());
        CHECK_EQ_ROW(row, got.x, target.x);
        CHECK_EQ_ROW(row, got.y, target.y);
        CHECK_EQ_ROW(row, got.width, target.width);
        CHECK_EQ_ROW(row, got.height, target.height);
    }
    CHECK(p.windowRect(0) == tavik::Rect{});
    // Windows keeps the cursor on the screen, so the last point needs a display larger than 640 by
    // 480.
    for (const tavik::Point pt : {tavik::Point{123, 45}, tavik::Point{0, 0}, tavik::Point{640, 480}}) {
        SetCursorPos(pt.x, pt.y);
        CHECK_EQ_ROW(std::to_string(pt.x) + "," + std::to_string(pt.y), p.cursorPos() == pt, true);
    }
}

TEST("window", left_button)
{
    tavik::WinPlatform p;
    TestWindow w(L"mouse");
    REQUIRE(w.hwnd);
    // Puts the cursor over the test window, which starts at 100,100 and is 300 by 200, so the
    // clicks land there and not on something else on the desktop.
    SetCursorPos(200, 150);
    CHECK(!p.leftButtonDown());
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    pumpMessages(20);
    CHECK(p.leftButtonDown());
    CHECK(p.leftButtonDown());  // still held
    sendMouse(MOUSEEVENTF_LEFTUP);
    pumpMessages(20);
    CHECK(!p.leftButtonDown());
    // Pressed and released between two questions: not held.
    sendMouse(MOUSEEVENTF_LEFTDOWN);
    sendMouse(MOUSEEVENTF_LEFTUP);
    pumpMessages(20);
    // GetAsyncKeyState also has a bit for "pressed since the last call"; an answer that took it
    // into account would be true here.
    CHECK(!p.leftButtonDown());
}

TEST("window", bring_to_front)
{
    tavik::WinPlatform p;
    TestWindow a(L"bar", 0, 50, 50);
    TestWindow b(L"other", 0, 80, 80);
    REQUIRE(a.hwnd && b.hwnd);
    SetForegroundWindow(b.hwnd);
    pumpMessages(20);
    // Without this the check after bringToFront could pass merely because the bar was in front
    // already.
    REQUIRE(GetForegroundWindow() == b.hwnd);
    p.bringToFront(a.native());
    pumpMessages(20);
    CHECK(GetForegroundWindow() == a.hwnd);
    // Minimised: restored as well.
    ShowWindow(a.hwnd, SW_MINIMIZE);
    // The other window takes the foreground again, so the call has both to restore the bar and to
    // activate it.
    SetForegroundWindow(b.hwnd);
    pumpMessages(20);
    p.bringToFront(a.native());
    pumpMessages(20);
    CHECK(!IsIconic(a.hwnd));
    CHECK(GetForegroundWindow() == a.hwnd);
}

// Alt+X: refused while another client holds it, dispatched to the callback
// (and the window brought forward) when WM_HOTKEY comes, released on
// unregistering.
TEST("window", hot_key_registration)
{
    TestWindow bar(L"bar", 0, 50, 50);
    TestWindow other(L"other", 0, 90, 90);
    REQUIRE(bar.hwnd && other.hwnd);

    // Held by another process.
    const std::wstring base = L"Local\\tavik-test-hotkey-" + std::to_wstring(GetCurrentProcessId());
    // Both events are manual-reset: once set they stay set, so it does not matter which side
    // starts waiting first.
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, (base + L"-ready").c_str());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (base + L"-release").c_str());
    HANDLE child = startSelf({L"--child-hold-hotkey", base + L"-ready", base + L"-release"});
    REQUIRE(child);
    // The child is waited for as well, so if it dies early the wait ends at once with index 1
    // instead of running the full 15 seconds. If both are signalled, the lower index, ready, is
    // reported.
    HANDLE both[2] = {ready, child};
    CHECK_EQ(WaitForMultipleObjects(2, both, FALSE, 15000), DWORD(WAIT_OBJECT_0));
    tavik::WinPlatform p;
    int pressed = 0;
    CHECK(!p.registerHotKey(bar.native(), [&] { ++pressed; }));
    SetEvent(release);
    // Waiting for the exit also settles the order: the hot key goes with the process that held it,
    // so the registration below must not come earlier.
    CHECK_EQ(waitExit(child), 0);  // the child had it
    CloseHandle(ready);
    CloseHandle(release);

    // Free again: ours. A second client (here a second object) is refused.
    REQUIRE(p.registerHotKey(bar.native(), [&] { ++pressed; }));
    {
        tavik::WinPlatform second;
        CHECK(!second.registerHotKey(other.native(), [] {}));
    }
    // Registering again (the next load of the bar) replaces our own.
    REQUIRE(p.registerHotKey(bar.native(), [&] { ++pressed; }));

    // The bar must not be in front already, or the foreground check after the loop would prove
    // nothing.
    SetForegroundWindow(other.hwnd);
    pumpMessages(20);
    struct Row {
        const char* name;
        HWND hwnd;
        UINT message;
        WPARAM id;
        bool consumed;
    };
    // Only the first row matches in message, window and id; each of the others differs in exactly
    // one of them and must be left alone. The second row relies on kHotKeyId not being 1.
    const Row rows[] = {
        {"WM_HOTKEY of ours", bar.hwnd, WM_HOTKEY, WPARAM(tavik::WinPlatform::kHotKeyId), true},
        {"another hot key id", bar.hwnd, WM_HOTKEY, 1, false},
        {"another window", other.hwnd, WM_HOTKEY, WPARAM(tavik::WinPlatform::kHotKeyId), false},
        {"another message", bar.hwnd, WM_KEYDOWN, WPARAM(tavik::WinPlatform::kHotKeyId), false},
    };
    for (const Row& r : rows) {
        // pressed keeps adding up over the rows, so each row looks at the difference: the first
        // takes it from 0 to 1, the rest leave it there.
        const int before = pressed;
        MSG msg{};
        msg.hwnd = r.hwnd;
        msg.message = r.message;
        msg.wParam = r.id;
        // WM_HOTKEY carries the modifiers in the low word and the key in the high word: MOD_ALT
        // (1) and 'X' (0x58) give 0x00580001.
        msg.lParam = MAKELPARAM(MOD_ALT, 'X');
        CHECK_EQ_ROW(r.name, p.dispatchNativeMessage(&msg), r.consumed);
        CHECK_EQ_ROW(r.name, pressed - before, r.consumed ? 1 : 0);
    }
    pumpMessages(20);
    CHECK(GetForegroundWindow() == bar.hwnd);
    CHECK(!p.dispatchNativeMessage(nullptr));

    // Unregistered: no longer ours, and free for others.
    p.unregisterHotKey();
    MSG msg{};
    msg.hwnd = bar.hwnd;
    msg.message = WM_HOTKEY;
    msg.wParam = WPARAM(tavik::WinPlatform::kHotKeyId);
    CHECK(!p.dispatchNativeMessage(&msg));
    tavik::WinPlatform second;
    // Shows that the combination itself was released in the system, and not only that p stopped
    // answering to it.
    CHECK(second.registerHotKey(other.native(), [] {}));
    // Frees Alt+X for whatever test registers it next.
    second.unregisterHotKey();
}

// The key itself: Alt+X typed while a window of this process has the focus
// arrives as WM_HOTKEY and runs the callback.
TEST("window", hot_key_pressed)
{
    TestWindow bar(L"bar", 0, 50, 50);
    TestWindow other(L"other", 0, 90, 90);
    REQUIRE(bar.hwnd && other.hwnd);
    tavik::WinPlatform p;
    int pressed = 0;
    REQUIRE(p.registerHotKey(bar.native(), [&] { ++pressed; }));
    SetForegroundWindow(other.hwnd);
    pumpMessages(20);
    // Alt goes down before X and up after it, since the combination counts only while Alt is held.
    sendKey(VK_MENU, false);
    sendKey('X', false);
    sendKey('X', true);
    sendKey(VK_MENU, true);
    bool seen = false;
    const DWORD end = GetTickCount() + 2000;
    // The signed difference survives the tick counter's wrap: from 0xFFFFFF00, end becomes 0x6D0,
    // and end minus now is still 2000.
    while (!seen && static_cast<int>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // What a Qt native event filter would do before dispatching.
            if (p.dispatchNativeMessage(&msg)) {
                seen = true;
                // A consumed message is not dispatched, but the queue is still drained, the key
                // releases included, before the outer loop ends.
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    }
    CHECK(seen);
    CHECK_EQ(pressed, 1);
    pumpMessages(20);
    CHECK(GetForegroundWindow() == bar.hwnd);
}

// The window that had the keyboard before the bar took it, and the keyboard
// given back to it; nothing for a window gone since.
TEST("window", keyboard_given_back)
{
    TestWindow bar(L"bar", 0, 50, 50);
    // Held by pointer because the window has to be destroyed in the middle of the test.
    auto other = std::make_unique<TestWindow>(L"other", 0, 90, 90);
    REQUIRE(bar.hwnd && other->hwnd);
    tavik::WinPlatform p;
    SetForegroundWindow(other->hwnd);
    pumpMessages(20);
    REQUIRE(GetForegroundWindow() == other->hwnd);
    // False means the bar did not have the keyboard. The call must come before bringToFront, as
    // afterwards the active window would be the bar itself.
    CHECK(!p.rememberActiveWindow(bar.native()));
    p.bringToFront(bar.native());
    pumpMessages(20);
    REQUIRE(GetForegroundWindow() == bar.hwnd);
    // Asked again while the bar has the keyboard: it has it.
    CHECK(p.rememberActiveWindow(bar.native()));
    // The second question must not have replaced the remembered window with the bar; the
    // foreground check below shows that it was kept.
    CHECK(p.giveBackActiveWindow());
    pumpMessages(20);
    CHECK(GetForegroundWindow() == other->hwnd);
    CHECK(!p.giveBackActiveWindow());  // forgotten once given back

    CHECK(!p.rememberActiveWindow(bar.native()));
    p.bringToFront(bar.native());
    // Destroys the window while it is remembered, so giving back has to notice that the handle is
    // dead and report false.
    other.reset();
    pumpMessages(20);
    CHECK(!p.giveBackActiveWindow());
}

TEST("window", window_no_maximise)
{
    // A double click on the caption maximises a window with the box, and
    // none once the box is gone; the window stays sizable.
    TestWindow w(L"no maximise");
    REQUIRE(w.hwnd);
    // Returns whether the double click maximised the window, and restores it if so, which lets the
    // next call start from the normal size.
    auto doubleClickCaption = [&] {
        SendMessageW(w.hwnd, WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
        pumpMessages(20);
        const bool zoomed = IsZoomed(w.hwnd) != 0;
        if (zoomed) {
            ShowWindow(w.hwnd, SW_RESTORE);
            pumpMessages(20);
        }
        return zoomed;
    };
    // The control case: it proves that the simulated double click does maximise while the box is
    // there. Without it the last check could pass for the wrong reason.
    CHECK(doubleClickCaption());
    tavik::WinPlatform p;
    p.offerNoMaximise(w.native());
    const LONG_PTR style = GetWindowLongPtrW(w.hwnd, GWL_STYLE);
    CHECK((style & WS_MAXIMIZEBOX) == 0);
    CHECK((style & WS_THICKFRAME) != 0);
    CHECK(!doubleClickCaption());
}
