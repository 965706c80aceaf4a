/*
 * Converts points and rectangles between device and logical pixels. Each conversion first picks
 * the screen holding the point, then scales the offset from that screen's top left corner, which
 * is the same in both units. With no screen at all, the input comes back unchanged.
 */
#include "image/screenscale.h"

#include <QGuiApplication>
#include <QScreen>

namespace tavik::screenscale {

namespace {

// A screen's geometry in device pixels: its logical top left is its device
// top left, its size is the logical one times its ratio.
QRect deviceGeometry(const QScreen* screen)
{
    const QRect g = screen->geometry();
    return QRect(g.topLeft(), g.size() * screen->devicePixelRatio());
}

QScreen* orPrimary(QScreen* screen)
{
    return screen ? screen : QGuiApplication::primaryScreen();
}

QScreen* screenAtLogical(Point logical, QScreen* fallback)
{
    // Logical positions can fall between screens: one 3840 device pixels wide at ratio 2 covers
    // only 1920 logical ones, though its right neighbour still starts at 3840.
    if (QScreen* s = QGuiApplication::screenAt(QPoint(logical.x, logical.y)))
        return s;
    return orPrimary(fallback);
}

Point scaled(Point p, QPoint origin, qreal factor)
{
    // With origin 1920 and ratio 1.5, device 2070 becomes 1920 + 150 / 1.5 = 2020. Rounding can
    // lose a pixel on the way back: device offset 1 gives logical 1, which gives device 2.
    return {origin.x() + qRound((p.x - origin.x()) * factor), origin.y() + qRound((p.y - origin.y()) * factor)};
}

}  // namespace

QScreen* screenAtDevice(Point device, QScreen* fallback)
{
    for (QScreen* s : QGuiApplication::screens())
        if (deviceGeometry(s).contains(device.x, device.y))
            return s;
    return orPrimary(fallback);
}

Point toLogical(Point device, QScreen* fallback)
{
    const QScreen* s = screenAtDevice(device, fallback);
    return s ? scaled(device, s->geometry().topLeft(), 1.0 / s->devicePixelRatio()) : device;
}

Point toDevice(Point logical, QScreen* fallback)
{
    const QScreen* s = screenAtLogical(logical, fallback);
    return s ? scaled(logical, s->geometry().topLeft(), s->devicePixelRatio()) : logical;
}

Rect toLogical(const Rect& device, QScreen* fallback)
{
    const QScreen* s = screenAtDevice({device.x, device.y}, fallback);
    if (!s)
        return device;
    const qreal f = 1.0 / s->devicePixelRatio();
    const Point p = scaled({device.x, device.y}, s->geometry().topLeft(), f);
    // The size is scaled by itself, so it doesn't vary with position, and a rectangle reaching
    // onto another screen keeps this one's ratio.
    return {p.x, p.y, qRound(device.width * f), qRound(device.height * f)};
}

Rect toDevice(const Rect& logical, QScreen* fallback)
{
    const QScreen* s = screenAtLogical({logical.x, logical.y}, fallback);
    if (!s)
        return logical;
    const qreal f = s->devicePixelRatio();
    const Point p = scaled({logical.x, logical.y}, s->geometry().topLeft(), f);
    return {p.x, p.y, qRound(logical.width * f), qRound(logical.height * f)};
}

DeviceScale& deviceScale()
{
    class QtDeviceScale : public DeviceScale {
    public:
        double ratioAt(Point device) const override
        {
            const QScreen* s = screenAtDevice(device);
            return s ? s->devicePixelRatio() : 1.0;
        }
        // The qualified name is needed: the member hides the namespace's function of the same
        // name.
        Point toLogical(Point device) const override { return screenscale::toLogical(device); }
        Rect toLogical(const Rect& device) const override { return screenscale::toLogical(device); }
        Rect toDevice(const Rect& logical) const override { return screenscale::toDevice(logical); }
    };
    static QtDeviceScale scale;
    return scale;
}

}  // namespace tavik::screenscale
