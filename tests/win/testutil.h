// Helpers shared by the Windows back end's tests: temporary folders, files,
// child processes (the test executable itself in another mode), and the
// guard for tests that write into the user's profile.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace wintest {

std::wstring W(const std::string& utf8);
std::string U(const std::wstring& wide);

// A fresh folder under the temporary folder, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

private:
    std::string path_;
};

void removeTree(const std::wstring& path);
bool writeFile(const std::string& path, const std::string& bytes);
std::optional<std::string> readFile(const std::string& path);
bool makeDir(const std::string& path);

std::string exePath();

// A copy of this executable under another name: started, it records its
// arguments and working folder into <path>.record and ends.
bool copyProbe(const std::string& path);
struct Record {
    std::string cwd;
    std::vector<std::string> args;  // without argument 0
};
// Waits (up to a few seconds) for the record of a probe start.
std::optional<Record> waitForRecord(const std::string& probePath);
// The probe mode's own work; returns the exit code.
int recordProbeStart(int argc, wchar_t** argv);

// Starts this executable with the given arguments; the process handle, or
// null on failure.
HANDLE startSelf(const std::vector<std::wstring>& args);
// Waits for the process and gives its exit code (-1 after a time-out).
int waitExit(HANDLE process, DWORD timeoutMs = 15000);

// Tests that write into the registry or the start-up folder run only in a
// throw-away profile (the test script's own wine prefix sets
// TAVIK_THROWAWAY_PROFILE=1); elsewhere they are skipped.
void requireThrowawayProfile();
bool underWine();

// A section name of the settings store that no one else uses.
std::string testSection(const char* what);

// Processes the window messages of this thread for about ms milliseconds.
void pumpMessages(int ms);

}  // namespace wintest
