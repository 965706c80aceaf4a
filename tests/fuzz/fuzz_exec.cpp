// The Exec line. The input, cut at every NUL byte, is a list of arguments:
// each quoted by the rules and joined with spaces, the line splits into
// exactly those arguments again. And any line that splits at all splits,
// once its arguments are quoted and joined again, into the same arguments.
#include "check.h"
#include "platform/x11/desktopentry.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string joinQuoted(const std::vector<std::string>& args)
{
    namespace de = tavik::desktopentry;
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty())
            line += ' ';
        line += de::quoteExecArg(a);
    }
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    namespace de = tavik::desktopentry;
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    std::vector<std::string> args;
    std::size_t start = 0;
    for (;;) {
        const std::size_t nul = bytes.find('\0', start);
        args.push_back(bytes.substr(start, nul == std::string::npos ? std::string::npos : nul - start));
        if (nul == std::string::npos)
            break;
        start = nul + 1;
    }
    const auto split = de::splitExec(joinQuoted(args));
    FUZZ_CHECK(split.has_value());
    FUZZ_CHECK(*split == args);

    // The input itself as a line (up to its first NUL).
    if (const auto parts = de::splitExec(args.front())) {
        const auto again = de::splitExec(joinQuoted(*parts));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(*again == *parts);
    }
    return 0;
}
