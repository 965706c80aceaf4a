#include "platform/x11/x11platform.h"

#include "core/logging.h"

#include "platform/x11/icontheme.h"
#include "platform/x11/x11_launch.h"
#ifdef TAVIK_HAVE_QTDBUS
#include "platform/x11/shortcutportal.h"
#include "platform/x11/waylandhotkey.h"
#endif
#include "platform/x11/x11_instance.h"
#include "platform/x11/x11_process.h"
#include "platform/x11/x11_settingsfiles.h"
#include "image/picturefile.h"
#include "image/screenscale.h"
#include "version.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSaveFile>
#include <QSettings>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace tavik {

namespace {

constexpr std::uint32_t kKeysymX = 0x0078;       // XK_x
constexpr std::uint32_t kKeysymNumLock = 0xff7f; // XK_Num_Lock

xcb_connection_t* connection()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* c)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    return it.rem ? it.data->root : XCB_NONE;
}

// Atoms are interned once: the hover and resize timers ask for them every
// 10 ms, and each interning is a round trip to the server.
xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    static std::map<std::string, xcb_atom_t> known;
    if (auto it = known.find(name); it != known.end())
        return it->second;
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_NONE;
    const xcb_atom_t a = reply->atom;
    std::free(reply);
    known.emplace(name, a);
    return a;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// The value of a window's property, as bytes; empty when it has none.
QByteArray property(xcb_connection_t* c, xcb_window_t win, xcb_atom_t name, xcb_atom_t type, std::uint32_t longs)
{
    QByteArray value;
    if (auto* r = xcb_get_property_reply(c, xcb_get_property(c, 0, win, name, type, 0, longs), nullptr)) {
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        std::free(r);
    }
    return value;
}

// Whether the client windows the window manager stacks above this one all
// belong to another start of this program (the same WM_CLASS, another
// _NET_WM_PID): a second start's message, which must stay in front of the
// running bar's windows while it is read. False when nothing says so.
bool onlyAnotherStartAbove(xcb_connection_t* c, xcb_window_t win)
{
    const QByteArray list =
        property(c, rootOf(c), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 4096);
    const auto* windows = reinterpret_cast<const xcb_window_t*>(list.constData());
    const qsizetype count = list.size() / qsizetype(sizeof(xcb_window_t));
    const auto own = std::find(windows, windows + count, win);
    if (own == windows + count || own + 1 == windows + count)
        return false;
    const QByteArray ownClass = property(c, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    const xcb_atom_t pid = atom(c, "_NET_WM_PID");
    const QByteArray ownPid = property(c, win, pid, XCB_ATOM_CARDINAL, 1);
    if (ownClass.isEmpty() || ownPid.isEmpty())
        return false;
    for (auto above = own + 1; above != windows + count; ++above) {
        if (property(c, *above, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64) != ownClass)
            return false;
        const QByteArray otherPid = property(c, *above, pid, XCB_ATOM_CARDINAL, 1);
        if (otherPid.isEmpty() || otherPid == ownPid)
            return false;
    }
    return true;
}

bool isExecutableProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    return head.startsWith("\x7f" "ELF") || head.startsWith("#!");
}

// Where a desktop entry's Icon is found: a file's full path, or an icon of
// the theme by its name, which hand-made entries often write with the
// file's extension; a name the theme lacks is looked for as a file in the
// pixmaps folders, where programs put icons outside any theme.
void entryIconSources(const QString& icon, QStringList& themeNames, QString& file)
{
    if (QDir::isAbsolutePath(icon)) {
        if (QFileInfo(icon).isFile())
            file = icon;
        return;
    }
    if (icon.isEmpty() || icon.contains(QLatin1Char('/')))
        return;
    static const QStringList extensions = {QStringLiteral(".png"), QStringLiteral(".svg"), QStringLiteral(".xpm")};
    QString bare = icon;
    for (const QString& extension : extensions)
        if (icon.endsWith(extension))
            bare.chop(extension.size());
    if (QIcon::hasThemeIcon(bare)) {
        themeNames << bare;
        return;
    }
    QStringList candidates{icon};
    if (bare == icon) {
        candidates.clear();
        for (const QString& extension : extensions)
            candidates << icon + extension;
    }
    QStringList folders;
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("pixmaps"));
    folders << QStringLiteral("/usr/share/pixmaps");
    for (const QString& folder : folders) {
        for (const QString& candidate : candidates) {
            const QString path = QDir(folder).filePath(candidate);
            if (QFileInfo(path).isFile()) {
                file = path;
                return;
            }
        }
    }
}

