// The slot table's three files in the program folder:
//   Log.DTQ   TargetList  (what each slot opens)
//   Log2.DTQ  IconList    (the picture each slot shows)
//   Log3.DTQ  GroupNames
// Windows-1251 text, one entry per line, CR LF after every line, no BOM.
// A slot's path that Windows-1251 cannot spell is written as a file URI
// (slotpath.h).
// Every whole-file write replaces the file atomically: a write that fails
// leaves the old file whole and reports what could not be saved.
// A file that exists but could not be read is held back: its list in memory
// is not what the file holds, so writing that list would wipe the file.
// A change of more than one file is written together (writeTogether): a
// process killed at any moment leaves every file as it was or every file
// changed, never some of each.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tavik {

inline constexpr int kSlotsPerGroup = 30;
inline constexpr int kFreshSlotCount = 301;  // slots 0..300; 300 is a spare
// A slot file of 301 paths is a few tens of kilobytes; anything beyond this
// is not one of ours (a runaway file, a device) and is not read.
inline constexpr qint64 kMaxDataFileBytes = 16 * 1024 * 1024;

enum class DataFile { Targets, Icons, Groups };

// One file's part of a change that writes several files together: the
// file's new entries, exactly these bytes (a giving back), or one line
// added at its end.
struct DataChange {
    enum class Kind { Entries, Bytes, Appended };
    DataFile file = DataFile::Targets;
    Kind kind = Kind::Entries;
    QStringList entries;
    QByteArray bytes;
    QString line;

    static DataChange entriesOf(DataFile file, QStringList list) { return {file, Kind::Entries, std::move(list), {}, {}}; }
    static DataChange exactly(DataFile file, QByteArray bytes) { return {file, Kind::Bytes, {}, std::move(bytes), {}}; }
    static DataChange appending(DataFile file, QString line) { return {file, Kind::Appended, {}, {}, std::move(line)}; }
};

class DataFiles {
public:
    explicit DataFiles(QString programFolder);

    const QString& folder() const { return m_folder; }
    QString path(DataFile file) const;

    // Finishes or forgets a change that was written together and did not
    // end (the journal), removes what interrupted saves left behind,
    // creates the missing files with their first content and reads all
    // three, in order, appending to the lists (which are not cleared). False
    // with a message when a file could not be created or read; the lists
    // then hold what could be read, and a file that exists but could not be
    // read is held back, as are the files of a change that could not be
    // finished.
    bool loadDataFiles(QStringList& targets, QStringList& icons, QStringList& groups, QString* error);

    // Reads one of the three files into the list (which is not cleared).
    bool read(DataFile file, QStringList& list, QString* error) const;

    bool isHeldBack(DataFile file) const { return m_heldBack[index(file)] || m_journal->held[index(file)]; }
    // Why a held-back file may not be written, for the user.
    QString heldBackMessage(DataFile file) const;
    // Reads a held-back file again (finishing first the change it was held
    // back for). True when it could be read: the list then holds the file's
    // entries and the file is no longer held back.
    bool readAgain(DataFile file, QStringList& list, QString* error);
    // Whole-file rewrite and one-line append of one of the three files;
    // refused (false, with heldBackMessage) while the file is held back.
    bool save(DataFile file, const QStringList& list, QString* error) const;
    bool append(DataFile file, const QString& text, QString* error) const;
    // The file's bytes as they are (nothing when it cannot be read), and
    // the file replaced by such bytes again; refused like save while it is
    // held back.
    std::optional<QByteArray> bytes(DataFile file, QString* error = nullptr) const;
    bool restore(DataFile file, const QByteArray& bytes, QString* error) const;

    // Writes the changes of several files, in the order given, so that they
    // hold all of them or none, also when the process is killed at any
    // moment: the next load finds every file as it was or every file
    // changed. Refused (false, with heldBackMessage) while one of them is
    // held back, and when one of them cannot be read now. A write that
    // fails puts back what was written before it: false with what could not
    // be written, and the files hold what they held. Should that fail as
    // well and the change cannot be completed either, the files of the
    // change are held back until it is (readAgain, the next load), and the
    // message says so. A file may be named more than once: each change then
    // works on what the one before it made.
    bool writeTogether(const std::vector<DataChange>& changes, QString* error) const;
    // Where the journal of such a change is kept while it is written.
    QString journalPath() const;

