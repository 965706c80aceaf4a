// The process: the settings state that outlives a load of the bar, the
// bar window itself (built anew on every reload), the other windows, and
// the rule that the process ends when none of its windows is loaded.
#pragma once

#include "data/settings.h"
#include "platform/platform.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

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
    // Shows a message box; tests replace it with a recorder.
    using MessageFn = std::function<void(QMessageBox::Icon, const QString& caption, const QString& text)>;

    AppController(Platform& platform, AppPaths paths, QObject* parent = nullptr);
    ~AppController() override;

    Platform& platform() { return m_platform; }
    SettingsState& state() { return m_state; }
    const AppPaths& paths() const { return m_paths; }
    BarWindow* bar() const { return m_bar; }

    void setMessageFunction(MessageFn fn) { m_message = std::move(fn); }
    void message(QMessageBox::Icon icon, const QString& caption, const QString& text);

    // Loads and shows the bar. False when another bar already runs (the
    // message has been shown; the process should end).
    bool start();
    // Unloads the bar (saving the settings) and loads it again.
    void reloadBar();
    // The shut-down on SIGTERM, SIGINT or the end of the session: the bar's
    // unload, then the end of the process.
    void shutdown();

    // Windows other than the bar register here, so the process lives while
    // any of them is open.
    void trackWindow(QWidget* window);

    // Process-wide state that is not stored: the button last pressed and
    // the picture chooser's mode ("Icon" or "Skin").
    int selectedButton = 0;
    QString chooserMode;

    // Hooks for the bar's menu; each shows its window or brings it forward.
    std::function<void()> showSettings;
    std::function<void(const QString& mode)> showChooser;
    std::function<void()> showAbout;

signals:
    void barLoaded(tavik::BarWindow* bar);

private:
    BarWindow* createBar();
    void quitWhenNoWindows();

    Platform& m_platform;
    AppPaths m_paths;
    SettingsState m_state;
    BarWindow* m_bar = nullptr;
    QList<QPointer<QWidget>> m_windows;
    MessageFn m_message;
    bool m_shuttingDown = false;
};

}  // namespace tavik
