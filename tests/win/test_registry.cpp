// The settings store and system value reads.
#include "harness.h"
#include "testutil.h"

#include "platform/win/winplatform.h"

using namespace wintest;

namespace {

const char* const kApp = "ALT_X _Tavik-Ledge";

std::wstring settingsPath(const std::string& section)
{
    return W(std::string("Software\\") + kApp + "\\" + section);
}

// Removes a test key and what is below it.
struct KeyCleanup {
    HKEY root;
    std::wstring path;
    ~KeyCleanup() { RegDeleteTreeW(root, path.c_str()), RegDeleteKeyW(root, path.c_str()); }
};

bool setRaw(HKEY root, const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
            DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

bool setText(HKEY root, const std::wstring& path, const std::wstring& name, const std::wstring& text)
{
    return setRaw(root, path, name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

}  // namespace

// Every key of the store round-trips through the registry as text, the
// numero sign of "№TabStrip" included, and a new process (here: a fresh
// object) reads what the last one wrote.
TEST("nowindow", settings_round_trip)
{
    requireThrowawayProfile();
    const std::string section = testSection("settings");
    KeyCleanup cleanup{HKEY_CURRENT_USER, settingsPath(section)};
    struct Row {
        const char* key;
        std::string value;
    };
    const Row rows[] = {
        {"Left", "1000"},
        {"Top", "-150"},
        {"№TabStrip", "7"},
        {"SkinY", "C:\\Скины\\мой скин; \"новый\".bmp"},
        {"Chk1", "0"},
        {"Empty", ""},
        {"Long", std::string(5000, 'x') + "конец"},
    };
    {
        tavik::WinPlatform p;
        for (const Row& r : rows)
            CHECK_EQ_ROW(r.key, p.writeSetting(section, r.key, r.value), true);
        std::string error = "untouched";
        CHECK(p.flushSettings(&error));
        CHECK_EQ(error, std::string("untouched"));
        CHECK(p.writeSetting(section, "Chk1", "1"));  // overwrite
    }
    tavik::WinPlatform fresh;
    for (const Row& r : rows) {
        const auto got = fresh.readSetting(section, r.key);
        CHECK_EQ_ROW(r.key, got.has_value(), true);
        if (got)
            CHECK_EQ_ROW(r.key, *got, std::string(r.key) == "Chk1" ? std::string("1") : r.value);
    }

    // The value's name in the registry is U+2116 + "TabStrip" (not "?" or
    // the code-page byte B9) and its type is text.
    HKEY key = nullptr;
    REQUIRE(RegOpenKeyExW(HKEY_CURRENT_USER, settingsPath(section).c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS);
    bool found = false;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLen = 256;
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLen, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        CHECK_EQ_ROW(U(name), type, DWORD(REG_SZ));
        if (std::wstring(name, nameLen) == L"\u2116TabStrip")
            found = true;
    }
    RegCloseKey(key);
    CHECK(found);
    CHECK(!fresh.readSetting(section, "?TabStrip").has_value());
}

TEST("nowindow", settings_missing_and_refused)
{
    requireThrowawayProfile();
    const std::string section = testSection("settings2");
    KeyCleanup cleanup{HKEY_CURRENT_USER, settingsPath(section)};
    tavik::WinPlatform p;
    // Missing: section, then key.
    CHECK(!p.readSetting(section, "Left").has_value());
    CHECK(p.writeSetting(section, "Top", "5"));
    CHECK(!p.readSetting(section, "Left").has_value());

    // Values edited from outside: a number reads as its decimal text, a
    // value of another type as missing (the key's default applies).
    const DWORD n = 42;
    CHECK(setRaw(HKEY_CURRENT_USER, settingsPath(section), L"kolWstroke", REG_DWORD, &n, sizeof n));
    CHECK_EQ(p.readSetting(section, "kolWstroke").value_or("none"), std::string("42"));
    const unsigned char blob[] = {1, 2, 3};
    CHECK(setRaw(HKEY_CURRENT_USER, settingsPath(section), L"Scl2", REG_BINARY, blob, sizeof blob));
    CHECK(!p.readSetting(section, "Scl2").has_value());

    // Sections that would leave the program's key are refused, and the
    // refusal is what flushSettings reports (once).
    struct Bad {
        const char* name;
        std::string section;
    };
    const Bad bad[] = {{"empty section", ""}, {"backslash", "..\\Other"}, {"NUL", std::string("a\0b", 3)}};
    for (const Bad& b : bad) {
        CHECK_EQ_ROW(b.name, p.writeSetting(b.section, "Left", "1"), false);
        CHECK_EQ_ROW(b.name, p.readSetting(b.section, "Left").has_value(), false);
        std::string error;
        CHECK_EQ_ROW(b.name, p.flushSettings(&error), false);
        CHECK_EQ_ROW(b.name, error.empty(), false);
        CHECK_EQ_ROW(b.name, p.flushSettings(&error), true);
    }
    HKEY key = nullptr;
    const bool stray = RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Other", 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (stray)
        RegCloseKey(key);
    CHECK(!stray);
}

// getKeyValue: text, number, other types, missing values and keys; the
// output is always replaced.
TEST("nowindow", get_key_value)
{
    requireThrowawayProfile();
    const std::string keyName = std::string("Software\\") + kApp + "\\" + testSection("keyvalue");
    const std::wstring wkey = W(keyName);
    KeyCleanup cleanup{HKEY_CURRENT_USER, wkey};
    const std::wstring text = L"C:\\Program Files\\\u0422\u0435\u0441\u0442\\msinfo32.exe";
    REQUIRE(setText(HKEY_CURRENT_USER, wkey, L"PATH", text));
    const std::wstring longText(3000, L'\u0416');
    REQUIRE(setText(HKEY_CURRENT_USER, wkey, L"Long", longText));
    const std::wstring bare = L"no terminator";
    REQUIRE(setRaw(HKEY_CURRENT_USER, wkey, L"Bare", REG_SZ, bare.data(), DWORD(bare.size() * sizeof(wchar_t))));
    const DWORD number = 1234;
    REQUIRE(setRaw(HKEY_CURRENT_USER, wkey, L"Number", REG_DWORD, &number, sizeof number));
    const unsigned char blob[] = {0x41, 0, 0x42, 0};
    REQUIRE(setRaw(HKEY_CURRENT_USER, wkey, L"Binary", REG_BINARY, blob, sizeof blob));
    const wchar_t multi[] = L"a\0b\0";
    REQUIRE(setRaw(HKEY_CURRENT_USER, wkey, L"Multi", REG_MULTI_SZ, multi, sizeof multi));
    const std::wstring expand = L"%SystemRoot%\\x.exe";
    REQUIRE(setRaw(HKEY_CURRENT_USER, wkey, L"Expand", REG_EXPAND_SZ, expand.c_str(),
                   DWORD((expand.size() + 1) * sizeof(wchar_t))));

    struct Row {
        const char* name;
        std::string key;
        std::string value;
        bool read;
        std::string text;
    };
    const Row rows[] = {
        {"text", keyName, "PATH", true, U(text)},
        {"text over 1024 bytes", keyName, "Long", true, U(longText)},
        {"text without NUL", keyName, "Bare", true, U(bare)},
        {"number", keyName, "Number", true, "1234"},
        {"binary: read, empty", keyName, "Binary", true, ""},
        {"multi-string: read, empty", keyName, "Multi", true, ""},
        {"expandable: read, empty", keyName, "Expand", true, ""},
        {"missing value", keyName, "Nothing", false, ""},
        {"missing key", keyName + "\\Missing", "PATH", false, ""},
    };
    tavik::WinPlatform p;
    for (const Row& r : rows) {
        std::string out = "previous";
        CHECK_EQ_ROW(r.name, p.getKeyValue(tavik::SystemRoot::CurrentUser, r.key, r.value, out), r.read);
        CHECK_EQ_ROW(r.name, out, r.text);
    }
}

// HKEY_LOCAL_MACHINE is read with read access only; a key every system has.
TEST("nowindow", get_key_value_local_machine)
{
    tavik::WinPlatform p;
    std::string value;
    CHECK(p.getKeyValue(tavik::SystemRoot::LocalMachine, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion",
                        "CurrentVersion", value));
    CHECK(!value.empty());
    CHECK(!p.getKeyValue(tavik::SystemRoot::LocalMachine, "SOFTWARE\\Tavik-Ledge-Missing", "PATH", value));
    CHECK(value.empty());
}

// startSysInfo: "PATH" of the MSINFO key first, then MSINFO32.EXE in the
// folder that "Shared Tools Location" names; false when neither starts.
TEST("nowindow", start_sys_info)
{
    requireThrowawayProfile();
    const std::wstring msinfoKey = L"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
    const std::wstring locationKey = L"SOFTWARE\\Microsoft\\Shared Tools Location";
    tavik::WinPlatform p;
    {
        std::string v;
        if (p.getKeyValue(tavik::SystemRoot::LocalMachine, U(msinfoKey), "PATH", v)
            || p.getKeyValue(tavik::SystemRoot::LocalMachine, U(locationKey), "MSINFO", v))
            SKIP("this system has an information tool registered; the cases need the values absent");
    }
    HKEY probe = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, msinfoKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &probe,
                        nullptr)
        != ERROR_SUCCESS)
        SKIP("HKEY_LOCAL_MACHINE is not writable here; the cases need their own values there");
    RegCloseKey(probe);
    KeyCleanup c1{HKEY_LOCAL_MACHINE, msinfoKey};
    struct ValueCleanup {
        ~ValueCleanup() { RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Shared Tools Location", L"MSINFO"); }
    } c2;

    TempDir tmp;
    REQUIRE(!tmp.path().empty());
    const std::string toolDir = tmp / "Shared Tools\\MSInfo";
    REQUIRE(makeDir(tmp / "Shared Tools"));
    REQUIRE(makeDir(toolDir));

    // Neither value: unavailable.
    CHECK(!p.startSysInfo());
    CHECK(!p.startSystemInformation());

    // Only the location, but no MSINFO32.EXE in it: unavailable.
    REQUIRE(setText(HKEY_LOCAL_MACHINE, locationKey, L"MSINFO", W(toolDir)));
    CHECK(!p.startSysInfo());

    // The location with the tool in it: started.
    const std::string tool = toolDir + "\\MSINFO32.EXE";
    REQUIRE(copyProbe(tool));
    CHECK(p.startSysInfo());
    const auto started = waitForRecord(tool);
    CHECK(started.has_value());
    if (started)
        CHECK(started->args.empty());

    // "PATH" comes first; its path has blanks and runs as one program.
    const std::string direct = tmp / "Информация о системе.exe";
    REQUIRE(copyProbe(direct));
    REQUIRE(setText(HKEY_LOCAL_MACHINE, msinfoKey, L"PATH", W(direct)));
    CHECK(p.startSystemInformation());
    CHECK(waitForRecord(direct).has_value());

    // A "PATH" of another type counts as read with an empty text: nothing
    // to start, so unavailable, although the location would serve.
    const unsigned char blob[] = {1, 2};
    REQUIRE(setRaw(HKEY_LOCAL_MACHINE, msinfoKey, L"PATH", REG_BINARY, blob, sizeof blob));
    CHECK(!p.startSysInfo());
    // A "PATH" naming a program that is not there: unavailable.
    REQUIRE(setText(HKEY_LOCAL_MACHINE, msinfoKey, L"PATH", W(tmp / "missing.exe")));
    CHECK(!p.startSysInfo());
}
