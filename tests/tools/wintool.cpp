// A small Windows program for the end-to-end test under wine (plain Win32,
// no Qt, so that it tests the bar and not a second copy of Qt's OLE code).
//
//   wintool drag X Y FILE   a window at X,Y; pressing the left button in it
//                           starts a drag of FILE (CF_HDROP, as Explorer
//                           offers files); the window stays until closed
//   wintool link LNK OUT    reads the shortcut LNK with IShellLinkW and
//                           writes its target, working folder and icon
//                           ("path,index"), one a line, UTF-8, into OUT
//   wintool client TITLE OUT  writes where the client area of the window
//                           TITLE is on the screen: "x y width height"
//   wintool window TITLE OUT  writes the window rectangle (frame included)
//                           of the window TITLE: "x y width height"
//   wintool foreground OUT  writes the title of the foreground window
//   wintool icon FILE INDEX OUT  writes how many icons FILE holds
//                           (ExtractIconExW) and the width and height of
//                           its large icon INDEX ("0 0" when there is none)
//   wintool version FILE OUT  writes the version resource of FILE
//                           (GetFileVersionInfoW): the fixed file version
//                           "a.b.c.d", then ProductVersion and
//                           FileDescription, one a line
//   wintool                 (as the bar starts a dropped program) writes
//                           the file <this exe>.started and ends
//
// Wine gives a Windows program's standard output to no one reliably, so
// answers go into files. Coordinates are the screen's device pixels: the
// tool is DPI aware, as the bar is.
#include <windows.h>

#include <objidl.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

bool writeUtf8(const std::wstring& path, const std::wstring& text)
{
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(f);
    return ok;
}

// --- drag ---------------------------------------------------------------------

class FileData : public IDataObject {
public:
    explicit FileData(std::wstring path) : path_(std::move(path)) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG n = InterlockedDecrement(&refs_);
        if (n == 0)
            delete this;
        return static_cast<ULONG>(n);
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (QueryGetData(format) != S_OK)
            return DV_E_FORMATETC;
        // DROPFILES, then the wide path and two terminating zeros.
        const SIZE_T bytes = sizeof(DROPFILES) + (path_.size() + 2) * sizeof(wchar_t);
        HGLOBAL memory = GlobalAlloc(GHND, bytes);
        if (!memory)
            return E_OUTOFMEMORY;
        auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
        drop->pFiles = sizeof(DROPFILES);
        drop->fWide = TRUE;
        std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), path_.c_str(),
                    path_.size() * sizeof(wchar_t));
        GlobalUnlock(memory);
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = memory;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) && format->dwAspect == DVASPECT_CONTENT
                   ? S_OK
                   : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override
    {
        if (direction != DATADIR_GET)
            return E_NOTIMPL;
        FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return SHCreateStdEnumFmtEtc(1, &format, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    virtual ~FileData() = default;
    LONG refs_ = 1;
    std::wstring path_;
};

class Source : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (riid == IID_IUnknown || riid == IID_IDropSource) {
            *out = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override
    {
        if (escape)
            return DRAGDROP_S_CANCEL;
        return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

std::wstring g_dragPath;

LRESULT CALLBACK dragWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN: {
        auto* data = new FileData(g_dragPath);
        Source source;
        DWORD effect = 0;
        DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
        data->Release();
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

int drag(int x, int y, const std::wstring& path)
{
    if (FAILED(OleInitialize(nullptr)))
        return 3;
    g_dragPath = path;
    WNDCLASSW wc{};
    wc.lpfnWndProc = dragWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"TavikDragSource";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"tavik drag source", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y,
                                  200, 150, nullptr, nullptr, wc.hInstance, nullptr);
    if (!window)
        return 4;
    SetForegroundWindow(window);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    OleUninitialize();
    return 0;
}

// --- link -----------------------------------------------------------------------

int readLink(const std::wstring& lnk, const std::wstring& out)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 3;
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return 4;
    IPersistFile* file = nullptr;
    int rc = 5;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ))) {
            wchar_t target[MAX_PATH] = {}, folder[MAX_PATH] = {}, icon[MAX_PATH] = {};
            int index = 0;
            link->GetPath(target, MAX_PATH, nullptr, SLGP_RAWPATH);
            link->GetWorkingDirectory(folder, MAX_PATH);
            link->GetIconLocation(icon, MAX_PATH, &index);
            rc = writeUtf8(out, std::wstring(target) + L"\n" + folder + L"\n" + icon + L"," +
                                    std::to_wstring(index) + L"\n")
                     ? 0
                     : 6;
        }
        file->Release();
    }
    link->Release();
    CoUninitialize();
    return rc;
}

