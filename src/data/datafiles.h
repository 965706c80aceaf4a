// The slot table's three files in the program folder:
//   Log.DTQ   TargetList  (what each slot opens)
//   Log2.DTQ  IconList    (the picture each slot shows)
//   Log3.DTQ  GroupNames
// Windows-1251 text, one entry per line, CR LF after every line, no BOM.
// Every whole-file write replaces the file atomically: a write that fails
// leaves the old file whole and reports what could not be saved.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavik {

inline constexpr int kSlotsPerGroup = 30;
inline constexpr int kFreshSlotCount = 301;  // slots 0..300; 300 is a spare

enum class DataFile { Targets, Icons, Groups };

class DataFiles {
public:
    explicit DataFiles(QString programFolder);

    const QString& folder() const { return m_folder; }
    QString path(DataFile file) const;

    // Creates the missing files with their first content and reads all
    // three, in order, appending to the lists (which are not cleared).
    // False with a message when a file could not be created or read; the
    // lists then hold what could be read.
    bool loadDataFiles(QStringList& targets, QStringList& icons, QStringList& groups, QString* error) const;

    // Appends every line of the file to the list. False when unreadable.
    static bool readDataFile(const QString& file, QStringList& list, QString* error = nullptr);
    // Replaces the file with the list, one line per entry.
    static bool rewriteDataFile(const QStringList& list, const QString& file, QString* error = nullptr);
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

    static QString emptySlotText(int slot);
    static QStringList freshSlotList();

private:
    QString m_folder;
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
