// The bar by keyboard: Alt+X hands it the keyboard with a focus frame on a
// button, core/keynavigation.h decides what each key does, and this does it
// with the same steps as the mouse (a click, a tab's group, the menu).
#include "ui/bar/barwindow.h"

#include "core/buttongrid.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>

namespace tavik {

namespace {

// Clamped so that shown - 1 is a valid index: a stored count of 0 gives 1 button, and the highest
// index is then 0, not -1.
int shownButtons(const SettingsState& st)
{
    return std::clamp<int>(st.buttonCount, 1, kButtonCount);
}

// The framed button is remembered per group; a group number out of range shares the nearest slot
// (-1 uses slot 0, 12 uses slot 9) instead of indexing past the ends.
std::size_t groupSlot(int group)
{
    return static_cast<std::size_t>(std::clamp(group, 0, 9));
}

}  // namespace

// Works as a toggle. The active window is noted before bringForward, since afterwards the bar
// itself would be the active one.
void BarWindow::hotKeyPressed()
{
    if (platform().rememberActiveWindow(nativeWindow()) && !isMinimized()) {
        giveKeyboardBack();
        return;
    }
    bringForward();
    frameButton(m_framed[groupSlot(state().currentGroup)]);
}

// As the hot key does, but without the toggle: the answer of rememberActiveWindow is ignored, so
// this never gives the keyboard back.
void BarWindow::takeKeyboard()
{
    platform().rememberActiveWindow(nativeWindow());
    bringForward();
    frameButton(m_framed[groupSlot(state().currentGroup)]);
}

void BarWindow::giveKeyboardBack()
{
    showFrame(false);
    m_keys.forgetTyped();
    platform().giveBackActiveWindow();
}

// Clamped again at reading, because the count may have shrunk since the button was framed: a
// remembered 12 with 8 buttons shown gives 7, and the remembered 12 stays.
int BarWindow::framedButton() const
{
    const int shown = shownButtons(m_host.state());
    return std::clamp(m_framed[groupSlot(m_host.state().currentGroup)], 0, shown - 1);
}

bool BarWindow::frameShown() const
{
    return m_frameShown;
}

// The flag is kept as well as handed out, so that build() can pass it to buttons made later.
void BarWindow::showFrame(bool on)
{
    m_frameShown = on;
    for (LaunchButton* b : m_buttons)
        if (b)
            b->setFrameShown(on);
}

void BarWindow::frameButton(int index)
{
    const int shown = shownButtons(state());
    const int i = std::clamp(index, 0, shown - 1);
    m_framed[groupSlot(state().currentGroup)] = i;
    LaunchButton* b = m_buttons[static_cast<std::size_t>(i)];
    if (!b)
        return;
    showFrame(true);
    // Given to a window that is not active yet, the focus comes with its
    // activation.
    b->setFocus(Qt::OtherFocusReason);
    // A button that already has the focus gets no focus event from setFocus, so the repaint is
    // asked for here.
    b->update();
}

KeyView BarWindow::keyView() const
{
    const SettingsState& st = m_host.state();
    KeyView view;
    view.shown = shownButtons(st);
    view.framed = framedButton();
    // The real focus wins over the remembered button, as it can move without frameButton.
    if (auto* focused = qobject_cast<LaunchButton*>(QApplication::focusWidget()); focused && focused->window() == this)
        view.framed = std::min(focused->index(), view.shown - 1);
    view.columns = std::max<int>(1, st.buttonsPerRow);
    view.currentGroup = st.currentGroup;
    view.lastGroup = st.lastGroup;
    // A missing button still adds an empty name, which keeps list positions equal to button
    // indexes.
    for (int i = 0; i < view.shown; ++i)
        view.names << (m_buttons[static_cast<std::size_t>(i)] ? m_buttons[static_cast<std::size_t>(i)]->name()
                                                              : QString());
    return view;
}

bool BarWindow::handleKey(QKeyEvent* event)
{
    if (!m_loaded || m_unloaded)
        return false;
    KeyPress key;
    key.key = event->key();
    key.modifiers = event->modifiers();
    key.text = event->text();
    key.autoRepeat = event->isAutoRepeat();
    key.timeMs = static_cast<qint64>(event->timestamp());
    if (key.timeMs == 0)
        key.timeMs = QDateTime::currentMSecsSinceEpoch();
    const KeyView view = keyView();
    const KeyAction action = m_keys.press(key, view);
    switch (action.kind) {
    case KeyAction::None:
        return false;
    // Does nothing, yet is accepted below, so the button does not act on the key either.
    case KeyAction::Swallow:
        break;
    case KeyAction::Frame:
        frameButton(action.index);
        break;
    case KeyAction::Open:
        openByKey(action.index);
        break;
    case KeyAction::Group:
        pickGroup(action.index);
        break;
    case KeyAction::Menu:
        // Framed first, as openMenuAtFrame takes its button from framedButton().
        frameButton(action.index);
        openMenuAtFrame();
        break;
    case KeyAction::GiveBack:
        giveKeyboardBack();
        break;
    }
    event->accept();
    return true;
}

void BarWindow::keyPressEvent(QKeyEvent* event)
{
    // No button has the focus (the window was activated before it had any).
    if (!handleKey(event))
        BarControl::keyPressEvent(event);
}

void BarWindow::openByKey(int index)
{
    frameButton(index);
    LaunchButton* b = m_buttons[static_cast<std::size_t>(framedButton())];
    if (!b)
        return;
    // As a click: it becomes the pressed button and opens through its
    // clicked signal.
    m_host.selectedButton = b->index();
    b->click();
    // The clicked signal runs launch() inside click(), so the keyboard goes back only after that
    // returns.
    giveKeyboardBack();
}

void BarWindow::pickGroup(int group)
{
    if (group < 0 || group > state().lastGroup || group == state().currentGroup)
        return;
    m_keys.forgetTyped();
    m_tabs->pickGroup(group);
    // Must follow the tab's change: frameButton stores under the current group, and would
    // otherwise overwrite the old group's remembered button.
    frameButton(m_framed[groupSlot(group)]);
}

void BarWindow::openMenuAtFrame()
{
    LaunchButton* b = m_buttons[static_cast<std::size_t>(framedButton())];
    if (!b)
        return;
    // Set before the menu opens, because contextMenu() enables the button commands by it and they
    // act on it.
    m_host.selectedButton = b->index();
    openMenu(b->mapToGlobal(b->rect().center()));
}

}  // namespace tavik
