// The window manager's side of the X11 back end: staying on top, the
// window's alpha, bringing it forward, the frame the window manager puts
// around it, moving it, and the pointer.
#include "platform/x11/x11platform_p.h"

#include "image/screenscale.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace tavik {

using x11::atom;
using x11::connection;
using x11::property;
using x11::rootOf;

namespace {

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

}  // namespace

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

namespace {

// Asks the window manager to give the window the keyboard, as a pager or a
// task bar does: the user's own request, which focus-stealing prevention
// lets through.
void askActivation(xcb_connection_t* c, xcb_window_t win, uint32_t time, xcb_window_t current)
{
    xcb_client_message_event_t ev {};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = win;
    ev.type = atom(c, "_NET_ACTIVE_WINDOW");
    ev.data.data32[0] = 2;  // from a pager
    ev.data.data32[1] = time;
    ev.data.data32[2] = current;
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c);
}

xcb_window_t activeWindow(xcb_connection_t* c)
{
    const QByteArray value = property(c, rootOf(c), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    if (value.size() < 4)
        return XCB_NONE;
    xcb_window_t win = XCB_NONE;
    std::memcpy(&win, value.constData(), sizeof win);
    return win;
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
    askActivation(c, win, time, XCB_NONE);
}

bool X11Platform::rememberActiveWindow(NativeWindow own)
{
    xcb_connection_t* c = connection();
    const xcb_window_t active = c ? activeWindow(c) : XCB_NONE;
    if (active != XCB_NONE && active != static_cast<xcb_window_t>(own)) {
        // The toolkit may not have heard yet that the focus went there.
        d->rememberedWindow = active;
        return false;
    }
    // Under XWayland neither the property (it names the bar, or nothing)
    // nor the toolkit hears that a native Wayland window took the
    // keyboard. Alt+X there always brings the bar forward, and there is no
    // X11 window to give back to.
    const bool wayland =
        qgetenv("XDG_SESSION_TYPE") == "wayland" || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    const QWidget* w = QWidget::find(static_cast<WId>(own));
    const bool ours = !wayland && w && w->isActiveWindow();
    if (!ours)
        d->rememberedWindow = XCB_NONE;
    return ours;
}

bool X11Platform::giveBackActiveWindow()
{
    xcb_connection_t* c = connection();
    const xcb_window_t win = std::exchange(d->rememberedWindow, XCB_NONE);
    if (!c || win == XCB_NONE)
        return false;
    // Gone, or unmapped since (closed, minimised): nothing to give back to.
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, win), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return false;
    askActivation(c, win, XCB_CURRENT_TIME, activeWindow(c));
    return true;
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

}  // namespace tavik
