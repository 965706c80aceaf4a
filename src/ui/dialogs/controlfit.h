// Windows laid out in fixed positions that still show every text whole:
// under another font, or a larger one, than the one the positions were
// drawn for, a control whose text does not fit grows, the controls it
// would cover make room, and the window grows to hold them all.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QLabel;

namespace tavik::controlfit {

// The least size at which a control shows its whole text as it is placed:
// a wrapping label keeps its width and takes the height its lines need;
// other labels take their size hints; a button needs room for its caption
// where its style draws it; anything else needs nothing.
QSize neededSize(const QWidget* control);
// Where a button's style draws its caption, and the caption's size.
QRect contentsRect(const QAbstractButton* button);
QSize textSize(const QAbstractButton* button);

// A label that shows `text` in at most `width` pixels: the whole text, or
// the text elided in the middle with the whole of it in the tooltip.
void setElidedText(QLabel* label, const QString& text, int width);

// The controls of one window, each with its design rectangle. A design
// rectangle with no size is a control that sizes itself to its text.
// When a control's font changes after the window is built (the desktop's
// font settings, a style), the controls are fitted again and the window
// is told through the refit function.
class Fitter : public QObject {
    Q_OBJECT
public:
    void add(QWidget* control, QRect design);
    // The control's geometry now is its design.
    void add(QWidget* control) { add(control, control->geometry()); }
    void setDesign(QWidget* control, QRect design);
    QRect design(const QWidget* control) const;

    // Places every control at its design rectangle grown to what its text
    // needs, and moves the ones that would be covered.
    void fit();
    // The least inner size of a window that holds the controls as fitted
    // last, never below the design's.
    QSize innerSize(QSize designInner) const;

    void setRefitFunction(std::function<void()> fn) { m_refit = std::move(fn); }
    // Hidden controls take no room unless the window shows them later
    // itself (a timed sequence): then they are fitted and placed as well,
    // so that they appear where they have room.
    void setPlaceHidden(bool on) { m_placeHidden = on; }

    static constexpr int kGap = 4;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> control;
        QRect design;
    };
    std::vector<Entry> m_entries;
    QList<QRect> m_placed;
    std::function<void()> m_refit;
    bool m_fitting = false;
    bool m_placeHidden = false;
    bool m_refitPending = false;
};

}  // namespace tavik::controlfit
