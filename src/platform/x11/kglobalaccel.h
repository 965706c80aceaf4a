// Alt+X on Plasma: KDE's global shortcuts service (org.kde.kglobalaccel,
// run by KWin itself in a Plasma Wayland session) binds it for the bar,
// whichever window has the keyboard, native Wayland ones included. Plasma's
// GlobalShortcuts portal binds nothing and opens System Settings instead,
// so on Plasma this is the route, talked to over D-Bus as KDE's own
// programs do, without KDE's libraries.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

class QDBusMessage;

namespace tavik {

class KGlobalAccelShortcut : public QObject {
    Q_OBJECT
public:
    static constexpr char kService[] = "org.kde.kglobalaccel";
    // The component is named after the program's desktop entry, as KDE's
    // programs name theirs; System Settings lists it under this name.
    static constexpr char kComponent[] = "org.tavikledge.TavikLedge";
    static constexpr char kAction[] = "show-bar";
    // Qt::ALT | Qt::Key_X, the key code KDE stores.
    static constexpr int kAltX = 0x08000000 | 0x58;

    explicit KGlobalAccelShortcut(const QDBusConnection& bus, QObject* parent = nullptr);
    ~KGlobalAccelShortcut() override;

    enum class State { Idle, Starting, Bound, Unavailable };
    State state() const { return m_state; }
    // After unavailable(): whether the service runs at all (Plasma), that is,
    // whether it refused rather than was not there.
    bool serviceRuns() const { return m_serviceRuns; }
    // The keys in force (the user may have chosen another in System Settings).
    QList<int> keys() const { return m_keys; }

    // Registers the action and its key; the answer comes later as bound()
    // or unavailable(). Where the service does not run, it is not started.
    void start();
    // The action is marked as not present, so that the key is free again
    // while no bar runs.
    void stop();

    static QStringList actionId();

signals:
    void bound();
    void unavailable(const QString& reason);
    void activated();

private slots:
    void onPressed(const QString& component, const QString& action, qlonglong timestamp);

private:
    void registerAction();
    void fail(const QString& reason);
    QDBusMessage call(const QString& method) const;

    QDBusConnection m_bus;
    State m_state = State::Idle;
    bool m_serviceRuns = false;
    QList<int> m_keys;
    QString m_componentPath;
};

}  // namespace tavik
