#include "app/appcontroller.h"

#include "core/heap.h"
#include "core/logging.h"
#include "core/startupentry.h"
#include "image/firstrun.h"
#include "ui/bar/barwindow.h"
#include "ui/dialogs/messagebox.h"
#include "version.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPixmapCache>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QtGlobal>

namespace tavik {

AppController::AppController(Platform& platform, AppPaths paths, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_paths(std::move(paths)),
      m_store(platform, SettingsStore::sectionFor(platform)),
      m_slots(m_paths.programFolder)
{
    m_saveTimer.setInterval(1000);
    m_saveTimer.setSingleShot(true);
    connect(&m_saveTimer, &QTimer::timeout, this, &AppController::saveChangedSettings);
    // A moment after the last dialog has gone: what its closing deleted
    // later (its thumbnails' decodes, deferred deletions) is freed by then.
    m_dialogsGoneTimer.setObjectName(QStringLiteral("dialogsGoneTimer"));
    m_dialogsGoneTimer.setInterval(500);
    m_dialogsGoneTimer.setSingleShot(true);
    connect(&m_dialogsGoneTimer, &QTimer::timeout, this, &AppController::releaseDialogMemory);
    m_message = [this](QMessageBox::Icon icon, const QString& caption, const QString& text) {
        showMessageBox(icon, caption, text);
    };
    m_platform.setOpenFailureHandler([this](const std::string& target) {
        reportOpenFailure(QString::fromStdString(target), QString::fromStdString(m_platform.lastOpenFailure()));
    });
}

AppController::~AppController()
{
    m_platform.setOpenFailureHandler(nullptr);
    delete m_bar;
}

void AppController::message(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // Once the process is ending (a signal, the end of the session), nobody
    // is left to close a message: it goes to the standard error instead.
    if (m_shuttingDown) {
        qWarning("%s: %s", qUtf8Printable(caption), qUtf8Printable(text));
        return;
    }
    qCInfo(lcBar).noquote() << "message:" << caption << "-" << text;
    if (m_message)
        m_message(icon, caption, text);
}

namespace {

// Puts a box of its own above every window once it is on the screen, those
// kept above included: a second start's message must not hide behind the
// running bar's topmost dialogs.
class RaiseWhenExposed : public QObject {
public:
    RaiseWhenExposed(QWidget* box, Platform& platform) : QObject(box), m_box(box), m_platform(platform) {}
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && m_box->windowHandle() && m_box->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            const auto window = static_cast<NativeWindow>(m_box->winId());
            m_platform.setTopmost(window, true);
            // Raised over the running bar's windows even where the window
            // manager put it below the one that has the focus; they leave
            // it there (see setTopmost).
            m_platform.bringToFront(window);
        }
        return false;
    }
private:
    QWidget* m_box;
    Platform& m_platform;
};

}  // namespace

void AppController::showMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text)
{
    // The same message again (a second click on "Справка", say) brings the
    // open one forward rather than stacking another.
    if (!m_starting) {
        for (QMessageBox* open : openMessages()) {
            if (open->windowTitle() == caption && open->text() == text) {
                open->raise();
                open->activateWindow();
                return;
            }
        }
    }
    // The box belongs to the window in front, so that it shows above it: a
    // box of its own would land beneath the topmost dialogs. That window
    // may go while the box is open, and take the box with it.
    QWidget* owner = frontWindow();
    QPointer<QMessageBox> box = createMessageBox(icon, caption, text, owner);
    if (!owner) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint);
        box->winId();
        if (QWindow* handle = box->windowHandle())
            handle->installEventFilter(new RaiseWhenExposed(box, m_platform));
    }
    if (m_starting) {
        // The start goes on once the user has read it; the event loop does
        // not run yet.
        box->exec();
        delete box;
        return;
    }
    // Left open: the handler that raised it (a drop waiting for its answer,
    // a click, a close) runs to its end.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    m_boxes << box;
    connect(box, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &AppController::quitWhenNoWindows); });
    box->show();
}

QList<QMessageBox*> AppController::openMessages() const
{
    QList<QMessageBox*> open;
    for (const QPointer<QMessageBox>& box : m_boxes)
        if (box && box->isVisible())
            open << box;
    return open;
}

void AppController::reportOpenFailure(const QString& target, const QString& reason)
{
    // Named as the button shows it, with the full path below for a file.
    // The report comes when the opener gives up, a while after the click:
    // the desktop's name (which reads the file) is asked only of a path
    // that answered the click's question, not of a share gone since.
    const bool answered = m_probe.known(target) == TargetProbe::Answer::Present ||
                          m_probe.known(QDir::fromNativeSeparators(target)) == TargetProbe::Answer::Present;
    QString name = answered ? QString::fromStdString(m_platform.displayName(target.toStdString())) : QString();
    const bool path = QDir::isAbsolutePath(target);
    if (name.isEmpty())
        name = path ? QFileInfo(target).fileName() : target;
    QString text = reason.isEmpty() ? QStringLiteral("Не удалось открыть «%1».").arg(name)
                                    : QStringLiteral("Не удалось открыть «%1»: %2.").arg(name, reason);
    if (path)
        text += QLatin1Char('\n') + QDir::toNativeSeparators(target);
    message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), text);
}

