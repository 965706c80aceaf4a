// The yardstick of the start-up benchmark: the smallest Qt program that
// shows what the bar shows at start, a window of thirty 33 x 33 push
// buttons with 32 x 32 icons of the icon theme and one caption in the bar's
// caption font (Arial 9.75 pt), so that Qt's font system starts as it does
// in the bar. It stays open until killed.
//   tavik-minimal-window [--no-text] [--hotkey]
// --no-text leaves the caption out: the cost of the font system alone.
// --hotkey grabs Alt+X on the root window, as the bar does, and comes
// forward when it is pressed: the yardstick of Alt+X to an active window.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstdio>

#ifdef TAVIK_MINIMAL_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <vector>

namespace {

// Alt+X with and without Lock and NumLock, on the root of Qt's connection;
// a press brings the window forward the way the bar's back end does: Qt's
// own activation and a pager's request to the window manager.
class HotKey : public QAbstractNativeEventFilter {
public:
    explicit HotKey(QWidget* window) : m_window(window) {}

    bool grab()
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        m_c = x11 ? x11->connection() : nullptr;
        if (!m_c)
            return false;
        const xcb_setup_t* setup = xcb_get_setup(m_c);
        m_root = xcb_setup_roots_iterator(setup).data->root;
        const uint8_t minKey = setup->min_keycode;
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_keycode_t numLock = 0;
        if (auto* map = xcb_get_keyboard_mapping_reply(
                m_c, xcb_get_keyboard_mapping(m_c, minKey, static_cast<uint8_t>(count)), nullptr)) {
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            for (int k = 0; k < count; ++k)
                for (int j = 0; j < map->keysyms_per_keycode; ++j) {
                    const xcb_keysym_t s = syms[k * map->keysyms_per_keycode + j];
                    if (s == 0x78 && !m_key)
                        m_key = static_cast<xcb_keycode_t>(minKey + k);
                    if (s == 0xff7f && !numLock)
                        numLock = static_cast<xcb_keycode_t>(minKey + k);
                }
            std::free(map);
        }
        uint16_t numLockMask = 0;
        if (auto* mods = xcb_get_modifier_mapping_reply(m_c, xcb_get_modifier_mapping(m_c), nullptr)) {
            const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mods);
            for (int m = 0; m < 8; ++m)
                for (int j = 0; j < mods->keycodes_per_modifier; ++j)
                    if (numLock && codes[m * mods->keycodes_per_modifier + j] == numLock)
                        numLockMask = static_cast<uint16_t>(1u << m);
            std::free(mods);
        }
        if (!m_key)
            return false;
        for (uint16_t mods : {uint16_t(XCB_MOD_MASK_1), uint16_t(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK),
                              uint16_t(XCB_MOD_MASK_1 | numLockMask),
                              uint16_t(XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK | numLockMask)})
            if (auto* err = xcb_request_check(
                    m_c, xcb_grab_key_checked(m_c, 1, m_root, mods, m_key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC))) {
                std::free(err);
                return false;
            }
        auto* reply = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, 18, "_NET_ACTIVE_WINDOW"), nullptr);
        if (reply) {
            m_activeAtom = reply->atom;
            std::free(reply);
        }
        qApp->installNativeEventFilter(this);
        return true;
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(ev);
        if (key->detail != m_key || key->event != m_root)
            return false;
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        xcb_client_message_event_t msg {};
        msg.response_type = XCB_CLIENT_MESSAGE;
        msg.format = 32;
        msg.window = static_cast<xcb_window_t>(m_window->winId());
        msg.type = m_activeAtom;
        msg.data.data32[0] = 2;  // from a pager
        msg.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&msg));
        xcb_flush(m_c);
        return true;
    }

private:
    QWidget* m_window;
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    xcb_keycode_t m_key = 0;
    xcb_atom_t m_activeAtom = 0;
};

}  // namespace
#endif

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The theme the bar falls back to when the desktop names none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    const char* names[] = {"text-x-generic", "folder", "utilities-terminal", "image-x-generic",
                           "application-x-executable", "x-office-document"};
    QWidget window;
    window.setWindowTitle(QStringLiteral("tavik-minimal-window"));
    for (int i = 0; i < 30; ++i) {
        auto* b = new QPushButton(&window);
        b->setGeometry((i % 5) * 33, 36 + (i / 5) * 33, 33, 33);
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(names[i % 6])));
        b->setIconSize(QSize(32, 32));
    }
    if (!args.contains(QStringLiteral("--no-text"))) {
        auto* label = new QLabel(QStringLiteral("Группа-1"), &window);
        QFont font(QStringLiteral("Arial"));
        font.setPointSizeF(9.75);
        label->setFont(font);
        label->move(4, 16);
    }
    window.resize(5 * 33, 36 + 6 * 33);
#ifdef TAVIK_MINIMAL_XCB
    HotKey hotKey(&window);
    if (args.contains(QStringLiteral("--hotkey"))) {
        const bool grabbed = hotKey.grab();
        std::printf(grabbed ? "grabbed\n" : "failed\n");
        std::fflush(stdout);
        if (!grabbed)
            return 1;
    }
#else
    if (args.contains(QStringLiteral("--hotkey"))) {
        std::printf("failed\n");
        return 1;
    }
#endif
    window.show();
    return app.exec();
}
