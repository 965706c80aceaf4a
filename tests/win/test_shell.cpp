// Shell icons, stock icons, the start-up shortcut, opening targets, files.
#include "harness.h"
#include "testutil.h"

#include "platform/win/winplatform.h"

#include <knownfolders.h>
#include <objbase.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstring>

using namespace wintest;

namespace {

// Counts the pixels whose top byte, the alpha, is not zero, so a half transparent pixel counts
// too. The icon tests use it to tell a drawn image from a blank one of the right size.
int opaquePixels(const tavik::Pixels& px)
{
    int n = 0;
    for (std::uint32_t c : px.argb)
        if ((c >> 24) != 0)
            ++n;
    return n;
}

// A shortcut as IShellLinkW reads it back. target is the path of its item
// identifier list (what the shell starts); path is GetPath's text.
struct LinkFields {
    bool loaded = false;
    std::string target, path, description, workingDirectory, arguments, iconFile;
    // These three defaults differ from what startup_shortcut expects (0, 1 and 0), so a getter
    // that fails shows up as a mismatch instead of passing by luck.
    int iconIndex = -99;
    int showCmd = -1;
    WORD hotKey = 0xFFFF;
};

// COM must already be initialised on the calling thread, otherwise the shell link object cannot be
// created. loaded stays false if the object, its file interface or the load fails; past that point
// each field stands alone, and one whose getter fails keeps its default.
LinkFields readLink(const std::string& file)
{
    LinkFields f;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return f;
    IPersistFile* pf = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)))) {
        // Load only parses the file; it does not resolve the link, so a shortcut to a program that
        // does not exist reads back as it was written.
        if (SUCCEEDED(pf->Load(W(file).c_str(), STGM_READ))) {
            f.loaded = true;
            wchar_t buf[MAX_PATH * 4] = {};
            if (SUCCEEDED(link->GetPath(buf, MAX_PATH * 4, nullptr, SLGP_RAWPATH)))
                f.path = U(buf);
            // The buffer is shared by all the getters. Emptying it before each one keeps the
            // previous field's text from showing up in a field whose getter succeeds without
            // writing anything.
            buf[0] = 0;
            if (SUCCEEDED(link->GetDescription(buf, MAX_PATH * 4)))
                f.description = U(buf);
            buf[0] = 0;
            if (SUCCEEDED(link->GetWorkingDirectory(buf, MAX_PATH * 4)))
                f.workingDirectory = U(buf);
            buf[0] = 0;
            if (SUCCEEDED(link->GetArguments(buf, MAX_PATH * 4)))
                f.arguments = U(buf);
            buf[0] = 0;
            int index = 0;
            if (SUCCEEDED(link->GetIconLocation(buf, MAX_PATH * 4, &index))) {
                f.iconFile = U(buf);
                f.iconIndex = index;
            }
            link->GetShowCmd(&f.showCmd);
            link->GetHotkey(&f.hotKey);
            PIDLIST_ABSOLUTE pidl = nullptr;
            // GetIDList can succeed with a null list when the link holds none, hence the second
            // test. The list belongs to the caller and is freed below.
            if (SUCCEEDED(link->GetIDList(&pidl)) && pidl) {
                buf[0] = 0;
                // SHGetPathFromIDListW takes no buffer size and expects room for at least MAX_PATH
                // characters; buf holds four times that.
                if (SHGetPathFromIDListW(pidl, buf))
                    f.target = U(buf);
                CoTaskMemFree(pidl);
            }
        }
        pf->Release();
    }
    link->Release();
    return f;
}

// The fixed header of a shell link file: icon index, show command and hot
// key at offsets 0x38, 0x3C and 0x40.
struct LinkHeader {
    bool ok = false;
    int iconIndex = 0;
    int showCmd = 0;
    WORD hotKey = 0;
};

