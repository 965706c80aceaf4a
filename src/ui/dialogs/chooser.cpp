#include "ui/dialogs/chooser.h"

#include "core/chooserlogic.h"
#include "core/platform.h"
#include "image/thumbnails.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"
#include "ui/dialogs/confirmation.h"
#include "ui/widgethelpers.h"
#include "ui/windowgone.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QDir>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tavik {

namespace {

using namespace chooser;

QPointer<IconChooser> s_chooser;

}  // namespace

// --- The chooser --------------------------------------------------------------

IconChooser::IconChooser(BarHost& host, const QString& mode)
    : FixedOuterWindow(QSize(px(kWindowWidthTw), px(kWindowHeightTw)), Qt::Window | kFixedFrame),
      m_host(host),
      m_mode(mode)
{
    s_chooser = this;
    closeWhenDestroyedElsewhere(this, m_host.platform());
    setObjectName(QStringLiteral("pictureChooser"));
    setWindowTitle(QStringLiteral("Выбор обложки"));
    setBackground(this, QColor(64, 0, 64));
    if (BarControl* bar = host.bar())
        setWindowIcon(bar->windowIcon());

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("galleryViewport"));
    m_viewport->setGeometry(0, 0, px(kViewportWidthTw), px(kViewportHeightTw));
    setBackground(m_viewport, QColor(128, 128, 128));

    m_sheet = new ThumbnailSheet(m_viewport);
    m_sheet->setGeometry(0, 0, px(kSheetWidthTw), px(kSheetDesignHeightTw));
    setBackground(m_sheet, QColor(64, 0, 0));

    m_scroll = new QScrollBar(Qt::Vertical, m_viewport);
    m_scroll->setObjectName(QStringLiteral("galleryScroll"));
    m_scroll->setGeometry(px(kScrollLeftTw), 0, px(kScrollWidthTw), px(kViewportHeightTw));
    m_scroll->setMinimum(0);
    m_scroll->setSingleStep(kScrollSmallChange);
    m_scroll->setPageStep(kScrollLargeChange);
    m_scroll->raise();  // the sheet is wider than the viewport, the bar stays above it
    // The scroll bar has the keys when the window opens: arrows, pages,
    // Home and End move the sheet. Tab gives them to the pictures.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocus();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { m_sheet->move(0, -value); });
    connect(m_sheet, &ThumbnailSheet::clicked, this, &IconChooser::chooseCell);
    connect(m_sheet, &ThumbnailSheet::currentChanged, this, &IconChooser::bringIntoSight);

    m_listing = new FolderListing(this);
    connect(m_listing, &FolderListing::listed, this, &IconChooser::namesListed);
    m_loader = new ThumbnailLoader(this);
    connect(m_loader, &ThumbnailLoader::thumbnailReady, this, &IconChooser::thumbnailArrived);
    connect(m_loader, &ThumbnailLoader::finished, this, [this] { m_listingActive = false; });
    // The design's window is a little smaller than its viewport: it would
    // cut off the scroll bar's right edge and its lower arrow.
    setLeastInnerSize(QSize(m_scroll->geometry().right() + 1, m_scroll->height()));
}

IconChooser::~IconChooser()
{
    m_listingActive = false;
}

IconChooser* IconChooser::current()
{
    return s_chooser;
}

void IconChooser::setSheetHeight(int height)
{
    if (m_sheet->height() == height)
        return;
    m_sheet->resize(m_sheet->width(), height);
    sheetResized();
}

void IconChooser::sheetResized()
{
    m_scroll->setValue(0);
    m_sheet->move(0, 0);
    const ScrollRange r = scrollRange(m_sheet->height(), m_viewport->height());
    m_scroll->setMaximum(r.maximum);
    m_scroll->setEnabled(r.enabled);
}

bool IconChooser::load()
{
    sheetResized();
    QPointer<IconChooser> guard(this);
    const bool complete = listFolder();
    if (!guard || !complete)
        return false;
    centreOnScreen();
    return true;
}

bool IconChooser::listFolder()
{
    m_listingActive = true;
    m_folder = QDir(m_host.paths().programFolder).filePath(m_mode);

    m_sheet->setPictures({});
    setSheetHeight(kListingSheetHeight);
    // The scroll bar has nothing to move until the names are in.
    m_sheet->setFocus();

    if (m_listing->start(m_folder)) {
        namesListed(m_listing->names());
        return true;
    }
    // A folder too large to list at once: the window opens at once unless
    // so few of its files are pictures that it may shrink to them; then it
    // waits for the names, so that it never shows at one height and jumps
    // to another.
    m_showWhenListed = m_listing->picturesSeen() <= kCellsPerRow;
    return true;
}