void AppController::reportUnreachable(const QString& target, const QString& shownName)
{
    // Nothing here may ask the file system: the path holds whoever does.
    const QString name = shownName.isEmpty() ? QFileInfo(target).fileName() : shownName;
    message(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
            QStringLiteral("Не удалось открыть «%1»: путь не отвечает (сетевой диск или компьютер, на котором он "
                           "лежит, недоступен).\n%2")
                .arg(name.isEmpty() ? QDir::toNativeSeparators(target) : name, QDir::toNativeSeparators(target)));
}

QWidget* AppController::frontWindow() const
{
    // Once the bar is unloaded, the other windows go with it or wait for
    // the new bar: a message then stands on its own.
    if (m_bar && m_bar->unloaded())
        return nullptr;
    // A modal window (a prompt, another message) takes all input.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // The program's other windows keep themselves above all others, the
    // bar included: the one the user works in, else the one opened last.
    QWidget* active = QApplication::activeWindow();
    QWidget* front = nullptr;
    for (const QPointer<QWidget>& window : m_windows) {
        if (!window || !window->isVisible())
            continue;
        if (window == active)
            return window;
        front = window;
    }
    if (front)
        return front;
    if (m_bar && m_bar->isVisible())
        return m_bar;
    return nullptr;
}

void AppController::exportPictures(const QString& skinPath, const QImage& skinTile, PictureExportDone done)
{
    if (m_pictureExporter) {
        m_pictureExporter(skinPath, skinTile, std::move(done));
        return;
    }
    const QStringList problems = exportPictureFolders(m_platform, m_paths.programFolder, skinTile);
    if (done)
        done(problems);
}

BarWindow* AppController::createBar()
{
    auto* bar = new BarWindow(*this);
    connect(bar, &BarWindow::closed, this, &AppController::barClosed);
    return bar;
}

void AppController::barClosed()
{
    unloadBar();
    m_barClosed = true;
    if (m_bar)
        m_bar->hide();
    // Its windows go with it: an open question is answered as by its
    // "Отмена", and the settings dialog closes without building the bar
    // anew. Otherwise the process would live on without a bar, and every
    // later start would be refused.
    const QList<QPointer<QWidget>> windows = m_windows;
    for (const QPointer<QWidget>& window : windows)
        if (window)
            window->close();
    // The messages that belonged to them too; one of its own (said at the
    // close) is read before the process ends.
    const QList<QPointer<QMessageBox>> boxes = m_boxes;
    for (const QPointer<QMessageBox>& box : boxes)
        if (box && box->parentWidget())
            box->close();
    QTimer::singleShot(0, this, &AppController::quitWhenNoWindows);
}

bool AppController::loadBar()
{
    m_bar = createBar();
    m_loading = true;
    const bool loaded = runLoad();
    m_loading = false;
    if (loaded && m_shuttingDown)
        unloadBar();  // the settings just read are saved back
    if (!loaded || m_shuttingDown) {
        delete m_bar;
        m_bar = nullptr;
        return false;
    }
    return true;
}

bool AppController::runLoad()
{
    BarWindow* bar = m_bar;
    // One bar per user.
    if (m_platform.anotherInstanceRunning()) {
        message(QMessageBox::Information, QString::fromUtf8(kAppTitle),
                QStringLiteral("Программа уже запущена! Нажми   ALT - X   и она будет видна"));
        return false;
    }
    // No lock could be had: the bar starts, but not without a word.
    if (const std::string problem = m_platform.instanceCheckProblem(); !problem.empty())
        message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), QString::fromStdString(problem));

    bar->prepareWindow();
    const bool grabbed = m_platform.registerHotKey(bar->nativeWindow(), [bar] { bar->hotKeyPressed(); });
    if (!grabbed)
        message(QMessageBox::Critical, QStringLiteral("Ошибка"),
                QStringLiteral("Клавиша Alt_X уже используется другим приложением"));

    bar->applySettings(readSettings());

    QStringList problems;
    if (m_state.autoStart == 1) {
        QString why;
        if (!createStartupLink(m_platform, m_paths.programFolder, m_paths.executablePath, &why))
            problems << why;
    }
    QString dataError;
    if (!m_slots.load(&dataError))
        problems << dataError;

    bar->build();
    if (!problems.isEmpty()) {
        QString text = QStringLiteral("Не удалось создать или прочитать:\n") + problems.join(QLatin1Char('\n'));
        const DataFiles& files = m_slots.files();
        if (files.isHeldBack(DataFile::Targets) || files.isHeldBack(DataFile::Icons) ||
            files.isHeldBack(DataFile::Groups))
            text += QStringLiteral("\n\nПока файл не читается, изменения в нём не сохраняются, "
                                   "чтобы не стереть то, что в нём хранится.");
        message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), text);
    }
    return true;
}

