/*
 * Shows a grid of pictures in a single widget and makes it usable by mouse, keyboard and screen
 * reader. setPictures() fixes the number and names of the cells; setThumbnail() then fills in
 * images and paths in any order. A cell's place is worked out from its index by cellRect(), and
 * cellAt() goes the other way, so painting, clicks and tool tips agree. A click, Enter or Space
 * and an accessible press all end in the clicked() signal. Accessible objects for cells are made
 * on demand by cellInterface() and must be given back before the cells they belong to are dropped.
 */
#include "ui/dialogs/thumbnailsheet.h"

#include "core/chooserlogic.h"
#include "ui/plaintext.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace tavik {

namespace {

using namespace chooser;

// How far Page Up and Page Down go: about the rows the viewport shows.
constexpr int kPageCells = kCellsPerRow * (kViewportInnerHeight / kCellPitch);

// One picture of the sheet to assistive technologies: a list item named
// after its file, which a press chooses as a click does.
class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(ThumbnailSheet* sheet, int k) : m_sheet(sheet), m_k(k) {}
    int index() const { return m_k; }

    // An assistive technology may keep this object after the sheet or the cell has gone; text(),
    // rect(), state() and doAction() check here first.
    bool isValid() const override { return m_sheet && m_k < m_sheet->count(); }
    // A cell is no QObject, so Qt cannot look its interface up by object; it is found by the id
    // that the sheet keeps for it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_sheet ? m_sheet->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_sheet ? QAccessible::queryAccessibleInterface(m_sheet.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_sheet->fileName(m_k);
        if (t == QAccessible::Description)
            return m_sheet->path(m_k);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = ThumbnailSheet::cellRect(m_k);
        return QRect(m_sheet->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        s.selectable = true;
        // The sheet has one current cell, which stands for both selection and focus; it counts as
        // focused only while the sheet itself has the keyboard.
        s.selected = m_sheet->current() == m_k;
        s.focused = s.selected && m_sheet->hasFocus();
        if (!m_sheet->isVisible()) {
            s.invisible = true;
        } else {
            const QRect r = ThumbnailSheet::cellRect(m_k);
            // visibleRegion() leaves out what the surrounding widgets clip, so a cell scrolled out
            // of view is reported as off screen.
            if (!m_sheet->visibleRegion().intersects(r))
                s.offscreen = true;
        }
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // Qt finds the press action through this cast; for other interface types the answer must
        // be null.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name != pressAction() || !isValid())
            return;
        // Not inside the caller's handling: the question opens as after a
        // click.
        QPointer<ThumbnailSheet> sheet = m_sheet;
        // The queued call gets its own copies and never touches this object, which may be deleted
        // before the call runs.
        const int k = m_k;
        QMetaObject::invokeMethod(sheet, [sheet, k] { if (sheet) emit sheet->clicked(k); }, Qt::QueuedConnection);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<ThumbnailSheet> m_sheet;
    int m_k;
};

// The sheet itself: a list of the cells.
class SheetAccessible : public QAccessibleWidget {
public:
    explicit SheetAccessible(ThumbnailSheet* sheet) : QAccessibleWidget(sheet, QAccessible::List) {}
    ThumbnailSheet* sheet() const { return static_cast<ThumbnailSheet*>(widget()); }
    int childCount() const override { return sheet()->count(); }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < sheet()->count() ? sheet()->cellInterface(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* cell = dynamic_cast<const CellAccessible*>(child);
        // The parent is compared as well, since a cell of another sheet could have the same index.
        return cell && cell->parent() == this ? cell->index() : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const int k = sheet()->cellAt(sheet()->mapFromGlobal(QPoint(x, y)));
        return k >= 0 ? sheet()->cellInterface(k) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int k = sheet()->current();
        // Focus is passed on to the current cell, so a screen reader reads the picture and not the
        // whole sheet.
        return sheet()->hasFocus() && k >= 0 ? sheet()->cellInterface(k) : nullptr;
    }
};

QAccessibleInterface* sheetInterface(const QString& className, QObject* object)
{
    // Qt offers every factory the class names of many objects; null tells it to look elsewhere.
    if (className == QLatin1String(ThumbnailSheet::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new SheetAccessible(static_cast<ThumbnailSheet*>(object));
    return nullptr;
}

}  // namespace

ThumbnailSheet::ThumbnailSheet(QWidget* parent) : QWidget(parent)
{
    // The static initialiser runs once, however many sheets are made, so the factory is installed
    // a single time.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(sheetInterface);
        return true;
    }();
    (void)factoryInstalled;
    setObjectName(QStringLiteral("gallerySheet"));
    setAccessibleName(QStringLiteral("Картинки"));
    // The sheet takes focus by Tab but not by a click, so a mouse user does not get the keyboard's
    // frame.
    setFocusPolicy(Qt::TabFocus);
}

ThumbnailSheet::~ThumbnailSheet()
{
    forgetInterfaces();
}

void ThumbnailSheet::forgetInterfaces()
{
    // QAccessible owns the registered objects and releases them by id. The id is set to 0 in the
    // same step, so that cellInterface() would register a new object and not use a dead one.
    for (Cell& c : m_cells)
        if (c.accessibleId)
            QAccessible::deleteAccessibleInterface(std::exchange(c.accessibleId, 0));
}

void ThumbnailSheet::setPictures(const QStringList& names)
{
    // Must come before the cells are cleared, because the ids are stored in them.
    forgetInterfaces();
    m_cells.clear();
    m_cells.resize(static_cast<std::size_t>(names.size()));
    for (int k = 0; k < names.size(); ++k)
        m_cells[static_cast<std::size_t>(k)].name = names.at(k);
    // No currentChanged() is emitted here; focusInEvent() or the next move announces the current
    // cell.
    m_current = m_cells.empty() ? -1 : 0;
    m_pressed = -1;
    m_dirty = QRect();
    update();
}

void ThumbnailSheet::setThumbnail(int k, const QImage& image, const QString& path)
{
    // An image may arrive for an index that a newer, shorter list no longer has; it is dropped.
    if (k < 0 || k >= count())
        return;
    Cell& c = m_cells[static_cast<std::size_t>(k)];
    c.image = image;
    c.path = path;
    // Thumbnails come by the hundred between two paints: one repaint takes
    // them all, and one out of sight costs nothing.
    const QRect r = cellRect(k);
    if (!visibleRegion().intersects(r))
        return;
    // The rectangles grow into one that encloses them all, and the flag lets only one flush() wait
    // in the queue at a time.
    m_dirty = m_dirty.united(r);
    if (!m_flushPending) {
        m_flushPending = true;
        QMetaObject::invokeMethod(this, &ThumbnailSheet::flush, Qt::QueuedConnection);
    }
}

void ThumbnailSheet::flush()
{
    // Cleared so that the next visible thumbnail can queue a new flush.
    m_flushPending = false;
    update(m_dirty);
    m_dirty = QRect();
}

QString ThumbnailSheet::fileName(int k) const
{
    return k >= 0 && k < count() ? m_cells[static_cast<std::size_t>(k)].name : QString();
}

QString ThumbnailSheet::toolTipAt(int k) const
{
    // The path comes with the thumbnail, so a cell has no tip until then.
    if (k < 0 || k >= count() || path(k).isEmpty())
        return {};
    return plainToolTip(path(k));
}

QRect ThumbnailSheet::cellRect(int k)
{
    const CellPos pos = cellPosition(k);
    return QRect(pos.left, pos.top, kCellSize, kCellSize);
}

int ThumbnailSheet::cellAt(QPoint p) const
{
    // A point lies in at most two columns and two rows of cells; the later
    // cell is on top.
    const int col = (p.x() - kCellMargin) / kCellPitch;
    // Cells are larger than their pitch, hence the overlap. With margin 0, pitch 10 and size 12, x
    // = 11 gives column 1, yet cell 0 still reaches it; the loop tries column 1 first and falls
    // back to 0 if cell 1 does not exist.
    const int row = (p.y() - kCellMargin) / kCellPitch;
    // The margin is compared directly because integer division rounds towards zero and would put a
    // point just outside it into column 0. A column equal to kCellsPerRow is let through, since
    // the last cell's edge reaches into it.
    if (p.x() < kCellMargin || p.y() < kCellMargin || col > kCellsPerRow)
        return -1;
    for (int r = row; r >= row - 1 && r >= 0; --r)
        for (int c = std::min(col, kCellsPerRow - 1); c >= col - 1 && c >= 0; --c) {
            const int k = r * kCellsPerRow + c;
            if (k < count() && cellRect(k).contains(p))
                return k;
        }
    return -1;
}

void ThumbnailSheet::setCurrent(int k)
{
    if (count() == 0)
        return;
    // Callers may pass an index beyond either end, as the page keys do, and land on the first or
    // last cell.
    k = std::clamp(k, 0, count() - 1);
    if (k == m_current)
        return;
    if (m_current >= 0)
        update(cellRect(m_current).adjusted(-1, -1, 1, 1));
    // Stored before the signal and the accessibility event, so whoever answers them already sees
    // the new cell.
    m_current = k;
    update(cellRect(k).adjusted(-1, -1, 1, 1));
    emit currentChanged(k);
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent focus(cellInterface(k), QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

QAccessibleInterface* ThumbnailSheet::cellInterface(int k)
{
    if (k < 0 || k >= count())
        return nullptr;
    Cell& c = m_cells[static_cast<std::size_t>(k)];
    // Made at the first request only; sheets of many pictures cost nothing here until an assistive
    // technology asks.
    if (!c.accessibleId)
        c.accessibleId = QAccessible::registerAccessibleInterface(new CellAccessible(this, k));
    return QAccessible::accessibleInterface(c.accessibleId);
}

bool ThumbnailSheet::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int k = cellAt(help->pos());
        const QString tip = toolTipAt(k);
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // With the cell's rectangle given, Qt hides the tip as soon as the mouse leaves that
            // cell.
            QToolTip::showText(help->globalPos(), tip, this, cellRect(k));
        }
        return true;
    }
    return QWidget::event(event);
}

