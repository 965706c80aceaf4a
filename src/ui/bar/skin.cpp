// The bar's skin: the tile as it was read (the built-in one, or a picture
// file cut to what the backdrop can show), the same as the bar's screen
// shows it, and the backdrop and the empty buttons painted with it.
#include "ui/bar/barwindow.h"

#include "image/builtin_pictures.h"
#include "ui/bar/backdrop.h"

#include <QScreen>

namespace tavik {

void BarWindow::loadSkin()
{
    // "s" loads nothing; a picture that does not load keeps the built-in
    // tile. Only the part the backdrop can show is kept.
    const SettingsState& st = state();
    m_skinTile = builtinPicture(1);
    if (st.skin != QLatin1String("s")) {
        const QImage skin = loadPictureFile(st.skin, m_backdrop->size());
        if (!skin.isNull()) {
            m_skinTile = skin;
            m_skinPath = st.skin;
        }
    }
    skinChanged();
}

bool BarWindow::applySkin(const QString& picturePath)
{
    const QImage skin = loadPictureFile(picturePath, m_backdrop->size());
    if (skin.isNull())
        return false;
    state().skin = picturePath;
    m_host.noteSettingsChanged();
    m_skinTile = skin;
    m_skinPath = picturePath;
    skinChanged();
    return true;
}

void BarWindow::paintBackdrop()
{
    m_backdrop->paintTiles(QPixmap::fromImage(m_screenSkin));
}

void BarWindow::skinChanged()
{
    const qreal ratio = devicePixelRatioF();
    m_screenSkin = m_skinTile;
    if (m_skinTile.isNull() || m_skinTile.devicePixelRatio() >= ratio) {
        // Nothing to do: a plain screen, or a picture made for this ratio
        // (a file named "@2x", say).
    } else if (m_skinPath.isEmpty()) {
        m_screenSkin = builtinPicture(1, ratio);
    } else {
        // Only the part of a picture larger than the screen that the
        // backdrop can show: the tiles start at its top left corner.
        const qreal own = m_skinTile.devicePixelRatio();
        QSize shown = m_skinTile.deviceIndependentSize().toSize();
        if (const QScreen* s = screen())
            shown = shown.boundedTo(s->size());
        m_screenSkin = m_skinTile.copy(QRect(0, 0, qRound(shown.width() * own), qRound(shown.height() * own)))
                           .scaled(qRound(shown.width() * ratio), qRound(shown.height() * ratio),
                                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_screenSkin.setDevicePixelRatio(ratio);
    }
    m_emptyPixmap = QPixmap::fromImage(m_screenSkin);
}

void BarWindow::screenRatioChanged()
{
    if (m_screenSkin.devicePixelRatio() == devicePixelRatioF())
        return;
    skinChanged();
    refreshButtonFaces();
    paintBackdrop();
}

}  // namespace tavik
