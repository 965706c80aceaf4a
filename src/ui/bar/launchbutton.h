// One launch button: a square push button that shows a picture face
// centred on a white background and accepts dropped files. An assigned
// button dragged past the system's drag distance carries its assignment:
// onto another button of the bar it is moved (or copied), elsewhere it is
// offered as its target's file.
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <QPoint>

class QMimeData;

#include <functional>
#include <optional>

namespace tavik {

class LaunchButton : public QAbstractButton {
    Q_OBJECT
public:
    LaunchButton(int index, QWidget* parent);

    int index() const { return m_index; }
    void setFace(const QPixmap& face);
    const QPixmap& face() const { return m_face; }
    // What the button's target is called; its tooltip shows it as plain
    // text, whatever characters it holds.
    void setName(const QString& name);
    const QString& name() const { return m_name; }
    // What a screen reader says of it: the name, or "Пустая кнопка N"
    // (numbered from 1) when it holds nothing.
    QString spokenName() const;

    // The button's size in twips (it is square).
    double sizeTwips() const { return m_sizeTw; }
    void setSizeTwips(double twips);

    // The button's place in twips in the bar's client area; kept exactly,
    // since pixels round.
    void setPosTwips(double left, double top);
    double leftTwips() const { return m_leftTw; }
    double topTwips() const { return m_topTw; }

    QSize sizeHint() const override;

    // Whether the focus frame is drawn while the button has the focus: only
    // while the keyboard is used on the bar, so that a click that activates
    // the bar frames nothing.
    void setFrameShown(bool on);

    // What the bar does with files dragged over the button: whether it
    // would take them, and taking them (true when they were assigned). The
    // same for another button of the bar dragged onto this one (fromSlot:
    // the slot it shows; copy: Ctrl held); and what a drag of this button
    // carries (nothing: it cannot be dragged).
    struct DropHandler {
        std::function<bool(int index, const QStringList& localFiles)> wouldTake;
        std::function<bool(int index, const QStringList& localFiles)> take;
        std::function<bool(int index, int fromSlot, bool copy)> wouldRearrange;
        std::function<bool(int index, int fromSlot, bool copy)> rearrange;
        std::function<QMimeData*(int index)> dragData;
    };
    void setDropHandler(DropHandler handler) { m_drop = std::move(handler); }

    // The private type of the data a button's drag carries besides its
    // target's URL: this process's id and the dragged slot, so that a drop
    // on the bar moves the assignment and nothing else takes it for one.
    static QString slotMimeType();
    static QByteArray slotMimeData(int slot);
    // The slot a drag of this process carries; -1 for any other drag.
    static int draggedSlot(const QMimeData* data);

signals:
    void pressedWith(int index, Qt::MouseButtons buttons);
    void hovered(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Accepts the event with the copy or link answer, or ignores it.
    bool answer(QDropEvent* event, bool taken);
    // The button's drag, from a move of the pressed pointer.
    void startDrag();

    int m_index;
    double m_sizeTw = 500;
    double m_leftTw = 0;
    double m_topTw = 0;
    QPixmap m_face;
    QString m_name;
    bool m_frameShown = false;
    DropHandler m_drop;
    // The local files of the drag over the button, read once as it enters:
    // the data of a drag from another program comes from that program.
    QStringList m_draggedFiles;
    // The slot of the bar's own button dragged over this one; -1: none.
    int m_draggedSlot = -1;
    // Where the primary button went down, while a drag may still start.
    std::optional<QPoint> m_pressedAt;
};

}  // namespace tavik
