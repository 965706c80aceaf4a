// Windows of ours that another X client destroys. Any client may destroy any
// window of the server (a window manager's "destroy" command, a test tool);
// Qt has no event for it and keeps the widget as if it were still shown,
// with its timers running. The window's structure events, which Qt selects
// on every window of its own, bring a DestroyNotify; the watch hears it and
// tells the window's owner.
#include "platform/x11/x11platform.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <functional>
#include <map>
#include <memory>
#include <utility>

namespace tavik {

namespace x11 {

class WindowGoneWatch : public QAbstractNativeEventFilter {
public:
    ~WindowGoneWatch() override
    {
        if (m_installed && QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void watch(xcb_window_t window, std::function<void()> onGone)
    {
        if (!onGone) {
            m_watches.erase(window);
            return;
        }
        m_watches[window] = std::move(onGone);
        if (!m_installed && QCoreApplication::instance()) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_installed = true;
        }
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (m_watches.empty() || type != "xcb_generic_event_t")
            return false;
        auto* ev = static_cast<xcb_generic_event_t*>(message);
        if ((ev->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const xcb_window_t window = reinterpret_cast<xcb_destroy_notify_event_t*>(ev)->window;
        const auto it = m_watches.find(window);
        if (it == m_watches.end())
            return false;
        std::function<void()> onGone = std::move(it->second);
        m_watches.erase(it);
        // After Qt's own destruction no window of the program holds the id
        // any more; only a window destroyed behind Qt's back still does.
        if (heldByQt(window))
            onGone();
        return false;  // Qt may look at it too
    }

private:
    static bool heldByQt(xcb_window_t id)
    {
        for (QWindow* w : QGuiApplication::allWindows())
            if (w->handle() && w->winId() == id)
                return true;
        return false;
    }

    std::map<xcb_window_t, std::function<void()>> m_watches;
    bool m_installed = false;
};

}  // namespace x11

void X11Platform::watchWindowGone(NativeWindow window, std::function<void()> onGone)
{
    if (!m_goneWatch) {
        if (!onGone)
            return;
        m_goneWatch = std::make_shared<x11::WindowGoneWatch>();
    }
    m_goneWatch->watch(static_cast<xcb_window_t>(window), std::move(onGone));
}

}  // namespace tavik
