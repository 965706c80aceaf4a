// The bar's skin: the tile as it was read (the built-in one, or a picture
// file cut to what a screen can show), the same as the bar's screen shows
// it, and the backdrop and the empty buttons painted with it.
//
// A picture file repeats at the size a screen reaches, but a bar is far
// smaller than its screen: of a large picture the bar needs only the top
// left part its window shows (the backdrop tiles from that corner, and an
// assigned face shows the tile's corner behind its icon) and the middle
// that an empty button shows (a button centres its face). At start only
// those two parts are read (a screen's worth of a photograph, even from
// a rendition, is megabytes to copy before the window can map); a skin
// chosen while the bar runs is read as far as the screen reaches, and what
// the window does not show goes once the window has its size. Either is
// read again when the window grows past what is kept. A start that would
// have to decode the parts at length (a large PNG before its renditions
// exist) maps without them and gets them from a worker.
#include "ui/bar/barwindow.h"

#include "core/buttongrid.h"
#include "core/heap.h"
#include "core/twips.h"
#include "image/builtin_pictures.h"
#include "core/offthread.h"
#include "core/targetprobe.h"
#include "image/picturefile.h"
#include "image/skinread.h"
#include "ui/bar/backdrop.h"
#include "ui/bar/launchbutton.h"

#include <QFileInfo>
#include <QScreen>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

