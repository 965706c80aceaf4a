// The desktop's own keyboard shortcut for the bar: GNOME's custom
// keybindings, in a GNOME session.
#include "platform/x11/gnomeshortcut.h"
#include "platform/x11/x11platform.h"
#include "version.h"

namespace tavik {

namespace {

// XDG_CURRENT_DESKTOP is a colon-separated list, so "ubuntu:GNOME" splits into "ubuntu" and
// "GNOME" and matches through its second part. An unset variable gives an empty list, and so
// false.
bool gnomeSession()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

}  // namespace

Platform::DesktopShortcut X11Platform::desktopShortcut() const
{
    // Checked first, so that outside GNOME no GnomeShortcut is ever built or asked.
    if (!gnomeSession())
        return DesktopShortcut::Unsupported;
    switch (x11::GnomeShortcut().state()) {
    case x11::GnomeShortcut::State::Unsupported:
        return DesktopShortcut::Unsupported;
    case x11::GnomeShortcut::State::Absent:
        return DesktopShortcut::Absent;
    case x11::GnomeShortcut::State::Present:
        return DesktopShortcut::Present;
    case x11::GnomeShortcut::State::Taken:
        return DesktopShortcut::Taken;
    }
    // Reached only by a value outside the four enumerators; the switch has no default, so a
    // compiler can warn when a new state is left out.
    return DesktopShortcut::Unsupported;
}

bool X11Platform::addDesktopShortcut(const std::string& program, std::string* error)
{
    QString why;
    const bool ok = x11::GnomeShortcut().add(QString::fromUtf8(kAppTitle),
                                             x11::GnomeShortcut::showCommand(QString::fromStdString(program)), &why);
    // The reason is copied out only on failure; on success the caller's string keeps its old
    // contents, and error may be null.
    if (!ok && error)
        *error = why.toStdString();
    return ok;
}

bool X11Platform::removeDesktopShortcut(std::string* error)
{
    QString why;
    const bool ok = x11::GnomeShortcut().remove(&why);
    if (!ok && error)
        *error = why.toStdString();
    return ok;
}

}  // namespace tavik
