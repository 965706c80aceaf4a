#include "platform/x11/x11_process.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

#include <optional>
#include <vector>

namespace tavik::x11 {

namespace {

constexpr char kBusVariable[] = "DBUS_SESSION_BUS_ADDRESS";
constexpr char kDisabledBus[] = "disabled:";

// What this process set for itself: the name, the value it set, and the
// value it was given (none when it was not set).
struct OwnVariable {
    QByteArray name;
    QByteArray value;
    std::optional<QByteArray> given;
};

std::vector<OwnVariable>& ownVariables()
{
    static std::vector<OwnVariable> variables;
    return variables;
}

// A variable counts as ours only while it still holds what we set.
bool stillOurs(const OwnVariable& v)
{
    return qgetenv(v.name.constData()) == v.value;
}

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

void setForThisProcessOnly(const char* name, const QByteArray& value)
{
    OwnVariable v{QByteArray(name), value, std::nullopt};
    if (qEnvironmentVariableIsSet(name))
        v.given = qgetenv(name);
    std::erase_if(ownVariables(), [&](const OwnVariable& o) { return o.name == v.name; });
    qputenv(name, value);
    ownVariables().push_back(std::move(v));
}

void avoidSessionBusAutolaunch()
{
    // libdbus looks at the variable first, then at the user's bus socket,
    // and only then starts a bus of its own.
    if (!qEnvironmentVariableIsEmpty(kBusVariable) || userBusSocketExists())
        return;
    setForThisProcessOnly(kBusVariable, kDisabledBus);
}

QStringList childEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const OwnVariable& v : ownVariables()) {
        if (!stillOurs(v))
            continue;
        if (v.given)
            env.insert(QString::fromLocal8Bit(v.name), QString::fromLocal8Bit(*v.given));
        else
            env.remove(QString::fromLocal8Bit(v.name));
    }
    return env.toStringList();
}

QStringList variablesNotForChildren()
{
    QStringList names;
    for (const OwnVariable& v : ownVariables())
        if (stillOurs(v) && !v.given)
            names << QString::fromLocal8Bit(v.name);
    return names;
}

QList<QPair<QString, QString>> variablesGivenToChildren()
{
    QList<QPair<QString, QString>> given;
    for (const OwnVariable& v : ownVariables())
        if (stillOurs(v) && v.given)
            given.append({QString::fromLocal8Bit(v.name), QString::fromLocal8Bit(*v.given)});
    return given;
}

bool startDetached(const QString& program, const QStringList& args, const QString& dir)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(dir);
    if (!ownVariables().empty())
        process.setEnvironment(childEnvironment());
    return process.startDetached();
}

}  // namespace tavik::x11
