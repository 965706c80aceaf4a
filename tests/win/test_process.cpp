// The previous-instance test, the user name and starting programs.
#include "harness.h"
#include "testutil.h"

#include "platform/win/winplatform.h"

using namespace wintest;

namespace {

struct Events {
    std::wstring readyName, releaseName;
    HANDLE ready = nullptr, release = nullptr;
    explicit Events(const wchar_t* what)
    {
        const std::wstring base = L"Local\\tavik-test-" + std::wstring(what) + L"-"
                                  + std::to_wstring(GetCurrentProcessId());
        readyName = base + L"-ready";
        releaseName = base + L"-release";
        ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
        release = CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str());
    }
    ~Events()
    {
        CloseHandle(ready);
        CloseHandle(release);
    }
};

}  // namespace

// A second process sees the first one's mutex; once the first is gone the
// test is clear again; a process asking twice is not its own "other".
TEST("nowindow", previous_instance)
{
    Events ev(L"instance");
    REQUIRE(ev.ready && ev.release);
    HANDLE child = startSelf({L"--child-hold-instance", ev.readyName, ev.releaseName});
    REQUIRE(child);
    HANDLE both[2] = {ev.ready, child};
    const DWORD w = WaitForMultipleObjects(2, both, FALSE, 15000);
    CHECK_EQ(w, DWORD(WAIT_OBJECT_0));
    {
        tavik::WinPlatform p;
        CHECK(p.anotherInstanceRunning());
        CHECK(p.anotherInstanceRunning());
    }
    SetEvent(ev.release);
    CHECK_EQ(waitExit(child), 0);  // the child found no other instance

    tavik::WinPlatform p;
    CHECK(!p.anotherInstanceRunning());
    // Asked again at the next load of the bar, in the same process.
    CHECK(!p.anotherInstanceRunning());
    // Another process now sees this one.
    CHECK_EQ(waitExit(startSelf({L"--child-check-instance"})), 1);
}

TEST("nowindow", user_name)
{
    tavik::WinPlatform p;
    wchar_t saved[512] = {};
    const DWORD had = GetEnvironmentVariableW(L"USERNAME", saved, 512);
    SetEnvironmentVariableW(L"USERNAME", L"\u0422\u0435\u0441\u0442\u0435\u0440 2");
    CHECK_EQ(p.userName(), std::string("Тестер 2"));
    // Unset or empty: the login name.
    SetEnvironmentVariableW(L"USERNAME", nullptr);
    const std::string login = p.userName();
    CHECK(!login.empty());
    SetEnvironmentVariableW(L"USERNAME", L"");
    CHECK_EQ(p.userName(), login);
    SetEnvironmentVariableW(L"USERNAME", had ? saved : nullptr);
}

// Arguments reach the program exactly as given: quoting by the C runtime's
// rules, no command interpreter in between.
TEST("nowindow", run_program_arguments)
{
    tavik::WinPlatform p;
    TempDir tmp;
    REQUIRE(!tmp.path().empty());
    const std::string folder = tmp / "Программы; -x & y";
    REQUIRE(makeDir(folder));
    const std::string program = folder + "\\run probe.exe";
    REQUIRE(copyProbe(program));
    const std::vector<std::string> args = {
        "plain",
        "with space",
        "",
        "quote\"inside",
        "\"quoted\"",
        "trailing\\",
        "trailing space\\",
        "back\\\\slashes\\\"q",
        "C:\\Program Files\\",
        "semi;colon",
        "-leading",
        "/flag",
        "Кириллица и №",
        "tab\there",
        "%PATH% ^& | < > !x!",
    };
    const std::string workDir = tmp / "рабочая";
    REQUIRE(makeDir(workDir));
    CHECK(p.runProgram(program, args, workDir));
    const auto r = waitForRecord(program);
    REQUIRE(r.has_value());
    CHECK_EQ(r->cwd, workDir);
    CHECK_EQ(r->args.size(), args.size());
    for (std::size_t i = 0; i < args.size() && i < r->args.size(); ++i)
        CHECK_EQ_ROW("argument " + std::to_string(i), r->args[i], args[i]);

    // No arguments, no working folder.
    CHECK(p.runProgram(program, {}, ""));
    const auto r2 = waitForRecord(program);
    CHECK(r2.has_value());
    if (r2)
        CHECK(r2->args.empty());

    struct Bad {
        const char* name;
        std::string program;
        std::string workDir;
    };
    const std::string batch = tmp / "x.bat";
    REQUIRE(writeFile(batch, "@echo off\r\n"));
    const Bad bad[] = {
        {"missing program", tmp / "missing.exe", ""},
        {"empty program", "", ""},
        {"batch file (would run cmd.exe)", batch, ""},
        {"quote in the program", "C:\\a\"b.exe", ""},
        {"missing working folder", program, tmp / "нет"},
    };
    for (const Bad& b : bad)
        CHECK_EQ_ROW(b.name, p.runProgram(b.program, {"x"}, b.workDir), false);
}
