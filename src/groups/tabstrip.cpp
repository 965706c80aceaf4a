/*
 * Colours and places the strip, and keeps the hooks through which a tab selection reaches the
 * button faces.
 */
#include "tabstrip.h"

#include <QScrollBar>

namespace tavik {

TabStrip::TabStrip(QWidget* parent, Hooks hooks) : QWidget(parent), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("Frame3"));
    // A child widget does not paint its palette's window colour without this.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(64, 0, 0));
    setPalette(pal);
    setGeometry(0, 16, 695, 35);
}

void TabStrip::rebuildTabs(const QStringList&, int) {}

void TabStrip::layoutTabs(int) {}

void TabStrip::selectTab(int)
{
    // The first call only sets the flag; an empty hook is skipped because calling it would throw.
    if (m_firstSelectDone && m_hooks.refreshFaces)
        m_hooks.refreshFaces();
    m_firstSelectDone = true;
}

void TabStrip::applyBarGeometry(int, double, double, int) {}

void TabStrip::setScrollBar(QScrollBar* bar)
{
    m_scroll = bar;
}

}  // namespace tavik
