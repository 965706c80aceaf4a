// The slot table: what each button of each group opens (Log.DTQ), the
// picture it shows (Log2.DTQ) and the names of the groups (Log3.DTQ), as
// lists in memory beside their files. A command writes the files first and
// leaves the lists holding what the files now hold, whether it succeeded or
// not: a change of a button is written to both slot files or to neither,
// and a file that could not be read is never written (datafiles.h).
//
// Slots are numbered across the groups: group g's button b is slot
// g * kSlotsPerGroup + b.
#pragma once

#include "core/datafiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <utility>

namespace tavik {

class UndoLog;

// What a command that changes the data files came to.
enum class Outcome {
    Nothing,  // nothing to do (no selection, ten groups, empty answer); nothing changed
    Done,     // the lists and the files have changed
    Refused,  // what was asked cannot be kept in the files; nothing changed
    Failed,   // a data file could not be written or read; the lists match the files
};

struct Result {
    Outcome outcome = Outcome::Nothing;
    QString message;  // for Refused and Failed: what to tell the user
};

class SlotTable {
public:
    explicit SlotTable(QString programFolder);

    const DataFiles& files() const { return m_files; }
    const QStringList& targets() const { return m_targets; }
    const QStringList& icons() const { return m_icons; }
    const QStringList& groupNames() const { return m_groups; }
    const QStringList& list(DataFile file) const;

    // Reads the three files afresh, as at the start (see
    // DataFiles::loadDataFiles): false with the message when one could not
    // be made or read; its list then holds its first content or nothing,
    // and a file that exists but could not be read is held back.
    bool load(QString* error);

    // Before a change to these files: each one held back since the load is
    // read again. Which lists were read again (what the bar shows of them
    // is shown anew), and, while one still cannot be read, why the change
    // is refused; an empty refusal lets it go ahead.
    struct ReadAgain {
        QList<DataFile> reread;
        QString refusal;
    };
    ReadAgain mayChange(std::initializer_list<DataFile> files);

    // Whether the slot's stored target assigns it (see slotAssigned).
    bool assigned(int slot) const;
    // The last part of the slot's stored target, for a button whose target
    // is away and shows no name of its own.
    QString fileName(int slot) const;

    // Whether dropped files would assign the slot: only local files and
    // folders do, and an assigned slot takes them only when replace is set.
    bool wouldAssign(int slot, const QStringList& localFiles, bool replace) const;
    // Why the last of the dropped files cannot be kept in a slot file, for
    // the user; empty when it can.
    static QString refusal(const QStringList& localFiles);
    // Whether a drop of these files on the slot is taken: it would assign
    // the slot, and its path can be kept.
    bool takesDrop(int slot, const QStringList& localFiles, bool replace) const;

    // The commands of a button. Each writes Log.DTQ and Log2.DTQ together
    // (DataFiles::writeTogether): both files change or neither, also when
    // the process is killed; when the second cannot be written the first
    // gets its entries back, and the message says when that fails too.
    //
    // The last of the dropped files becomes what the slot opens and shows.
    Result assignDropped(int slot, const QStringList& localFiles, bool replace);
    // The slot holds nothing again. What it held, and name (what its button
    // was called), go to the undo log, to be given back.
    Result clear(int slot, const QString& name, UndoLog& undo);
    // The chosen picture becomes what the slot shows; only Log2.DTQ is
    // written.
    Result setPicture(int slot, const QString& picturePath);

    // Rearranging. A slot's assignment is its target and its picture; the
    // slots may lie in different groups. Nothing to do (Outcome::Nothing)
    // when the first slot is not assigned, when both are the same slot, or
    // for a slot outside the groups.
    //
    // The assignment of from goes to to, and from is left empty; when to
    // is assigned, the two change places instead (swapSlots).
    Result moveSlot(int from, int to);
    // Two slots change their assignments (an empty one its emptiness).
    Result swapSlots(int a, int b);
    // The assignment of from is given to to as well. An assigned to takes
    // it only when replace is set, as a dropped file does.
    Result copySlot(int from, int to, bool replace);

    // For the commands that write the files themselves (the group commands,
    // giving back): the list as they have left its file.
    void setList(DataFile file, QStringList entries);

private:
    QStringList& listOf(DataFile file);
    // Refuses a change while one of these files is held back.
    Result heldBack(std::initializer_list<DataFile> files) const;
    // The one place a button's change is written: both slot files, or
    // neither. failed starts the message when one cannot be written.
    Result writeBoth(const QStringList& targets, const QStringList& icons, const QString& failed);
    // Whether a rearranging command has anything to do with these slots.
    bool rearranges(int from, int to) const;
    // The entries slot from's assignment is kept as in slot to: its target,
    // and its picture, or to's own empty text where from shows no picture
    // of its own (an empty text names its slot's number).
    std::pair<QString, QString> carried(int from, int to) const;
    // A rearrangement: each slot given its target and picture entries, all
    // in one write of both files.
    struct SlotEntries {
        int slot;
        QString target;
        QString icon;
    };
    Result writeSlots(std::initializer_list<SlotEntries> changes);

    DataFiles m_files;
    QStringList m_targets, m_icons, m_groups;
};

// The last part of a stored path, whether or not anything is there now
// (a target on a drive that is away): the path itself for a root, empty
// for an empty path.
QString storedPathName(const QString& storedPath);

}  // namespace tavik
