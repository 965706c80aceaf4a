// GNOME's own keyboard shortcut for the bar: a custom keybinding of GNOME's
// settings daemon (GSettings org.gnome.settings-daemon.plugins.media-keys)
// that runs "tavik-ledge --show" on Alt+X. GNOME has no portal for global
// shortcuts, and its keybindings reach a program whichever window has the
// keyboard. The user's own keybindings are kept as they are: ours is
// added to their list under a path of its own, and only that is removed.
#pragma once

#include <QString>
#include <QStringList>

namespace tavik::x11 {

class GnomeShortcut {
public:
    static constexpr char kSchema[] = "org.gnome.settings-daemon.plugins.media-keys";
    static constexpr char kEntrySchema[] = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
    static constexpr char kListKey[] = "custom-keybindings";
    static constexpr char kPath[] = "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/tavik-ledge/";
    static constexpr char kBinding[] = "<Alt>x";

    // Where the settings are: the desktop's own (both empty), or for tests
    // a folder of compiled schemas and a key file.
    struct Store {
        QString schemaFolder;
        QString keyFile;
    };
    explicit GnomeShortcut(Store store = {});

    enum class State {
        Unsupported,  // no such schema here
        Absent,
        Present,      // ours is in the list
        Taken,        // one of the user's own keybindings has Alt+X
    };
    State state() const;

    // command: what the shortcut runs. False with a reason (Russian).
    bool add(const QString& name, const QString& command, QString* why) const;
    bool remove(QString* why) const;

    // The command line that runs program with --show, quoted for GNOME.
    static QString showCommand(const QString& program);

private:
    Store m_store;
};

}  // namespace tavik::x11
