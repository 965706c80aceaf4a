// WinPlatform: the settings store (text values under the per-user key
// Software\ALT_X _Tavik-Ledge\<section> of HKEY_CURRENT_USER) and system
// value reads.
#include "platform/win/winplatform.h"

#include "platform/win/wintext.h"

#include <windows.h>

#include <cstring>

namespace tavik {

using wintext::narrow;
using wintext::widen;

namespace {

HKEY rootKey(SystemRoot root)
{
    return root == SystemRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// A value as read from the registry: its type and its bytes.
struct RawValue {
    DWORD type = REG_NONE;
    std::vector<unsigned char> bytes;
};

// Reads a value of any size; false when it is missing or unreadable.
bool queryValue(HKEY key, const std::wstring& name, RawValue& out)
{
    DWORD size = 0;
    DWORD type = REG_NONE;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size);
    if (rc != ERROR_SUCCESS)
        return false;
    // The value can grow between the two calls; try a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        out.bytes.assign(size, 0);
        DWORD got = size;
        rc = RegQueryValueExW(key, name.c_str(), nullptr, &type, out.bytes.empty() ? nullptr : out.bytes.data(),
                              &got);
        if (rc == ERROR_SUCCESS) {
            out.bytes.resize(got);
            out.type = type;
            return true;
        }
        if (rc != ERROR_MORE_DATA)
            return false;
        size = got > size ? got : size * 2 + 64;
    }
    return false;
}

// The text of a string value: up to its first NUL (a stored value need
// not end with one).
std::string textOf(const RawValue& v)
{
    const std::size_t chars = v.bytes.size() / sizeof(wchar_t);
    std::wstring text(chars, L'\0');
    if (chars > 0)
        memcpy(text.data(), v.bytes.data(), chars * sizeof(wchar_t));
    const std::size_t nul = text.find(L'\0');
    if (nul != std::wstring::npos)
        text.resize(nul);
    return narrow(text);
}

std::string dwordText(const RawValue& v)
{
    DWORD n = 0;
    memcpy(&n, v.bytes.data(), v.bytes.size() < sizeof n ? v.bytes.size() : sizeof n);
    return std::to_string(n);
}

// The names of the store must not leave HKCU\Software\<program>\<section>:
// no empty part, no backslash (a key separator), no NUL.
bool validKeyPart(const std::string& s)
{
    return !s.empty() && s.find('\\') == std::string::npos && !wintext::hasNul(s);
}

std::wstring settingsKeyPath(const std::string& section)
{
    return L"Software\\" + std::wstring(WinPlatform::kAppTitle) + L"\\" + widen(section);
}

std::string systemMessage(LONG code)
{
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&buffer), 0,
                                   nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : std::wstring();
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    std::string out = "ошибка " + std::to_string(code);
    if (!text.empty())
        out += " (" + narrow(text) + ")";
    return out;
}

}  // namespace

std::optional<std::string> WinPlatform::readSetting(const std::string& section, const std::string& key) const
{
    if (!validKeyPart(section) || wintext::hasNul(key))
        return std::nullopt;
    HKEY hkey = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, settingsKeyPath(section).c_str(), 0, KEY_READ, &hkey)
        != ERROR_SUCCESS)
        return std::nullopt;
    RawValue v;
    std::optional<std::string> result;
    if (queryValue(hkey, widen(key), v)) {
        if (v.type == REG_SZ || v.type == REG_EXPAND_SZ)
            result = textOf(v);
        else if (v.type == REG_DWORD)
            result = dwordText(v);  // edited from outside: still a number
        // Any other type is no text value: the key's default applies.
    }
    RegCloseKey(hkey);
    return result;
}

bool WinPlatform::writeSetting(const std::string& section, const std::string& key, const std::string& value)
{
    auto fail = [this](const std::string& why) {
        if (settingsError_.empty())
            settingsError_ = why;
        return false;
    };
    if (!validKeyPart(section))
        return fail("Недопустимый раздел настроек \"" + section + "\".");
    if (wintext::hasNul(key) || wintext::hasNul(value))
        return fail("Недопустимое имя настройки \"" + key + "\".");
    const std::wstring path = settingsKeyPath(section);
    HKEY hkey = nullptr;
    LONG rc = RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                              nullptr, &hkey, nullptr);
    if (rc != ERROR_SUCCESS)
        return fail("Не удалось открыть раздел реестра HKEY_CURRENT_USER\\" + narrow(path) + ": " + systemMessage(rc));
    const std::wstring wvalue = widen(value);
    rc = RegSetValueExW(hkey, widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(wvalue.c_str()),
                        static_cast<DWORD>((wvalue.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(hkey);
    if (rc != ERROR_SUCCESS)
        return fail("Не удалось записать настройку \"" + key + "\": " + systemMessage(rc));
    return true;
}

bool WinPlatform::flushSettings(std::string* error)
{
    // Each writeSetting goes to the registry at once; here only the first
    // failure since the last flush is reported.
    const bool ok = settingsError_.empty();
    if (!ok && error)
        *error = settingsError_;
    settingsError_.clear();
    return ok;
}

bool WinPlatform::getKeyValue(SystemRoot root, const std::string& keyName, const std::string& valueName,
                              std::string& keyVal) const
{
    keyVal.clear();
    if (wintext::hasNul(keyName) || wintext::hasNul(valueName))
        return false;
    HKEY hkey = nullptr;
    // Read access is all a read needs; an ordinary user is refused wider
    // masks on HKEY_LOCAL_MACHINE.
    if (RegOpenKeyExW(rootKey(root), widen(keyName).c_str(), 0, KEY_READ, &hkey) != ERROR_SUCCESS)
        return false;
    RawValue v;
    const bool read = queryValue(hkey, widen(valueName), v);
    RegCloseKey(hkey);
    if (!read)
        return false;
    if (v.type == REG_SZ)
        keyVal = textOf(v);
    else if (v.type == REG_DWORD)
        keyVal = dwordText(v);
    // Any other type counts as read and leaves the text empty.
    return true;
}

bool WinPlatform::startSysInfo()
{
    std::string path;
    if (getKeyValue(SystemRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO", "PATH", path))
        return runProgram(path, {}, {});
    std::string folder;
    if (getKeyValue(SystemRoot::LocalMachine, "SOFTWARE\\Microsoft\\Shared Tools Location", "MSINFO", folder)) {
        const std::string program = folder + "\\MSINFO32.EXE";
        if (!folder.empty() && pathExists(program))
            return runProgram(program, {}, {});
    }
    return false;
}

bool WinPlatform::startSystemInformation()
{
    return startSysInfo();
}

}  // namespace tavik
