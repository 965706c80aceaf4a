// Giving back the last clear of a button and the last deletion of a group.
// "Очистить кнопку" sits right under "Сменить иконку", and "Удалить группу"
// takes a group with its thirty buttons at once; either is one mis-click
// away. What such a change took is kept in memory (never across a restart)
// until the next change of its kind, and can be given back. While the data
// files still hold exactly what the change left in them, they get their
// former bytes back; a file changed since by something else (a drop on
// another button, say) gets what was taken put back into what it holds now.
#pragma once

#include "core/datafiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

namespace tavik {

class UndoLog {
public:
    enum class Kind { Clear, GroupDeletion };

    // The bytes of the three data files (in the order of DataFile) at one
    // moment; nothing for a file that could not be read.
    using Snapshot = std::array<std::optional<QByteArray>, 3>;
    static Snapshot snapshot(const DataFiles& files);

    // What the bar holds, which a giving back changes.
    struct Lists {
        QStringList targets;  // as in Log.DTQ
        QStringList icons;    // as in Log2.DTQ
        QStringList groups;   // as in Log3.DTQ
        std::uint8_t lastGroup = 0;
        std::int32_t currentGroup = 0;
    };

    // A clear has been saved: the slot's entries before it and the name the
    // button showed, with the files before and after.
    void clearDone(int slot, const QString& target, const QString& icon, const QString& name,
                   const Snapshot& before, const Snapshot& after);
    // A deletion has been saved: the group's place, its line of the group
    // file, its thirty entries of each slot list before it, and whether it
    // was the only group (a group "1" took its place).
    void groupDeleted(int group, const QString& name, const QStringList& targets, const QStringList& icons,
                      bool onlyGroup, const Snapshot& before, const Snapshot& after);
    // A group has been added: its slots are the ones a deleted group would
    // need to come back, so that deletion can no longer be given back.
    void groupAdded();

    // Whether this can be given back to the lists as they are now: a
    // cleared button that has been given something else since cannot.
    bool available(Kind kind, const Lists& lists) const;
    // The most recent change that is available.
    std::optional<Kind> latest(const Lists& lists) const;
    // What the change took: the button's or the group's name.
    QString name(Kind kind) const;
    // The menu item: "Вернуть кнопку «name»", "Вернуть группу «name»";
    // without quotes for an empty name.
    static QString caption(Kind kind, const QString& name);

    struct Result {
        bool done = false;
        QString message;  // when not done: what could not be written, and why
    };
    // Gives back what the change took and forgets it. Either way the lists
    // hold what the files hold: a failed write puts back the files written
    // before it, and the message says when that fails as well. The group of
    // what came back becomes the current one.
    Result giveBack(Kind kind, Lists& lists, const DataFiles& files);

private:
    struct Clear {
        int group = 0;
        int button = 0;
        QString target, icon, name;
        QString cleared;  // the empty-slot text the clear left, which moves with the slot
        Snapshot before, after;
        std::uint64_t order = 0;
    };
    struct Deletion {
        int group = 0;
        QString name;
        QStringList targets, icons;
        bool onlyGroup = false;
        Snapshot before, after;
        std::uint64_t order = 0;
    };
    Result giveBackClear(Lists& lists, const DataFiles& files);
    Result giveBackDeletion(Lists& lists, const DataFiles& files);

    std::optional<Clear> m_clear;
    std::optional<Deletion> m_deletion;
    std::uint64_t m_changes = 0;
};

}  // namespace tavik