// Reads the stored bytes without going through the shell, so the values are those in the file
// itself and not what a shell implementation makes of them on loading.
LinkHeader readLinkHeader(const std::string& file)
{
    LinkHeader h;
    const auto bytes = readFile(file);
    // The fixed header is 0x4C (76) bytes long and begins with that size as a little-endian
    // number, so its first byte must be 0x4C as well. The last read below ends at 0x42, inside the
    // size checked here.
    if (!bytes || bytes->size() < 0x4C || (*bytes)[0] != 0x4C)
        return h;
    memcpy(&h.iconIndex, bytes->data() + 0x38, 4);
    memcpy(&h.showCmd, bytes->data() + 0x3C, 4);
    memcpy(&h.hotKey, bytes->data() + 0x40, 2);
    h.ok = true;
    return h;
}

// A check that wine cannot pass: skipped there, by name, with the reason.
void skipOnWine(const char* gap)
{
    if (underWine())
        SKIP(std::string("wine gap: ") + gap);
}

// The user's Startup folder, as the shell names it.
std::string startupFolder()
{
    PWSTR path = nullptr;
    std::string result;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Startup, 0, nullptr, &path)) && path)
        result = U(path);
    // Freed on the failure path too: CoTaskMemFree accepts null, so no branch is needed.
    CoTaskMemFree(path);
    return result;
}

// Asks Windows directly and not WinPlatform::pathExists, so the shortcut tests do not depend on
// the class they are testing. True for folders as well as files.
bool exists(const std::string& path)
{
    return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Counts the directory entries that match the pattern, folders included. A folder that cannot be
// searched gives 0, the same as one without a match.
int countFiles(const std::string& folder, const std::string& pattern)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(W(folder + "\\" + pattern).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    int n = 0;
    // FindFirstFileW has already delivered the first match, so the count goes up before the next
    // one is asked for.
    do
        ++n;
    while (FindNextFileW(h, &fd));
    FindClose(h);
    return n;
}

}  // namespace

TEST("nowindow", stock_icons)
{
    tavik::WinPlatform p;
    // Index -1 with no output arrays makes ExtractIconExW return the number of icons in the file,
    // which gives a count independent of stockIcon.
    const UINT expected = ExtractIconExW(L"shell32.dll", -1, nullptr, nullptr, 0);
    REQUIRE(expected > 0);
    int count = 0;
    // Walks up from 0 until the first null image. With N icons, indexes 0 to N-1 give images and N
    // gives none, so count ends at N. The bound ends the loop should stockIcon never return null.
    while (count < 10000) {
        const tavik::Pixels px = p.stockIcon(count);
        if (px.isNull())
            break;
        if (count == 0) {
            CHECK_EQ(px.width, 32);
            CHECK_EQ(px.height, 32);
            CHECK_EQ(px.argb.size(), std::size_t(32 * 32));
            CHECK(opaquePixels(px) > 0);
        }
        ++count;
    }
    printf("    shell32.dll: %d stock icons\n", count);
    CHECK_EQ(count, static_cast<int>(expected));
    CHECK(p.stockIcon(count).isNull());
    CHECK(p.stockIcon(count + 100).isNull());
    // -1 asks ExtractIconW for the count, which must not come back as an icon.
    CHECK(p.stockIcon(-1).isNull());
    // For ExtractIconW a negative index other than -1 means a resource identifier, here 5, so it
    // could yield a real icon; stockIcon must still give none.
    CHECK(p.stockIcon(-5).isNull());
}

