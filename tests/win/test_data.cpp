// Windows-1251 texts and the data files' bytes.
#include "harness.h"
#include "testutil.h"

#include "core/linecodec.h"
#include "platform/win/winplatform.h"

#include <optional>

using namespace wintest;

namespace {

// Turns bytes into text such as "C3 F0", so that a mismatch can be read in the failure message.
std::string hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    // Unsigned, because a negative char would widen to FFFFFFC3 instead of C3 and overrun the two
    // digits that buf has room for.
    for (unsigned char c : bytes) {
        snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    // Drops the blank after the last byte; pop_back on an empty string is undefined, hence the
    // test.
    if (!out.empty())
        out.pop_back();
    return out;
}

}  // namespace

TEST("nowindow", ansi_code_page)
{
    tavik::WinPlatform p;
    struct Row {
        const char* name;
        std::string utf8;
        std::optional<std::string> bytes;  // nothing: not representable
    };
    // Rows with bytes are checked in both directions; rows without must be refused as a whole, not
    // encoded with a substitute. The NUL row gives its length, since a plain literal would end at
    // the NUL.
    const Row rows[] = {
        {"group name", "Группа-1", std::string("\xC3\xF0\xF3\xEF\xEF\xE0\x2D\x31")},
        {"numero sign", "№", std::string("\xB9")},
        {"yo", "ёЁ", std::string("\xB8\xA8")},
        {"euro and quotes", "€«»", std::string("\x88\xAB\xBB")},
        {"ascii", " 5 ", std::string(" 5 ")},
        {"empty", "", std::string()},
        {"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"a-umlaut (no best fit to a)", "ä", std::nullopt},
        {"latin e-acute", "café", std::nullopt},
        {"CJK", "日本", std::nullopt},
        {"emoji (surrogate pair)", "x\xF0\x9F\x98\x80", std::nullopt},
        {"broken UTF-8", "\xFF\xFE", std::nullopt},
        {"mixed: one bad character spoils the line", "Группа ä", std::nullopt},
    };
    for (const Row& r : rows) {
        const auto got = p.encodeAnsi(r.utf8);
        CHECK_EQ_ROW(r.name, got.has_value(), r.bytes.has_value());
        // A mismatch between the two is already reported above; this keeps an empty optional from
        // being dereferenced.
        if (got && r.bytes) {
            CHECK_EQ_ROW(r.name, hex(*got), hex(*r.bytes));
            CHECK_EQ_ROW(r.name, p.decodeAnsi(*got), r.utf8);
        }
    }
    // Every byte but the unassigned 98 decodes, and encodes back to itself.
    for (int b = 0x01; b <= 0xFF; ++b) {
        // The loop starts at 1; the zero byte is covered by the embedded NUL row.
        if (b == 0x98)
            continue;
        const std::string one(1, static_cast<char>(b));
        const std::string text = p.decodeAnsi(one);
        const auto back = p.encodeAnsi(text);
        CHECK_EQ_ROW("byte " + hex(one), back.has_value(), true);
        if (back)
            CHECK_EQ_ROW("byte " + hex(one), hex(*back), hex(one));
    }
}

// Each fixture NAME.in read as the program reads a data file (lines split,
// then decoded), written back as it writes one (encoded, CR LF after each
// entry), must give NAME.out byte for byte.
TEST("nowindow", data_file_fixtures)
{
    if (g_fixturesDir.empty())
        SKIP("no --fixtures folder given");
    tavik::WinPlatform p;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(W(g_fixturesDir + "\\*.in").c_str(), &fd);
    // A folder without .in files fails here rather than passing with nothing compared.
    REQUIRE(h != INVALID_HANDLE_VALUE);
    int pairs = 0;
    do {
        const std::string inName = U(fd.cFileName);
        // Cuts the three characters of ".in": "slots.in" becomes "slots".
        const std::string base = inName.substr(0, inName.size() - 3);
        const auto in = readFile(g_fixturesDir + "\\" + inName);
        const auto out = readFile(g_fixturesDir + "\\" + base + ".out");
        CHECK_EQ_ROW(base, in.has_value(), true);
        CHECK_EQ_ROW(base + " (its .out)", out.has_value(), true);
        // In a do/while, continue jumps to the condition, so the search still moves on to the next
        // file.
        if (!in || !out)
            continue;
        ++pairs;
        std::vector<std::string> entries;
        for (const auto& line : tavik::linecodec::splitLines(*in))
            entries.push_back(p.decodeAnsi(line));
        std::vector<std::string> encoded;
        bool representable = true;
        for (const auto& e : entries) {
            const auto bytes = p.encodeAnsi(e);
            representable = representable && bytes.has_value();
            // An entry that cannot be encoded stays as an empty line, so the entries after it keep
            // their places in the comparison below.
            encoded.push_back(bytes.value_or(""));
        }
        CHECK_EQ_ROW(base + " re-encodes", representable, true);
        const std::string written = tavik::linecodec::joinLines(encoded);
        CHECK_EQ_ROW(base, hex(written), hex(*out));
    } while (FindNextFileW(h, &fd));
    // A REQUIRE inside the loop would return past this call and leak the search handle.
    FindClose(h);
    // Guards against a fixture folder that has lost most of its pairs; only pairs with both files
    // read are counted.
    CHECK(pairs >= 5);
}

TEST("nowindow", fresh_slot_file)
{
    tavik::WinPlatform p;
    std::vector<std::string> lines;
    for (int k = 0; k <= 300; ++k) {
        const auto bytes = p.encodeAnsi(tavik::linecodec::emptySlotText(k));
        REQUIRE(bytes.has_value());
        lines.push_back(*bytes);
    }
    const std::string file = tavik::linecodec::joinLines(lines);
    // The numbers 0 to 300 have 10 + 90 * 2 + 201 * 3 = 793 digits, and each of the 301 lines adds
    // two blanks and CR LF: 793 + 1204 = 1997.
    CHECK_EQ(file.size(), std::size_t(1997));
    // The first two lines, " 0 " and " 1 ", five bytes each with their CR LF.
    CHECK_EQ(hex(file.substr(0, 10)), std::string("20 30 20 0D 0A 20 31 20 0D 0A"));
    CHECK_EQ(hex(file.substr(file.size() - 7)), std::string("20 33 30 30 20 0D 0A"));
    // Read back: 301 entries, entry k the empty-slot text of slot k.
    const auto back = tavik::linecodec::splitLines(file);
    // The CR LF after the last entry must not produce a 302nd, empty one. The size is required
    // because fixed indexes follow.
    REQUIRE(back.size() == 301);
    CHECK_EQ(p.decodeAnsi(back[64]), std::string(" 64 "));
    CHECK_EQ(p.decodeAnsi(back[300]), std::string(" 300 "));

    const auto group = p.encodeAnsi("Группа-1");
    REQUIRE(group.has_value());
    // A single entry gets its CR LF too: eight characters, ten bytes.
    CHECK_EQ(hex(tavik::linecodec::joinLines({*group})), std::string("C3 F0 F3 EF EF E0 2D 31 0D 0A"));
}
