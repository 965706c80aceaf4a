#include "ui/bar/barframe.h"

#include "core/geometry.h"

#include <QWidget>

#include <utility>

namespace tavik {

BarFrame::BarFrame(Platform& platform, QWidget& window) : m_platform(platform), m_window(window) {}

NativeWindow BarFrame::native() const
{
    return static_cast<NativeWindow>(m_window.winId());
}

void BarFrame::setLoadedPlace(double leftTw, double topTw, bool sizeCorrected)
{
    m_loadedLeftTw = m_knownLeftTw = leftTw;
    m_loadedTopTw = m_knownTopTw = topTw;
    m_startPlaceCorrected = sizeCorrected;
}

Rect BarFrame::read() const
{
    return m_platform.windowRect(native());
}

bool BarFrame::maximised() const
{
    return m_window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void BarFrame::measure()
{
    if (m_measured || !m_window.isVisible())
        return;
    const Rect outer = read();
    const int dw = outer.width - m_window.width();
    const int dh = outer.height - m_window.height();
    if (outer.width <= 0 || dw < 0 || dh < 0)
        return;
    m_nonClientWidth = static_cast<int>(roundHalfEven(dw * kTwipsPerPixel));
    m_nonClientHeight = static_cast<int>(roundHalfEven(dh * kTwipsPerPixel));
    m_measured = dw > 0 || dh > 0;
}

void BarFrame::note(const Rect& outer)
{
    // A restore brings back the place the frame had before it was
    // maximised.
    if (outer.width <= 0 || outer.height <= 0 || maximised())
        return;
    if (m_placeSettled && Point{outer.x, outer.y} != m_settledPlace)
        m_userMoved = true;
    m_knownLeftTw = outer.x * kTwipsPerPixel;
    m_knownTopTw = outer.y * kTwipsPerPixel;
}

bool BarFrame::waitsForFrame()
{
    return !m_gridSnapped && !m_measured && ++m_waitTicks < 50;
}

Rect BarFrame::snapTarget(int buttonsPerRow, double buttonWidthTw, double lastButtonTopTw)
{
    // Until the first snap the window manager may not have placed the frame
    // where the settings say (the frame's size is unknown before it is
    // mapped), so the first snap puts it there.
    double left = m_loadedLeftTw;
    double top = m_loadedTopTw;
    if (m_gridSnapped) {
        note(read());
        left = m_knownLeftTw;
        top = m_knownTopTw;
    }
    return snapRect(left, top, buttonsPerRow, buttonWidthTw, buttonWidthTw, lastButtonTopTw, m_nonClientWidth,
                    m_nonClientHeight);
}

bool BarFrame::correctStartPlace(const Rect& frame, const Rect& kept)
{
    if (kept.x != frame.x || kept.y != frame.y) {
        m_loadedLeftTw = kept.x * kTwipsPerPixel;
        m_loadedTopTw = kept.y * kTwipsPerPixel;
        m_startPlaceCorrected = true;
    }
    // Stored at once, so that the next start finds the bar where this one
    // shows it, however this one ends.
    return std::exchange(m_startPlaceCorrected, false);
}

void BarFrame::snapped(const Rect& target)
{
    note(target);
    if (!m_gridSnapped)
        m_askedPlace = {target.x, target.y};
    m_gridSnapped = true;
}

bool BarFrame::notePlace()
{
    if (!m_gridSnapped || m_userMoved)
        return false;
    const Rect frame = read();
    if (frame.width <= 0 || frame.height <= 0)
        return false;
    const Point at{frame.x, frame.y};
    if (!m_placeSettled) {
        // The window manager has done as the first snap asked.
        if (at == m_askedPlace) {
            m_placeSettled = true;
            m_settledPlace = at;
            return true;
        }
        return false;
    }
    if (at != m_settledPlace)
        m_userMoved = true;
    return false;
}

void BarFrame::settle()
{
    if (m_placeSettled)
        return;
    const Rect frame = read();
    m_placeSettled = true;
    m_settledPlace = frame.width > 0 ? Point{frame.x, frame.y} : m_askedPlace;
}

BarFrame::Place BarFrame::placeToSave()
{
    // A bar that never got onto the screen keeps the place it was given.
    if (!m_gridSnapped || !m_userMoved)
        return {m_loadedLeftTw, m_loadedTopTw};
    // A frame that cannot be read (no size) saves where it last was, never
    // the origin of an empty rectangle.
    note(read());
    return {m_knownLeftTw, m_knownTopTw};
}

}  // namespace tavik