HWND findWindow(const std::wstring& title)
{
    struct Search {
        const std::wstring* title;
        HWND found;
    } search{&title, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            wchar_t text[256] = {};
            GetWindowTextW(w, text, 256);
            if (IsWindowVisible(w) && *s->title == text) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Where the client area of the visible top-level window titled TITLE is on
// the screen: "x y width height", for the test to aim at controls in it.
int clientArea(const std::wstring& title, const std::wstring& out)
{
    HWND window = findWindow(title);
    if (!window)
        return 3;
    RECT r{};
    GetClientRect(window, &r);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    return writeUtf8(out, std::to_wstring(origin.x) + L" " + std::to_wstring(origin.y) + L" " +
                              std::to_wstring(r.right) + L" " + std::to_wstring(r.bottom) + L"\n")
               ? 0
               : 6;
}

int windowArea(const std::wstring& title, const std::wstring& out)
{
    HWND window = findWindow(title);
    RECT r{};
    if (!window || !GetWindowRect(window, &r))
        return 3;
    return writeUtf8(out, std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
                              std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top) + L"\n")
               ? 0
               : 6;
}

// What Explorer and a shortcut take for the icon "FILE,INDEX".
int iconInfo(const std::wstring& file, int index, const std::wstring& out)
{
    const UINT count = ExtractIconExW(file.c_str(), -1, nullptr, nullptr, 0);
    HICON large = nullptr;
    int width = 0, height = 0;
    if (index >= 0 && static_cast<UINT>(index) < count && ExtractIconExW(file.c_str(), index, &large, nullptr, 1) &&
        large) {
        ICONINFO info{};
        if (GetIconInfo(large, &info)) {
            BITMAP bm{};
            if (info.hbmColor && GetObjectW(info.hbmColor, sizeof bm, &bm)) {
                width = bm.bmWidth;
                height = bm.bmHeight;
            }
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            if (info.hbmMask)
                DeleteObject(info.hbmMask);
        }
        DestroyIcon(large);
    }
    return writeUtf8(out, std::to_wstring(count) + L"\n" + std::to_wstring(width) + L" " + std::to_wstring(height) +
                              L"\n")
               ? 0
               : 6;
}

// What Properties -> Details shows of FILE's version.
int versionInfo(const std::wstring& file, const std::wstring& out)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0)
        return writeUtf8(out, L"none\n") ? 0 : 6;
    std::string data(size, '\0');
    if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return 3;
    std::wstring text;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed)
        text = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." + std::to_wstring(LOWORD(fixed->dwFileVersionMS)) +
               L"." + std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L"." +
               std::to_wstring(LOWORD(fixed->dwFileVersionLS));
    struct Translation {
        WORD language, codePage;
    }* translation = nullptr;
    std::wstring block;
    if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                       &length) &&
        length >= sizeof(Translation)) {
        wchar_t name[32];
        std::swprintf(name, 32, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
        block = name;
    }
    for (const wchar_t* key : {L"ProductVersion", L"FileDescription"}) {
        wchar_t* value = nullptr;
        text += L"\n";
        if (!block.empty() && VerQueryValueW(data.data(), (block + key).c_str(), reinterpret_cast<void**>(&value),
                                             &length) &&
            value)
            text += value;
    }
    return writeUtf8(out, text + L"\n") ? 0 : 6;
}

// The title of the foreground window, as Windows sees it.
int foreground(const std::wstring& out)
{
    wchar_t text[256] = {};
    if (HWND w = GetForegroundWindow())
        GetWindowTextW(w, text, 256);
    return writeUtf8(out, std::wstring(text) + L"\n") ? 0 : 6;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    SetProcessDPIAware();
    if (argc == 5 && std::wcscmp(argv[1], L"drag") == 0)
        return drag(_wtoi(argv[2]), _wtoi(argv[3]), argv[4]);
    if (argc == 4 && std::wcscmp(argv[1], L"link") == 0)
        return readLink(argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"client") == 0)
        return clientArea(argv[2], argv[3]);
    if (argc == 3 && std::wcscmp(argv[1], L"foreground") == 0)
        return foreground(argv[2]);
    if (argc == 4 && std::wcscmp(argv[1], L"window") == 0)
        return windowArea(argv[2], argv[3]);
    if (argc == 5 && std::wcscmp(argv[1], L"icon") == 0)
        return iconInfo(argv[2], _wtoi(argv[3]), argv[4]);
    if (argc == 4 && std::wcscmp(argv[1], L"version") == 0)
        return versionInfo(argv[2], argv[3]);
    if (argc == 1) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        return writeUtf8(std::wstring(self) + L".started", L"started\n") ? 0 : 1;
    }
    return 2;
}
