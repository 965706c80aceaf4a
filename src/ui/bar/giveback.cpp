// The bar's context menu as it opens (what it offers for the pressed
// button), and giving back the last clear or group deletion from it or
// with Ctrl+Z. What is given back and how is decided by UndoLog; this only
// wires it to the menu, the key and the bar's lists.
#include "ui/bar/barwindow.h"

#include "app/appcontroller.h"
#include "ui/bar/tabstrip.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeySequence>
#include <QMenu>
#include <QProxyStyle>
#include <QShortcut>
#include <QTimer>

namespace tavik {

namespace {

// The application's style, but a greyed item still takes its place when
// the keyboard walks the menu (as in Windows' menus): the arrow keys reach
// "Настройки" with the same presses whatever the pressed button holds.
class MenuStyle : public QProxyStyle {
public:
    explicit MenuStyle(QObject* owner) : QProxyStyle(QApplication::style()->name()) { setParent(owner); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_AllowActiveAndDisabled)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

UndoLog::Lists listsOf(const SlotTable& table, const SettingsState& state)
{
    return {table.targets(), table.icons(), table.groupNames(), state.lastGroup, state.currentGroup};
}

}  // namespace

void BarWindow::setUpGiveBack()
{
    auto* key = new QShortcut(QKeySequence::Undo, this);
    key->setObjectName(QStringLiteral("giveBackShortcut"));
    // Run after the key's handling is over: a failure shows a message.
    connect(key, &QShortcut::activated, this,
            [this] { QTimer::singleShot(0, this, &BarWindow::giveBackLatest); });
}

void BarWindow::updateMenu()
{
    if (!m_menu)
        return;
    if (!dynamic_cast<MenuStyle*>(m_menu->style()))
        m_menu->setStyle(new MenuStyle(m_menu));
    // "Сменить иконку" and "Очистить кнопку" would do nothing on a button
    // that holds nothing.
    const bool assigned = currentGroupExists() && buttonAssigned(selectedButton());
    for (const char* name : {"changeIconAction", "clearButtonAction"})
        if (QAction* a = m_menu->findChild<QAction*>(QLatin1String(name)))
            a->setEnabled(assigned);

    qDeleteAll(m_giveBackActions);
    m_giveBackActions.clear();
    const UndoLog& log = m_app.undoLog();
    const UndoLog::Lists lists = listsOf(slotTable(), state());
    const std::optional<UndoLog::Kind> latest = log.latest(lists);
    if (!latest)
        return;
    QList<UndoLog::Kind> kinds{*latest};
    const UndoLog::Kind other =
        *latest == UndoLog::Kind::Clear ? UndoLog::Kind::GroupDeletion : UndoLog::Kind::Clear;
    if (log.available(other, lists))
        kinds << other;
    m_giveBackActions << m_menu->addSeparator();
    const QFontMetrics fm(m_menu->font());
    for (UndoLog::Kind kind : kinds) {
        // A long file name loses its middle; an "&" is a letter, not a
        // keyboard mark.
        QString name = fm.elidedText(log.name(kind), Qt::ElideMiddle, 40 * fm.averageCharWidth());
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QString text = UndoLog::caption(kind, name);
        if (kind == *latest)
            text += QLatin1Char('\t') + QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText);
        QAction* a = m_menu->addAction(text);
        a->setObjectName(kind == UndoLog::Kind::Clear ? QStringLiteral("giveBackButtonAction")
                                                      : QStringLiteral("giveBackGroupAction"));
        connect(a, &QAction::triggered, this,
                [this, kind] { QTimer::singleShot(0, this, [this, kind] { giveBack(kind); }); });
        m_giveBackActions << a;
    }
}

void BarWindow::giveBackLatest()
{
    if (const std::optional<UndoLog::Kind> kind = m_app.undoLog().latest(listsOf(slotTable(), state())))
        giveBack(*kind);
}

void BarWindow::giveBack(UndoLog::Kind kind)
{
    if (!m_loaded || m_unloaded)
        return;
    UndoLog& log = m_app.undoLog();
    if (!log.available(kind, listsOf(slotTable(), state())))
        return;
    const bool group = kind == UndoLog::Kind::GroupDeletion;
    // A file that could not be read is read again first, and never written
    // while it still cannot be.
    if (group ? !mayChange({DataFile::Groups, DataFile::Targets, DataFile::Icons})
              : !mayChange({DataFile::Targets, DataFile::Icons}))
        return;
    UndoLog::Lists lists = listsOf(slotTable(), state());
    SlotTable& table = slotTable();
    const UndoLog::Result result = log.giveBack(kind, lists, table.files());
    table.setList(DataFile::Targets, lists.targets);
    table.setList(DataFile::Icons, lists.icons);
    table.setList(DataFile::Groups, lists.groups);
    SettingsState& st = state();
    const bool moved = st.currentGroup != lists.currentGroup || st.lastGroup != lists.lastGroup;
    st.lastGroup = lists.lastGroup;
    st.currentGroup = lists.currentGroup;
    if (moved)
        m_app.noteSettingsChanged();
    if (group || moved)
        groupsChanged();  // the tabs, and the buttons of the current group
    else
        refreshButtonFaces();
    if (group)
        emit groupListChanged();
    if (!result.done && !result.message.isEmpty())
        reportDataError(result.message);
}

}  // namespace tavik
