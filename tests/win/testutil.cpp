#include "testutil.h"

#include "harness.h"
#include "platform/win/wintext.h"

#include <shellapi.h>

#include <cstdio>

namespace wintest {

std::wstring W(const std::string& utf8) { return tavik::wintext::widen(utf8); }
std::string U(const std::wstring& wide) { return tavik::wintext::narrow(wide); }

TempDir::TempDir()
{
    wchar_t base[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, base);
    // Shared by all instances, so each attempt in the process takes a new number: process 1234
    // tries tavik-test-1234-1, then -2. A name left over from an earlier run makes the creation
    // fail and the next number is tried.
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::wstring candidate = std::wstring(base) + L"tavik-test-" + std::to_wstring(GetCurrentProcessId())
                                       + L"-" + std::to_wstring(++counter);
        if (CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = U(candidate);
            if (!path_.empty() && path_.back() == '\\')
                path_.pop_back();
            return;
        }
    }
}

TempDir::~TempDir()
{
    // An empty path would make removeTree search "\*", the root of the current drive.
    if (!path_.empty())
        removeTree(W(path_));
}

void removeTree(const std::wstring& path)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L"\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            // Following these two entries would recurse into the same folder again or climb into
            // its parent.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring full = path + L"\\" + name;
            // Subfolders are emptied first, because RemoveDirectoryW removes only empty folders.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(full);
            else {
                // A read-only file would refuse to be deleted.
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(full.c_str());
            }
        } while (FindNextFileW(h, &fd));
        // The search handle keeps the folder in use, so it is closed before the folder is removed.
        FindClose(h);
    }
    RemoveDirectoryW(path.c_str());
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // Empty content needs no write: creating the file has already truncated it, and written stays
    // 0, which equals the size.
    const BOOL ok = bytes.empty() || WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(h);
    return ok && written == bytes.size();
}

std::optional<std::string> readFile(const std::string& path)
{
    HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string out;
    char buffer[65536];
    DWORD got = 0;
    // A successful read of 0 bytes marks the end of the file. An empty file thus gives an empty
    // string, while one that can't be opened gives no value.
    while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
    CloseHandle(h);
    return out;
}

bool makeDir(const std::string& path)
{
    return CreateDirectoryW(W(path).c_str(), nullptr) != 0;
}

std::string exePath()
{
    wchar_t buffer[32768];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, 32768);
    return U(std::wstring(buffer, n));
}

bool copyProbe(const std::string& path)
{
    return CopyFileW(W(exePath()).c_str(), W(path).c_str(), FALSE) != 0;
}

std::optional<Record> waitForRecord(const std::string& probePath)
{
    const std::string recordPath = probePath + ".record";
    for (int i = 0; i < 400; ++i) {  // up to 8 s: a cold wine process start is slow
        if (auto bytes = readFile(recordPath)) {
            Record r;
            std::size_t start = 0;
            // For "cwd=C:\a", a newline, "arg=x" and a newline, the first line ends at 8 and the
            // next starts at 9; that one ends at 14, and start becomes 15, the size, which ends
            // the loop.
            while (start < bytes->size()) {
                std::size_t end = bytes->find('\n', start);
                if (end == std::string::npos)
                    end = bytes->size();
                const std::string line = bytes->substr(start, end - start);
                if (line.rfind("cwd=", 0) == 0)
                    r.cwd = line.substr(4);
                else if (line.rfind("arg=", 0) == 0)
                    r.args.push_back(line.substr(4));
                start = end + 1;
            }
            // Removed so that a later start of the same probe is not answered with this record.
            DeleteFileW(W(recordPath).c_str());
            return r;
        }
        Sleep(20);
    }
    return std::nullopt;
}

namespace {
// Newlines inside an argument would break the record's line format.
std::string escapeNewlines(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}
}  // namespace

int recordProbeStart(int argc, wchar_t** argv)
{
    std::string text;
    wchar_t cwd[32768];
    const DWORD n = GetCurrentDirectoryW(32768, cwd);
    std::string dir = U(std::wstring(cwd, n));
    // The length test keeps the backslash of a drive root such as "C:\", while "C:\tmp\" becomes
    // "C:\tmp".
    if (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    text += "cwd=" + dir + "\n";
    for (int i = 1; i < argc; ++i)
        text += "arg=" + escapeNewlines(U(argv[i])) + "\n";
    // Written aside and moved into place, so that the waiting test never
    // reads half a record.
    const std::string recordPath = exePath() + ".record";
    const std::string temp = recordPath + ".tmp";
    if (!writeFile(temp, text))
        return 2;
    return MoveFileExW(W(temp).c_str(), W(recordPath).c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 3;
}

HANDLE startSelf(const std::vector<std::wstring>& args)
{
    std::wstring line = tavik::wintext::buildCommandLine(W(exePath()), args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        printf("    CreateProcessW of this executable failed: error %lu\n", GetLastError());
        return nullptr;
    }
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

int waitExit(HANDLE process, DWORD timeoutMs)
{
    if (!process)
        return -1;
    // A child that overruns is ended with code 99, but the caller gets -1, as for a null handle.
    if (WaitForSingleObject(process, timeoutMs) != WAIT_OBJECT_0) {
        TerminateProcess(process, 99);
        CloseHandle(process);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return static_cast<int>(code);
}

void requireThrowawayProfile()
{
    wchar_t value[8] = {};
    // The call returns the length of the value: 0 when unset, 2 for "10". Only the single
    // character 1 passes.
    if (GetEnvironmentVariableW(L"TAVIK_THROWAWAY_PROFILE", value, 8) != 1 || value[0] != L'1')
        SKIP("writes into this user's registry or start-up folder; set TAVIK_THROWAWAY_PROFILE=1 only in a "
             "throw-away profile (tests/win/run.sh makes its own wine prefix)");
}

bool underWine()
{
    // Wine's ntdll exports this function and the Windows one does not.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

std::string testSection(const char* what)
{
    return std::string("tavik-test-") + what + "-" + std::to_string(GetCurrentProcessId());
}

void pumpMessages(int ms)
{
    const DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    // The body runs at least once, so even 0 ms handles the messages already waiting.
    do {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(5);
    } while (static_cast<int>(end - GetTickCount()) > 0);
}

}  // namespace wintest
