#include "ui/dialogs/chooser.h"

#include "core/chooserlogic.h"
#include "core/platform.h"
#include "image/thumbnails.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"
#include "ui/dialogs/confirmation.h"
#include "ui/plaintext.h"
#include "ui/widgethelpers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace tavik {

namespace {

using namespace chooser;

QPointer<IconChooser> s_chooser;

}  // namespace

// --- Thumbnail cell -------------------------------------------------------------

ThumbnailCell::ThumbnailCell(int index, QWidget* parent) : QWidget(parent), m_index(index)
{
    setObjectName(QStringLiteral("thumbnailCell_%1").arg(index));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(QRect(QPoint(cellPosition(index).left, cellPosition(index).top), QSize(kCellSize, kCellSize)));
    m_image = drawThumbnail(QImage());
}

void ThumbnailCell::setImage(const QImage& image)
{
    m_image = image;
    update();
}

void ThumbnailCell::setPath(const QString& path)
{
    m_path = path;
    setToolTip(plainToolTip(path));
}

void ThumbnailCell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_image);
}

void ThumbnailCell::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void ThumbnailCell::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        emit clicked(m_index);
}

// --- The chooser --------------------------------------------------------------

IconChooser::IconChooser(BarHost& host, const QString& mode)
    : FixedOuterWindow(QSize(px(kWindowWidthTw), px(kWindowHeightTw)), Qt::Window | kFixedFrame),
      m_host(host),
      m_mode(mode)
{
    s_chooser = this;
    setObjectName(QStringLiteral("pictureChooser"));
    setWindowTitle(QStringLiteral("Выбор обложки"));
    setBackground(this, QColor(64, 0, 64));
    if (BarControl* bar = host.bar())
        setWindowIcon(bar->windowIcon());

    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("galleryViewport"));
    m_viewport->setGeometry(0, 0, px(kViewportWidthTw), px(kViewportHeightTw));
    setBackground(m_viewport, QColor(128, 128, 128));

    m_sheet = new QWidget(m_viewport);
    m_sheet->setObjectName(QStringLiteral("gallerySheet"));
    m_sheet->setGeometry(0, 0, px(kSheetWidthTw), px(kSheetDesignHeightTw));
    setBackground(m_sheet, QColor(64, 0, 0));

    m_scroll = new QScrollBar(Qt::Vertical, m_viewport);
    m_scroll->setObjectName(QStringLiteral("galleryScroll"));
    m_scroll->setGeometry(px(kScrollLeftTw), 0, px(kScrollWidthTw), px(kViewportHeightTw));
    m_scroll->setMinimum(0);
    m_scroll->setSingleStep(kScrollSmallChange);
    m_scroll->setPageStep(kScrollLargeChange);
    m_scroll->raise();  // the sheet is wider than the viewport, the bar stays above it
    // The scroll bar is the one control that takes keys: arrows, pages,
    // Home and End move the sheet from the moment the window opens.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFocus();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) { m_sheet->move(0, -value); });

    makeCell(0)->hide();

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

ThumbnailCell* IconChooser::makeCell(int k)
{
    auto* c = new ThumbnailCell(k, m_sheet);
    connect(c, &ThumbnailCell::clicked, this, &IconChooser::chooseCell);
    m_cells.push_back(c);
    return c;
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
    if (!isSkinMode(m_mode))
        setWindowTitle(iconCountCaption(static_cast<int>(m_names.size())));
    centreOnScreen();
    return true;
}

bool IconChooser::listFolder()
{
    m_listingActive = true;
    m_folder = QDir(m_host.paths().programFolder).filePath(m_mode);

    // Start from a single, empty and hidden cell.
    while (m_cells.size() > 1) {
        delete m_cells.back();
        m_cells.pop_back();
    }
    m_cells[0]->setImage(drawThumbnail(QImage()));
    m_cells[0]->setPath(QString());
    m_cells[0]->hide();
    setSheetHeight(kListingSheetHeight);

    m_names = listPictureNames(m_folder);
    const int n = static_cast<int>(m_names.size());
    if (n == 0) {
        m_listingActive = false;
        return true;
    }
    setSheetHeight(sheetHeight(n, isSkinMode(m_mode)));
    m_cells[0]->show();
    for (int k = 1; k < n; ++k)
        makeCell(k)->show();

    // The window shows at once; the thumbnails are decoded on worker
    // threads and fill their cells as they arrive, so that a folder of
    // camera photographs neither holds the window back nor stalls the bar.
    if (shrinksWindow(m_sheet->height()))
        setInnerHeight(m_sheet->height());
    QStringList paths;
    for (const QString& name : std::as_const(m_names))
        paths << picturePath(m_folder, name);
    m_loader->start(paths);
    return true;
}

void IconChooser::thumbnailArrived(int k, const QImage& image)
{
    if (!m_listingActive || k < 0 || k >= cellCount() || k >= m_names.size())
        return;
    // A file that cannot be read as a picture keeps its white cell.
    ThumbnailCell* c = m_cells[static_cast<std::size_t>(k)];
    c->setImage(image);
    c->setPath(picturePath(m_folder, m_names[k]));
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
    m_loader->stop();
    if (s_chooser == this)
        s_chooser = nullptr;
    event->accept();
    retireOnClose();
}

void IconChooser::chooseCell(int k)
{
    // A cell whose thumbnail is still on its way has nothing to offer yet.
    if (k < 0 || k >= cellCount() || cell(k)->path().isEmpty())
        return;
    ApplyConfirmation* confirmation = ApplyConfirmation::current();
    if (!confirmation) {
        confirmation = new ApplyConfirmation(m_host);
        confirmation->setDeleteOnClose();
        m_host.trackWindow(confirmation);
        confirmation->load();
    }
    const ThumbnailCell* c = cell(k);
    confirmation->setChoice(c->image(), c->path());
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
    chooser->show();
    return chooser;
}

}  // namespace tavik