void ThumbnailSheet::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    const QRect area = event->rect();
    // Only the rows that meet the area, in order: a later cell covers the
    // edge of an earlier one.
    const int firstRow = std::max(0, (area.top() - kCellMargin - kCellSize) / kCellPitch);
    // The first row is reckoned a cell size higher, to catch cells that start above the area. With
    // margin 0, pitch 10 and size 12, an area from 30 to 35 gives rows 1 to 3; row 1 ends at 21
    // and is skipped by the test below.
    const int lastRow = std::max(0, (area.bottom() - kCellMargin) / kCellPitch);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int col = 0; col < kCellsPerRow; ++col) {
            const int k = row * kCellsPerRow + col;
            if (k >= count())
                break;
            const QRect r = cellRect(k);
            if (!r.intersects(area))
                continue;
            // White shows until the image arrives, and around or through one that does not cover
            // the cell.
            p.fillRect(r, Qt::white);
            const QImage& img = image(k);
            if (!img.isNull())
                p.drawImage(r.topLeft(), img);
        }
    // The keyboard's frame, over the edges of the neighbours: drawn here
    // rather than by the style, which shows focus only after a Tab.
    if (hasFocus() && m_current >= 0 && cellRect(m_current).intersects(area)) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 2));
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its line, so moving the line in by 1 keeps the frame
        // inside the cell.
        p.drawRect(QRectF(cellRect(m_current)).adjusted(1, 1, -1, -1));
    }
}

