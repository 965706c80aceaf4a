// A top-level window of a fixed size, as the chooser and its question are
// designed: by their outer size.
#pragma once

#include <QPoint>
#include <QSize>
#include <QWidget>

#include <optional>

namespace tavik {

// The frame of such a window: a title and a close box, no resizing.
inline constexpr Qt::WindowFlags kFixedFrame =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// A top-level window designed by its outer size in pixels: the inner size
// follows from the frame once the window manager has put one around it.
// A fixed inner height, once set, replaces the one that follows from the
// outer height.
class FixedOuterWindow : public QWidget {
    Q_OBJECT
public:
    FixedOuterWindow(QSize outer, Qt::WindowFlags flags);
    QSize outerSize() const { return m_outer; }
    void setInnerHeight(int height);
    // The inner size the window never goes below, whatever its frame, so
    // that its controls lie wholly inside. A fixed inner height wins.
    void setLeastInnerSize(QSize size);
    // The place of the frame's top left corner; once is enough. A window
    // that would reach beyond the screen's edge there moves in.
    void placeAt(QPoint frameTopLeft);
    void centreOnScreen();
    // Closing deletes the window, but not before the focus has left it:
    // a window that is told the focus came from a deleted window would
    // look at a dangling one.
    void setDeleteOnClose() { m_deleteOnClose = true; }

protected:
    // Subclasses call this at the end of their closeEvent.
    void retireOnClose();
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitOuterSize();
    void keepOnScreen();
    QSize expectedOuterSize(QSize frame) const;

    QSize m_outer;
    QSize m_leastInner{0, 0};
    std::optional<int> m_innerHeight;
    std::optional<QSize> m_frameApplied;
    std::optional<QPoint> m_placedAt;
    bool m_centre = false;
    bool m_deleteOnClose = false;
    bool m_retiring = false;
};

// Shows the window, raises it and makes it the active window.
void bringForward(QWidget* window);

}  // namespace tavik
