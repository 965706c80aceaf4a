/*
 * A process-wide flag links these functions: avoidSessionBusAutolaunch may put a disabled bus
 * address into this process's own environment, and the others then keep it from child programs, so
 * it has to run before them.
 */
#include "platform/x11/x11_process.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace tavik::x11 {

namespace {

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr char kDisabledBus[] = "disabled:";
bool g_busHidden = false;

bool userBusSocketExists()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty())
        return false;
    struct stat st {};
    // A plain file or folder named "bus" does not count, only a socket.
    return ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace

void avoidSessionBusAutolaunch()
{
    // libdbus looks at the variable first, then at the user's bus socket,
    // and only then starts a bus of its own.
    if (!qEnvironmentVariableIsEmpty(kBusVariable) || userBusSocketExists())
        return;
    qputenv(kBusVariable, kDisabledBus);
    g_busHidden = true;
}

QStringList childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The value is compared as well as the flag, so a real address set later still reaches the
    // children.
    if (g_busHidden && env.value(QString::fromLatin1(kBusVariable)) == QLatin1String(kDisabledBus))
        env.remove(QString::fromLatin1(kBusVariable));
    return env.toStringList();
}

QStringList variablesNotForChildren()
{
    if (g_busHidden && qgetenv(kBusVariable) == kDisabledBus)
        return {QString::fromLatin1(kBusVariable)};
    return {};
}

bool startDetached(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(dir);
    // With no environment set, QProcess passes on this process's own, which is enough while
    // nothing is hidden.
    if (g_busHidden)
        process.setEnvironment(childEnvironment());
    return process.startDetached();
}

}  // namespace tavik::x11
