// The picture chooser's sheet of thumbnails: one widget that draws every
// cell itself, and only the cells in sight. (A widget per picture cost a
// folder of thousands of pictures tens of milliseconds of the interface
// at every opening: Qt clips every sibling against every other.)
//
// Cells overlap by a few pixels; a later cell lies over an earlier one, for
// the pointer too. The pictures take the keyboard: the arrows move the
// focused cell, Enter or Space choose it as a click does. To assistive
// technologies each picture is an item of a list, named after its file.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QAccessibleInterface;

namespace tavik {

class ThumbnailSheet : public QWidget {
    Q_OBJECT
public:
    explicit ThumbnailSheet(QWidget* parent);
    ~ThumbnailSheet() override;

    // A white cell for each of the listed file names, none offering its
    // picture yet.
    void setPictures(const QStringList& names);
    int count() const { return static_cast<int>(m_cells.size()); }
    // Cell k's thumbnail and the picture file it offers; the tooltip names
    // the file as plain text.
    void setThumbnail(int k, const QImage& image, const QString& path);
    const QImage& image(int k) const { return m_cells[static_cast<std::size_t>(k)].image; }
    // Empty until the thumbnail is drawn.
    const QString& path(int k) const { return m_cells[static_cast<std::size_t>(k)].path; }
    QString fileName(int k) const;
    QString toolTipAt(int k) const;
    static QRect cellRect(int k);
    // The topmost cell at a point of the sheet; -1: none.
    int cellAt(QPoint p) const;

    // The cell with the keyboard's frame (-1 while there are none).
    int current() const { return m_current; }
    void setCurrent(int k);

    // Accessibility: the interface of cell k (made at its first use).
    QAccessibleInterface* cellInterface(int k);

signals:
    void clicked(int k);
    // The keyboard moved to cell k: the chooser brings it into sight.
    void currentChanged(int k);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Cell {
        QString name;
        QImage image;
        QString path;
        unsigned accessibleId = 0;
    };
    void forgetInterfaces();
    void flush();

    std::vector<Cell> m_cells;
    int m_current = -1;
    int m_pressed = -1;
    // Thumbnails that arrived since the last paint, as one rectangle.
    QRect m_dirty;
    bool m_flushPending = false;
};

}  // namespace tavik
