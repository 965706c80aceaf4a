// What a key pressed while the bar has the keyboard does: the frame moves
// among the shown buttons, a button opens, another group comes up, the
// context menu opens or the keyboard goes back. Display-free: the bar
// hands in the key and what it shows, and does what comes out.
#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

namespace tavik {

struct KeyPress {
    int key = 0;  // Qt::Key
    Qt::KeyboardModifiers modifiers;
    QString text;  // what the key types, in the keyboard's layout
    bool autoRepeat = false;
    qint64 timeMs = 0;  // when it was pressed, on any steady clock
};

// What the bar shows as the key comes.
struct KeyView {
    int framed = 0;    // the button with the focus frame
    int shown = 1;     // buttons 0..shown-1 are on the bar
    int columns = 1;   // buttons per row
    int currentGroup = 0;
    int lastGroup = 0;  // groups 0..lastGroup exist
    QStringList names;  // each shown button's name; empty for an empty one
};

struct KeyAction {
    enum Kind {
        None,      // the key is not the bar's
        Swallow,   // the bar's key, but nothing to do (a held key repeating)
        Frame,     // the frame to button `index`
        Open,      // open button `index` as a click does
        Group,     // group `index` becomes the current one
        Menu,      // the context menu at the framed button
        GiveBack,  // the keyboard back to the window that had it
    };
    Kind kind = None;
    int index = -1;
    bool operator==(const KeyAction&) const = default;
};

class KeyNavigation {
public:
    // How long typed letters add up to one name's start.
    static constexpr qint64 kTypeAheadMs = 1000;

    KeyAction press(const KeyPress& key, const KeyView& view);
    // Typing starts afresh (another group, the keyboard given back).
    void forgetTyped() { m_typed.clear(); }

private:
    KeyAction typeAhead(const KeyPress& key, const KeyView& view);

    QString m_typed;
    qint64 m_lastTypedMs = 0;
};

}  // namespace tavik
