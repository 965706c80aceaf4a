// One launch button: a square push button that shows a picture face
// centred on a white background and accepts dropped files.
#pragma once

#include <QAbstractButton>
#include <QPixmap>

#include <functional>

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
    // would take them, and taking them (true when they were assigned).
    struct DropHandler {
        std::function<bool(int index, const QStringList& localFiles)> wouldTake;
        std::function<bool(int index, const QStringList& localFiles)> take;
    };
    void setDropHandler(DropHandler handler) { m_drop = std::move(handler); }

signals:
    void pressedWith(int index, Qt::MouseButtons buttons);
    void hovered(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Accepts the event with the copy or link answer, or ignores it.
    bool answer(QDropEvent* event, bool taken);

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
};

}  // namespace tavik