bool hasScheme(const QString& s)
{
    // "mailto:x", "http://x"; a Windows-like "C:\x" or a path is no address.
    const QUrl url(s, QUrl::StrictMode);
    return url.isValid() && url.scheme().size() > 1 && !s.startsWith(QLatin1Char('/'));
}

}  // namespace

struct X11Platform::Impl : public QAbstractNativeEventFilter {
    X11Platform* owner = nullptr;
    std::unique_ptr<QSettings> settings;
    bool settingsFolderCleaned = false;
    std::string settingsNotice;  // see takeSettingsNotice
    // One bar per user, and the channel by which a later start asks it to
    // come forward.
    x11::InstanceLock instance;

    // Hot key.
    std::function<void()> onHotKey;
    xcb_keycode_t hotKeycode = 0;
    std::vector<uint16_t> grabbedModifiers;
    bool filterInstalled = false;
#ifdef TAVIK_HAVE_QTDBUS
    // In a Wayland session: the routes that bind Alt+X there, kept for the
    // whole run.
    std::unique_ptr<WaylandHotKey> wayland;
#endif
    std::function<void(const std::string&)> onHotKeyLimited;
    QByteArray startupId;  // for the next bringToFront
    std::string hotKeyLimit;  // the advice, once known
    bool routeLogged = false;

    void logRoute(const QString& route)
    {
        if (routeLogged)
            return;
        routeLogged = true;
        qCInfo(lcPlatform).noquote() << "Alt+X:" << route;
    }

    std::map<QString, Pixels> iconCache;

    // Told when an opener that was started ends with an error.
    std::function<void(const std::string&)> onOpenFailed;
    // Parent of the watches on started openers: they go with the back end.
    QObject openers;

    QSettings& store()
    {
        if (!settings) {
            settings = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                                   QString::fromUtf8(kAppTitle), QString::fromUtf8(kAppTitle));
            // At the first read: what saves cut short (a kill, the end of
            // the session) left beside the file would stay there for good.
            if (!settingsFolderCleaned) {
                settingsFolderCleaned = true;
                x11::removeInterruptedSettingsSaves(settings->fileName());
            }
        }
        return *settings;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        return owner->dispatchNativeMessage(message);
    }
};

X11Platform::X11Platform() : d(std::make_unique<Impl>())
{
    d->owner = this;
}

X11Platform::~X11Platform()
{
    unregisterHotKey();
    if (d->filterInstalled && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(d.get());
}

// --- Shell ---------------------------------------------------------------

bool X11Platform::openTarget(const std::string& pathOrAddress, const std::string& workingDir)
{
    m_openFailure.clear();
    const bool opened = openTargetAsDesktopDoes(pathOrAddress, workingDir);
    if (opened)
        qCInfo(lcPlatform).noquote() << "opened" << q(pathOrAddress);
    else
        qCWarning(lcPlatform).noquote() << "could not open" << q(pathOrAddress);
    return opened;
}

void X11Platform::setOpenFailureHandler(std::function<void(const std::string&)> onFailed)
{
    d->onOpenFailed = std::move(onFailed);
}

std::string X11Platform::displayName(const std::string& path) const
{
    const QFileInfo info(q(path));
    if (!info.isAbsolute() || !info.isFile() || info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive))
        return {};
    return x11::readDesktopEntry(info.absoluteFilePath()).name.toStdString();
}

bool X11Platform::openWithXdgOpen(const QString& what, const QString& dir, const std::string& target)
{
    // xdg-open decides only after it has looked for a handler, and in a
    // session without a desktop environment it stays until the handler
    // ends: its answer is awaited without holding up the bar.
    auto onExit = [this, target](int exitCode) {
        if (exitCode == 0)
            return;
        qCWarning(lcPlatform).noquote() << "xdg-open could not open" << q(target) << "- exit code" << exitCode;
        m_openFailure = x11::xdgOpenFailure(exitCode).toStdString();
        if (d->onOpenFailed)
            d->onOpenFailed(target);
    };
    QString why;
    if (x11::startWatched(QStringLiteral("xdg-open"), {what}, dir, &d->openers, onExit, &why))
        return true;
    qCWarning(lcPlatform).noquote() << "xdg-open did not start:" << why;
    m_openFailure = QStringLiteral("не запускается xdg-open, которым открываются файлы и адреса (%1)").arg(why).toStdString();
    return false;
}

