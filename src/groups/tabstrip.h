// The strip of group tabs along the top of the bar (Frame3 with its ten
// tabs and the red marks of the selected one).
#pragma once

#include <QWidget>

#include <functional>

class QScrollBar;

namespace tavik {

class TabStrip : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void()> refreshFaces;          // RefreshButtonFaces
        std::function<void(int)> setCurrentGroup;    // CurrentGroup := i
        std::function<void()> pointerOverTab;        // hover caption cleared, Timer2 started
    };

    TabStrip(QWidget* parent, Hooks hooks);

    // RebuildTabs: group names onto tabs 0..lastGroup; tab 0 sized.
    void rebuildTabs(const QStringList& groupNames, int lastGroup);
    // LayoutTabs: tabs 1..9 sized and placed; 1..lastGroup shown.
    void layoutTabs(int lastGroup);
    // SelectTab(index): highlight; repaints the faces from the second call on.
    void selectTab(int index);
    bool firstSelectDone() const { return m_firstSelectDone; }

    // The resize handling of the bar: container width, scroll bar place and
    // visibility. Sizes in twips.
    void applyBarGeometry(int lastGroup, double innerWidthTw, double outerWidthTw, int nonClientWidthTw);

    QScrollBar* scrollBar() const { return m_scroll; }
    void setScrollBar(QScrollBar* bar);

private:
    Hooks m_hooks;
    bool m_firstSelectDone = false;
    QScrollBar* m_scroll = nullptr;
};

}  // namespace tavik
