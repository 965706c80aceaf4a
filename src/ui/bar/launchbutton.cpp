#include "ui/bar/launchbutton.h"

#include "core/twips.h"
#include "ui/plaintext.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QPointer>
#include <QUrl>

#include <algorithm>

namespace tavik {

LaunchButton::LaunchButton(int index, QWidget* parent) : QAbstractButton(parent), m_index(index)
{
    setObjectName(QStringLiteral("launchButton_%1").arg(index));
    setAcceptDrops(true);
    setMouseTracking(true);
    // The keyboard reaches the buttons (Alt+X, then the arrows); a click
    // leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setSizeTwips(m_sizeTw);
}

void LaunchButton::setFace(const QPixmap& face)
{
    m_face = face;
    update();
}

void LaunchButton::setName(const QString& name)
{
    m_name = name;
    setToolTip(plainToolTip(name));
}

QString LaunchButton::spokenName() const
{
    return m_name.isEmpty() ? QStringLiteral("Пустая кнопка %1").arg(m_index + 1) : m_name;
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

void LaunchButton::setFrameShown(bool on)
{
    if (m_frameShown == on)
        return;
    m_frameShown = on;
    if (hasFocus())
        update();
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
        const int sunk = isDown() ? 1 : 0;
        // A face made for another screen's ratio is drawn scaled, smoothly.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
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
    // The focus frame, while the keyboard is used on the bar.
    if (m_frameShown && hasFocus()) {
        QPen pen(QColor(0, 84, 227), 2);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(r).adjusted(3, 3, -3, -3));
    }
}

void LaunchButton::mousePressEvent(QMouseEvent* event)
{
    emit pressedWith(m_index, event->buttons() | event->button());
    if (event->button() == Qt::LeftButton) {
        m_pressedAt = event->position().toPoint();
        QAbstractButton::mousePressEvent(event);
    } else {
        // A second button pressed during a press is no drag any more.
        m_pressedAt.reset();
        event->accept();
    }
}

void LaunchButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressedAt.reset();
    QAbstractButton::mouseReleaseEvent(event);
}

void LaunchButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click: Qt would press the button again,
    // and its release would open the target a second time. Users
    // double-click what they mean to open once.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    emit pressedWith(m_index, event->buttons() | event->button());
    event->accept();
}

void LaunchButton::mouseMoveEvent(QMouseEvent* event)
{
    emit hovered(m_index);
    if (m_pressedAt && (event->buttons() & Qt::LeftButton) &&
        (event->position().toPoint() - *m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
        event->accept();
        startDrag();
        return;
    }
    QAbstractButton::mouseMoveEvent(event);
    // The move ends here: passed on, it reaches the bar's own surface,
    // which clears the caption this button has just set.
    event->accept();
}

void LaunchButton::startDrag()
{
    const QPoint hotSpot = *m_pressedAt;
    m_pressedAt.reset();
    QMimeData* data = m_drop.dragData ? m_drop.dragData(m_index) : nullptr;
    if (!data)
        return;  // an empty button: the press stays a press
    // Let go, the pointer ends the drag, not a click: the button is no
    // longer down, and opens nothing.
    setDown(false);
    // The drag belongs to the application, not to the button: a reload of
    // the bar while the drag runs deletes the button, and would take the
    // drag with it from under its own loop.
    auto* drag = new QDrag(QCoreApplication::instance());
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->setHotSpot(hotSpot);
    const QPointer<LaunchButton> self(this);
    // Copied or linked, never moved: the bar keeps its assignment, and the
    // file stays where it is. The drag's loop is Qt's own; nothing modal
    // runs in it.
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
    if (self)
        self->update();
}

QString LaunchButton::slotMimeType()
{
    return QStringLiteral("application/x-tavik-slot");
}

QByteArray LaunchButton::slotMimeData(int slot)
{
    return QByteArray::number(QCoreApplication::applicationPid()) + ' ' + QByteArray::number(slot);
}

int LaunchButton::draggedSlot(const QMimeData* data)
{
    if (!data || !data->hasFormat(slotMimeType()))
        return -1;
    // Only a drag of this very process is a button of this bar: another
    // bar's (another user's, on the same screen) is taken by its URL.
    const QList<QByteArray> parts = data->data(slotMimeType()).split(' ');
    bool pidOk = false, slotOk = false;
    if (parts.size() != 2 || parts[0].toLongLong(&pidOk) != QCoreApplication::applicationPid() || !pidOk)
        return -1;
    const int slot = parts[1].toInt(&slotOk);
    return slotOk && slot >= 0 ? slot : -1;
}

namespace {

QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (data && data->hasUrls()) {
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    }
    return files;
}

// The action a drag offering these actions is answered with: a copy or a
// link, never a move (the bar keeps the path; the file must stay where it
// is); IgnoreAction when the drag offers neither.
Qt::DropAction answerFor(Qt::DropActions possible, Qt::DropAction proposed)
{
    if (proposed == Qt::LinkAction && (possible & Qt::LinkAction))
        return Qt::LinkAction;
    if (possible & Qt::CopyAction)
        return Qt::CopyAction;
    if (possible & Qt::LinkAction)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace

bool LaunchButton::answer(QDropEvent* event, bool taken)
{
    // The source learns from the answer what became of its data; with a
    // move it would delete the file, so only a copy or a link is ever
    // accepted, and only what the bar takes. QDropEvent::setDropAction
    // would turn an action the source does not offer into the proposed
    // one (a move, say), hence the check before it.
    const Qt::DropAction action = answerFor(event->possibleActions(), event->proposedAction());
    if (!taken || action == Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}

void LaunchButton::dragEnterEvent(QDragEnterEvent* event)
{
    m_draggedSlot = draggedSlot(event->mimeData());
    m_draggedFiles = m_draggedSlot >= 0 ? QStringList() : localFiles(event->mimeData());
    dragMoveEvent(event);
}

void LaunchButton::dragMoveEvent(QDragMoveEvent* event)
{
    // Asked again at every move: the slot, the setting and Ctrl may change
    // while the drag goes on.
    const bool copy = event->modifiers() & Qt::ControlModifier;
    if (m_draggedSlot >= 0)
        answer(event, m_drop.wouldRearrange && m_drop.wouldRearrange(m_index, m_draggedSlot, copy));
    else
        answer(event, m_drop.wouldTake && m_drop.wouldTake(m_index, m_draggedFiles));
}

void LaunchButton::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_draggedFiles.clear();
    m_draggedSlot = -1;
    QAbstractButton::dragLeaveEvent(event);
}

void LaunchButton::dropEvent(QDropEvent* event)
{
    m_draggedFiles.clear();
    m_draggedSlot = -1;
    const bool possible = answerFor(event->possibleActions(), event->proposedAction()) != Qt::IgnoreAction;
    if (const int slot = draggedSlot(event->mimeData()); slot >= 0) {
        const bool copy = event->modifiers() & Qt::ControlModifier;
        answer(event, possible && m_drop.rearrange && m_drop.rearrange(m_index, slot, copy));
        return;
    }
    const QStringList files = localFiles(event->mimeData());
    const bool taken = possible && m_drop.take && m_drop.take(m_index, files);
    answer(event, taken);
}

}  // namespace tavik
