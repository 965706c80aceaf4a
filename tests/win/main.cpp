// The Windows back end's test runner.
//
//   tavik_win_tests.exe --group nowindow|window [--only <name>]
//       runs the cases of a group; prints PASS/FAIL/SKIP lines and a last
//       line "RESULT passed=N failed=M skipped=K"; exits 1 on a failure.
//   tavik_win_tests.exe --child-... ...
//       helper modes that the cases start (see childModes below).
//   <any other name>.exe [args...]
//       a probe copy: records its arguments and working folder and ends.
#include "harness.h"
#include "testutil.h"

#include "platform/win/winplatform.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <string>

namespace wintest {

std::vector<Case>& registry()
{
    static std::vector<Case> cases;
    return cases;
}

namespace {
std::vector<std::string> g_failures;
}

void recordFailure(const char* file, int line, const std::string& what)
{
    std::string f = file;
    const std::size_t slash = f.find_last_of("/\\");
    if (slash != std::string::npos)
        f = f.substr(slash + 1);
    g_failures.push_back(f + ":" + std::to_string(line) + ": " + what);
}

std::string show(const std::string& v)
{
    std::string out = "\"";
    for (unsigned char c : v) {
        if (c < 0x20 || c == 0x7F) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out + "\"";
}

std::string show(const std::wstring& v) { return show(U(v)); }

}  // namespace wintest

namespace {

using namespace wintest;

// Child modes used by the instance and hot-key cases. Each takes the names
// of two events: one it sets when it is ready, one it waits for before
// it ends.
int childModes(const std::wstring& mode, int argc, wchar_t** argv)
{
    if (mode == L"--child-check-instance") {
        tavik::WinPlatform platform;
        return platform.anotherInstanceRunning() ? 1 : 0;
    }
    if (argc < 4)
        return 64;
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (!ready || !release)
        return 65;
    tavik::WinPlatform platform;
    int code = 0;
    if (mode == L"--child-hold-instance") {
        code = platform.anotherInstanceRunning() ? 10 : 0;
    } else if (mode == L"--child-hold-hotkey") {
        code = platform.registerHotKey(0, [] {}) ? 0 : 11;
    } else {
        return 64;
    }
    SetEvent(ready);
    WaitForSingleObject(release, 20000);
    return code;
}

bool isMainName(const std::wstring& exe)
{
    std::wstring name = exe.substr(exe.find_last_of(L"\\/") + 1);
    for (wchar_t& c : name)
        c = static_cast<wchar_t>(std::towlower(c));
    return name == L"tavik_win_tests.exe";
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (!isMainName(W(exePath())))
        return recordProbeStart(argc, argv);
    if (argc >= 2 && std::wstring(argv[1]).rfind(L"--child-", 0) == 0)
        return childModes(argv[1], argc, argv);

    std::string group = "nowindow";
    std::string only;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::wstring opt = argv[i];
        if (opt == L"--group")
            group = U(argv[i + 1]);
        else if (opt == L"--only")
            only = U(argv[i + 1]);
    }

    int passed = 0, failed = 0, skipped = 0;
    for (const Case& c : registry()) {
        if (group != c.group || (!only.empty() && only != c.name))
            continue;
        g_failures.clear();
        std::string skipReason;
        bool skippedNow = false;
        const DWORD start = GetTickCount();
        try {
            c.fn();
        } catch (const Skipped& s) {
            skippedNow = true;
            skipReason = s.reason;
        } catch (const std::exception& e) {
            recordFailure(__FILE__, __LINE__, std::string("exception: ") + e.what());
        } catch (...) {
            recordFailure(__FILE__, __LINE__, "unknown exception");
        }
        const DWORD ms = GetTickCount() - start;
        if (!g_failures.empty()) {
            ++failed;
            printf("FAIL %s (%lu ms)\n", c.name, static_cast<unsigned long>(ms));
            for (const auto& f : g_failures)
                printf("    %s\n", f.c_str());
        } else if (skippedNow) {
            ++skipped;
            printf("SKIP %s: %s\n", c.name, skipReason.c_str());
        } else {
            ++passed;
            printf("PASS %s (%lu ms)\n", c.name, static_cast<unsigned long>(ms));
        }
    }
    printf("RESULT passed=%d failed=%d skipped=%d\n", passed, failed, skipped);
    return failed ? 1 : 0;
}