bool X11Platform::openTargetAsDesktopDoes(const std::string& pathOrAddress, const std::string& workingDir)
{
    const QString target = q(pathOrAddress);
    if (target.isEmpty())
        return false;
    if (hasScheme(target))
        return openWithXdgOpen(target, q(workingDir), pathOrAddress);

    const QFileInfo info(target);
    // Only a path that names something is opened: texts of unassigned
    // slots are never handed on.
    if (!info.isAbsolute() || !info.exists())
        return false;
    const QString dir = workingDir.empty() ? (info.isDir() ? info.absoluteFilePath() : info.absolutePath())
                                           : q(workingDir);

    if (info.isFile() && info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0) {
        const x11::DesktopEntryFacts entry = x11::readDesktopEntry(info.absoluteFilePath());
        if (entry.valid && entry.type == QLatin1String("Application")) {
            QString why;
            if (x11::launchDesktopEntry(info.absoluteFilePath(), q(workingDir), &why))
                return true;
            qCWarning(lcPlatform).noquote() << "the desktop entry" << target << "did not start:" << why;
            m_openFailure = why.toStdString();
            return false;
        }
        if (entry.valid && entry.type == QLatin1String("Link") && !entry.url.isEmpty())
            return openWithXdgOpen(entry.url, dir, pathOrAddress);
        // An entry that describes nothing we can start is opened as a file.
    }
    if (isExecutableProgram(info)) {
        if (x11::startDetached(info.absoluteFilePath(), {}, dir))
            return true;
        m_openFailure = "система не может запустить этот файл как программу";
        return false;
    }
    // xdg-open takes the path as one argument; no shell is involved here.
    return openWithXdgOpen(info.absoluteFilePath(), dir, pathOrAddress);
}

