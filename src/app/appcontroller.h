// The process: the settings state that outlives a load of the bar, the
// bar window itself (built anew on every reload), the other windows, and
// the rule that the process ends when none of its windows is loaded.
#pragma once

#include "core/settings.h"
#include "core/slottable.h"
#include "core/undo.h"
#include "core/platform.h"

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tavik {

class BarWindow;

struct AppPaths {
    QString programFolder;   // data files, Skin and Icon
    QString executablePath;  // what the start-up entry starts
};

class AppController : public QObject {
    Q_OBJECT
public:
    // Shows a message box; tests replace it with a recorder. The program's
    // own box waits for its answer only while the first load runs (the
    // start waits for it, before the event loop runs); every other box is
    // shown and left to the user, so that no event handler Qt is still in
    // (a drop, a click, a close) runs an event loop of its own.
    using MessageFn = std::function<void(QMessageBox::Icon, const QString& caption, const QString& text)>;

    AppController(Platform& platform, AppPaths paths, QObject* parent = nullptr);
    ~AppController() override;

    Platform& platform() { return m_platform; }
    SettingsState& state() { return m_state; }
    const AppPaths& paths() const { return m_paths; }
    BarWindow* bar() const { return m_bar; }

    void setMessageFunction(MessageFn fn) { m_message = std::move(fn); }
    void message(QMessageBox::Icon icon, const QString& caption, const QString& text);
    // The program's message boxes that are open, the oldest first.
    QList<QMessageBox*> openMessages() const;
    // Tells the user that the target (a path or an address) could not be
    // opened. The platform's later reports of failed openings come here too.
    // reason, when known, follows the name after a colon.
    void reportOpenFailure(const QString& target, const QString& reason = {});
    // The program's window in front, which a message belongs to; none
    // while no window is shown.
    QWidget* frontWindow() const;

    // Loads and shows the bar. False when another bar already runs (the
    // message has been shown; the process should end).
    bool start();
    // Unloads the bar (saving the settings) and loads it again.
    void reloadBar();
    // The shut-down on SIGTERM, SIGINT or the end of the session: the bar's
    // unload, then the end of the process. During a load (a message of the
    // start-up is open), the message is closed and start() returns false
    // once the load is done, after saving the settings it read.
    void shutdown();

    // The first-run picture export (see exportPictureFolders). By default
    // it runs in this process before exportPictures returns; the program
    // hands it to a helper process instead. done gets what could not be
    // written, one line each.
    using PictureExportDone = std::function<void(const QStringList& problems)>;
    using PictureExporter =
        std::function<void(const QString& skinPath, const QImage& skinTile, PictureExportDone done)>;
    void setPictureExporter(PictureExporter fn) { m_pictureExporter = std::move(fn); }
    // skinPath: the file the skin tile was read from, empty for the
    // built-in tile.
    void exportPictures(const QString& skinPath, const QImage& skinTile, PictureExportDone done);

    // Something that is stored has changed: the settings are saved a
    // second later, so that a process that ends without the bar's unload
    // (the X server gone) loses at most that second.
    void noteSettingsChanged();
    // The one store of the settings. readSettings reads it into state()
    // and gives the bar window's three values; both are what the store
    // holds until the next write.
    SettingsStore& settingsStore() { return m_store; }
    WindowSettings readSettings();
    QTimer& saveTimer() { return m_saveTimer; }

    // Windows other than the bar register here, so the process lives while
    // any of them is open. Closing the bar closes them all.
    void trackWindow(QWidget* window);

    // Process-wide state that is not stored: the button last pressed and
    // the picture chooser's mode ("Icon" or "Skin").
    int selectedButton = 0;
    QString chooserMode;
    // The last clear and the last group deletion, to be given back; kept
    // across reloads of the bar, not across a restart.
    UndoLog& undoLog() { return m_undo; }
    // What the buttons open and show, and the group names: kept across
    // reloads of the bar, read anew at each.
    SlotTable& slotTable() { return m_slots; }

    // Hooks for the bar's menu; each shows its window or brings it forward.
    std::function<void()> showSettings;
    std::function<void(const QString& mode)> showChooser;
    std::function<void()> showAbout;

signals:
    void barLoaded(tavik::BarWindow* bar);

private:
    BarWindow* createBar();
    void showMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text);
    // The bar was closed by its close box: its windows go with it, and the
    // process ends once no message is left to read.
    void barClosed();
    // Builds and loads a new bar; false (and no bar) when the load failed
    // or the process is ending.
    bool loadBar();
    // The load of the bar built last: the instance check, the hot key, the
    // settings, the start-up entry and the data files, with the bar's own
    // parts between them, and what went wrong said at its end. False when
    // another bar runs.
    bool runLoad();
    // Unloads the bar and saves the settings as it shows them. False when
    // the store could not be written (the message has been shown).
    bool unloadBar();
    // Writes the settings; false with a reason. A remark of the store (lines
    // it dropped) is shown here, once.
    bool writeSettings(const WindowSettings& window, QString* why);
    void saveChangedSettings();
    void quitWhenNoWindows();

    Platform& m_platform;
    AppPaths m_paths;
    SettingsState m_state;
    SettingsStore m_store;
    QTimer m_saveTimer;
    // What the store holds as far as the program knows: read at each load,
    // replaced by every write.
    SettingsState m_savedState;
    WindowSettings m_savedWindow;
    BarWindow* m_bar = nullptr;
    QList<QPointer<QWidget>> m_windows;
    QList<QPointer<QMessageBox>> m_boxes;
    MessageFn m_message;
    PictureExporter m_pictureExporter;
    UndoLog m_undo;
    SlotTable m_slots;
    bool m_shuttingDown = false;
    bool m_loading = false;
    bool m_starting = false;    // the first load, which the start waits for
    bool m_barClosed = false;   // by its close box: no reload brings it back
};

}  // namespace tavik
