#include "ui/dialogs/fixedwindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace tavik {

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

FixedOuterWindow::FixedOuterWindow(QSize outer, Qt::WindowFlags flags) : QWidget(nullptr, flags), m_outer(outer)
{
    setFixedSize(outer);
}

void FixedOuterWindow::setInnerHeight(int height)
{
    m_innerHeight = height;
    m_frameApplied.reset();
    fitOuterSize();
}

void FixedOuterWindow::setLeastInnerSize(QSize size)
{
    if (m_leastInner == size)
        return;
    m_leastInner = size;
    m_frameApplied.reset();
    fitOuterSize();
}

void FixedOuterWindow::placeAt(QPoint frameTopLeft)
{
    m_centre = false;
    m_placedAt = frameTopLeft;
    keepOnScreen();
}

void FixedOuterWindow::keepOnScreen()
{
    // The design's place is on a screen of the design's size: on a smaller
    // (or more scaled) one the window moves up and left just enough to show
    // its buttons.
    if (!m_placedAt)
        return;
    QPoint place = *m_placedAt;
    const QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize outer = expectedOuterSize(m_frameApplied.value_or(QSize(0, 0)));
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - outer.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - outer.height())));
    }
    if (pos() != place)
        move(place);
}

QSize FixedOuterWindow::expectedOuterSize(QSize frame) const
{
    const int width = std::max(m_outer.width(), m_leastInner.width() + frame.width());
    if (m_innerHeight)
        return {width, *m_innerHeight + frame.height()};
    return {width, std::max(m_outer.height(), m_leastInner.height() + frame.height())};
}

void FixedOuterWindow::centreOnScreen()
{
    m_centre = true;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize frame = m_frameApplied.value_or(QSize(0, 0));
    const QSize outer = expectedOuterSize(frame);
    const QRect area = screen->geometry();
    move(area.center().x() - outer.width() / 2 + 1, area.center().y() - outer.height() / 2 + 1);
}

void FixedOuterWindow::fitOuterSize()
{
    // Until the window manager has put a frame around it, the window's
    // inner size is its outer size.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    if (frame.width() < 0 || frame.height() < 0 || m_frameApplied == frame)
        return;
    m_frameApplied = frame;
    const QSize outer = expectedOuterSize(frame);
    setFixedSize(outer.width() - frame.width(), outer.height() - frame.height());
    if (m_centre)
        centreOnScreen();
    else
        keepOnScreen();
}

void FixedOuterWindow::retireOnClose()
{
    if (!m_deleteOnClose || m_retiring)
        return;
    m_retiring = true;
    QWindow* handle = windowHandle();
    // A window hidden before it closes (the gallery behind its question)
    // may still be named the focus window when no other window took the
    // focus; it is not waited for.
    if (!handle || QGuiApplication::focusWindow() != handle || !handle->isVisible()) {
        deleteLater();
        return;
    }
    // Hidden now; the focus moves on when the window system says so.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this, handle](QWindow* focus) {
        if (focus != handle)
            deleteLater();
    });
    // With no other window of ours left, the window manager may give the
    // focus to nobody and say nothing: the window goes all the same, or
    // the program would live on without a window.
    QTimer::singleShot(500, this, [this] { deleteLater(); });
}

void FixedOuterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitOuterSize();
}

void FixedOuterWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void FixedOuterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitOuterSize();
}

}  // namespace tavik