Pixels X11Platform::shellIconAt(const std::string& path, int size) const
{
    size = std::clamp(size, 1, 1024);
    const QString p = q(path);
    if (p.isEmpty())
        return {};
    const QFileInfo info(p);
    if (!info.isAbsolute() || !info.exists())
        return {};
    ensureIconTheme();

    // Which icon the file manager would show: the folder icon, a desktop
    // entry's own Icon, or the icon of the file's MIME type. Theme lookups
    // are slow (every miss walks the theme's folders), so what the theme
    // gives for each kind is kept, nothing included. Where the theme has
    // nothing (no theme is installed, or only hicolor), a picture file shows
    // itself, and anything else Qt's own picture of a folder, a document or
    // a program.
    QString key;
    QStringList names;
    QString iconFile;
    QString entryIcon;  // a desktop entry's Icon
    StandardFace standard = StandardFace::File;
    bool picture = false;
    if (info.isDir()) {
        key = QStringLiteral("folder");
        names << QStringLiteral("folder");
        standard = StandardFace::Folder;
    } else {
        const bool desktopEntry = info.suffix().compare(QLatin1String("desktop"), Qt::CaseInsensitive) == 0;
        if (desktopEntry) {
            entryIcon = x11::readDesktopEntry(info.absoluteFilePath()).icon;
            key = QStringLiteral("entry:") + entryIcon;
            standard = StandardFace::Program;
        } else {
            static QMimeDatabase db;
            const QMimeType mime = db.mimeTypeForFile(info);
            const bool program = isExecutableProgram(info);
            key = QStringLiteral("mime:") + mime.name() + (program ? QStringLiteral("+x") : QString());
            names << mime.iconName() << mime.genericIconName();
            if (program)
                names << QStringLiteral("application-x-executable");
            names << QStringLiteral("text-x-generic");
            standard = program ? StandardFace::Program : StandardFace::File;
            // Without the MIME database no file has a type (or only the
            // default one); a picture is then told by its first bytes.
            picture = !program && info.isFile() &&
                      (mime.name().startsWith(QLatin1String("image/")) ||
                       ((!mime.isValid() || mime.isDefault()) && !QImageReader::imageFormat(p).isEmpty()));
        }
    }
    key += QLatin1Char('@') + QString::number(size);

    // Always the size asked for: a theme may give a smaller pixmap.
    auto fitted = [size](const QImage& image) -> Pixels {
        if (image.isNull())
            return {};
        QImage canvas(size, size, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QImage scaled = image.size() == QSize(size, size)
                            ? image
                            : image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.setDevicePixelRatio(1);
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        painter.end();
        return pixelsFromImage(canvas);
    };

    auto cached = d->iconCache.find(key);
    if (cached == d->iconCache.end()) {
        if (key.startsWith(QLatin1String("entry:"))) {
            entryIconSources(entryIcon, names, iconFile);
            names << QStringLiteral("application-x-executable");
        }
        QIcon icon;
        if (!iconFile.isEmpty())
            icon = QIcon(iconFile);
        for (const QString& name : names) {
            if (!icon.isNull())
                break;
            icon = QIcon::fromTheme(name);
        }
        cached = d->iconCache.emplace(key, icon.isNull() ? Pixels{} : fitted(drawIcon(icon, size))).first;
    }
    if (!cached->second.isNull())
        return cached->second;
    if (picture) {
        // Read at the face's size, as a chosen picture is.
        const Pixels itself = fitted(readPictureFitted(p, {QSize(size, size), QSize(size, size)}).image);
        if (!itself.isNull())
            return itself;
    }
    const QString standardKey = QStringLiteral("standard:%1@%2").arg(int(standard)).arg(size);
    auto qtOwn = d->iconCache.find(standardKey);
    if (qtOwn == d->iconCache.end())
        qtOwn = d->iconCache.emplace(standardKey, fitted(drawIcon(standardFaceIcon(standard), size))).first;
    return qtOwn->second;
}

// --- Window manager --------------------------------------------------------

void X11Platform::setTopmost(NativeWindow window, bool on)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const auto win = static_cast<xcb_window_t>(window);
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = atom(c, "_NET_WM_STATE_ABOVE");

    bool mapped = false;
    if (auto* attrs = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr)) {
        mapped = attrs->map_state != XCB_MAP_STATE_UNMAPPED;
        std::free(attrs);
    }
    if (mapped) {
        // A mapped window asks the window manager.
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = win;
        ev.type = state;
        ev.data.data32[0] = on ? 1 : 0;  // _NET_WM_STATE_ADD / _REMOVE
        ev.data.data32[1] = above;
        ev.data.data32[2] = 0;
        ev.data.data32[3] = 1;  // a normal application
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
        // Adding a state the window already has changes nothing, so a
        // window of another program that was kept above later would stay
        // over this one. Being topmost means being the top of the windows
        // kept above: ask to be raised among them (a stacking request
        // without a sibling, which the window manager applies within the
        // window's layer). A second start's message is left in front.
        if (on && !onlyAnotherStartAbove(c, win)) {
            const uint32_t stackMode = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c, win, XCB_CONFIG_WINDOW_STACK_MODE, &stackMode);
        }
    } else {
        // A window not yet shown carries the state in its property; Qt
        // keeps what it finds there when it maps the window.
        std::vector<xcb_atom_t> atoms;
        auto cookie = xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 64);
        if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
            if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
                const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
                atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
            }
            std::free(reply);
        }
        std::erase(atoms, above);
        if (on)
            atoms.push_back(above);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(atoms.size()), atoms.data());
    }
    xcb_flush(c);
}

void X11Platform::setWindowAlpha(NativeWindow window, std::uint8_t alpha)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    const uint32_t value = static_cast<uint32_t>(alpha) * 0x01010101u;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window),
                        atom(c, "_NET_WM_WINDOW_OPACITY"), XCB_ATOM_CARDINAL, 32, 1, &value);
    // Without a flush the request can wait in the buffer until the next event.
    xcb_flush(c);
}

bool X11Platform::registerHotKey(NativeWindow, std::function<void()> onPressed)
{
    unregisterHotKey();
#ifdef TAVIK_HAVE_QTDBUS
    if (d->wayland && d->wayland->isBound()) {
        d->onHotKey = std::move(onPressed);
        return true;
    }
    if (!d->wayland && waylandSession()) {
        // Until a route has answered, and for good if none binds, the X11
        // grab below serves.
        d->wayland = std::make_unique<WaylandHotKey>(QDBusConnection::sessionBus());
        WaylandHotKey* wayland = d->wayland.get();
        QObject::connect(wayland, &WaylandHotKey::bound, wayland, [this](const QString& route) {
            releaseKeyGrab();
            d->logRoute(route);
        });
        QObject::connect(wayland, &WaylandHotKey::unavailable, wayland, [this](const QString& reasons) {
            d->logRoute(QStringLiteral("an X11 key grab (%1), which XWayland gets only while an X11 window "
                                       "has the keyboard")
                            .arg(reasons));
            d->hotKeyLimit = hotKeyAdvice(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), d->wayland->refusedByKde(),
                                          QCoreApplication::applicationFilePath())
                                 .toStdString();
            qCWarning(lcPlatform).noquote() << q(d->hotKeyLimit);
            if (auto tell = d->onHotKeyLimited)
                tell(d->hotKeyLimit);
        });
        QObject::connect(wayland, &WaylandHotKey::activated, wayland, [this] {
            if (auto callback = d->onHotKey)
                callback();
        });
        wayland->start();
    }
