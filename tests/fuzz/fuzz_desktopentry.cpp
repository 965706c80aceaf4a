// The desktop-entry reader. Any bytes as a .desktop file: read without
// harm, keys trimmed and never empty. A value escaped as the writer does it,
// in a file of its own, reads back as the same value; unescaping undoes
// escaping for any text.
#include "check.h"
#include "platform/x11/desktopentry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A folder of its own, removed at exit. Its name lives in a plain array,
// which no destructor takes away before the exit handler runs.
char g_folder[] = "/tmp/tavik-fuzz-desktop-XXXXXX";
char g_entry[sizeof g_folder + 16];

const char* entryPath()
{
    static const bool made = [] {
        if (!::mkdtemp(g_folder))
            return false;
        std::snprintf(g_entry, sizeof g_entry, "%s/entry.desktop", g_folder);
        std::atexit([] {
            std::remove(g_entry);
            ::rmdir(g_folder);
        });
        return true;
    }();
    FUZZ_CHECK(made);
    return g_entry;
}

bool put(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return bool(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace de = tavik::desktopentry;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = entryPath();

    FUZZ_CHECK(put(path, bytes));
    if (const auto keys = de::readFile(path)) {
        for (const auto& [key, value] : *keys) {
            FUZZ_CHECK(!key.empty());
            FUZZ_CHECK(key.front() != ' ' && key.front() != '\t' && key.back() != ' ' && key.back() != '\t');
            FUZZ_CHECK(key.find('=') == std::string::npos && key.find('\n') == std::string::npos);
        }
    }

    FUZZ_CHECK(de::unescapeValue(de::escapeValue(bytes)) == bytes);
    const std::string escaped = de::escapeValue(bytes);
    FUZZ_CHECK(escaped.find('\n') == std::string::npos && escaped.find('\r') == std::string::npos);
    FUZZ_CHECK(put(path, "[Desktop Entry]\nType=Application\nName=" + escaped + "\n[Other]\nName=x\n"));
    const auto keys = de::readFile(path);
    FUZZ_CHECK(keys.has_value());
    FUZZ_CHECK(keys->count("Name") == 1);
    FUZZ_CHECK(keys->at("Name") == bytes);
    return 0;
}
