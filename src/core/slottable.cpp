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
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const QString name = path.mid(cut + 1);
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
    const QString path = QDir::toNativeSeparators(localFiles.last());
    const QString why = slotpath::whyNotKept(path);
    return why.isEmpty() ? QString() : unkeptMessage(path, why);
}

bool SlotTable::takesDrop(int slot, const QStringList& localFiles, bool replace) const
{
    return wouldAssign(slot, localFiles, replace) && refusal(localFiles).isEmpty();
}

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
    if (!m_files.save(DataFile::Targets, targets, &why))
        return {Outcome::Failed, failed + why};
    if (!m_files.save(DataFile::Icons, icons, &why)) {
        // The target file is put back as it was, so that both files agree.
        // Should that fail too, the list keeps what the file now holds, and
        // the user hears of both failures.
        QString message = failed + why;
        QString again;
        if (!m_files.save(DataFile::Targets, m_targets, &again)) {
            m_targets = targets;
            message += QStringLiteral("\nНе удалось вернуть прежнее содержимое.\n") + again;
        }
        return {Outcome::Failed, message};
    }
    m_targets = targets;
    m_icons = icons;
    return {Outcome::Done, {}};
}

Result SlotTable::assignDropped(int slot, const QStringList& localFiles, bool replace)
{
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
    const UndoLog::Snapshot before = UndoLog::snapshot(m_files);
    QStringList targets = m_targets;
    QStringList icons = m_icons;
    replaceEntry(targets, slot, empty);
    replaceEntry(icons, slot, empty);
    const Result result = writeBoth(targets, icons, QStringLiteral("Не удалось сохранить изменения.\n"));
    if (result.outcome == Outcome::Done && (oldTarget != empty || oldIcon != empty))
        undo.clearDone(slot, oldTarget, oldIcon, name, before, UndoLog::snapshot(m_files));
    return result;
}

Result SlotTable::setPicture(int slot, const QString& picturePath)
{
    if (const QString why = slotpath::whyNotKept(picturePath); !why.isEmpty())
        return {Outcome::Refused, unkeptMessage(picturePath, why)};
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

}  // namespace tavik
