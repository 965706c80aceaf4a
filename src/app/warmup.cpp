#include "app/warmup.h"

#include "image/builtin_pictures.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QString>

#ifdef TAVIK_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif
#ifdef TAVIK_HAVE_QTDBUS
#include <QDBusConnection>
#endif

namespace tavik {

StartupWarmUp::StartupWarmUp()
{
    std::shared_future<bool> ready = m_ready.get_future().share();
    m_fonts = std::thread(&StartupWarmUp::warmFonts, ready);
    m_bus = std::thread(&StartupWarmUp::connectBus, ready);
}

StartupWarmUp::~StartupWarmUp()
{
    wait();
}

void StartupWarmUp::applicationReady()
{
    if (m_readySent)
        return;
    m_readySent = true;
    m_ready.set_value(true);
}

void StartupWarmUp::wait()
{
    if (!m_readySent) {
        // No application: the threads end without touching Qt.
        m_readySent = true;
        m_ready.set_value(false);
    }
    for (std::thread* t : {&m_fonts, &m_bus})
        if (t->joinable())
            t->join();
}

void StartupWarmUp::warmFonts(std::shared_future<bool> ready)
{
    // The default skin tile, drawn by code, needs no application object.
    (void)builtinPicture(1);
#ifdef TAVIK_HAVE_FONTCONFIG
    // Reading the font configuration and its caches is the longest single
    // step of the first use of a font; it needs no application object.
    FcInit();
#endif
    if (!ready.get())
        return;
    // The font database is shared by all threads (its functions are
    // thread-safe): listing the families fills it, and measuring a caption
    // in the tabs' font matches the family. The font engines themselves
    // belong to this thread and end with it, so one size will do; the
    // window waits for this thread while it holds the database.
    (void)QFontDatabase::families();
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    const QFontMetrics metrics(font);
    (void)metrics.horizontalAdvance(QStringLiteral("Группа-1"));
    (void)metrics.height();
}

void StartupWarmUp::connectBus(std::shared_future<bool> ready)
{
    if (!ready.get())
        return;
#ifdef TAVIK_HAVE_QTDBUS
    // The first text a widget shows makes Qt's accessibility bridge connect
    // to the session bus; without a bus in the session, the D-Bus library
    // first tries to start one. The bar's window would wait for either;
    // connected here, the bridge finds the connection made.
    (void)QDBusConnection::sessionBus().isConnected();
#endif
}

}  // namespace tavik
