#include "ui/dialogs/chooser.h"

#include "core/chooserlogic.h"
#include "core/platform.h"
#include "core/twips.h"
#include "image/thumbnails.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"
#include "ui/plaintext.h"
#include "version.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

namespace tavik {

namespace {

using namespace chooser;

QPointer<IconChooser> s_chooser;
QPointer<ApplyConfirmation> s_confirmation;

int px(double twips)
{
    return twipsToPixels(twips);
}

const Qt::WindowFlags kFixedFrame = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                    Qt::MSWindowsFixedSizeDialogHint;

void setBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

QFont makeFont(const char* family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void bringForward(QWidget* w)
{
    w->show();
    w->raise();
    w->activateWindow();
}

}  // namespace

// --- A window of a fixed outer size ------------------------------------------

FixedOuterWindow::FixedOuterWindow(QSize outer, Qt::WindowFlags flags) : QWidget(nullptr, flags), m_outer(outer)
{
    setFixedSize(outer);
}

void FixedOuterWindow::setInnerHeight(int height)
{
    m_innerHeight = height;
    m_frameApplied.reset();
    fitOuterSize();
}

void FixedOuterWindow::setLeastInnerSize(QSize size)
{
    if (m_leastInner == size)
        return;
    m_leastInner = size;
    m_frameApplied.reset();
    fitOuterSize();
}

void FixedOuterWindow::placeAt(QPoint frameTopLeft)
{
    m_centre = false;
    m_placedAt = frameTopLeft;
    keepOnScreen();
}

void FixedOuterWindow::keepOnScreen()
{
    // The design's place is on a screen of the design's size: on a smaller
    // (or more scaled) one the window moves up and left just enough to show
    // its buttons.
    if (!m_placedAt)
        return;
    QPoint place = *m_placedAt;
    const QScreen* screen = QGuiApplication::screenAt(place);
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        const QSize outer = expectedOuterSize(m_frameApplied.value_or(QSize(0, 0)));
        place.setX(std::max(area.left(), std::min(place.x(), area.right() + 1 - outer.width())));
        place.setY(std::max(area.top(), std::min(place.y(), area.bottom() + 1 - outer.height())));
    }
    if (pos() != place)
        move(place);
}

QSize FixedOuterWindow::expectedOuterSize(QSize frame) const
{
    const int width = std::max(m_outer.width(), m_leastInner.width() + frame.width());
    if (m_innerHeight)
        return {width, *m_innerHeight + frame.height()};
    return {width, std::max(m_outer.height(), m_leastInner.height() + frame.height())};
}

void FixedOuterWindow::centreOnScreen()
{
    m_centre = true;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QSize frame = m_frameApplied.value_or(QSize(0, 0));
    const QSize outer = expectedOuterSize(frame);
    const QRect area = screen->geometry();
    move(area.center().x() - outer.width() / 2 + 1, area.center().y() - outer.height() / 2 + 1);
}

void FixedOuterWindow::fitOuterSize()
{
    // Until the window manager has put a frame around it, the window's
    // inner size is its outer size.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(0, 0);
    if (frame.width() < 0 || frame.height() < 0 || m_frameApplied == frame)
        return;
    m_frameApplied = frame;
    const QSize outer = expectedOuterSize(frame);
    setFixedSize(outer.width() - frame.width(), outer.height() - frame.height());
    if (m_centre)
        centreOnScreen();
    else
        keepOnScreen();
}

void FixedOuterWindow::retireOnClose()
{
    if (!m_deleteOnClose || m_retiring)
        return;
    m_retiring = true;
    QWindow* handle = windowHandle();
    // A window hidden before it closes (the gallery behind its question)
    // may still be named the focus window when no other window took the
    // focus; it is not waited for.
    if (!handle || QGuiApplication::focusWindow() != handle || !handle->isVisible()) {
        deleteLater();
        return;
    }
    // Hidden now; the focus moves on when the window system says so.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this, handle](QWindow* focus) {
        if (focus != handle)
            deleteLater();
    });
    // With no other window of ours left, the window manager may give the
    // focus to nobody and say nothing: the window goes all the same, or
    // the program would live on without a window.
    QTimer::singleShot(500, this, [this] { deleteLater(); });
}

void FixedOuterWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitOuterSize();
}

void FixedOuterWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    fitOuterSize();
}

void FixedOuterWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitOuterSize();
}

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

// --- The confirmation -----------------------------------------------------------

