#include "app/application.h"

#include "app/appcontroller.h"
#include "core/commandline.h"
#include "ui/bar/barwindow.h"
#include "image/firstrun.h"
#include "image/renditions.h"
#include "app/hotkeyadvice.h"
#include "app/pictureexport.h"
#include "app/warmup.h"
#include "app/dialoghooks.h"
#include "core/logging.h"
#include "core/programfolder.h"
#include "ui/dialogs/qttexts.h"
#include "ui/dialogs/settingsdialog.h"
#include "version.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QFont>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#ifdef _WIN32
#include "image/screenscale.h"
#include "platform/win/winconsole.h"
#include "platform/win/winplatform.h"
using NativePlatform = tavik::WinPlatform;
#else
#include "platform/x11/x11platform.h"
#include "platform/x11/x11_process.h"
using NativePlatform = tavik::X11Platform;
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tavik {

namespace {

#ifndef _WIN32
int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] auto n = ::write(g_signalPipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP (the end of a session) run the bar's own
// shut-down, so the settings are saved as when the bar is closed.
void watchSignals(AppController& controller)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &controller);
    QObject::connect(notifier, &QSocketNotifier::activated, &controller, [&controller, notifier] {
        char c;
        [[maybe_unused]] auto n = ::read(g_signalPipe[0], &c, 1);
        notifier->setEnabled(false);
        controller.shutdown();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}
#endif

void writeText(std::FILE* stream, const QString& text)
{
#ifdef _WIN32
    // A GUI program: no console of its own (see winconsole.h).
    winconsole::showText(text.toStdString(), stream == stderr, kAppTitle);
#else
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
#endif
}

// The icon task bars and window managers show for the bar's windows, in the
// sizes they pick from. Set once the bar is on the screen, so the start
// does not wait for it, and read as the PNG files they are: a reader left
// to tell the format by content loads every image-format plugin, libjpeg
// and Qt SVG with them.
void setWindowIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QImageReader reader(QStringLiteral(":/window-icon/icon-%1.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    QApplication::setWindowIcon(icon);
}

// The first-run picture export, started by the bar (see pictureexport.h).
int runExportHelper(int argc, char** argv)
{
    // Drawing and saving pictures needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    NativePlatform platform;
    return runPictureExport(platform, QCoreApplication::arguments());
}

}  // namespace

int runApplication(int argc, char** argv)
{
    logToFileFromEnvironment();
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const CommandLineRequest request = parseCommandLine(args);
    // Pictures far larger than shown are kept at the size shown, for the
    // bar and its picture-export helper alike.
    renditions::setFolder(renditions::defaultFolder());
    switch (request.action) {
    case CommandLineRequest::ExportPictures:
        return runExportHelper(argc, argv);
    case CommandLineRequest::ShowHelp:
    case CommandLineRequest::ShowVersion:
        writeText(stdout, request.text);
        return 0;
    case CommandLineRequest::Refuse:
        writeText(stderr, request.text + QLatin1Char('\n'));
        return kBadCommandLineExit;
    case CommandLineRequest::RunBar:
        break;
    }
#ifndef _WIN32
    x11::avoidSessionBusAutolaunch();
#endif
    // The launch the desktop started this process for: a startup id (X11)
    // or an activation token (Wayland). Both are for this process alone;
    // Qt answers a startup id of its own accord when the bar first shows.
    QByteArray startupId = qgetenv("DESKTOP_STARTUP_ID");
    if (startupId.isEmpty())
        startupId = qgetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("XDG_ACTIVATION_TOKEN");
    if (!startupId.isEmpty())
        qputenv("DESKTOP_STARTUP_ID", startupId);

    // Fonts and the session bus are made ready beside the building of the
    // window; the threads are done with before the application object ends.
    StartupWarmUp warmUp;
#ifndef _WIN32
    // Placing its own window, grabbing a key and reading the pointer need
    // X11: in a Wayland session the bar runs on XWayland. The programs it
    // starts are not told so: a Qt program runs natively there.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        x11::setForThisProcessOnly("QT_QPA_PLATFORM", "xcb");
#endif
    QApplication app(argc, argv);
    struct WaitForWarmUp {
        StartupWarmUp& w;
        ~WaitForWarmUp() { w.wait(); }
    } waitForWarmUp{warmUp};
    QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
    // Task bars and window managers find the bar's name and icon by it.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch));
    QApplication::setQuitOnLastWindowClosed(false);
    installRussianQtTexts();
    // The window fonts by their usual names, drawn with metric-compatible ones.
    for (const char* name : {"MS Sans Serif", "Microsoft Sans Serif", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(name),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("DejaVu Sans")});
    warmUp.applicationReady();

    NativePlatform platform;
#ifdef _WIN32
    platform.setDeviceScale(&screenscale::deviceScale());
#endif
    // --show: a bar that runs already comes forward, and this start ends.
    if (request.showRunning && platform.anotherInstanceRunning() &&
        platform.showRunningInstance(startupId.toStdString())) {
        qCInfo(lcBar) << "the running bar was asked forward";
        return 0;
    }
    AppPaths paths;
    paths.executablePath = QFileInfo(QCoreApplication::applicationFilePath()).absoluteFilePath();
    QString folderNotice;
    paths.programFolder = chooseProgramFolder(QCoreApplication::applicationDirPath(), platform, &folderNotice);
    qCInfo(lcBar).noquote() << "starting" << QCoreApplication::applicationVersion() << "on"
                            << QGuiApplication::platformName() << "- program folder" << paths.programFolder;
    AppController controller(platform, paths);
    // The window is on the screen before its buttons' faces are made.
    controller.setFacesAfterShow(true);
    installWindows(controller);
    HotKeyAdvice hotKeyAdvice(controller);
    controller.openSettings = [&controller, &hotKeyAdvice] {
        hotKeyAdvice.settingsOpened(openSettingsDialog(controller));
    };
    PictureExportHelper pictureExport(paths.executablePath, paths.programFolder,
                                      [&platform, &paths](const QImage& skinTile) {
                                          return exportPictureFolders(platform, paths.programFolder, skinTile);
                                      });
    controller.setPictureExporter(
        [&pictureExport](const QString& skinPath, const QImage& skinTile, AppController::PictureExportDone done) {
            pictureExport.run(skinPath, skinTile, std::move(done));
        });

#ifndef _WIN32
    watchSignals(controller);
#endif
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller,
                     [&controller](QSessionManager&) { controller.shutdown(); });

    platform.setShowRequestHandler([&controller, &platform](const std::string& id) {
        BarWindow* bar = controller.bar();
        if (!bar || bar->unloaded())
            return;
        platform.setStartupId(id);
        bar->takeKeyboard();
    });
    // Queued before the start, so that a message of the start has the
    // icon too; it is set once the event loop runs.
    QTimer::singleShot(0, &app, setWindowIcon);
    if (!controller.start())
        return 0;
    // Why the data are not beside the executable, once the bar is on the
    // screen, and once for each folder.
    if (!folderNotice.isEmpty() && firstNoticeFor(paths.programFolder, QCoreApplication::applicationDirPath())) {
        QTimer::singleShot(0, &controller, [&controller, folderNotice] {
            controller.message(QMessageBox::Information, QString::fromUtf8(kAppTitle), folderNotice);
        });
    }
    return app.exec();
}

}  // namespace tavik
