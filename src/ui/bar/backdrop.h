// What lies behind the bar's buttons and tab strip: the tiled backdrop,
// and the hover caption that names the button under the pointer.
#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <functional>

namespace tavik {

// The backdrop behind the buttons and the tab strip. It keeps the tile it
// was last painted with, so repaints show the same picture. The tile may
// be the top left part of a larger one, repeated at that one's size
// (period): what lies beyond the part is never in sight for long (the
// bar reads it again when its window grows) and shows the window's grey.
class Backdrop : public QWidget {
    Q_OBJECT
public:
    explicit Backdrop(QWidget* parent);
    void paintTiles(const QPixmap& tile, QSize period = {});
    const QPixmap& tile() const { return m_tile; }
signals:
    void pressed(Qt::MouseButton button, QPoint globalPos);
    void moved();
protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
private:
    QPixmap m_tile;
    QSize m_period;
};

// The hover caption: moving over it keeps the bar opaque. Its black
// ground is drawn only under a text: an empty caption leaves the backdrop
// to show through. A name is shown as the text it is, and one longer than
// the bar is wide loses its middle to "…", so that both its start and its
// extension stay in sight.
class HoverCaption : public QLabel {
public:
    HoverCaption(QWidget* parent, std::function<void()> onMove);
    // Shows the name (empty: nothing) within room pixels.
    void showName(const QString& name, int room);
    // The name again within room pixels (the bar's width has changed).
    void fit(int room);
protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
private:
    std::function<void()> m_onMove;
    QString m_name;
};

}  // namespace tavik