#endif
    if (!waylandSession())
        d->logRoute(QStringLiteral("an X11 key grab"));
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    const xcb_setup_t* setup = xcb_get_setup(c);

    // The keycode of "x" and the modifier bit of NumLock, as this server maps them.
    const uint8_t minKey = setup->min_keycode;
    const uint8_t count = static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    // Both questions go out before either answer is awaited: one round trip.
    const xcb_get_keyboard_mapping_cookie_t mapCookie = xcb_get_keyboard_mapping(c, minKey, count);
    const xcb_get_modifier_mapping_cookie_t modCookie = xcb_get_modifier_mapping(c);
    xcb_keycode_t keycode = 0;
    xcb_keycode_t numLockKeycode = 0;
    if (auto* map = xcb_get_keyboard_mapping_reply(c, mapCookie, nullptr)) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        const int per = map->keysyms_per_keycode;
        for (int i = 0; i < count; ++i) {
            for (int j = 0; j < per; ++j) {
                const xcb_keysym_t s = syms[i * per + j];
                if (s == kKeysymX && !keycode)
                    keycode = static_cast<xcb_keycode_t>(minKey + i);
                if (s == kKeysymNumLock && !numLockKeycode)
                    numLockKeycode = static_cast<xcb_keycode_t>(minKey + i);
            }
        }
        std::free(map);
    }
    uint16_t numLockMask = 0;
    xcb_get_modifier_mapping_reply_t* mods = xcb_get_modifier_mapping_reply(c, modCookie, nullptr);
    if (!keycode) {
        std::free(mods);
        return false;
    }
    if (mods) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
        const int per = mods->keycodes_per_modifier;
        for (int m = 0; m < 8 && numLockKeycode; ++m)
            for (int k = 0; k < per; ++k)
                if (codes[m * per + k] == numLockKeycode)
                    numLockMask = static_cast<uint16_t>(1u << m);
        std::free(mods);
    }

    // Alt+X with and without CapsLock and NumLock.
    std::vector<uint16_t> variants = {XCB_MOD_MASK_1, XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK};
    if (numLockMask) {
        variants.push_back(static_cast<uint16_t>(XCB_MOD_MASK_1 | numLockMask));
        variants.push_back(static_cast<uint16_t>(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | numLockMask));
    }
    const xcb_window_t root = rootOf(c);
    std::vector<xcb_void_cookie_t> cookies;
    for (uint16_t mods : variants)
        cookies.push_back(xcb_grab_key_checked(c, 1, root, mods, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    bool ok = true;
    std::vector<uint16_t> granted;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* err = xcb_request_check(c, cookies[i])) {
            ok = false;  // BadAccess: another client holds the key
            std::free(err);
        } else {
            granted.push_back(variants[i]);
        }
    }
    if (!ok) {
        for (uint16_t mods : granted)
            xcb_ungrab_key(c, keycode, root, mods);
        xcb_flush(c);
        return false;
    }
    d->hotKeycode = keycode;
    d->grabbedModifiers = variants;
    d->onHotKey = std::move(onPressed);
    if (!d->filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(d.get());
        d->filterInstalled = true;
    }
    return true;
}

void X11Platform::setHotKeyLimitHandler(std::function<void(const std::string&)> onLimited)
{
    d->onHotKeyLimited = std::move(onLimited);
    if (d->onHotKeyLimited && !d->hotKeyLimit.empty())
        d->onHotKeyLimited(d->hotKeyLimit);
}

void X11Platform::unregisterHotKey()
{
    releaseKeyGrab();
    d->onHotKey = nullptr;
}

void X11Platform::releaseKeyGrab()
{
    xcb_connection_t* c = connection();
    if (c && d->hotKeycode) {
        const xcb_window_t root = rootOf(c);
        for (uint16_t mods : d->grabbedModifiers)
            xcb_ungrab_key(c, d->hotKeycode, root, mods);
        xcb_flush(c);
    }
    d->hotKeycode = 0;
    d->grabbedModifiers.clear();
}

