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
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavik {

inline constexpr int kSlotsPerGroup = 30;
inline constexpr int kFreshSlotCount = 301;  // slots 0..300; 300 is a spare
// A slot file of 301 paths is a few tens of kilobytes; anything beyond this
// is not one of ours (a runaway file, a device) and is not read.
inline constexpr qint64 kMaxDataFileBytes = 16 * 1024 * 1024;

enum class DataFile { Targets, Icons, Groups };

class DataFiles {
public:
    explicit DataFiles(QString programFolder);

    const QString& folder() const { return m_folder; }
    QString path(DataFile file) const;

    // Removes what interrupted saves left behind, creates the missing files
    // with their first content and reads all three, in order, appending to
    // the lists (which are not cleared). False with a message when a file
    // could not be created or read; the lists then hold what could be read,
    // and a file that exists but could not be read is held back.
    bool loadDataFiles(QStringList& targets, QStringList& icons, QStringList& groups, QString* error);

    // Reads one of the three files into the list (which is not cleared).
    bool read(DataFile file, QStringList& list, QString* error) const;

    bool isHeldBack(DataFile file) const { return m_heldBack[index(file)]; }
    // Why a held-back file may not be written, for the user.
    QString heldBackMessage(DataFile file) const;
    // Reads a held-back file again. True when it could be read: the list
    // then holds the file's entries and the file is no longer held back.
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

    QString m_folder;
    bool m_heldBack[3] = {false, false, false};
    QString m_heldBackWhy[3];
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
