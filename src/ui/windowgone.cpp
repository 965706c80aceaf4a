/*
 * Closes a widget once its native window is gone. An event filter owned by the widget registers a
 * callback with the platform at a show event, and moves it when the native id has changed since.
 */
#include "ui/windowgone.h"

#include <QEvent>
#include <QPointer>

namespace tavik {

namespace {

class GoneWatch : public QObject {
public:
    GoneWatch(QWidget* window, Platform& platform) : QObject(window), m_window(window), m_platform(platform)
    {
        window->installEventFilter(this);
    }
    ~GoneWatch() override
    {
        // The callback captures this object, so it is withdrawn before the object goes.
        if (m_watched)
            m_platform.watchWindowGone(m_watched, {});
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // At every show: a window Qt made anew has another id.
        if (watched == m_window && event->type() == QEvent::Show &&
            m_watched != static_cast<NativeWindow>(m_window->winId())) {
            if (m_watched)
                m_platform.watchWindowGone(m_watched, {});
            m_watched = static_cast<NativeWindow>(m_window->winId());
            QPointer<QWidget> window = m_window;
            m_platform.watchWindowGone(m_watched, [this, window] {
                // Cleared before closing, so that neither a later show nor the destructor
                // withdraws a watch that has already fired.
                m_watched = 0;
                if (window)
                    window->close();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* m_window;
    Platform& m_platform;
    NativeWindow m_watched = 0;
};

}  // namespace

void closeWhenDestroyedElsewhere(QWidget* window, Platform& platform)
{
    new GoneWatch(window, platform);
}

}  // namespace tavik
