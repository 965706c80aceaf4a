#include "core/keynavigation.h"

#include <algorithm>

namespace tavik {

namespace {

int wrap(int i, int n)
{
    return n <= 0 ? 0 : ((i % n) + n) % n;
}

// Row by row: past the last row to the same column of the first, before
// the first to the same column of the last row that has one.
int down(int framed, int shown, int columns)
{
    const int next = framed + columns;
    return next < shown ? next : framed % columns;
}

int up(int framed, int shown, int columns)
{
    if (framed - columns >= 0)
        return framed - columns;
    const int column = framed % columns;
    int last = column;
    while (last + columns < shown)
        last += columns;
    return last;
}

// The button a digit opens: 1..9 the first nine, 0 the tenth; -1 for no digit.
int digitButton(int key)
{
    if (key < Qt::Key_0 || key > Qt::Key_9)
        return -1;
    return key == Qt::Key_0 ? 9 : key - Qt::Key_1;
}

}  // namespace

KeyAction KeyNavigation::press(const KeyPress& key, const KeyView& view)
{
    const int shown = std::max(1, view.shown);
    const int columns = std::clamp(view.columns, 1, shown);
    const int framed = std::clamp(view.framed, 0, shown - 1);
    const int groups = std::max(0, view.lastGroup) + 1;
    // The keypad's digits are the same digits.
    const Qt::KeyboardModifiers mods = key.modifiers & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    const bool shiftOnly = mods == Qt::ShiftModifier;
    const bool ctrl = mods == Qt::ControlModifier || mods == (Qt::ControlModifier | Qt::ShiftModifier);
    auto frame = [](int i) { return KeyAction{KeyAction::Frame, i}; };
    auto group = [](int g) { return KeyAction{KeyAction::Group, g}; };

    if (ctrl && (key.key == Qt::Key_Tab || key.key == Qt::Key_Backtab)) {
        const bool back = key.key == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
        return group(wrap(view.currentGroup + (back ? -1 : 1), groups));
    }
    if (mods == Qt::AltModifier) {
        const int g = digitButton(key.key);
        if (g < 0)
            return {};
        return g < groups ? group(g) : KeyAction{KeyAction::Swallow};
    }
    if (key.key == Qt::Key_F10 && shiftOnly)
        return {KeyAction::Menu, framed};
    if (!plain && !shiftOnly)
        return {};

    switch (key.key) {
    case Qt::Key_Right:
        return frame(wrap(framed + 1, shown));
    case Qt::Key_Left:
        return frame(wrap(framed - 1, shown));
    case Qt::Key_Down:
        return frame(down(framed, shown, columns));
    case Qt::Key_Up:
        return frame(up(framed, shown, columns));
    case Qt::Key_Tab:
        return frame(wrap(framed + 1, shown));
    case Qt::Key_Backtab:
        return frame(wrap(framed - 1, shown));
    case Qt::Key_Home:
        return frame(0);
    case Qt::Key_End:
        return frame(shown - 1);
    case Qt::Key_PageDown:
        return group(wrap(view.currentGroup + 1, groups));
    case Qt::Key_PageUp:
        return group(wrap(view.currentGroup - 1, groups));
    case Qt::Key_Escape:
        return {KeyAction::GiveBack};
    case Qt::Key_Menu:
        return {KeyAction::Menu, framed};
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        // A held key opens once, as a double click does.
        return key.autoRepeat ? KeyAction{KeyAction::Swallow} : KeyAction{KeyAction::Open, framed};
    default:
        break;
    }
    if (const int b = digitButton(key.key); b >= 0) {
        if (key.autoRepeat || b >= shown)
            return {KeyAction::Swallow};
        return {KeyAction::Open, b};
    }
    return typeAhead(key, view);
}

KeyAction KeyNavigation::typeAhead(const KeyPress& key, const KeyView& view)
{
    if (key.text.size() != 1 || !key.text.at(0).isLetter())
        return {};
    if (m_typed.isEmpty() || key.timeMs - m_lastTypedMs > kTypeAheadMs || key.timeMs < m_lastTypedMs)
        m_typed.clear();
    m_lastTypedMs = key.timeMs;
    m_typed += key.text.toCaseFolded();

    const int shown = std::max(1, view.shown);
    const int framed = std::clamp(view.framed, 0, shown - 1);
    // A first letter looks from the next button on, so that the same
    // letter again goes on to the next name; more letters refine the
    // framed one's.
    const int from = m_typed.size() == 1 ? framed + 1 : framed;
    auto find = [&](const QString& start, int first) {
        for (int step = 0; step < shown; ++step) {
            const int i = (first + step) % shown;
            if (i < view.names.size() && view.names.at(i).toCaseFolded().startsWith(start))
                return i;
        }
        return -1;
    };
    int found = find(m_typed, from);
    // One letter typed again and again goes from name to name that starts
    // with it, as in file managers.
    if (found < 0 && m_typed.size() > 1 && m_typed.count(m_typed.at(0)) == m_typed.size())
        found = find(m_typed.left(1), framed + 1);
    return found < 0 ? KeyAction{KeyAction::Swallow} : KeyAction{KeyAction::Frame, found};
}

}  // namespace tavik
