/*
 * Fills the widget by repeating one pixmap on a grid that starts at its top left corner, drawing
 * just the cells the exposed area touches. A new tile replaces the stored one and schedules a
 * repaint. Mouse events leave the backdrop as signals, while the caption label reports moves
 * through a callback and keeps its full text so it can be shortened again for another width.
 */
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
    // Qt no longer clears the background before painting, so paintEvent has to cover the whole
    // exposed area itself, with grey where no tile reaches.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintTiles(const QPixmap& tile, QSize period)
{
    m_tile = tile;
    // The default period is an invalid size, which counts as empty, so the tile then repeats at
    // its own logical size.
    m_period = period.isEmpty() ? tile.deviceIndependentSize().toSize() : period;
    update();
}

void Backdrop::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Whole tiles from the top left corner; a tile of no size tiles nothing.
    // A tile made for a scaled screen has more pixels than it covers.
    const QSize part = m_tile.deviceIndependentSize().toSize();
    const int tw = m_period.width();
    const int th = m_period.height();
    const QColor grey(192, 192, 192);
    if (tw <= 0 || th <= 0 || part.isEmpty()) {
        p.fillRect(event->rect(), grey);
        return;
    }
    const QRect area = event->rect();
    // Rounds down to the start of a cell: with tw 64 and an exposed left edge at 150, drawing
    // starts at 128.
    const int x0 = (area.left() / tw) * tw;
    const int y0 = (area.top() / th) * th;
    const bool whole = part.width() >= tw && part.height() >= th;
    for (int x = x0; x <= area.right() && x <= width(); x += tw)
        for (int y = y0; y <= area.bottom() && y <= height(); y += th) {
            if (!whole) {
                p.fillRect(QRect(x + part.width(), y, tw - part.width(), th), grey);
                p.fillRect(QRect(x, y + part.height(), part.width(), th - part.height()), grey);
            }
            p.drawPixmap(QRect(x, y, std::min(tw, part.width()), std::min(th, part.height())), m_tile);
        }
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
