/*
 * Tries two ways to bind Alt+X in turn and reports one outcome. KDE's service goes first; the
 * portal object is created when that attempt fails because the service is not there, and not when
 * a running service refuses. Presses from either route are forwarded as activated(), while the
 * reasons of failed routes gather in m_reasons and are reported together. The advice function at
 * the end is independent of the class and words the hint for the user.
 */
#include "platform/x11/waylandhotkey.h"

#include "platform/x11/kglobalaccel.h"
#include "platform/x11/shortcutportal.h"

#include <QRegularExpression>

namespace tavik {

WaylandHotKey::WaylandHotKey(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {}

// Defined here, where both route classes are complete types, because the header only declares them
// and unique_ptr needs the full type to delete its object.
WaylandHotKey::~WaylandHotKey() = default;

void WaylandHotKey::start()
{
    if (m_started)
        return;
    m_started = true;
    m_kde = std::make_unique<KGlobalAccelShortcut>(m_bus);
    connect(m_kde.get(), &KGlobalAccelShortcut::bound, this, [this] {
        m_bound = true;
        emit bound(QStringLiteral("KDE's global shortcuts (kglobalaccel)"));
    });
    connect(m_kde.get(), &KGlobalAccelShortcut::activated, this, &WaylandHotKey::activated);
    connect(m_kde.get(), &KGlobalAccelShortcut::unavailable, this, [this](const QString& reason) {
        m_reasons << reason;
        if (m_kde->serviceRuns()) {
            // Plasma: its portal would bind nothing and open System
            // Settings at every start of the bar.
            m_refusedByKde = true;
            failed(m_reasons.join(QStringLiteral("; ")));
            return;
        }
        startPortal();
    });
    // Called after the signals are connected, because without a session bus the failure is emitted
    // inside this call. The portal then fails the same way, and the report reads "no session bus;
    // no session bus".
    m_kde->start();
}

// Runs inside the KDE object's unavailable() signal, so that object must stay alive here; m_kde is
// left in place.
void WaylandHotKey::startPortal()
{
    m_portal = std::make_unique<ShortcutPortal>(m_bus);
    connect(m_portal.get(), &ShortcutPortal::bound, this, [this] {
        m_bound = true;
        emit bound(QStringLiteral("the GlobalShortcuts portal"));
    });
    connect(m_portal.get(), &ShortcutPortal::activated, this, &WaylandHotKey::activated);
    connect(m_portal.get(), &ShortcutPortal::unavailable, this, [this](const QString& reason) {
        m_reasons << reason;
        failed(m_reasons.join(QStringLiteral("; ")));
    });
    m_portal->start();
}

void WaylandHotKey::failed(const QString& reasons)
{
    m_unavailable = true;
    emit unavailable(reasons);
}

QString hotKeyAdvice(const QString& desktops, bool refusedByKde, const QString& program)
{
    // Quoted as a shell would need it, for a folder with spaces in its name.
    QString quoted = program;
    // Any character outside this plain set puts the whole path in single quotes: /opt/my apps/bar
    // becomes '/opt/my apps/bar'. A single quote within closes the quoting, is escaped, and opens
    // it again, so it's becomes 'it'\''s'.
    if (quoted.contains(QRegularExpression(QStringLiteral("[^A-Za-z0-9_/.+-]"))))
        quoted = QLatin1Char('\'') + quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
    const QString show = quoted + QStringLiteral(" --show");
    const QString limit = QStringLiteral(
        "В этом сеансе Wayland клавиша Alt+X выводит панель вперёд, только пока клавиатура у окна, "
        "работающего через XWayland.");
    // The variable can list several names, such as ubuntu:GNOME, so whole entries are compared. A
    // refusal by KDE is handled before the names are looked at.
    const QStringList names = desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (refusedByKde)
        return limit + QStringLiteral(" Alt+X уже занято другим глобальным сочетанием клавиш KDE: освободите его "
                                      "или назначьте панели другое в «Параметрах системы» → «Комбинации клавиш» "
                                      "→ «ALT_X _Tavik-Ledge».");
    if (names.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive))
        return limit + QStringLiteral(" Чтобы Alt+X работала везде, добавьте в «Настройках» GNOME → «Клавиатура» → "
                                      "«Комбинации клавиш» → «Дополнительные комбинации клавиш» сочетание Alt+X "
                                      "с командой «%1».")
                           .arg(show);
    // arg() fills every %1 in the text, so one call puts the command into the general hint and
    // both compositor examples.
    return limit + QStringLiteral(" Чтобы Alt+X работала везде, назначьте это сочетание команде «%1» в настройках "
                                  "вашего окружения (в sway: bindsym Mod1+x exec %1; в Hyprland: "
                                  "bind = ALT, X, exec, %1).")
                       .arg(show);
}

}  // namespace tavik