bool X11Platform::dispatchNativeMessage(void* message)
{
    auto* ev = static_cast<xcb_generic_event_t*>(message);
    if (!ev || !d->hotKeycode)
        return false;
    const uint8_t type = ev->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
    if (key->detail != d->hotKeycode || !(key->state & XCB_MOD_MASK_1))
        return false;
    const xcb_connection_t* c = connection();
    if (c && key->event != rootOf(const_cast<xcb_connection_t*>(c)))
        return false;  // a key of our own window, not the grab
    if (type == XCB_KEY_PRESS && d->onHotKey) {
        auto callback = d->onHotKey;  // it may re-register
        callback();
    }
    return true;
}

namespace {

// A startup-notification message ("remove: ID=..."), sent to the root in
// pieces of 20 bytes as the protocol has it.
void sendStartupMessage(xcb_connection_t* c, xcb_window_t from, const QByteArray& text)
{
    QByteArray bytes = text;
    bytes.append('\0');
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t ev {};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 8;
        ev.window = from;
        ev.type = at == 0 ? begin : more;
        std::memcpy(ev.data.data8, bytes.constData() + at, static_cast<std::size_t>(std::min<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&ev));
    }
}

// The time a startup id carries ("..._TIME1234"), 0 when it has none.
uint32_t startupTime(const QByteArray& id)
{
    const qsizetype at = id.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const uint32_t time = id.mid(at + 5).toUInt(&ok);
    return ok ? time : 0;
}

}  // namespace

void X11Platform::setStartupId(const std::string& id)
{
    d->startupId = QByteArray::fromStdString(id);
}

void X11Platform::bringToFront(NativeWindow window)
{
    QWidget* w = QWidget::find(static_cast<WId>(window));
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->show();
    w->raise();
    w->activateWindow();
    xcb_connection_t* c = connection();
    if (!c)
        return;
    const auto win = static_cast<xcb_window_t>(window);
    const QByteArray startup = std::exchange(d->startupId, QByteArray());
    uint32_t time = XCB_CURRENT_TIME;
    if (!startup.isEmpty()) {
        // The launch the desktop started for this (a keyboard shortcut of
        // GNOME, say) is the bar's: the window manager lets it forward, and
        // ends the launch's busy pointer.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_STARTUP_ID"), atom(c, "UTF8_STRING"), 8,
                            static_cast<uint32_t>(startup.size()), startup.constData());
        sendStartupMessage(c, win, "remove: ID=\"" + QByteArray(startup).replace("\\", "\\\\").replace("\"", "\\\"") + '"');
        if (const uint32_t t = startupTime(startup))
            time = t;
    }
    // Qt asks for the focus as an application, which a window manager that
    // keeps others from stealing the focus refuses while another program's
    // window has it (KWin does so for a native Wayland window). Alt+X and
    // --show are the user's own request, as a pager's or a task bar's are.
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = win;
    ev.type = atom(c, "_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 2;  // from a pager
    ev.data.data32[1] = time;
    ev.data.data32[2] = XCB_NONE;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

Point X11Platform::cursorPos() const
{
    xcb_connection_t* c = connection();
    if (!c) {
        const QPoint p = QCursor::pos();
        return {p.x(), p.y()};
    }
    Point p;
    if (auto* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr)) {
        p = {r->root_x, r->root_y};
        std::free(r);
    }
    return screenscale::toLogical(p);
}

bool X11Platform::leftButtonDown() const
{
    xcb_connection_t* c = connection();
    if (!c)
        return QGuiApplication::mouseButtons() & Qt::LeftButton;
    bool down = false;
    // Asked of the server: while the window manager drags a border it
    // holds the pointer and the bar sees no mouse events.
    if (auto* r = xcb_query_pointer_reply(c, xcb_query_pointer(c, rootOf(c)), nullptr)) {
        down = r->mask & XCB_KEY_BUT_MASK_BUTTON_1;
        std::free(r);
    }
    return down;
}

void X11Platform::offerNoMaximise(NativeWindow window)
{
    xcb_connection_t* c = connection();
    if (!c || !window)
        return;
    // Qt leaves maximising out of the window's Motif hints, and most window
    // managers go by those. Openbox does not: it goes by the window's type,
    // and a tool bar it neither maximises nor minimises, treating it
    // otherwise as the tool window it also is. A window manager takes the
    // first type it knows, so the tool bar goes before Qt's own types.
    const auto win = static_cast<xcb_window_t>(window);
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t toolbar = atom(c, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    std::vector<xcb_atom_t> types{toolbar};
    auto cookie = xcb_get_property(c, 0, win, type, XCB_ATOM_ATOM, 0, 32);
    if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
                if (data[i] != toolbar)
                    types.push_back(data[i]);
        }
        std::free(reply);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, type, XCB_ATOM_ATOM, 32, static_cast<uint32_t>(types.size()),
                        types.data());
    xcb_flush(c);
}