void ThumbnailSheet::mousePressEvent(QMouseEvent* event)
{
    // Any other button, or a press between the cells, leaves -1, and the ignored event goes on to
    // the parent.
    m_pressed = event->button() == Qt::LeftButton ? cellAt(event->position().toPoint()) : -1;
    if (m_pressed < 0)
        event->ignore();
}

void ThumbnailSheet::mouseReleaseEvent(QMouseEvent* event)
{
    // A click: pressed and let go over the same cell, as far as it reaches.
    const int k = std::exchange(m_pressed, -1);
    if (k >= 0 && event->button() == Qt::LeftButton && cellRect(k).contains(event->position().toPoint())) {
        // The clicked cell is made current first, so receivers of clicked() find current() equal
        // to k.
        setCurrent(k);
        emit clicked(k);
    }
}

void ThumbnailSheet::keyPressEvent(QKeyEvent* event)
{
    // Keys with Ctrl, Alt or Meta are left for shortcuts; Shift is not tested and changes nothing.
    if (count() == 0 || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int k = std::max(0, m_current);
    switch (event->key()) {
    case Qt::Key_Left: setCurrent(k - 1); break;
    case Qt::Key_Right: setCurrent(k + 1); break;
    // Up and Down stay put where there is no cell in that column, while the page keys stop at the
    // ends. With 12 cells, 5 to a row, Down from 8 would be 13 and stays at 8, but a page down
    // ends at 11.
    case Qt::Key_Up: setCurrent(k >= kCellsPerRow ? k - kCellsPerRow : k); break;
    case Qt::Key_Down: setCurrent(k + kCellsPerRow < count() ? k + kCellsPerRow : k); break;
    case Qt::Key_PageUp: setCurrent(k - kPageCells); break;
    case Qt::Key_PageDown: setCurrent(k + kPageCells); break;
    case Qt::Key_Home: setCurrent(0); break;
    case Qt::Key_End: setCurrent(count() - 1); break;
    // The index is captured now, so the signal names this cell even if the current one moves
    // before the queued call runs.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // After the key's handling: the question opens as after a click.
        QMetaObject::invokeMethod(this, [this, k] { emit clicked(k); }, Qt::QueuedConnection);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ThumbnailSheet::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_current < 0 && count() > 0)
        m_current = 0;
    if (m_current >= 0) {
        update(cellRect(m_current).adjusted(-1, -1, 1, 1));
        // Emitted although the cell may be the same as before, so that listeners learn it when the
        // keyboard arrives.
        emit currentChanged(m_current);
        if (QAccessible::isActive()) {
            QAccessibleEvent focus(cellInterface(m_current), QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

void ThumbnailSheet::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    // Repaints the cell without its frame, which paintEvent() draws only while the sheet has
    // focus.
    if (m_current >= 0)
        update(cellRect(m_current).adjusted(-1, -1, 1, 1));
}

}  // namespace tavik
