#include "ui/bar/backdrop.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace tavik {

Backdrop::Backdrop(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backdrop"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintTiles(const QPixmap& tile)
{
    m_tile = tile;
    update();
}

void Backdrop::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Whole tiles from the top left corner; a tile of no size tiles nothing.
    // A tile made for a scaled screen has more pixels than it covers.
    const QSize tile = m_tile.deviceIndependentSize().toSize();
    const int tw = tile.width();
    const int th = tile.height();
    if (tw <= 0 || th <= 0) {
        p.fillRect(event->rect(), QColor(192, 192, 192));
        return;
    }
    const QRect area = event->rect();
    const int x0 = (area.left() / tw) * tw;
    const int y0 = (area.top() / th) * th;
    for (int x = x0; x <= area.right() && x <= width(); x += tw)
        for (int y = y0; y <= area.bottom() && y <= height(); y += th)
            p.drawPixmap(QRect(x, y, tw, th), m_tile);
}

void Backdrop::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->globalPosition().toPoint());
}

void Backdrop::mouseMoveEvent(QMouseEvent*)
{
    emit moved();
}

HoverCaption::HoverCaption(QWidget* parent, std::function<void()> onMove)
    : QLabel(parent), m_onMove(std::move(onMove))
{
    setMouseTracking(true);
    setTextFormat(Qt::PlainText);
}

void HoverCaption::showName(const QString& name, int room)
{
    m_name = name;
    fit(room);
}

void HoverCaption::fit(int room)
{
    setText(fontMetrics().elidedText(m_name, Qt::ElideMiddle, std::max(0, room)));
    adjustSize();
}

void HoverCaption::mouseMoveEvent(QMouseEvent* e)
{
    if (m_onMove)
        m_onMove();
    QLabel::mouseMoveEvent(e);
}

void HoverCaption::paintEvent(QPaintEvent* e)
{
    if (text().isEmpty())
        return;
    QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
    QLabel::paintEvent(e);
}

}  // namespace tavik
