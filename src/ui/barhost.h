// What the bar and the windows it opens ask of the program: the state that
// outlives a load of the bar, the messages, and the other windows. The
// AppController implements it (app/), so that nothing in ui/ reaches for
// the program around it.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QImage;
class QWidget;

namespace tavik {

class BarControl;
class Platform;
class SlotTable;
class TargetProbe;
class UndoLog;
struct SettingsState;
struct WindowSettings;

struct AppPaths {
    QString programFolder;   // data files, Skin and Icon
    QString executablePath;  // what the start-up entry starts
};

class BarHost {
public:
    virtual ~BarHost() = default;

    // Process-wide state that is not stored: the button last pressed and
    // the picture chooser's mode ("Icon" or "Skin").
    int selectedButton = 0;
    QString chooserMode;

    virtual Platform& platform() = 0;
    virtual const AppPaths& paths() const = 0;
    // The settings as they are now, kept across reloads of the bar.
    virtual SettingsState& state() = 0;
    // What the buttons open and show, and the group names.
    virtual SlotTable& slotTable() = 0;
    // The last clear and the last group deletion, to be given back.
    virtual UndoLog& undoLog() = 0;
    // Asks whether the buttons' targets answer, off the interface thread;
    // kept across reloads, with the questions a dead mount holds.
    virtual TargetProbe& targetProbe() = 0;
    // Whether the bar shows its first frame before it fills the faces of
    // its buttons (the program does; tests that read faces at once do not).
    virtual bool facesAfterShow() const { return false; }
    // Something that is stored has changed: it is saved a moment later.
    virtual void noteSettingsChanged() = 0;
    // The bar window's place and button size stored at once, alone.
    virtual void storeWindowNow(const WindowSettings& window) = 0;

    // Shows a message; it never waits inside the handler that says it.
    virtual void message(QMessageBox::Icon icon, const QString& caption, const QString& text) = 0;
    // Tells the user that the target (a path or an address) could not be
    // opened; reason, when known, follows the name after a colon.
    virtual void reportOpenFailure(const QString& target, const QString& reason) = 0;
    // Tells the user that the target's path does not answer (a network
    // share whose server is away), naming it as its button did (empty: by
    // its file name), without asking the file system anything.
    virtual void reportUnreachable(const QString& target, const QString& shownName) = 0;

    // The windows of the bar's menu: each opens, or comes forward.
    virtual void showSettings() = 0;
    virtual void showChooser(const QString& mode) = 0;
    virtual void showAbout() = 0;

    // The first-run picture export of the Skin and Icon folders. done gets
    // what could not be written, one line each. skinPath: the file the
    // skin tile was read from, empty for the built-in tile.
    using PictureExportDone = std::function<void(const QStringList& problems)>;
    virtual void exportPictures(const QString& skinPath, const QImage& skinTile, PictureExportDone done) = 0;

    // The bar as it is loaded now; none while there is no bar.
    virtual BarControl* bar() const = 0;
    // A window other than the bar: the program lives while it is open, and
    // closing the bar closes it.
    virtual void trackWindow(QWidget* window) = 0;
    // Unloads the bar (saving the settings) and loads it again.
    virtual void reloadBar() = 0;
};

}  // namespace tavik
