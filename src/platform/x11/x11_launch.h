// Desktop entries read and started by GLib's rules (GKeyFile, and gio's
// GDesktopAppInfo, loaded at the first launch: gio_api.h), the way
// GLib-based menus and file managers do it, and helper programs started
// with a watch on how they end.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tavik::x11 {

// What a desktop entry file says of itself.
struct DesktopEntryFacts {
    bool valid = false;  // a readable key file with a [Desktop Entry] group
    QString type;        // "Application", "Link", ...
    QString name;        // Name in the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG)
    QString icon;        // Icon, as written (in the user's language too)
    QString url;         // URL of a link entry
};
DesktopEntryFacts readDesktopEntry(const QString& path);

// What tells one version of a file from the next: where it is, its size and
// its times of change, to the nanosecond. Empty when there is nothing at
// the path (or it cannot be looked at).
struct FileStamp {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long changedNs = 0;   // the content
    long long statusNs = 0;    // the entry itself (a rename over it, a chmod)
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const QString& path);

// readDesktopEntry, parsed once for each version of the file: the bar asks
// for an entry's name and its icon at every showing of the buttons.
DesktopEntryFacts desktopEntry(const QString& path);

// The terminal an entry with Terminal=true runs in: the user's $TERMINAL
// (one word gets "-e" after it, several words are taken as they are), else
// Debian's x-terminal-emulator, as found on PATH; empty when neither is
// there (GLib then picks one of the terminals it knows).
QStringList preferredTerminal();

// Starts an application entry: TryExec, Exec with its field codes, Path,
// Terminal and DBusActivatable as GLib reads them. workingDir is used when
// the entry names no Path (the home folder when it is empty too). The
// programs get the bar's own environment (childEnvironment). False with a
// reason when nothing could be started, in Russian for the user.
bool launchDesktopEntry(const QString& path, const QString& workingDir, QString* why);
// What xdg-open's exit code says went wrong, in Russian for the user.
QString xdgOpenFailure(int exitCode);

// Starts program with its arguments as they are (no shell) in dir, with
// the bar's own environment. The child is reaped when it ends, and onExit
// then gets its exit code (-1 when a signal ended it) on the UI thread,
// unless owner has gone by then. False with a reason when it did not start.
bool startWatched(const QString& program, const QStringList& args, const QString& dir, QObject* owner,
                  std::function<void(int exitCode)> onExit, QString* why);

}  // namespace tavik::x11