namespace {

// The client area in screen pixels and the frame the window manager put
// around it (left, right, top, bottom), read from the server.
struct Framing {
    Rect client;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool answered = false;  // the server gave the window's geometry
};

Framing framing(xcb_connection_t* c, xcb_window_t win)
{
    Framing f;
    if (auto* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, win), nullptr)) {
        f.client.width = g->width;
        f.client.height = g->height;
        f.answered = true;
        std::free(g);
    }
    if (auto* t = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, win, rootOf(c), 0, 0), nullptr)) {
        f.client.x = t->dst_x;
        f.client.y = t->dst_y;
        std::free(t);
    }
    auto cookie = xcb_get_property(c, 0, win, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 0, 4);
    if (auto* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        if (reply->format == 32 && xcb_get_property_value_length(reply) >= 16) {
            const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(reply));
            f.left = static_cast<int>(e[0]);
            f.right = static_cast<int>(e[1]);
            f.top = static_cast<int>(e[2]);
            f.bottom = static_cast<int>(e[3]);
        }
        std::free(reply);
    }
    return f;
}

// The screen Qt counts the window on; it stands in for a frame that lies
// on no screen.
QScreen* screenOf(NativeWindow window)
{
    QWidget* w = QWidget::find(static_cast<WId>(window));
    return w && w->windowHandle() ? w->windowHandle()->screen() : nullptr;
}

// The framing in Qt's logical pixels. The client area was placed by Qt, so
// it converts exactly; the frame's extents are device pixels that need not
// make whole logical ones (1 device pixel at twice the scale). windowRect
// and moveWindow round them the same way, so that a frame moved to a place
// is read back at that very place.
Framing logicalFraming(xcb_connection_t* c, NativeWindow window)
{
    Framing f = framing(c, static_cast<xcb_window_t>(window));
    QScreen* screen = screenscale::screenAtDevice({f.client.x, f.client.y}, screenOf(window));
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    f.client = screenscale::toLogical(f.client, screen);
    f.left = qRound(f.left / ratio);
    f.right = qRound(f.right / ratio);
    f.top = qRound(f.top / ratio);
    f.bottom = qRound(f.bottom / ratio);
    return f;
}

}  // namespace

Rect X11Platform::windowRect(NativeWindow window) const
{
    xcb_connection_t* c = connection();
    if (c && !xcb_connection_has_error(c)) {
        const Framing f = logicalFraming(c, window);
        if (f.answered)
            return {f.client.x - f.left, f.client.y - f.top, f.client.width + f.left + f.right,
                    f.client.height + f.top + f.bottom};
    }
    // No X server to ask, or it did not answer (it has gone at the end of
    // the session, say): the frame as Qt last knew it.
    if (QWidget* w = QWidget::find(static_cast<WId>(window))) {
        const QRect r = w->frameGeometry();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    return {};
}

void X11Platform::moveWindow(NativeWindow window, const Rect& outer, bool repaint)
{
    QWidget* w = QWidget::find(static_cast<WId>(window));
    if (!w)
        return;
    int left = 0, right = 0, top = 0, bottom = 0;
    if (xcb_connection_t* c = connection()) {
        const Framing f = logicalFraming(c, window);
        left = f.left;
        right = f.right;
        top = f.top;
        bottom = f.bottom;
    } else {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        left = inner.x() - frame.x();
        top = inner.y() - frame.y();
        right = frame.right() - inner.right();
        bottom = frame.bottom() - inner.bottom();
    }
    // The frame goes to outer's corner; the client area fills the rest.
    w->setGeometry(outer.x + left, outer.y + top, std::max(1, outer.width - left - right),
                   std::max(1, outer.height - top - bottom));
    if (repaint)
        w->update();
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

// --- Settings --------------------------------------------------------------

std::optional<std::string> X11Platform::readSetting(const std::string& section, const std::string& key) const
{
    QSettings& s = d->store();
    s.beginGroup(q(section));
    const QVariant v = s.value(q(key));
    s.endGroup();
    if (!v.isValid())
        return std::nullopt;
    // An edited file can hold a list ("a, b"); it is still one text.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    return v.toString().toStdString();
}

bool X11Platform::writeSetting(const std::string& section, const std::string& key, const std::string& value)
{
    QSettings& s = d->store();
    s.beginGroup(q(section));
    s.setValue(q(key), q(value));
    s.endGroup();
    return s.isWritable();
}

namespace {

// A settings file is a few hundred bytes; one far larger is not copied aside.
constexpr qint64 kMaxKeptSettingsFile = 1 << 20;

// Whether the file now holds every value the settings object holds.
bool fileHolds(const QSettings& held)
{
    const QSettings onDisk(held.fileName(), QSettings::IniFormat);
    const QStringList keys = held.allKeys();
    return std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return onDisk.value(key) == held.value(key); });
}

// The first of "<file>.bak", "<file>.2.bak", ... that is not there yet.
QString freeBackupName(const QString& file)
{
    QString name = file + QStringLiteral(".bak");
    for (int i = 2; QFileInfo::exists(name) && i < 1000; ++i)
        name = file + QStringLiteral(".%1.bak").arg(i);
    return name;
}

}  // namespace

