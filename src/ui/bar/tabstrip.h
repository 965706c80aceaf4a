// The strip of group tabs along the top of the bar: ten tabs, each a
// frame holding a picture and a caption, and the three red marks of the
// selected tab, together with the handling of the strip scroll bar that
// the bar owns.
#pragma once

#include "core/tabgeometry.h"

#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QScrollBar;

namespace tavik {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refreshFaces;          // the buttons show the current group's slots
        std::function<void(int)> setCurrentGroup;    // group i becomes the current one
        std::function<void()> pointerOverTab;        // hover caption cleared, hover timer started
    };

    TabStrip(QWidget* parent, Hooks hooks);

    // Group names onto tabs 0..lastGroup; tab 0 sized. A group without an
    // entry in the list gets an empty caption.
    void rebuildTabs(const QStringList& groupNames, int lastGroup);
    // Tabs 1..9 sized and placed; 1..lastGroup shown.
    void layoutTabs(int lastGroup);
    // The tab's highlight; the faces are shown anew from the second call
    // on. An index outside 0..9 highlights the nearest tab.
    void selectTab(int index);
    bool firstSelectDone() const { return m_firstSelectDone; }
    // Group i made the current one and its tab selected, as a click on its
    // caption does; nothing for a group that does not exist.
    void pickGroup(int i);

    // The resize handling of the bar: container width, scroll bar place and
    // visibility. Sizes in twips.
    void applyBarGeometry(int lastGroup, double innerWidthTw, double outerWidthTw, int nonClientWidthTw);

    QScrollBar* scrollBar() const { return m_scroll; }
    void setScrollBar(QScrollBar* bar);

    // --- What the strip shows, for the other parts and for tests ---------
    const tabs::TabRects& tabRects() const { return m_tabs; }  // twips, in the container
    QString caption(int i) const;
    tabs::Size captionSize(int i) const;  // measured, twips
    double captionTop(int i) const;       // twips within the tab
    int selectedTab() const { return m_selected; }
    const tabs::Marks& marks() const { return m_marks; }
    const tabs::Rect& containerRect() const { return m_container; }  // twips, in the bar
    QWidget* tab(int i) const;
    QLabel* captionLabel(int i) const;
    QLabel* picture(int i) const;
    // Runs while something dragged is held over a tab other than the
    // selected one; when it fires, that tab's group becomes the current one.
    const QTimer& dragHoverTimer() const { return m_dragHoverTimer; }
    int dragHoverTab() const { return m_dragHoverTab; }
    static constexpr int kDragHoverMs = 500;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Over a tab the wheel makes the next or the previous group current, as
    // in other tab bars; over the rest of the strip, and turned sideways,
    // it slides the strip.
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A drag held over a tab opens its group, so that a dragged button or
    // file reaches every slot; nothing is dropped on the strip itself.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Tab {
        QWidget* frame = nullptr;
        QLabel* picture = nullptr;
        QLabel* caption = nullptr;
        double captionTop = tabs::kCaptionTopNormal;
    };

    void setCaption(int i, const QString& text);
    void showCaptionTexts();
    void placeTab(int i);
    void placePicture(int i);
    void placeCaption(int i);
    void placeContainer();
    void onScrollChanged();
    void onCaptionPressed(int i, Qt::MouseButton button);
    void onCaptionClicked(int i);
    void onPictureClicked(int i);
    // The strip's offset within its range and the selected tab in view,
    // after anything that moves or sizes the tabs, changes their number or
    // selects one.
    void keepInView();
    // The strip slid by a turn of the wheel (120 a notch; positive: its
    // later tabs come in).
    void slide(int forward);
    // The tab of a shown group under a point of the strip; -1 for none.
    int tabAt(QPoint pos) const;
    // The drag is over this point of the strip (or, with none, gone).
    void dragOver(std::optional<QPoint> pos);
    void onDragHoverTimer();

    Hooks m_hooks;
    bool m_firstSelectDone = false;
    QScrollBar* m_scroll = nullptr;
    std::array<Tab, tabs::kTabCount> m_widgets{};
    // The captions' texts. The labels get them once the strip has been
    // shown (see showEvent); until then they are measured from here.
    std::array<QString, tabs::kTabCount> m_captionTexts;
    bool m_captionTextsShown = false;
    tabs::TabRects m_tabs;
    tabs::Marks m_marks;
    tabs::Rect m_container;
    int m_selected = 0;
    int m_lastGroup = 0;
    bool m_inScrollChange = false;
    int m_wheelTurn = 0;  // wheel turns not yet taken, in eighths of a degree
    QTimer m_dragHoverTimer;
    int m_dragHoverTab = -1;  // the tab a drag is held over; -1: none
};

}  // namespace tavik
