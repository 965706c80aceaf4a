// What the command line asks for. The bar itself takes no arguments; the
// few options answer without a display, before any window exists.
#pragma once

#include <QString>
#include <QStringList>

namespace tavik {

struct CommandLineRequest {
    enum Action { RunBar, ShowHelp, ShowVersion, ExportPictures, Refuse };
    Action action = RunBar;
    // RunBar with --show: a bar that runs already is asked to come forward
    // (and no second bar starts); otherwise the bar starts as usual.
    bool showRunning = false;
    // ShowHelp, ShowVersion: what to print on standard output.
    // Refuse: the reason, for standard error.
    QString text;
};

// The bar starts itself again with this option for the first-run picture
// export (see pictureexport.h).
inline constexpr char kExportPicturesOption[] = "--export-pictures";

// What a keyboard shortcut of the desktop runs to bring the bar forward.
inline constexpr char kShowOption[] = "--show";

// The exit code of a refused command line.
inline constexpr int kBadCommandLineExit = 2;

// args: the whole command line, the program's name first. The options
// Qt's own GUI start-up understands (-platform, -display, -style and the
// like) are let through to it.
CommandLineRequest parseCommandLine(const QStringList& args);

}  // namespace tavik