bool AppController::start()
{
    m_starting = true;
    const bool loaded = loadBar();
    m_starting = false;
    if (!loaded)
        return false;
    m_bar->show();
    m_bar->activateWindow();
    emit barLoaded(m_bar);
    return true;
}

void AppController::reloadBar()
{
    if (m_shuttingDown || m_barClosed)
        return;
    if (m_bar) {
        unloadBar();
        m_bar->hide();
        delete m_bar;
        m_bar = nullptr;
    }
    if (!loadBar()) {
        if (m_shuttingDown)
            QCoreApplication::quit();
        else
            quitWhenNoWindows();
        return;
    }
    m_bar->show();
    m_bar->activateWindow();
    emit barLoaded(m_bar);
}

void AppController::shutdown()
{
    if (m_shuttingDown)
        return;
    m_shuttingDown = true;
    if (m_loading) {
        // A message of the load is waiting for OK, in an event loop of its
        // own; before the main loop runs, quit() would not end it. The
        // message is closed, and the load ends the process as soon as it
        // returns (see loadBar).
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
        return;
    }
    // Nobody is left to answer the messages that are open.
    const QList<QPointer<QMessageBox>> boxes = m_boxes;
    for (const QPointer<QMessageBox>& box : boxes)
        if (box)
            box->close();
    if (m_bar)
        unloadBar();
    QCoreApplication::quit();
}

void AppController::noteSettingsChanged()
{
    // Not restarted by later changes: while the user drags the bar, its
    // place is saved once a second, not only when the dragging ends.
    if (m_bar && m_bar->loaded() && !m_bar->unloaded() && !m_saveTimer.isActive())
        m_saveTimer.start();
}

WindowSettings AppController::readSettings()
{
    WindowSettings window;
    m_store.readAll(m_state, window);
    m_savedState = m_state;
    m_savedWindow = window;
    return window;
}

bool AppController::writeSettings(const WindowSettings& window, QString* why)
{
    QString notice;
    if (!m_store.writeAll(m_state, window, why, &notice))
        return false;
    m_savedState = m_state;
    m_savedWindow = window;
    if (!notice.isEmpty())
        message(QMessageBox::Information, QString::fromUtf8(kAppTitle), notice);
    return true;
}

void AppController::saveChangedSettings()
{
    if (!m_bar || m_bar->unloaded() || !m_bar->keepsSettings())
        return;
    const WindowSettings window = m_bar->windowSettingsToSave();
    if (m_state == m_savedState && window == m_savedWindow)
        return;
    // A store that cannot be written is reported by the unload; until then
    // the next change tries again.
    QString why;
    writeSettings(window, &why);
}

bool AppController::unloadBar()
{
    if (!m_bar || m_bar->unloaded())
        return true;
    m_saveTimer.stop();
    m_bar->unload();
    if (!m_bar->keepsSettings())
        return true;
    QString why;
    if (!writeSettings(m_bar->windowSettingsToSave(), &why)) {
        message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), QStringLiteral("Настройки не сохранены.\n") + why);
        return false;
    }
    return true;
}

void AppController::storeWindowNow(const WindowSettings& window)
{
    // A store that cannot be written is reported when the bar closes.
    m_store.writeWindow(window, nullptr);
}

void AppController::showSettings()
{
    if (openSettings)
        openSettings();
}

void AppController::showChooser(const QString& mode)
{
    if (openChooser)
        openChooser(mode);
}

void AppController::showAbout()
{
    if (openAbout)
        openAbout();
}

void AppController::trackWindow(QWidget* window)
{
    if (!window)
        return;
    // The bar has started: from its first dialog on, freed heap is not
    // kept as slack (the chooser's decoder threads would each keep some).
    if (!m_heapSlackDropped) {
        m_heapSlackDropped = true;
        keepNoHeapSlack();
    }
    m_windows << QPointer<QWidget>(window);
    connect(window, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &AppController::quitWhenNoWindows); });
}

void AppController::quitWhenNoWindows()
{
    m_windows.removeAll(QPointer<QWidget>());
    m_boxes.removeAll(QPointer<QMessageBox>());
    const bool barLoaded = m_bar && !m_bar->unloaded();
    // A message said at the close is read before the process ends.
    if (!barLoaded && m_windows.isEmpty() && openMessages().isEmpty()) {
        m_shuttingDown = true;
        QCoreApplication::quit();
        return;
    }
    if (m_windows.isEmpty() && openMessages().isEmpty())
        m_dialogsGoneTimer.start();
}

void AppController::releaseDialogMemory()
{
    if (!m_windows.isEmpty() || !openMessages().isEmpty())
        return;
    QPixmapCache::clear();
    // The threads that decoded the chooser's thumbnails would idle on for
    // half a minute, each with its stack and its own heap; none is at work
    // now, so they end here.
    QThreadPool* pool = QThreadPool::globalInstance();
    if (pool->activeThreadCount() == 0)
        pool->waitForDone(100);
    returnFreedHeap();
}

}  // namespace tavik
