// The process: the settings state that outlives a load of the bar, the
// bar window itself (built anew on every reload), the other windows, and
// the rule that the process ends when none of its windows is loaded. What
// the bar and its windows ask of it is BarHost.
#pragma once

#include "core/platform.h"
#include "core/settings.h"
#include "core/slottable.h"
#include "core/targetprobe.h"
#include "core/undo.h"
#include "ui/bar/barwindow.h"
#include "ui/barhost.h"

#include <QImage>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace tavik {

class AppController : public QObject, public BarHost {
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

    Platform& platform() override { return m_platform; }
    SettingsState& state() override { return m_state; }
    const AppPaths& paths() const override { return m_paths; }
    BarWindow* bar() const override { return m_bar; }
    // The last clear and the last group deletion, to be given back; kept
    // across reloads of the bar, not across a restart.
    UndoLog& undoLog() override { return m_undo; }
    // Kept across reloads of the bar, read anew at each.
    SlotTable& slotTable() override { return m_slots; }
    TargetProbe& targetProbe() override { return m_probe; }
    // The program shows the bar before it fills the faces; off by default.
    void setFacesAfterShow(bool on) { m_facesAfterShow = on; }
    bool facesAfterShow() const override { return m_facesAfterShow; }

    void setMessageFunction(MessageFn fn) { m_message = std::move(fn); }
    void message(QMessageBox::Icon icon, const QString& caption, const QString& text) override;
    // The program's message boxes that are open, the oldest first.
    QList<QMessageBox*> openMessages() const;
    // The platform's later reports of failed openings come here too.
    void reportOpenFailure(const QString& target, const QString& reason) override;
    void reportUnreachable(const QString& target, const QString& shownName) override;
    // The program's window in front, which a message belongs to; none
    // while no window is shown.
    QWidget* frontWindow() const;

    // Loads and shows the bar. False when another bar already runs (the
    // message has been shown; the process should end).
    bool start();
    void reloadBar() override;
    // The shut-down on SIGTERM, SIGINT or the end of the session: the bar's
    // unload, then the end of the process. During a load (a message of the
    // start-up is open), the message is closed and start() returns false
    // once the load is done, after saving the settings it read.
    void shutdown();

    // By default the first-run picture export runs in this process before
    // exportPictures returns; the program hands it to a helper process
    // instead.
    using PictureExporter =
        std::function<void(const QString& skinPath, const QImage& skinTile, PictureExportDone done)>;
    void setPictureExporter(PictureExporter fn) { m_pictureExporter = std::move(fn); }
    void exportPictures(const QString& skinPath, const QImage& skinTile, PictureExportDone done) override;

    // The settings are saved a second after the first change, so that a
    // process that ends without the bar's unload (the X server gone) loses
    // at most that second.
    void noteSettingsChanged() override;
    void storeWindowNow(const WindowSettings& window) override;
    QTimer& saveTimer() { return m_saveTimer; }
    QTimer& dialogsGoneTimer() { return m_dialogsGoneTimer; }

    // Windows other than the bar register here, so the process lives while
    // any of them is open. Closing the bar closes them all.
    void trackWindow(QWidget* window) override;

    // What opens the windows of the bar's menu (see dialoghooks.h).
    std::function<void()> openSettings;
    std::function<void(const QString& mode)> openChooser;
    std::function<void()> openAbout;
    void showSettings() override;
    void showChooser(const QString& mode) override;
    void showAbout() override;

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
    // Reads the store into state() and gives the bar window's three
    // values; both are what the store holds until the next write.
    WindowSettings readSettings();
    void saveChangedSettings();
    void quitWhenNoWindows();
    // Once the last dialog and message have gone: what only they used (the
    // style's pixmaps of their controls) is dropped, and the heap they
    // freed goes back to the system.
    void releaseDialogMemory();

    Platform& m_platform;
    AppPaths m_paths;
    SettingsState m_state;
    SettingsStore m_store;
    QTimer m_saveTimer;
    QTimer m_dialogsGoneTimer;
    bool m_heapSlackDropped = false;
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
    TargetProbe m_probe;
    bool m_facesAfterShow = false;
    bool m_shuttingDown = false;
    bool m_loading = false;
    bool m_starting = false;    // the first load, which the start waits for
    bool m_barClosed = false;   // by its close box: no reload brings it back
};

}  // namespace tavik