TEST("nowindow", shell_icons)
{
    tavik::WinPlatform p;
    TempDir tmp;
    REQUIRE(!tmp.path().empty());
    // Cyrillic, spaces, a semicolon and something that looks like an option: the path has to reach
    // the shell whole and in Unicode.
    const std::string file = tmp / "Документ с пробелом; -x.txt";
    REQUIRE(writeFile(file, "text"));
    const std::string folder = tmp / "Папка";
    REQUIRE(makeDir(folder));
    // Serves as a parent that is not a folder: plain\x.txt cannot exist, and this is a different
    // case from a missing parent.
    const std::string plain = tmp / "plain";
    REQUIRE(writeFile(plain, ""));
    struct Row {
        const char* name;
        std::string path;
        bool icon;
    };
    const Row rows[] = {
        {"file", file, true},
        {"folder", folder, true},
        {"program", exePath(), true},
        {"missing file", tmp / "нет такого.txt", false},
        {"missing parent", tmp / "нет\\такого.txt", false},
        {"below a plain file", plain + "\\x.txt", false},
        {"empty-slot text", " 5 ", false},
        {"empty", "", false},
    };
    for (const Row& r : rows) {
        const tavik::Pixels px = p.shellIconAt(r.path, 32);
        CHECK_EQ_ROW(r.name, !px.isNull(), r.icon);
        // The size checks run only for an icon that was expected and came. A missing one has
        // already been reported by the check above.
        if (r.icon && !px.isNull()) {
            CHECK_EQ_ROW(r.name, px.width, 32);
            CHECK_EQ_ROW(r.name, px.height, 32);
            CHECK_EQ_ROW(r.name, px.argb.size(), std::size_t(px.width * px.height));
            CHECK_EQ_ROW(r.name, opaquePixels(px) > 0, true);
        }
    }
}

// The start-up shortcut with the program's own fields, read back through
// IShellLinkW; written again it replaces itself; removed it is gone.
TEST("nowindow", startup_shortcut)
{
    // The test writes to and deletes from the real Startup folder of the current user, so this
    // guard has to come before anything else.
    requireThrowawayProfile();
    tavik::WinPlatform p;
    const std::string startup = startupFolder();
    REQUIRE(!startup.empty());
    const DWORD attr = GetFileAttributesW(W(startup).c_str());
    // Both halves are needed: INVALID_FILE_ATTRIBUTES has all bits set, so the directory bit alone
    // would also be found for a missing folder.
    CHECK(attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY));

    TempDir tmp;
    // The comma and the number are deliberate. An icon location handled as "path,index" text could
    // be cut here, leaving a path that ends in "Мои программы" and an index taken from the rest.
    const std::string programFolder = tmp / "Мои программы, 2";
    REQUIRE(makeDir(programFolder));
    const std::string name = "ALT_X _Tavik-Ledge";
    const std::string program = programFolder + "\\ALT_X _Tavik-Ledge.exe";  // need not exist

    const std::string link = startup + "\\ALT_X _Tavik-Ledge.lnk";
    std::string error;
    REQUIRE(p.setStartupEntry(name, program, programFolder, &error));
    CHECK(exists(link));
    LinkFields f = readLink(link);
    REQUIRE(f.loaded);
    CHECK_EQ(f.target, program);
    CHECK_EQ(f.description, name);
    CHECK_EQ(f.workingDirectory, programFolder);
    CHECK_EQ(f.iconFile, program);  // the whole path, the comma in the folder name included
    CHECK_EQ(f.iconIndex, 0);
    // 1 is SW_SHOWNORMAL.
    CHECK_EQ(f.showCmd, 1);
    CHECK_EQ(f.hotKey, WORD(0));
    CHECK_EQ(f.arguments, std::string());
    const LinkHeader header = readLinkHeader(link);
    CHECK(header.ok);
    CHECK_EQ(header.iconIndex, 0);
    CHECK_EQ(header.showCmd, 1);
    CHECK_EQ(header.hotKey, WORD(0));

    // Written again (every load of the bar): one file, same content, no
    // temporary left behind.
    REQUIRE(p.setStartupEntry(name, program, programFolder, &error));
    // The pattern matches every entry that begins with the shortcut's name, so a second copy or a
    // leftover with another ending would raise the count above 1.
    CHECK_EQ(countFiles(startup, "ALT_X _Tavik-Ledge*"), 1);
    CHECK_EQ(readLink(link).target, program);

    // Removal as the settings dialog does it; a second one finds nothing
    // to remove, which is no failure.
    CHECK(p.removeStartupEntry(name));
    CHECK(!exists(link));
    CHECK(p.removeStartupEntry(name));
}

