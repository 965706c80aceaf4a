// The bar's place on the screens there are now: the rule of the start
// place (a whole button on some screen), and the same rule again while the
// bar runs, whenever a screen goes, changes its size or its usable area.
#include "ui/bar/barwindow.h"

#include "core/geometry.h"
#include "ui/bar/launchbutton.h"
#include "core/buttongrid.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace tavik {

Rect BarWindow::keptOnScreen(const Rect& frame) const
{
    std::vector<Rect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect a = screen->availableGeometry();
        screens.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    std::vector<Rect> buttons;
    for (int i = 0; i < std::clamp<int>(m_host.state().buttonCount, 1, kButtonCount); ++i) {
        const QRect b = m_buttons[static_cast<std::size_t>(i)]->geometry();
        buttons.push_back({margins.left() + b.x(), margins.top() + b.y(), b.width(), b.height()});
    }
    return keepOnScreen(frame, buttons, screens);
}

void BarWindow::watchScreens()
{
    auto watch = [this](QScreen* screen) {
        connect(screen, &QScreen::availableGeometryChanged, this, &BarWindow::screensChanged);
        connect(screen, &QScreen::geometryChanged, this, &BarWindow::screensChanged);
    };
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, watch);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &BarWindow::screensChanged);
}

void BarWindow::screensChanged()
{
    // One change of the monitors comes as several signals; the screens are
    // complete once they have all been handled. The window manager may
    // move the window too (openbox leaves a strip of it on the screen), in
    // its own time: the rule runs once more after that.
    if (m_screenCheckPending)
        return;
    m_screenCheckPending = true;
    QTimer::singleShot(0, this, [this] {
        m_screenCheckPending = false;
        keepOnScreenNow();
    });
    QTimer::singleShot(500, this, &BarWindow::keepOnScreenNow);
}

void BarWindow::keepOnScreenNow()
{
    // A monitor unplugged, a lower mode, a panel that takes room: the rule
    // of the start, so that a whole button can still be seen and reached.
    if (!m_frame.gridSnapped() || m_unloaded || !isVisible() || m_frame.maximised())
        return;
    const Rect frame = m_frame.read();
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const Rect place = keptOnScreen(frame);
    if (place.x == frame.x && place.y == frame.y)
        return;
    platform().moveWindow(nativeWindow(), place, true);
    m_frame.note(place);
    m_host.noteSettingsChanged();
}

}  // namespace tavik