namespace tavik {

namespace {

// How long the window's size must hold before the kept part of the skin
// follows it: a resize by the pointer or the snap comes in many steps.
constexpr int kFitDelayMs = 400;

QImage middleOf(const QImage& tile)
{
    const QRect middle = skinMiddleRect(tile.deviceIndependentSize().toSize(), tile.devicePixelRatio(), tile.size());
    if (middle == tile.rect())
        return tile;
    return tile.copy(middle);
}

// A file named "…@2x.png" is read as a picture for a screen of that ratio
// (QImageReader's rule): it keeps to the reading of the whole tile.
bool namedForRatio(const QString& path)
{
    const QString base = QFileInfo(path).baseName();
    return base.size() >= 3 && base.at(base.size() - 3) == QLatin1Char('@') && base.at(base.size() - 2) >= QLatin1Char('2') &&
           base.at(base.size() - 2) <= QLatin1Char('9') && base.at(base.size() - 1) == QLatin1Char('x');
}

// The start does not wait for the skin's file to say it is there: the
// answer, within microseconds from a local disk, comes through the event
// loop, after the window is made.
constexpr std::chrono::milliseconds kSkinPatience{0};

// Slack around the grid's size for the rounding of the snap.
constexpr int kGridSlack = 8;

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

QSize BarWindow::startSkinReach()
{
    // The window takes its grid's size at its first snap, once the window
    // manager has framed it: after the map, and before the kept part
    // follows the window. What the grid will show is read now.
    const SettingsState& st = state();
    const double w = m_buttons[0]->sizeTwips();
    const ButtonGrid grid =
        tavik::layoutButtons(w, st.buttonsPerRow, st.buttonCount, m_buttons[0]->leftTwips(), m_buttons[0]->topTwips());
    double right = std::clamp<int>(st.buttonsPerRow, 0, kButtonCount) * w;
    double bottom = 0;
    for (const ButtonPlace& place : grid)
        if (place.visible) {
            right = std::max(right, place.left + w);
            bottom = std::max(bottom, place.top + w);
        }
    const QSize gridSize(static_cast<int>(std::ceil(right / kTwipsPerPixel)) + kGridSlack,
                         static_cast<int>(std::ceil(bottom / kTwipsPerPixel)) + kGridSlack);
    return size().expandedTo(gridSize).expandedTo(QSize(kButtonReach, kButtonReach));
}

void BarWindow::applySkinParts(const QString& path, const SkinRead& read)
{
    m_skinPath = path;
    m_skinPeriod = read.period;
    m_emptyPixmap = QPixmap::fromImage(read.middle);
    m_screenSkin = read.corner;
    m_skinPartsOnly = true;
    m_skinFitTimer.start();
}

bool BarWindow::applySkinRead(const QString& path, const SkinRead& read)
{
    switch (read.kind) {
    case SkinRead::Kind::Parts:
        applySkinParts(path, read);
        return true;
    case SkinRead::Kind::Whole:
        m_skinPath = path;
        skinChanged(read.tile);
        return true;
    case SkinRead::Kind::Nothing:
        break;
    }
    return false;
}

void BarWindow::loadSkin()
{
    // "s" loads nothing; a picture that does not load keeps the built-in
    // tile.
    const SettingsState& st = state();
    m_skinPath.clear();
    const int number = ++m_skinReadNumber;
    m_skinPending = false;
    // The stored default, "S", names no picture either (no file is asked
    // about it).
    if (st.skin.compare(QLatin1String("s"), Qt::CaseInsensitive) == 0) {
        skinChanged(builtinPicture(1));
        return;
    }
    const QString path = st.skin;
    if (!m_host.facesAfterShow()) {
        readStoredSkin(number, path, Patience::Whole, false);
        return;
    }
    // A skin on a share whose server has gone would hold the start for as
    // long as the mount likes: whether it is there is asked off this
    // thread, and the window maps without it (a path that stays silent gets
    // the built-in tile).
    waitForSkin();
    const auto asking = std::make_shared<bool>(true);
    m_host.targetProbe().ask(path, kSkinPatience, this, [this, number, path, asking](TargetProbe::Answer answer) {
        if (number != m_skinReadNumber || m_unloaded)
            return;
        if (answer == TargetProbe::Answer::Present)
            readStoredSkin(number, path, Patience::Quick, !*asking);
        else if (*asking)
            storedSkinMissing();
        else
            skinArrived(number, path, SkinRead{});
    });
    *asking = false;
}

void BarWindow::waitForSkin()
{
    // The window maps bare (it is all but transparent until its first
    // activation) and the skin follows, with the faces that show it.
    m_skinPending = true;
    m_screenSkin = QImage();
    m_emptyPixmap = QPixmap();
    m_skinPeriod = QSize();
}

void BarWindow::storedSkinMissing()
{
    m_skinPending = false;
    skinChanged(builtinPicture(1));
}

void BarWindow::readStoredSkin(int number, const QString& path, Patience patience, bool late)
{
    // Of a picture, only the parts the bar shows are read where it is shown
    // at its own scale (on a scaled screen the tile is enlarged whole before
    // it is cut, see atScreenRatio).
    const QSize reach = devicePixelRatioF() != 1 || namedForRatio(path) ? QSize() : startSkinReach();
    const QSize extent = m_backdrop->size();
    const SkinRead read = readSkin(path, reach, extent, patience);
    if (read.deferred) {
        // Read on a worker, once the window is up.
        waitForSkin();
        whenMapped([this, number, path, reach, extent] {
            if (number != m_skinReadNumber || m_unloaded)
                return;
            runOffThread(
                this, [path, reach, extent] { return readSkin(path, reach, extent, Patience::Whole); },
                [this, number, path](SkinRead arrived) { skinArrived(number, path, arrived); });
        });
        return;
    }
    if (late) {
        skinArrived(number, path, read);
        return;
    }
    m_skinPending = false;
    if (!applySkinRead(path, read))
        skinChanged(builtinPicture(1));
}

void BarWindow::skinArrived(int number, const QString& path, const SkinRead& read)
{
    if (number != m_skinReadNumber || m_unloaded)
        return;  // a skin asked for since, or a bar on its way out
    m_skinPending = false;
    if (!applySkinRead(path, read))
        skinChanged(builtinPicture(1));
    paintBackdrop();
    if (m_facesWaitForSkin) {
        m_facesWaitForSkin = false;
        refreshButtonFaces();
    } else if (m_facesPending && m_loaded) {
        for (int b = 0; b < kButtonCount; ++b)
            setButtonFace(b, m_emptyPixmap, QString());
    }
    // What the window does not show goes once it has its size.
    noteSkinReach();
}

void BarWindow::applySkin(const QString& picturePath, SkinDone done)
{
    const QSize extent = m_backdrop->size();
    const Patience patience = m_host.facesAfterShow() ? Patience::Quick : Patience::Whole;
    const PictureRead read = readPictureTopLeft(picturePath, extent, patience);
    if (!read.deferred) {
        // A choice taken wins over a read still on its way.
        if (!read.image.isNull())
            ++m_skinReadNumber;
        done(takeChosenSkin(picturePath, read.image));
        return;
    }
    // A picture of many millions of pixels chosen for the first time: read
    // on a worker while the bar keeps its skin and goes on answering.
    const int number = ++m_skinReadNumber;
    runOffThread(
        this, [picturePath, extent] { return readPictureTopLeft(picturePath, extent, Patience::Whole); },
        [this, number, picturePath, done = std::move(done)](const PictureRead& arrived) {
            if (number != m_skinReadNumber || m_unloaded)
                return;
            const bool applied = takeChosenSkin(picturePath, arrived.image);
            if (applied) {
                refreshButtonFaces();
                paintBackdrop();
            } else if (m_skinPending) {
                loadSkin();  // the stored skin this choice had overtaken
            }
            done(applied);
        });
}

bool BarWindow::takeChosenSkin(const QString& path, const QImage& tile)
{
    if (tile.isNull())
        return false;
    state().skin = path;
    m_host.noteSettingsChanged();
    m_skinPending = false;
    m_skinPath = path;
    skinChanged(tile);
    if (m_facesWaitForSkin) {
        m_facesWaitForSkin = false;
        refreshButtonFaces();
    }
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
    m_skinPartsOnly = false;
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
    if (m_skinPending)
        return;  // the skin on its way is fitted when it comes
    m_skinPartsOnly = false;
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
    if (m_skinPending)
        return;
    // At every resize: only growing past the kept part needs a read.
    const QSize kept = m_screenSkin.deviceIndependentSize().toSize();
    const QSize needed = size().boundedTo(m_skinPeriod);
    if (needed.width() <= kept.width() && needed.height() <= kept.height())
        return;
    // The parts read at start cover the grid; a window manager that makes
    // the window larger all the same gets the skin there at once, not
    // after a stretch of grey.
    if (m_skinPartsOnly)
        fitSkinToWindow();
    else
        m_skinFitTimer.start();
}

void BarWindow::screenRatioChanged()
{
    if (m_skinPending) {
        loadSkin();  // read anew for this screen
        return;
    }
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