// Names that are no file name of the Startup folder are refused, and
// nothing is written for them.
TEST("nowindow", shortcut_refusals)
{
    requireThrowawayProfile();
    tavik::WinPlatform p;
    const std::string startup = startupFolder();
    REQUIRE(!startup.empty());
    struct Bad {
        const char* name;
        std::string linkName;
        std::string program;
    };
    // A backslash or ".." would lead out of the folder, and a colon would name an NTFS stream
    // instead of a file. The last row has a good link name but a bad program: the explicit length
    // 10 keeps the embedded NUL and the text after it, where a plain literal would end at "C:\x".
    const Bad bad[] = {
        {"name with a backslash", "..\\tavik bad", "C:\\x\\a.exe"},
        {"name with a colon", "tavik bad:x", "C:\\x\\a.exe"},
        {"empty name", "", "C:\\x\\a.exe"},
        {"dot dot", "..", "C:\\x\\a.exe"},
        {"NUL in the program", "tavik bad", std::string("C:\\x\0y.exe", 10)},
    };
    for (const Bad& b : bad) {
        std::string error;
        CHECK_EQ_ROW(b.name, p.setStartupEntry(b.linkName, b.program, "C:\\x", &error), false);
        CHECK_EQ_ROW(b.name, error.empty(), false);
        // Removing a refused name still counts as success, as there is nothing under it to remove.
        CHECK_EQ_ROW(b.name, p.removeStartupEntry(b.linkName), true);
    }
    CHECK_EQ(countFiles(startup, "tavik bad*"), 0);
    CHECK_EQ(countFiles(startup, "*.new"), 0);
}

// What real Windows reads back through IShellLinkW but wine does not: a
// target text outside the ANSI code page, and the window style.
TEST("nowindow", shortcut_read_back_unicode_and_style)
{
    requireThrowawayProfile();
    skipOnWine("IShellLinkW::GetPath gives the target through the ANSI code page (\"????\" for Cyrillic) and "
               "Load does not restore the window style; the saved file holds both (checked by startup_shortcut "
               "through the item list and in the header)");
    tavik::WinPlatform p;
    const std::string program = "C:\\Программы\\Панель.exe";
    std::string error;
    REQUIRE(p.setStartupEntry("tavik test link", program, "C:\\Программы", &error));
    const std::string link = startupFolder() + "\\tavik test link.lnk";
    // loaded needs no check of its own here: after a failed load path would be empty and showCmd
    // -1, and both checks below would fail.
    const LinkFields f = readLink(link);
    // This is GetPath's text, while startup_shortcut compares the path taken from the item list.
    CHECK_EQ(f.path, program);
    CHECK_EQ(f.showCmd, 1);
    // Only tidies up, so that the shortcut does not stay in the Startup folder; removal itself is
    // checked in startup_shortcut.
    p.removeStartupEntry("tavik test link");
}

TEST("nowindow", files)
{
    tavik::WinPlatform p;
    TempDir tmp;
    REQUIRE(!tmp.path().empty());
    const std::string file = tmp / "Файл; с пробелом.DTQ";
    REQUIRE(writeFile(file, "x"));
    const std::string folder = tmp / "Icon";
    REQUIRE(makeDir(folder));
    struct Row {
        const char* name;
        std::string path;
        bool exists;
    };
    // Folders count as existing, and case is ignored for Cyrillic letters as well as Latin ones.
    // An empty path must be answered with false.
    const Row rows[] = {
        {"file", file, true},
        {"file, other case", tmp / "файл; С ПРОБЕЛОМ.dtq", true},
        {"folder", folder, true},
        {"missing", tmp / "Skin", false},
        {"missing parent", tmp / "нет\\Skin", false},
        {"empty", "", false},
    };
    for (const Row& r : rows)
        CHECK_EQ_ROW(r.name, p.pathExists(r.path), r.exists);
}