void IconChooser::namesListed(const QStringList& names)
{
    if (!m_listingActive)
        return;
    m_names = names;
    const int n = static_cast<int>(m_names.size());
    if (!isSkinMode(m_mode))
        setWindowTitle(iconCountCaption(n));
    if (n > 0) {
        setSheetHeight(sheetHeight(n, isSkinMode(m_mode)));
        m_sheet->setPictures(m_names);
    }
    // The scroll bar has the keys while it has something to move, the
    // pictures otherwise; a user who moved the keys elsewhere keeps them.
    // (The window's focus widget, not hasFocus: the window manager may not
    // have activated the window yet.)
    if (m_scroll->isEnabled() && (!isVisible() || focusWidget() == m_sheet))
        m_scroll->setFocus();
    if (n == 0)
        m_listingActive = false;
    // The window shows at once; the thumbnails are decoded on worker
    // threads and fill their cells as they arrive, so that a folder of
    // camera photographs neither holds the window back nor stalls the bar.
    else if (shrinksWindow(m_sheet->height()))
        setInnerHeight(m_sheet->height());
    if (m_showWhenListed) {
        m_showWhenListed = false;
        centreOnScreen();
        show();
    }
    if (n == 0)
        return;
    QStringList paths;
    paths.reserve(n);
    for (const QString& name : std::as_const(m_names))
        paths << picturePath(m_folder, name);
    m_loader->start(paths);
}

void IconChooser::thumbnailArrived(int k, const QImage& image)
{
    if (!m_listingActive || k < 0 || k >= cellCount() || k >= m_names.size())
        return;
    // A file that cannot be read as a picture keeps its white cell.
    m_sheet->setThumbnail(k, image, picturePath(m_folder, m_names[k]));
    emit thumbnailDrawn(k);
}

void IconChooser::resizeEvent(QResizeEvent* event)
{
    FixedOuterWindow::resizeEvent(event);
    // A window shrunk to a short sheet keeps its scroll bar whole.
    m_scroll->resize(m_scroll->width(), std::min(px(kViewportHeightTw), height()));
}

void IconChooser::wheelEvent(QWheelEvent* event)
{
    // The wheel over the thumbnails moves the sheet as it would over the
    // scroll bar; a disabled bar takes nothing.
    if (m_scroll->isEnabled()) {
        QWheelEvent forwarded(m_scroll->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                              event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                              event->phase(), event->inverted(), Qt::MouseEventNotSynthesized,
                              event->pointingDevice());
        QCoreApplication::sendEvent(m_scroll, &forwarded);
        event->setAccepted(forwarded.isAccepted());
        return;
    }
    event->ignore();
}

void IconChooser::keyPressEvent(QKeyEvent* event)
{
    // Esc closes the chooser, whichever of its controls has the keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    FixedOuterWindow::keyPressEvent(event);
}

void IconChooser::bringIntoSight(int k)
{
    // The rows of the cell whole in the viewport, moved no further than
    // that.
    const QRect r = ThumbnailSheet::cellRect(k);
    const int shown = std::min(m_viewport->height(), height());
    int value = m_scroll->value();
    if (r.top() < value)
        value = r.top() - kCellMargin;
    else if (r.bottom() + 1 > value + shown)
        value = r.bottom() + 1 + kCellMargin - shown;
    m_scroll->setValue(std::clamp(value, m_scroll->minimum(), m_scroll->maximum()));
}

void IconChooser::showAgain()
{
    bringForward(this);
}

void IconChooser::showEvent(QShowEvent* event)
{
    FixedOuterWindow::showEvent(event);
    if (!m_topmostSet) {
        m_topmostSet = true;
        m_host.platform().setTopmost(static_cast<NativeWindow>(winId()), true);
    }
}

void IconChooser::closeEvent(QCloseEvent* event)
{
    m_listingActive = false;
    m_showWhenListed = false;
    m_listing->stop();
    m_loader->stop();
    if (s_chooser == this)
        s_chooser = nullptr;
    event->accept();
    retireOnClose();
}

void IconChooser::chooseCell(int k)
{
    // A cell whose thumbnail is still on its way has nothing to offer yet.
    if (k < 0 || k >= cellCount() || m_sheet->path(k).isEmpty())
        return;
    ApplyConfirmation* confirmation = ApplyConfirmation::current();
    if (!confirmation) {
        confirmation = new ApplyConfirmation(m_host);
        confirmation->setDeleteOnClose();
        m_host.trackWindow(confirmation);
        confirmation->load();
    }
    confirmation->setChoice(m_sheet->image(k), m_sheet->path(k));
    bringForward(confirmation);
    hide();
}

// --- Opening ---------------------------------------------------------------------

IconChooser* openPictureChooser(BarHost& host, const QString& mode)
{
    host.chooserMode = mode;
    if (IconChooser* open = IconChooser::current()) {
        if (open->mode() == mode) {
            // Loaded in this mode: shown again as it is, still filling or
            // filled.
            open->showAgain();
            return open;
        }
        // Loaded in the other mode: the open question and its gallery go,
        // and the other folder is listed afresh.
        if (ApplyConfirmation* confirmation = ApplyConfirmation::current())
            confirmation->dismiss();
        open->close();
    }
    auto* chooser = new IconChooser(host, mode);
    chooser->setDeleteOnClose();
    host.trackWindow(chooser);
    QPointer<IconChooser> guard(chooser);
    if (!chooser->load() || !guard)
        return nullptr;
    if (!chooser->showsWhenListed())
        chooser->show();
    return chooser;
}

}  // namespace tavik