    // What the lines of a file are: texts as they are (the group names), or
    // the entries of a slot file, whose paths Windows-1251 cannot spell are
    // written as file URIs.
    enum class Lines { Texts, SlotEntries };
    static Lines linesOf(DataFile file) { return file == DataFile::Groups ? Lines::Texts : Lines::SlotEntries; }

    // Appends every line of the file to the list. False when unreadable:
    // not a regular file, larger than kMaxDataFileBytes, or a read error.
    static bool readDataFile(const QString& file, QStringList& list, QString* error = nullptr,
                             Lines lines = Lines::Texts);
    // Replaces the file with the list, one line per entry.
    static bool rewriteDataFile(const QStringList& list, const QString& file, QString* error = nullptr,
                                Lines lines = Lines::Texts);
    // Adds one line at the end of the file (starting a new line first if
    // the file's last line has no terminator).
    static bool appendDataLine(const QString& file, const QString& text, QString* error = nullptr);

    // The bytes of an entry in the files' code page; nothing when a
    // character cannot be represented there.
    static std::optional<QByteArray> encode(const QString& text);
    static QString decode(const QByteArray& bytes);
    // True when the text can be stored as one entry (representable and
    // free of line breaks).
    static bool storable(const QString& text);
    // True when the path can be kept as a slot's entry, whatever its
    // letters (see slotpath.h).
    static bool keepable(const QString& path);

    static QString emptySlotText(int slot);
    static QStringList freshSlotList();

    // True for the names of the temporary files that a save of one of the
    // three files makes beside it ("Log.DTQ.AbVQxH"): the file's name, a dot
    // and six Latin letters.
    static bool isInterruptedSaveName(const QString& fileName);
    // Deletes the regular files of such names in the folder; the number
    // deleted.
    static int removeInterruptedSaves(const QString& folder);

private:
    static int index(DataFile file) { return static_cast<int>(file); }
    // Makes the program folder where it is missing; false with the reason.
    bool ensureFolder(QString* error) const;
    // The bytes a list is written as.
    static QByteArray linesBytes(const QStringList& list, Lines lines);
    // The bytes with one line added at the end, on a line of its own.
    static QByteArray withLineAppended(QByteArray bytes, const QString& text);
    // A journal left beside the files is finished (the files it names get
    // their new content) or forgotten (they all hold what they held, or
    // they all hold the new content already). False when it is still
    // there afterwards: no file may be written until it is gone, since the
    // next load would finish it over what was written since. A completion
    // outside the load holds the completed files back, as their lists in
    // memory are older.
    bool settleJournal(bool atLoad, QString* error) const;
    // Not held back, its folder there and any journal settled.
    bool readyToWrite(DataFile file, QString* error) const;
    QString journalHeldMessage(DataFile file) const;

    // Shared by the copies of one set of files (a dialog works on a copy):
    // the files held back until a change written together is finished.
    struct JournalHold {
        bool held[3] = {false, false, false};
        QString why;
    };

    QString m_folder;
    bool m_heldBack[3] = {false, false, false};
    QString m_heldBackWhy[3];
    std::shared_ptr<JournalHold> m_journal = std::make_shared<JournalHold>();
};

// Replaces entry k, keeping every other entry and the count. A list
// shorter than k + 1 is first extended with empty-slot texts.
void replaceEntry(QStringList& list, int k, const QString& text);
// Entry k, or the empty text past the end of a shortened list.
QString entryAt(const QStringList& list, int k);

// Whether a slot's stored text assigns it: a full path, as a drop or an
// icon choice stores it. The marks of unassigned slots (" 5 ", " V5 ", the
// empty text past the end of a shortened list) are no paths. The text
// decides, not what the path names at the moment: a target on a drive
// that is not plugged in, or one whose icon cannot be read, is still the
// user's assignment.
bool slotAssigned(const QString& storedText);

}  // namespace tavik