// Opening: a program starts, a document opens with its associated program
// receiving the path as one argument, and what names nothing opens nothing.
TEST("nowindow", open_target)
{
    tavik::WinPlatform p;
    TempDir tmp;
    REQUIRE(!tmp.path().empty());
    const std::string folder = tmp / "Папка; -x & y";
    REQUIRE(makeDir(folder));
    const std::string program = folder + "\\open probe.exe";
    REQUIRE(copyProbe(program));
    // Differs from the program's own folder, so the recorded cwd shows that the folder passed in
    // was used and not the one the program lies in.
    const std::string workDir = tmp / "рабочая папка";
    REQUIRE(makeDir(workDir));

    CHECK(p.openTarget(program, workDir));
    auto r = waitForRecord(program);
    CHECK(r.has_value());
    if (r) {
        CHECK(r->args.empty());
        CHECK_EQ(r->cwd, workDir);
    }
    // A working folder that is not there does not stop the launch.
    CHECK(p.openTarget(program, "c + \\"));
    CHECK(waitForRecord(program).has_value());

    struct Row {
        const char* name;
        std::string target;
    };
    const Row nothing[] = {
        {"empty", ""},
        {"empty-slot text", " 5 "},
        {"missing file", tmp / "нет.exe"},
    };
    for (const Row& n : nothing)
        CHECK_EQ_ROW(n.name, p.openTarget(n.target, ""), false);

    // A document of a type associated with the probe.
    requireThrowawayProfile();
    // From here on the test writes machine-wide registry keys, hence the guard just above; the
    // earlier checks needed only the temporary folder.
    const std::wstring classes = L"Software\\Classes\\";
    HKEY key = nullptr;
    const std::wstring progId = L"TavikTest.Document";
    // The quotes around %1 keep the document's path in one piece. Without them the file name used
    // below would break at its spaces into six arguments.
    const std::wstring command = L"\"" + W(program) + L"\" \"%1\"";
    // Two keys make the association: the default value of .taviktest names the document type, and
    // that type's shell\open\command holds the command line. Writing them needs rights on
    // HKEY_LOCAL_MACHINE, and a failure leads to the skip below.
    bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, (classes + L".taviktest").c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr)
              == ERROR_SUCCESS;
    if (ok) {
        // The size is in bytes and includes the terminating null: 18 characters give (18 + 1) * 2
        // = 38.
        ok = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(progId.c_str()),
                            DWORD((progId.size() + 1) * sizeof(wchar_t)))
             == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    if (ok && RegCreateKeyExW(HKEY_LOCAL_MACHINE, (classes + progId + L"\\shell\\open\\command").c_str(), 0,
                              nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
                  == ERROR_SUCCESS) {
        ok = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            DWORD((command.size() + 1) * sizeof(wchar_t)))
             == ERROR_SUCCESS;
        RegCloseKey(key);
    } else {
        ok = false;
    }
    // Declared before the skip so that a half finished registration is removed too. Results are
    // ignored because either key may never have been created.
    struct Cleanup {
        std::wstring a, b;
        ~Cleanup() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, a.c_str()), RegDeleteKeyW(HKEY_LOCAL_MACHINE, a.c_str());
                     RegDeleteTreeW(HKEY_LOCAL_MACHINE, b.c_str()), RegDeleteKeyW(HKEY_LOCAL_MACHINE, b.c_str()); }
    } cleanup{classes + L".taviktest", classes + progId};
    if (!ok)
        SKIP("cannot register a test file type under HKEY_LOCAL_MACHINE\\Software\\Classes");
    const std::string document = tmp / "док с пробелом; -x & y.taviktest";
    REQUIRE(writeFile(document, "doc"));
    CHECK(p.openTarget(document, ""));
    // The record is looked up under the probe's path, not the document's, since the probe is the
    // program that the association starts.
    r = waitForRecord(program);
    CHECK(r.has_value());
    if (r) {
        // One argument equal to the whole path: a path split at its spaces would give a larger
        // count.
        CHECK_EQ(r->args.size(), std::size_t(1));
        if (!r->args.empty())
            CHECK_EQ(r->args[0], document);
    }
}
