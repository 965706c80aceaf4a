// Giving back the last clear or group deletion from the bar's menu or with
// Ctrl+Z. What is given back and how is decided by UndoLog; this only wires
// it to the menu, the key and the slot table.
#include "ui/bar/barwindow.h"

#include "ui/bar/tabstrip.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTimer>

namespace tavik {

namespace {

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

QList<BarMenu::GiveBack> BarWindow::whatCanBeGivenBack() const
{
    const UndoLog& log = m_host.undoLog();
    const UndoLog::Lists lists = listsOf(slotTable(), m_host.state());
    const std::optional<UndoLog::Kind> latest = log.latest(lists);
    if (!latest)
        return {};
    QList<BarMenu::GiveBack> giveBacks{{*latest, log.name(*latest)}};
    const UndoLog::Kind other =
        *latest == UndoLog::Kind::Clear ? UndoLog::Kind::GroupDeletion : UndoLog::Kind::Clear;
    if (log.available(other, lists))
        giveBacks.push_back({other, log.name(other)});
    return giveBacks;
}

void BarWindow::giveBackLatest()
{
    if (const std::optional<UndoLog::Kind> kind = m_host.undoLog().latest(listsOf(slotTable(), state())))
        giveBack(*kind);
}

void BarWindow::giveBack(UndoLog::Kind kind)
{
    if (!m_loaded || m_unloaded)
        return;
    UndoLog& log = m_host.undoLog();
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
        m_host.noteSettingsChanged();
    if (group || moved)
        showGroups();  // the tabs, and the buttons of the current group
    else
        refreshButtonFaces();
    if (group)
        emit groupListChanged();
    if (!result.done && !result.message.isEmpty())
        reportDataError(result.message);
}

}  // namespace tavik