ApplyConfirmation::ApplyConfirmation(BarHost& host)
    : FixedOuterWindow(QSize(px(4680), px(1920)), Qt::Tool | kFixedFrame), m_host(host)
{
    s_confirmation = this;
    setObjectName(QStringLiteral("applyConfirmation"));
    setWindowTitle(QStringLiteral("Выбор иконки."));
    setBackground(this, Qt::white);
    setFont(makeFont("MS Sans Serif", 8.25, false));
    if (BarControl* bar = host.bar())
        setWindowIcon(bar->windowIcon());
    placeAt(QPoint(px(5550), px(8130)));

    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("choicePreview"));
    m_preview->move(px(90), px(90));
    m_fit.add(m_preview, QRect(m_preview->pos(), QSize()));

    m_prompt = new QLabel(QStringLiteral("Применить  иконку, к раннее выбранной вами кнопке для файла-"), this);
    m_prompt->setObjectName(QStringLiteral("applyPrompt"));
    m_prompt->setTextFormat(Qt::PlainText);
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setFont(makeFont("MS Sans Serif", 9.75, true));
    setTextColour(m_prompt, QColor(0, 0, 255));
    m_prompt->setGeometry(px(1530), px(60), px(2955), px(765));
    m_fit.add(m_prompt);

    m_name = new QLabel(QStringLiteral("1"), this);
    m_name->setObjectName(QStringLiteral("pictureName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_name->setFont(makeFont("Arial", 12, true));
    setTextColour(m_name, QColor(255, 0, 0));
    m_name->move(px(2520), px(900));
    m_name->adjustSize();
    m_fit.add(m_name, QRect(m_name->pos(), QSize()));

    m_pathLabel = new QLabel(this);
    m_pathLabel->setObjectName(QStringLiteral("picturePath"));
    m_pathLabel->setTextFormat(Qt::PlainText);
    m_pathLabel->move(px(30), px(1020));
    m_pathLabel->hide();

    auto button = [this](const char* name, const QString& text, double x) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setGeometry(px(x), px(1320), px(1545), px(465));
        m_fit.add(b);
        return b;
    };
    m_applyButton = button("applyButton", QStringLiteral("Применить"), 300);
    m_cancelButton = button("cancelButton", QStringLiteral("Отмена"), 2820);
    connect(m_applyButton, &QPushButton::clicked, this, &ApplyConfirmation::apply);
    connect(m_cancelButton, &QPushButton::clicked, this, &ApplyConfirmation::cancel);
    // Another font elides the name anew.
    m_fit.setRefitFunction([this] { showName(m_fullName); });
    fitControls();

    m_topmostTimer.setObjectName(QStringLiteral("topmostTimer"));
    m_topmostTimer.setInterval(200);
    connect(&m_topmostTimer, &QTimer::timeout, this, &ApplyConfirmation::keepTopmost);
}

ApplyConfirmation::~ApplyConfirmation() = default;

ApplyConfirmation* ApplyConfirmation::current()
{
    return s_confirmation;
}

void ApplyConfirmation::load()
{
    m_skinMode = isSkinMode(m_host.chooserMode);
    if (m_skinMode) {
        m_prompt->setText(QStringLiteral("Применить обложку?"));
        setWindowTitle(QStringLiteral("Выбранная обложка"));
        showName(QString());
    } else {
        // The file of the button the picture is meant for, as it was named
        // when the question opened.
        QString name;
        const int sel = m_host.selectedButton;
        if (BarControl* bar = m_host.bar(); bar && sel >= 0 && sel < 30)
            name = bar->buttonFileName(sel);
        showName(name);
    }
    m_topmostTimer.start();
}

void ApplyConfirmation::showName(const QString& name)
{
    m_fullName = name;
    const int windowRight = outerSize().width() - controlfit::Fitter::kGap;
    const QPoint designed(px(2520), px(900));
    const QFontMetrics fm(m_name->font());
    if (fm.horizontalAdvance(name) <= windowRight - designed.x()) {
        m_name->setText(name);
        m_name->setToolTip(QString());
        m_fit.setDesign(m_name, QRect(designed, QSize()));
    } else {
        const int left = m_fit.design(m_prompt).x();
        const QRect column(left, designed.y(), windowRight - left, fm.height());
        controlfit::setElidedText(m_name, name, column.width());
        m_fit.setDesign(m_name, column);
    }
    fitControls();
}

void ApplyConfirmation::fitControls()
{
    m_fit.fit();
    // Inner sizes below the design's change nothing.
    setLeastInnerSize(m_fit.innerSize(QSize(0, 0)));
}

void ApplyConfirmation::setChoice(const QImage& thumbnail, const QString& path)
{
    m_thumbnail = thumbnail;
    m_path = path;
    m_preview->setPixmap(QPixmap::fromImage(thumbnail));
    m_preview->adjustSize();
    m_pathLabel->setText(path);
    if (m_skinMode) {
        // The skin's file name, in red under the question.
        showName(QFileInfo(path).fileName());
    }
    fitControls();
}

void ApplyConfirmation::keepTopmost()
{
    if (isVisible())
        m_host.platform().setTopmost(static_cast<NativeWindow>(winId()), true);
}

void ApplyConfirmation::showEvent(QShowEvent* event)
{
    FixedOuterWindow::showEvent(event);
    keepTopmost();
}

void ApplyConfirmation::apply()
{
    if (m_finished)
        return;
    m_finished = true;
    if (IconChooser* chooser = IconChooser::current())
        chooser->close();
    m_topmostTimer.stop();
    // Out of the way first, so that a message is not hidden behind it.
    hide();
    if (BarControl* bar = m_host.bar()) {
        if (isSkinMode(m_host.chooserMode)) {
            if (bar->applySkin(m_path))
                bar->bringForward();
            else
                m_host.message(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
                                     QStringLiteral("Не удалось загрузить обложку:\n") + m_path +
                                         QStringLiteral("\nОбложка осталась прежней."));
        } else {
            // The slot is the one of the button pressed last, in the group
            // current now.
            bar->showPicture(QPixmap::fromImage(m_thumbnail), m_path);
        }
    }
    close();
}

void ApplyConfirmation::cancel()
{
    if (m_finished)
        return;
    m_finished = true;
    if (IconChooser* chooser = IconChooser::current())
        chooser->showAgain();
    close();
}

void ApplyConfirmation::dismiss()
{
    m_finished = true;
    close();
}

void ApplyConfirmation::closeEvent(QCloseEvent* event)
{
    m_topmostTimer.stop();
    if (s_confirmation == this)
        s_confirmation = nullptr;
    // The close box answers like "Отмена": back to the gallery, so no hidden
    // chooser is left behind.
    if (!m_finished) {
        m_finished = true;
        if (IconChooser* chooser = IconChooser::current())
            chooser->showAgain();
    }
    event->accept();
    retireOnClose();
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
