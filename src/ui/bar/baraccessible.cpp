/*
 * Supplies Qt's accessibility with descriptions of the launch buttons, the tab strip and its tabs.
 * The installed factory picks an interface by class name, and that interface asks the live widget
 * or strip whenever it is queried, so it holds no copy of a name or selection that could go stale.
 * Requests it does not handle itself go on to QAccessibleWidget.
 */
#include "ui/bar/baraccessible.h"

#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tavik {

namespace {

// The names are read when asked rather than set on the widgets: setting
// one starts Qt's accessibility bridge, which would hold up the bar's first
// appearance while it connects to the session bus.
class LaunchButtonAccessible : public QAccessibleWidget {
public:
    explicit LaunchButtonAccessible(LaunchButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return button()->spokenName();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.focusable = true;
        return s;
    }
    QStringList actionNames() const override
    {
        // The press action comes first, ahead of those the base class offers; doAction has to
        // recognise the same name.
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    LaunchButton* button() const { return static_cast<LaunchButton*>(widget()); }
};

class GroupTabAccessible : public QAccessibleWidget {
public:
    GroupTabAccessible(QWidget* tab, TabStrip* strip, int index)
        : QAccessibleWidget(tab, QAccessible::PageTab), m_strip(strip), m_index(index)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return m_strip->caption(m_index);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        // Compared at each query, so a change of group needs no update here.
        s.selected = m_strip->selectedTab() == m_index;
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            m_strip->pickGroup(m_index);
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // Not owned: it is the tab's parent widget, as found by describe.
    TabStrip* m_strip;
    int m_index;
};

// Qt calls this with the object's own class name and then with those of its base classes until an
// interface comes back. Returning null therefore leaves the object to the next class name or to
// Qt's own description.
QAccessibleInterface* describe(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    if (className == QLatin1String("tavik::LaunchButton"))
        return new LaunchButtonAccessible(static_cast<LaunchButton*>(widget));
    if (className == QLatin1String("tavik::TabStrip"))
        return new QAccessibleWidget(widget, QAccessible::PageTabList);
    // A tab is matched as a plain QWidget, a name that other widgets reach too through their base
    // class, so the parent, the object name and the strip's own record must all agree.
    if (className == QLatin1String("QWidget")) {
        auto* strip = qobject_cast<TabStrip*>(widget->parentWidget());
        const QString prefix = QStringLiteral("groupTab_");
        if (strip && widget->objectName().startsWith(prefix)) {
            bool ok = false;
            // "groupTab_3" gives index 3; a suffix that is no number clears ok and the widget is
            // not taken for a tab.
            const int index = widget->objectName().mid(prefix.size()).toInt(&ok);
            if (ok && strip->tab(index) == widget)
                return new GroupTabAccessible(widget, strip, index);
        }
    }
    return nullptr;
}

}  // namespace

void installBarAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(describe);
}

}  // namespace tavik
