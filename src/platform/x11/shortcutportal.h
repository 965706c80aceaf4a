// Alt+X in a Wayland session. The compositor hands keys to an XWayland
// window only while one of them has the keyboard, so an X11 key grab sees
// Alt+X only then. Where the desktop offers the freedesktop GlobalShortcuts
// portal, the shortcut is bound there instead and arrives whichever window
// has the keyboard.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusMessage;

namespace tavik {

// True in a Wayland session (the bar itself then runs through XWayland).
bool waylandSession();

class ShortcutPortal : public QObject {
    Q_OBJECT
public:
    // The shortcut as the portal's user sees it in the desktop's settings.
    static constexpr char kShortcutId[] = "show-bar";
    static constexpr char kPreferredTrigger[] = "ALT+x";  // the XDG shortcuts notation
    static QString description();

    explicit ShortcutPortal(const QDBusConnection& bus, QObject* parent = nullptr);

    enum class State { Idle, Starting, Bound, Unavailable };
    State state() const { return m_state; }
    // The key the portal bound, as it describes it (e.g. "Alt+X").
    QString trigger() const { return m_trigger; }
    // The trigger a BindShortcuts answer gives our shortcut; empty when it
    // lists no such shortcut, or one without a key.
    static QString boundTrigger(const QVariantMap& results);

    // Asks the portal for a session and binds the shortcut; the answer
    // comes as bound() or unavailable(), later.
    void start();

signals:
    void bound();
    void unavailable(const QString& reason);
    void activated();

private slots:
    void onCreateSessionResponse(uint response, const QVariantMap& results);
    void onBindResponse(uint response, const QVariantMap& results);
    void onActivated(const QDBusMessage& message);

private:
    // Calls a portal method whose answer comes later as the Response
    // signal of a request object; the slot receives it.
    bool request(const QString& method, QList<QVariant> args, QVariantMap options, const char* slot);
    void fail(const QString& reason);

    QDBusConnection m_bus;
    State m_state = State::Idle;
    QString m_sessionHandle;
    QString m_trigger;
    QString m_requestPath;
    const char* m_requestSlot = nullptr;
    int m_tokens = 0;
};

}  // namespace tavik