bool X11Platform::flushSettings(std::string* error)
{
    QSettings& s = d->store();
    const QString path = s.fileName();
    // Lines that Qt cannot parse (no "=", a byte-order mark, garbage) are
    // dropped when it writes the file again, and they leave the object's
    // status at FormatError for good, which then hides whether a write
    // failed. The file as it was is read first, so that those lines can be
    // kept aside, and what was written is judged by reading it back.
    QByteArray before;
    if (QFile f(path); f.open(QIODevice::ReadOnly))
        before = f.read(kMaxKeptSettingsFile + 1);
    s.sync();
    const QSettings::Status status = s.status();
    if (status == QSettings::NoError)
        return true;
    bool written = false;
    bool rewritten = false;
    if (status == QSettings::FormatError) {
        written = fileHolds(s);
        // A file that failed to be written (or needed no writing) is as it
        // was, and nothing of it has been dropped.
        QFile f(path);
        rewritten = f.open(QIODevice::ReadOnly) && f.read(kMaxKeptSettingsFile + 1) != before;
        // A new object starts from the file as it is now, without the error.
        d->settings.reset();
    }
    if (written && !rewritten)
        return true;
    if (written) {
        const QString native = QDir::toNativeSeparators(path);
        QString backup;
        if (before.size() <= kMaxKeptSettingsFile) {
            QSaveFile copy(freeBackupName(path));
            if (copy.open(QIODevice::WriteOnly) && copy.write(before) == before.size() && copy.commit())
                backup = QDir::toNativeSeparators(copy.fileName());
        }
        d->settingsNotice =
            (backup.isEmpty()
                 ? QStringLiteral("В файле настроек \"%1\" были строки, которые не удалось прочитать; "
                                  "при сохранении настроек они удалены.")
                       .arg(native)
                 : QStringLiteral("В файле настроек \"%1\" были строки, которые не удалось прочитать; "
                                  "при сохранении настроек они удалены. Прежний файл сохранён как \"%2\".")
                       .arg(native, backup))
                .toStdString();
        return true;
    }
    if (error) {
        *error = QStringLiteral("Не удалось записать настройки в %1")
                     .arg(QDir::toNativeSeparators(path))
                     .toStdString();
    }
    return false;
}

std::string X11Platform::takeSettingsNotice()
{
    return std::exchange(d->settingsNotice, std::string());
}

// --- Files -----------------------------------------------------------------

bool X11Platform::pathExists(const std::string& path) const
{
    return !path.empty() && QFileInfo::exists(q(path));
}

// --- Process ---------------------------------------------------------------

bool X11Platform::anotherInstanceRunning()
{
    return d->instance.anotherRunning();
}

std::string X11Platform::instanceCheckProblem() const
{
    return d->instance.problem().toStdString();
}

bool X11Platform::showRunningInstance(const std::string& startupId)
{
    return d->instance.askToShow(QByteArray::fromStdString(startupId));
}

void X11Platform::setShowRequestHandler(std::function<void(const std::string&)> onShow)
{
    d->instance.setShowHandler([onShow = std::move(onShow)](const QByteArray& id) {
        if (onShow)
            onShow(id.toStdString());
    });
}

std::string X11Platform::userName() const
{
    if (const char* u = std::getenv("USERNAME"); u && *u)
        return u;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return pw->pw_name;
    for (const char* var : {"LOGNAME", "USER"})
        if (const char* u = std::getenv(var); u && *u)
            return u;
    return "user";
}

}  // namespace tavik
