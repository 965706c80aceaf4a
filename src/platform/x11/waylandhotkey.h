// Alt+X in a Wayland session, by the first route that binds it: KDE's
// global shortcuts where they run (Plasma), else the desktop's
// GlobalShortcuts portal. Until one binds, and for good when none does,
// the X11 key grab serves, which sees the key only while an XWayland
// window has the keyboard.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace tavik {

class KGlobalAccelShortcut;
class ShortcutPortal;

class WaylandHotKey : public QObject {
    Q_OBJECT
public:
    explicit WaylandHotKey(const QDBusConnection& bus, QObject* parent = nullptr);
    ~WaylandHotKey() override;

    void start();
    bool isBound() const { return m_bound; }
    // Every route has answered and none bound the key.
    bool isUnavailable() const { return m_unavailable; }
    // Whether KDE's service runs but refused (the key is held by another
    // shortcut there).
    bool refusedByKde() const { return m_refusedByKde; }

signals:
    void bound(const QString& route);
    void unavailable(const QString& reasons);
    void activated();

private:
    void startPortal();
    void failed(const QString& reason);

    QDBusConnection m_bus;
    std::unique_ptr<KGlobalAccelShortcut> m_kde;
    std::unique_ptr<ShortcutPortal> m_portal;
    QStringList m_reasons;
    bool m_started = false;
    bool m_bound = false;
    bool m_unavailable = false;
    bool m_refusedByKde = false;
};

// What the user is told where Alt+X reaches the bar only while an XWayland
// window has the keyboard: how to get it on this desktop. desktops is
// XDG_CURRENT_DESKTOP; program the command that brings the bar forward.
QString hotKeyAdvice(const QString& desktops, bool refusedByKde, const QString& program);

}  // namespace tavik
