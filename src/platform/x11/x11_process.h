// Starting other programs, and keeping the bar from starting a session bus.
#pragma once

#include <QString>
#include <QStringList>

namespace tavik::x11 {

// Called before the application object is made. In a session without a
// D-Bus session bus, Qt's first use of the bus (the accessibility bridge
// connects as soon as a window shows text) makes libdbus start one through
// dbus-launch, which stays behind after the bar ends. Pointing our own
// process at a disabled bus address keeps it from doing so; the programs
// the bar starts get the environment the bar was given.
void avoidSessionBusAutolaunch();

// Sets an environment variable for this process alone (the bar's own
// QT_QPA_PLATFORM in a Wayland session, say): the programs it starts get
// the variable as the bar was given it, or not at all.
void setForThisProcessOnly(const char* name, const QByteArray& value);

// The environment the bar was started with, for the programs it starts.
QStringList childEnvironment();
// The variables that this process set for itself alone and that the
// programs it starts must not get.
QStringList variablesNotForChildren();
// Those of them that the bar was given with another value: name and the
// value given, for the programs it starts.
QList<QPair<QString, QString>> variablesGivenToChildren();

// Starts program detached, with its arguments as they are (no shell) in dir.
bool startDetached(const QString& program, const QStringList& args, const QString& dir);

}  // namespace tavik::x11
