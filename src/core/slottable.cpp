/*
 * Keeps what the buttons open and show in lists, and changes them through commands that go to disk
 * first. The commands check that the files they write are not held back, edit copies of the lists
 * and hand these to DataFiles; the member lists follow once the write has succeeded. Commands that
 * change targets and pictures together share writeBoth, which the rearranging ones reach through
 * writeSlots. The constructor reads nothing, so load has to fill the lists before a command runs.
 */
#include "core/slottable.h"

#include "core/slotpath.h"
#include "core/undo.h"

#include <QDir>

#include <algorithm>

namespace tavik {

namespace {

QString unkeptMessage(const QString& path, const QString& why)
{
    return QStringLiteral("Путь к файлу содержит символы, которые нельзя сохранить:\n") + path + QLatin1Char('\n') +
           why;
}

}  // namespace

QString storedPathName(const QString& storedPath)
{
    // Both separators: the data files keep the form of the system they were
    // written on.
    QString path = storedPath;
    // A lone separator stays, so the root "/" is not cut down to an empty text; "/home/a/" becomes
    // "/home/a".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
    // "C:\" was cut to "C:", and "/" leaves an empty name; both are roots and come back as they
    // were stored.
    return name.isEmpty() || name.endsWith(QLatin1Char(':')) ? storedPath : name;
}

SlotTable::SlotTable(QString programFolder) : m_files(std::move(programFolder)) {}

const QStringList& SlotTable::list(DataFile file) const
{
    return file == DataFile::Targets ? m_targets : file == DataFile::Icons ? m_icons : m_groups;
}

QStringList& SlotTable::listOf(DataFile file)
{
    return file == DataFile::Targets ? m_targets : file == DataFile::Icons ? m_icons : m_groups;
}

void SlotTable::setList(DataFile file, QStringList entries)
{
    listOf(file) = std::move(entries);
}

bool SlotTable::load(QString* error)
{
    // Nothing is held back from an earlier load: each file is looked at
    // anew.
    m_files = DataFiles(m_files.folder());
    m_targets.clear();
    m_icons.clear();
    m_groups.clear();
    return m_files.loadDataFiles(m_targets, m_icons, m_groups, error);
}

SlotTable::ReadAgain SlotTable::mayChange(std::initializer_list<DataFile> files)
{
    ReadAgain result;
    QStringList refused;
    for (DataFile file : files) {
        if (!m_files.isHeldBack(file))
            continue;
        QString why;
        // The list itself is handed over to be filled. The loop goes on after a failure, so one
        // file may be in reread while another adds to the refusal, and the caller has to show the
        // reread one even then.
        if (m_files.readAgain(file, listOf(file), &why))
            result.reread << file;
        else
            refused << why;
    }
    result.refusal = refused.join(QStringLiteral("\n\n"));
    return result;
}

bool SlotTable::assigned(int slot) const
{
    return slotAssigned(entryAt(m_targets, slot));
}

QString SlotTable::fileName(int slot) const
{
    return storedPathName(entryAt(m_targets, slot));
}

bool SlotTable::wouldAssign(int slot, const QStringList& localFiles, bool replace) const
{
    // Dragged text or a web address changes nothing.
    if (localFiles.isEmpty())
        return false;
    return replace || !assigned(slot);
}

QString SlotTable::refusal(const QStringList& localFiles)
{
    if (localFiles.isEmpty())
        return {};
    // The separators are converted exactly as in assignDropped, so the path tested here is the
    // path written there.
    const QString path = QDir::toNativeSeparators(localFiles.last());
    const QString why = slotpath::whyNotKept(path);
    return why.isEmpty() ? QString() : unkeptMessage(path, why);
}

bool SlotTable::takesDrop(int slot, const QStringList& localFiles, bool replace) const
{
    return wouldAssign(slot, localFiles, replace) && refusal(localFiles).isEmpty();
}

// Done here means go ahead, and nothing has been written; callers look for Failed alone. The first
// held back file supplies the message.
Result SlotTable::heldBack(std::initializer_list<DataFile> files) const
{
    for (DataFile file : files)
        if (m_files.isHeldBack(file))
            return {Outcome::Failed, m_files.heldBackMessage(file)};
    return {Outcome::Done, {}};
}

Result SlotTable::writeBoth(const QStringList& targets, const QStringList& icons, const QString& failed)
{
    QString why;
    if (m_files.writeTogether({DataChange::entriesOf(DataFile::Targets, targets),
                               DataChange::entriesOf(DataFile::Icons, icons)},
                              &why)) {
        m_targets = targets;
        m_icons = icons;
        return {Outcome::Done, {}};
    }
    // Both files hold what they held, unless neither putting back nor
    // completing could be done: then a file may hold its new content, and
    // its list follows it (both files are held back until the change is
    // completed).
    struct Written {
        DataFile file;
        const QStringList& wanted;
    };
    for (const Written& w : {Written{DataFile::Targets, targets}, Written{DataFile::Icons, icons}}) {
        QStringList now;
        // A list changes only when its file can be read and holds exactly the wanted entries;
        // otherwise it keeps the old ones.
        if (m_files.read(w.file, now, nullptr) && now == w.wanted)
            listOf(w.file) = now;
    }
    return {Outcome::Failed, failed + why};
}

Result SlotTable::assignDropped(int slot, const QStringList& localFiles, bool replace)
{
    // The order decides what the user hears: a drop that would change nothing ends silently before
    // its path is judged, and an unkeepable path is refused before held back files are looked at.
    if (!wouldAssign(slot, localFiles, replace))
        return {};
    if (const QString refused = refusal(localFiles); !refused.isEmpty())
        return {Outcome::Refused, refused};
    if (const Result r = heldBack({DataFile::Targets, DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    const QString path = QDir::toNativeSeparators(localFiles.last());
    QStringList targets = m_targets;
    QStringList icons = m_icons;
    replaceEntry(targets, slot, path);
    replaceEntry(icons, slot, path);
    const Result result = writeBoth(targets, icons, QStringLiteral("Не удалось сохранить кнопку.\n"));
    if (result.outcome != Outcome::Done)
        return result;
    // The lists hold exactly what the files hold.
    QStringList reread;
    // writeBoth has already set the lists, so a failed read here leaves those entries in place and
    // the result stays Done.
    if (m_files.read(DataFile::Targets, reread, nullptr))
        m_targets = reread;
    reread.clear();
    if (m_files.read(DataFile::Icons, reread, nullptr))
        m_icons = reread;
    return result;
}

Result SlotTable::clear(int slot, const QString& name, UndoLog& undo)
{
    if (const Result r = heldBack({DataFile::Targets, DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    const QString empty = DataFiles::emptySlotText(slot);
    // What the clear takes, so that it can be given back.
    const QString oldTarget = entryAt(m_targets, slot);
    const QString oldIcon = entryAt(m_icons, slot);
    // Has to be taken before writeBoth, because the undo log is given one snapshot from each side
    // of the write.
    const UndoLog::Snapshot before = UndoLog::snapshot(m_files);
    QStringList targets = m_targets;
    QStringList icons = m_icons;
    replaceEntry(targets, slot, empty);
    replaceEntry(icons, slot, empty);
    const Result result = writeBoth(targets, icons, QStringLiteral("Не удалось сохранить изменения.\n"));
    // A slot whose two texts were already the empty one is still written, but gets no undo entry,
    // as there is nothing to give back.
    if (result.outcome == Outcome::Done && (oldTarget != empty || oldIcon != empty))
        undo.clearDone(slot, oldTarget, oldIcon, name, before, UndoLog::snapshot(m_files));
    return result;
}

Result SlotTable::setPicture(int slot, const QString& picturePath)
{
    if (const QString why = slotpath::whyNotKept(picturePath); !why.isEmpty())
        return {Outcome::Refused, unkeptMessage(picturePath, why)};
    // The target file is not written here, so its being held back does not stop a change of
    // picture.
    if (const Result r = heldBack({DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    QStringList icons = m_icons;
    replaceEntry(icons, slot, picturePath);
    QString why;
    if (!m_files.save(DataFile::Icons, icons, &why))
        return {Outcome::Failed, QStringLiteral("Не удалось сохранить изменения.\n") + why};
    m_icons = icons;
    return {Outcome::Done, {}};
}

bool SlotTable::rearranges(int from, int to) const
{
    // Slots past the last group's (the spare, or beyond) belong to no button.
    const int slotCount = kSlotsPerGroup * 10;
    return from != to && from >= 0 && to >= 0 && from < slotCount && to < slotCount && assigned(from);
}

std::pair<QString, QString> SlotTable::carried(int from, int to) const
{
    const QString icon = entryAt(m_icons, from);
    // Carrying slot 3 without a picture of its own to slot 12 yields the empty text of 12, since
    // the text of 3 would name the wrong slot.
    return {entryAt(m_targets, from), slotAssigned(icon) ? icon : DataFiles::emptySlotText(to)};
}

Result SlotTable::moveSlot(int from, int to)
{
    if (!rearranges(from, to))
        return {};
    // swapSlots makes its own held back check; past this line to is unassigned, so no assignment
    // is overwritten.
    if (assigned(to))
        return swapSlots(from, to);
    if (const Result r = heldBack({DataFile::Targets, DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    const auto [target, icon] = carried(from, to);
    // Both slots go into one write; with two separate ones, a failure of the second could leave
    // the assignment in both slots or in neither.
    return writeSlots({{to, target, icon}, {from, DataFiles::emptySlotText(from), DataFiles::emptySlotText(from)}});
}

Result SlotTable::swapSlots(int a, int b)
{
    // rearranges wants its first slot assigned, so it is asked both ways: one assigned slot of the
    // two is enough.
    if (!rearranges(a, b) && !rearranges(b, a))
        return {};
    if (const Result r = heldBack({DataFile::Targets, DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    // An empty slot's texts are its own number's.
    auto entriesFor = [this](int from, int to) -> std::pair<QString, QString> {
        if (assigned(from))
            return carried(from, to);
        return {DataFiles::emptySlotText(to), DataFiles::emptySlotText(to)};
    };
    // With a = 3 assigned and b = 7 empty, slot 3 gets its own empty text and slot 7 what 3 held.
    // Both pairs are worked out before either list changes.
    const auto [targetA, iconA] = entriesFor(b, a);
    const auto [targetB, iconB] = entriesFor(a, b);
    return writeSlots({{a, targetA, iconA}, {b, targetB, iconB}});
}

Result SlotTable::copySlot(int from, int to, bool replace)
{
    // An assigned to without replace counts as nothing to do, so the result carries no message.
    if (!rearranges(from, to) || (assigned(to) && !replace))
        return {};
    if (const Result r = heldBack({DataFile::Targets, DataFile::Icons}); r.outcome == Outcome::Failed)
        return r;
    const auto [target, icon] = carried(from, to);
    return writeSlots({{to, target, icon}});
}

Result SlotTable::writeSlots(std::initializer_list<SlotEntries> changes)
{
    QStringList targets = m_targets;
    QStringList icons = m_icons;
    // The entries arrive as finished texts, so a later change does not depend on an earlier one in
    // the same call.
    for (const SlotEntries& change : changes) {
        replaceEntry(targets, change.slot, change.target);
        replaceEntry(icons, change.slot, change.icon);
    }
    return writeBoth(targets, icons, QStringLiteral("Не удалось сохранить изменения.\n"));
}

}  // namespace tavik
