/*
 * Draws one push button and reports what the user does to it as signals that carry its index.
 * Sizes and positions come in as twips and are rounded to pixels for the widget. Presses, moves
 * and drops are only announced, so acting on them is left to whoever is connected. Left presses
 * also go to QAbstractButton, whose down state decides how the button is painted.
 */
#include "launchbutton.h"

#include "bar/geometry.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QUrl>

#include <algorithm>

namespace tavik {

LaunchButton::LaunchButton(int index, QWidget* parent) : QAbstractButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("Command1_%1").arg(index));
    setAcceptDrops(true);
    // Without tracking, Qt sends moves only while a mouse button is held, and hovered would not
    // fire on plain pointing.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setSizeTwips(m_sizeTw);
}

void LaunchButton::setFace(const QPixmap& face)
{
    m_face = face;
    update();
}

void LaunchButton::setSizeTwips(double twips)
{
    m_sizeTw = twips;
    const int px = std::max(1, twipsToPixels(twips));
    resize(px, px);
}

void LaunchButton::setPosTwips(double left, double top)
{
    m_leftTw = left;
    m_topTw = top;
    move(twipsToPixels(left), twipsToPixels(top));
}

QSize LaunchButton::sizeHint() const
{
    return size();
}

void LaunchButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    if (!m_face.isNull()) {
        // Centred; what does not fit is clipped.
        const QSize fs = m_face.deviceIndependentSize().toSize();
        // A pressed face shifts one pixel right and down: a 36 pixel face in a 40 pixel button
        // moves from 2 to 3, and the clip cuts its last column to keep the bevel clear.
        const int sunk = isDown() ? 1 : 0;
        p.setClipRect(r.adjusted(2, 2, -2, -2));
        p.drawPixmap((r.width() - fs.width()) / 2 + sunk, (r.height() - fs.height()) / 2 + sunk, m_face);
        p.setClipping(false);
    }
    // A thin raised (or, while pressed, sunken) bevel.
    const QColor light(255, 255, 255), mid(160, 160, 160), dark(64, 64, 64);
    const bool down = isDown();
    p.setPen(down ? dark : light);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(down ? light : dark);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(mid);
    const QRect in = r.adjusted(1, 1, -1, -1);
    if (!down) {
        p.drawLine(in.bottomLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomRight());
    }
}

void LaunchButton::mousePressEvent(QMouseEvent* event)
{
    // Emitted for any mouse button, before the base class sees a left press. Other buttons are
    // accepted below, so their press does not go on to the parent.
    emit pressedWith(m_index, event->buttons() | event->button());
    if (event->button() == Qt::LeftButton)
        QAbstractButton::mousePressEvent(event);
    else
        event->accept();
}

void LaunchButton::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered(m_index);
    QAbstractButton::mouseMoveEvent(event);
    // Handled here: passed on, it would reach the bar, whose own motion
    // handler clears the caption just written.
    event->accept();
}

void LaunchButton::dragEnterEvent(QDragEnterEvent* event)
{
    // Every kind of dragged data reaches the drop handler, which decides.
    event->acceptProposedAction();
}

void LaunchButton::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void LaunchButton::dropEvent(QDropEvent* event)
{
    QStringList files;
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    }
    event->acceptProposedAction();
    // Sent even when the drop held no local file, so receivers must cope with an empty list.
    emit filesDropped(m_index, files);
}

}  // namespace tavik
