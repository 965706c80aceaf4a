#include "core/undo.h"

#include <QDir>

#include <algorithm>
#include <vector>

namespace tavik {

namespace {

constexpr int kMaxGroupCount = 10;  // one tab each

std::size_t at(DataFile file)
{
    return static_cast<std::size_t>(file);
}

// One file of a giving back: the list it is to hold, or exactly the bytes
// it held before the change.
struct Write {
    DataFile file;
    QStringList list;
    std::optional<QByteArray> exact;
};

// The bytes the file held before the change, when it holds now exactly
// what the change left in it: nothing else has written it since.
std::optional<QByteArray> untouchedBefore(DataFile file, const DataFiles& files, const UndoLog::Snapshot& before,
                                          const UndoLog::Snapshot& after)
{
    const std::optional<QByteArray>& was = before[at(file)];
    const std::optional<QByteArray>& left = after[at(file)];
    if (!was || !left)
        return std::nullopt;
    const std::optional<QByteArray> now = files.bytes(file);
    if (!now || *now != *left)
        return std::nullopt;
    return was;
}

// Writes the files together: a failure (or a kill) leaves them all as
// they were or all given back. The message says what failed.
QString writeAll(const std::vector<Write>& writes, const DataFiles& files)
{
    std::vector<DataChange> changes;
    for (const Write& w : writes)
        changes.push_back(w.exact ? DataChange::exactly(w.file, *w.exact) : DataChange::entriesOf(w.file, w.list));
    QString why;
    return files.writeTogether(changes, &why) ? QString() : why;
}

// The list holds what its file holds, where the file can be read.
void reread(DataFile file, const DataFiles& files, QStringList& list)
{
    QStringList fresh;
    if (DataFiles::readDataFile(files.path(file), fresh))
        list = fresh;
}

// The slots of a deleted group put back at its place; the thirty entries
// that the deletion appended at the end go again.
QStringList withBlock(QStringList list, int group, const QStringList& block)
{
    list.erase(list.end() - std::min<qsizetype>(kSlotsPerGroup, list.size()), list.end());
    const int first = group * kSlotsPerGroup;
    while (list.size() < first)
        list << DataFiles::emptySlotText(static_cast<int>(list.size()));
    for (int i = 0; i < block.size(); ++i)
        list.insert(first + i, block.at(i));
    return list;
}

}  // namespace

UndoLog::Snapshot UndoLog::snapshot(const DataFiles& files)
{
    Snapshot s;
    for (DataFile file : {DataFile::Targets, DataFile::Icons, DataFile::Groups})
        s[at(file)] = files.bytes(file);
    return s;
}

void UndoLog::clearDone(int slot, const QString& target, const QString& icon, const QString& name,
                        const Snapshot& before, const Snapshot& after)
{
    m_clear = Clear{slot / kSlotsPerGroup, slot % kSlotsPerGroup, target, icon, name,
                    DataFiles::emptySlotText(slot), before, after, ++m_changes};
}

void UndoLog::groupDeleted(int group, const QString& name, const QStringList& targets, const QStringList& icons,
                           bool onlyGroup, const Snapshot& before, const Snapshot& after)
{
    m_deletion = Deletion{group, name, targets, icons, onlyGroup, before, after, ++m_changes};
    // A cleared button of a later group has moved one group down with it;
    // one of the deleted group has gone with the group.
    if (m_clear) {
        if (m_clear->group == group)
            m_clear.reset();
        else if (m_clear->group > group)
            --m_clear->group;
    }
}

void UndoLog::groupAdded()
{
    m_deletion.reset();
}

bool UndoLog::available(Kind kind, const Lists& lists) const
{
    if (kind == Kind::Clear) {
        if (!m_clear || m_clear->group > lists.lastGroup)
            return false;
        // Still as the clear left it.
        const int k = m_clear->group * kSlotsPerGroup + m_clear->button;
        return entryAt(lists.targets, k) == m_clear->cleared && entryAt(lists.icons, k) == m_clear->cleared;
    }
    if (!m_deletion || m_deletion->group > lists.lastGroup + 1)
        return false;
    if (!m_deletion->onlyGroup && lists.lastGroup + 1 >= kMaxGroupCount)
        return false;
    // The slots past the last group, whose thirty last ones make room for
    // the group again, hold nothing.
    for (const QStringList* list : {&lists.targets, &lists.icons})
        for (qsizetype k = std::max<qsizetype>(0, list->size() - kSlotsPerGroup); k < list->size(); ++k)
            if (slotAssigned(list->at(k)))
                return false;
    return true;
}

std::optional<UndoLog::Kind> UndoLog::latest(const Lists& lists) const
{
    const bool clear = available(Kind::Clear, lists);
    const bool deletion = available(Kind::GroupDeletion, lists);
    if (clear && deletion)
        return m_clear->order > m_deletion->order ? Kind::Clear : Kind::GroupDeletion;
    if (clear)
        return Kind::Clear;
    if (deletion)
        return Kind::GroupDeletion;
    return std::nullopt;
}

QString UndoLog::name(Kind kind) const
{
    if (kind == Kind::Clear)
        return m_clear ? m_clear->name : QString();
    return m_deletion ? m_deletion->name : QString();
}

QString UndoLog::caption(Kind kind, const QString& name)
{
    const QString what = kind == Kind::Clear ? QStringLiteral("Вернуть кнопку") : QStringLiteral("Вернуть группу");
    return name.isEmpty() ? what : what + QStringLiteral(" «") + name + QStringLiteral("»");
}

UndoLog::Result UndoLog::giveBack(Kind kind, Lists& lists, const DataFiles& files)
{
    if (!available(kind, lists))
        return {};
    return kind == Kind::Clear ? giveBackClear(lists, files) : giveBackDeletion(lists, files);
}

UndoLog::Result UndoLog::giveBackClear(Lists& lists, const DataFiles& files)
{
    const Clear c = *m_clear;
    const int k = c.group * kSlotsPerGroup + c.button;
    std::vector<Write> writes;
    for (DataFile file : {DataFile::Targets, DataFile::Icons}) {
        QStringList list = file == DataFile::Targets ? lists.targets : lists.icons;
        replaceEntry(list, k, file == DataFile::Targets ? c.target : c.icon);
        writes.push_back({file, list, untouchedBefore(file, files, c.before, c.after)});
    }
    const QString failed = writeAll(writes, files);
    reread(DataFile::Targets, files, lists.targets);
    reread(DataFile::Icons, files, lists.icons);
    if (!failed.isEmpty())
        return {false, QStringLiteral("Не удалось вернуть кнопку.\n") + failed};
    m_clear.reset();
    lists.currentGroup = c.group;
    return {true, {}};
}

UndoLog::Result UndoLog::giveBackDeletion(Lists& lists, const DataFiles& files)
{
    const Deletion d = *m_deletion;
    // The group file's own lines: a name longer than a tab shows is kept
    // whole there.
    QStringList groups = lists.groups;
    reread(DataFile::Groups, files, groups);
    if (d.onlyGroup && !groups.isEmpty())
        groups.removeLast();  // the "1" that stood in for it
    groups.insert(std::min<qsizetype>(d.group, groups.size()), d.name);

    std::vector<Write> writes;
    writes.push_back({DataFile::Groups, groups, untouchedBefore(DataFile::Groups, files, d.before, d.after)});
    writes.push_back({DataFile::Targets, withBlock(lists.targets, d.group, d.targets),
                      untouchedBefore(DataFile::Targets, files, d.before, d.after)});
    writes.push_back({DataFile::Icons, withBlock(lists.icons, d.group, d.icons),
                      untouchedBefore(DataFile::Icons, files, d.before, d.after)});
    const QString failed = writeAll(writes, files);
    reread(DataFile::Groups, files, lists.groups);
    reread(DataFile::Targets, files, lists.targets);
    reread(DataFile::Icons, files, lists.icons);
    if (!failed.isEmpty())
        return {false, QStringLiteral("Не удалось вернуть группу.\n") + failed};
    m_deletion.reset();
    if (!d.onlyGroup)
        lists.lastGroup = static_cast<std::uint8_t>(lists.lastGroup + 1);
    lists.currentGroup = d.group;
    // A cleared button of a later group moves back up with it.
    if (m_clear && m_clear->group >= d.group)
        ++m_clear->group;
    return {true, {}};
}

}  // namespace tavik
