#include "core/groupcommands.h"

#include "core/linecodec.h"

namespace tavik::groups {

namespace {

QString refusedMessage(const QString& name)
{
    return QStringLiteral("Название группы содержит символы, которые нельзя сохранить в файле групп:\n") + name;
}

QString failedMessage(const QString& why)
{
    return QStringLiteral("Не удалось сохранить изменения групп.\n") + why;
}

bool validSelection(const GroupState& s)
{
    return s.selected >= 0 && s.selected < s.dialogList.size();
}

void selectLast(GroupState& s)
{
    s.selected = static_cast<int>(s.dialogList.size()) - 1;
}

// A list too short for the group's block gets empty-slot texts first, so
// that the deletion removes whole blocks and both lists stay in step.
void padTo(QStringList& list, int count)
{
    while (list.size() < count)
        list << DataFiles::emptySlotText(static_cast<int>(list.size()));
}

}  // namespace

QString renamePromptText() { return QStringLiteral("Введите новое название для группы"); }
QString addPromptText() { return QStringLiteral("Введите название для группы"); }
QString promptTitle() { return QStringLiteral("ВНИМАНИЕ"); }
QString promptDefaultText() { return QStringLiteral("Группа"); }

QString cleanName(const QString& typed)
{
    QString name = typed;
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    name.replace(QLatin1Char('\r'), QLatin1Char(' '));
    name.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (name.size() > kMaxNameLength)
        name.truncate(kMaxNameLength);
    return name;
}

int copyListItems(const QStringList& source, QStringList& destination)
{
    for (const QString& entry : source)
        destination << entry.left(kMaxNameLength);
    return static_cast<int>(destination.size());
}

QString placeholderText(int i)
{
    return QString::fromStdString(linecodec::placeholderText(i));
}

Result renameGroup(GroupState& state, SlotTable& table, const NamePrompt& prompt)
{
    if (!validSelection(state))
        return {};
    const QString name = cleanName(prompt ? prompt(renamePromptText(), state.dialogList.at(state.selected)) : QString());
    if (!name.isEmpty() && !DataFiles::storable(name))
        return {Outcome::Refused, refusedMessage(name)};

    QStringList list = state.dialogList;
    if (!name.isEmpty())
        list[state.selected] = name;
    // Rewritten also when the answer was empty: the same names again.
    QString why;
    if (!table.files().save(DataFile::Groups, list, &why))
        return {Outcome::Failed, failedMessage(why)};
    state.dialogList = list;
    QStringList groupNames;
    copyListItems(state.dialogList, groupNames);
    table.setList(DataFile::Groups, groupNames);
    selectLast(state);
    return {Outcome::Done, {}};
}

Result addGroup(GroupState& state, SlotTable& table, const NamePrompt& prompt)
{
    if (state.lastGroup >= kMaxGroups - 1)
        return {};
    const QString name = cleanName(prompt ? prompt(addPromptText(), promptDefaultText()) : QString());
    if (name.isEmpty())
        return {};
    if (!DataFiles::storable(name))
        return {Outcome::Refused, refusedMessage(name)};

    const DataFiles& files = table.files();
    QString why;
    // The new group starts empty. No command writes beyond the last group,
    // but slot files edited by hand, or written by a build that let a stale
    // tab make a deleted group current, may hold paths there. Its block is
    // cleared before the group exists; should that fail part-way, the lists
    // keep what the files hold and no group is added.
    const int first = (state.lastGroup + 1) * kSlotsPerGroup;
    QStringList targets = table.targets();
    QStringList icons = table.icons();
    bool cleared = false;
    for (int k = first; k < first + kSlotsPerGroup; ++k) {
        if (slotAssigned(entryAt(targets, k)) || slotAssigned(entryAt(icons, k))) {
            replaceEntry(targets, k, DataFiles::emptySlotText(k));
            replaceEntry(icons, k, DataFiles::emptySlotText(k));
            cleared = true;
        }
    }
    // The cleared block and the new name are written together.
    const bool saved = cleared ? files.writeTogether({DataChange::entriesOf(DataFile::Targets, targets),
                                                      DataChange::entriesOf(DataFile::Icons, icons),
                                                      DataChange::appending(DataFile::Groups, name)},
                                                     &why)
                               : files.append(DataFile::Groups, name, &why);
    if (!saved)
        return {Outcome::Failed, failedMessage(why)};
    table.setList(DataFile::Targets, targets);
    table.setList(DataFile::Icons, icons);
    state.dialogList << name;
    state.lastGroup = static_cast<std::uint8_t>(state.lastGroup + 1);
    table.setList(DataFile::Groups, table.groupNames() + QStringList{name});
    return {Outcome::Done, {}};
}

Result deleteGroup(GroupState& state, SlotTable& table)
{
    if (!validSelection(state))
        return {};
    const DataFiles& files = table.files();
    GroupState s = state;
    const int g = s.selected;

    s.currentGroup = g;
    s.dialogList.removeAt(g);
    if (s.lastGroup == 0)
        s.dialogList << QStringLiteral("1");  // one group always remains
    QStringList groupNames;
    copyListItems(s.dialogList, groupNames);

    // A file that could not be read is not written at all, so that none of
    // the three is changed without the others.
    for (DataFile file : {DataFile::Groups, DataFile::Targets, DataFile::Icons})
        if (files.isHeldBack(file))
            return {Outcome::Failed, files.heldBackMessage(file)};
    s.selectedButton = 0;
    QStringList targets = table.targets();
    QStringList icons = table.icons();
    const int first = g * kSlotsPerGroup;
    padTo(targets, first + kSlotsPerGroup);
    padTo(icons, first + kSlotsPerGroup);
    for (int n = 0; n < kSlotsPerGroup; ++n) {
        targets.removeAt(first);
        icons.removeAt(first);
    }
    for (int i = 0; i < kSlotsPerGroup; ++i) {
        icons << placeholderText(i);
        targets << placeholderText(i);
    }

    // Names and buttons are written together: a failure or a kill leaves
    // all three files as they were or all three changed.
    QString why;
    if (!files.writeTogether({DataChange::entriesOf(DataFile::Groups, s.dialogList),
                              DataChange::entriesOf(DataFile::Targets, targets),
                              DataChange::entriesOf(DataFile::Icons, icons)},
                             &why))
        return {Outcome::Failed, failedMessage(why)};

    if (s.lastGroup >= 1)
        s.lastGroup = static_cast<std::uint8_t>(s.lastGroup - 1);
    if (s.currentGroup >= 1)
        s.currentGroup -= 1;
    selectLast(s);
    state = s;
    table.setList(DataFile::Groups, groupNames);
    table.setList(DataFile::Targets, targets);
    table.setList(DataFile::Icons, icons);
    return {Outcome::Done, {}};
}

}  // namespace tavik::groups
