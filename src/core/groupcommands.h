// Renaming, adding and deleting groups, without any widget. Each command
// works on the settings dialog's group list and the state of the groups,
// and writes its change through to the data files of the slot table before
// it returns, leaving the table's lists as the files now hold them. The
// name prompt is handed in, so the commands run the same under a test.
#pragma once

#include "core/slottable.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace tavik::groups {

inline constexpr int kMaxGroups = 10;
inline constexpr int kMaxNameLength = 255;

// The prompt's texts.
QString renamePromptText();  // "Введите новое название для группы"
QString addPromptText();     // "Введите название для группы"
QString promptTitle();       // "ВНИМАНИЕ"
QString promptDefaultText(); // "Группа"
// Where the prompt's top left corner goes on the screen, twips.
inline constexpr double kPromptLeftTw = 2100;
inline constexpr double kPromptTopTw = 2100;

struct GroupState {
    QStringList dialogList;  // the dialog's group list: one entry per group
    int selected = -1;       // its selected entry, -1 for none
    std::uint8_t lastGroup = 0;  // the number of groups - 1
    std::int32_t currentGroup = 0;
    int selectedButton = 0;  // the button last pressed
};

// Asks for a name with the given prompt text, its field holding the
// default text at first; the typed text on OK, the empty text on Cancel.
using NamePrompt = std::function<QString(const QString& promptText, const QString& defaultText)>;

// A typed name as a group file line can hold it: line breaks become
// spaces, and it is cut after 255 characters.
QString cleanName(const QString& typed);

// Appends every entry of the source, each cut after 255 characters, to the
// destination; returns the destination's count.
int copyListItems(const QStringList& source, QStringList& destination);

// The text a deletion appends for i = 0..29: " V<i> ".
QString placeholderText(int i);

// The three commands of the settings dialog. A rename offers the group's
// name as it is, to be corrected rather than typed anew; an add offers
// "Группа".
Result renameGroup(GroupState& state, SlotTable& table, const NamePrompt& prompt);
Result addGroup(GroupState& state, SlotTable& table, const NamePrompt& prompt);
Result deleteGroup(GroupState& state, SlotTable& table);

}  // namespace tavik::groups
