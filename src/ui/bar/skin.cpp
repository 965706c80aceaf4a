// The bar's skin: the tile as it was read (the built-in one, or a picture
// file cut to what a screen can show), the same as the bar's screen shows
// it, and the backdrop and the empty buttons painted with it.
//
// A picture file is read as far as a screen reaches, but a bar is far
// smaller than its screen: of a large picture the bar keeps only the top
// left part its window shows (the backdrop tiles from that corner, and an
// assigned face shows the tile's corner behind its icon) and the middle
// that an empty button shows (a button centres its face). Everything else
// goes once the window has its size, and is read again when the window
// grows past what is kept.
#include "ui/bar/barwindow.h"

#include "core/heap.h"
#include "image/builtin_pictures.h"
#include "ui/bar/backdrop.h"

#include <QScreen>

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

// The widest a button gets, in logical pixels: it shows no more of the
// skin than that, whether as its face's corner or its middle.
constexpr int kButtonReach = 256;

// How long the window's size must hold before the kept part of the skin
// follows it: a resize by the pointer or the snap comes in many steps.
constexpr int kFitDelayMs = 400;

// The middle of the tile, no less than a button in either direction. A
// button centres its face: cut by the same whole number of logical pixels
// on either side, which are whole device pixels too, the face puts the
// same pixels on every button as the whole tile would.
QImage middleOf(const QImage& tile)
{
    const qreal ratio = tile.devicePixelRatio();
    const QSize logical = tile.deviceIndependentSize().toSize();
    auto margin = [ratio](int length) {
        int m = std::max(0, (length - kButtonReach) / 2);
        while (m > 0 && std::abs(m * ratio - std::round(m * ratio)) > 1e-6)
            --m;
        return static_cast<int>(std::lround(m * ratio));
    };
    const int mx = margin(logical.width());
    const int my = margin(logical.height());
    if (mx == 0 && my == 0)
        return tile;
    return tile.copy(mx, my, tile.width() - 2 * mx, tile.height() - 2 * my);
}

}  // namespace

void BarWindow::setUpSkinFit()
{
    m_skinFitTimer.setObjectName(QStringLiteral("skinFitTimer"));
    m_skinFitTimer.setSingleShot(true);
    m_skinFitTimer.setInterval(kFitDelayMs);
    connect(&m_skinFitTimer, &QTimer::timeout, this, &BarWindow::fitSkinToWindow);
}

QImage BarWindow::readSkinTile() const
{
    if (m_skinPath.isEmpty())
        return builtinPicture(1);
    return loadPictureFile(m_skinPath, m_backdrop->size());
}

void BarWindow::loadSkin()
{
    // "s" loads nothing; a picture that does not load keeps the built-in
    // tile.
    const SettingsState& st = state();
    m_skinPath.clear();
    QImage tile = builtinPicture(1);
    if (st.skin != QLatin1String("s")) {
        const QImage skin = loadPictureFile(st.skin, m_backdrop->size());
        if (!skin.isNull()) {
            tile = skin;
            m_skinPath = st.skin;
        }
    }
    skinChanged(tile);
}

bool BarWindow::applySkin(const QString& picturePath)
{
    const QImage skin = loadPictureFile(picturePath, m_backdrop->size());
    if (skin.isNull())
        return false;
    state().skin = picturePath;
    m_host.noteSettingsChanged();
    m_skinPath = picturePath;
    skinChanged(skin);
    return true;
}

void BarWindow::paintBackdrop()
{
    m_backdrop->paintTiles(QPixmap::fromImage(m_screenSkin), m_skinPeriod);
}

QImage BarWindow::atScreenRatio(const QImage& tile) const
{
    const qreal ratio = devicePixelRatioF();
    if (tile.isNull() || tile.devicePixelRatio() >= ratio) {
        // Nothing to do: a plain screen, or a picture made for this ratio
        // (a file named "@2x", say).
        return tile;
    }
    if (m_skinPath.isEmpty())
        return builtinPicture(1, ratio);
    // Only the part of a picture larger than the screen that the backdrop
    // can show: the tiles start at its top left corner.
    const qreal own = tile.devicePixelRatio();
    QSize shown = tile.deviceIndependentSize().toSize();
    if (const QScreen* s = screen())
        shown = shown.boundedTo(s->size());
    QImage screenSkin = tile.copy(QRect(0, 0, qRound(shown.width() * own), qRound(shown.height() * own)))
                            .scaled(qRound(shown.width() * ratio), qRound(shown.height() * ratio),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    screenSkin.setDevicePixelRatio(ratio);
    return screenSkin;
}

void BarWindow::skinChanged(const QImage& tile)
{
    const QImage screenSkin = atScreenRatio(tile);
    m_skinPeriod = screenSkin.deviceIndependentSize().toSize();
    m_emptyPixmap = QPixmap::fromImage(middleOf(screenSkin));
    // The whole of it serves until the window has its size.
    m_screenSkin = screenSkin;
    m_skinFitTimer.start();
}

void BarWindow::keepShownSkin(const QImage& screenSkin)
{
    // What the window shows now, and no less than a face's corner.
    const QSize reach = size().expandedTo(QSize(kButtonReach, kButtonReach));
    const qreal ratio = screenSkin.devicePixelRatio();
    const int w = std::min(screenSkin.width(), static_cast<int>(std::ceil(reach.width() * ratio)));
    const int h = std::min(screenSkin.height(), static_cast<int>(std::ceil(reach.height() * ratio)));
    const bool whole = w == screenSkin.width() && h == screenSkin.height();
    const bool trimmed = !whole || m_screenSkin.size() != screenSkin.size();
    m_screenSkin = whole ? screenSkin : screenSkin.copy(0, 0, w, h);
    paintBackdrop();
    if (trimmed)
        returnFreedHeap();
}

void BarWindow::fitSkinToWindow()
{
    const QSize kept = m_screenSkin.deviceIndependentSize().toSize();
    const QSize needed = size().expandedTo(QSize(kButtonReach, kButtonReach)).boundedTo(m_skinPeriod);
    if (kept.width() >= needed.width() && kept.height() >= needed.height()) {
        // Enough of it, perhaps more than the window shows.
        keepShownSkin(m_screenSkin);
        return;
    }
    // Read again; the empty faces keep the middle they have. A file that
    // no longer reads leaves the skin as it is.
    const QImage tile = readSkinTile();
    if (!tile.isNull())
        keepShownSkin(atScreenRatio(tile));
}

void BarWindow::noteSkinReach()
{
    // At every resize: only growing past the kept part needs a read.
    const QSize kept = m_screenSkin.deviceIndependentSize().toSize();
    const QSize needed = size().boundedTo(m_skinPeriod);
    if (needed.width() > kept.width() || needed.height() > kept.height())
        m_skinFitTimer.start();
}

void BarWindow::screenRatioChanged()
{
    if (m_screenSkin.devicePixelRatio() == devicePixelRatioF())
        return;
    const QImage tile = readSkinTile();
    if (tile.isNull())
        return;
    skinChanged(tile);
    refreshButtonFaces();
    paintBackdrop();
}

}  // namespace tavik
