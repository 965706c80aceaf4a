#include "ui/bar/barwindow.h"

#include "core/buttongrid.h"
#include "core/geometry.h"
#include "core/logging.h"
#include "core/offthread.h"
#include "core/targetprobe.h"
#include "image/builtin_pictures.h"
#include "image/faces.h"
#include "image/firstrun.h"
#include "ui/bar/backdrop.h"
#include "ui/bar/baraccessible.h"
#include "ui/bar/facepaths.h"
#include "ui/bar/launchbutton.h"
#include "ui/bar/tabstrip.h"
#include "version.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <utility>

namespace tavik {

namespace {

class DragLeaveWatch : public QObject {
public:
    DragLeaveWatch(QObject* parent, std::function<void()> onLeave) : QObject(parent), m_onLeave(std::move(onLeave)) {}
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::DragLeave)
            m_onLeave();
        return false;
    }
private:
    std::function<void()> m_onLeave;
};

}  // namespace

BarWindow::BarWindow(BarHost& host, QWidget* parent)
    : BarControl(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_host(host),
      m_platform(host.platform()),
      m_menu(this, menuCommands()),
      m_frame(m_platform, *this)
{
    setObjectName(QStringLiteral("barWindow"));
    installBarAccessibility();
    setWindowTitle(QString::fromUtf8(kAppTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A launch bar is rarely the active window; its buttons' names show
    // all the same (Qt shows tooltips for the active window only).
    setAttribute(Qt::WA_AlwaysShowToolTips);
    setMouseTracking(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);
    // The designed outer size 2160 x 1425 twips at 11250, 8550.
    resize(twipsToPixels(2160), twipsToPixels(1425));
    move(twipsToPixels(11250), twipsToPixels(8550));

    m_backdrop = new Backdrop(this);
    m_backdrop->move(0, 0);
    // The backdrop covers the whole screen, whatever the window's size.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_backdrop->resize(screen->size());
    connect(m_backdrop, &Backdrop::pressed, this, [this](Qt::MouseButton b, QPoint global) {
        if (b == Qt::RightButton)
            openMenu(global);
    });
    connect(m_backdrop, &Backdrop::moved, this, [this] { startHover(); });

    m_caption = new HoverCaption(m_backdrop, [this] { startHover(); });
    m_caption->setObjectName(QStringLiteral("hoverCaption"));
    m_caption->move(0, 0);
    QPalette cp = m_caption->palette();
    cp.setColor(QPalette::Window, Qt::black);
    cp.setColor(QPalette::WindowText, QColor(255, 255, 0));
    m_caption->setPalette(cp);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSizeF(9.75);
    m_caption->setFont(captionFont);

    TabStrip::Hooks hooks;
    hooks.refreshFaces = [this] { refreshButtonFaces(); };
    hooks.setCurrentGroup = [this](int g) {
        state().currentGroup = g;
        m_host.noteSettingsChanged();
    };
    hooks.pointerOverTab = [this] {
        showCaption(QString());
        startHover();
    };
    m_tabs = new TabStrip(this, std::move(hooks));

    m_stripScroll = new QScrollBar(Qt::Horizontal, this);
    m_stripScroll->setObjectName(QStringLiteral("tabStripScroll"));
    m_stripScroll->setRange(-6000, 0);
    m_stripScroll->resize(twipsToPixels(285), twipsToPixels(270));
    m_tabs->setScrollBar(m_stripScroll);

    // Button 0 is the template; the others are made at load.
    m_buttons[0] = new LaunchButton(0, this);
    m_buttons[0]->setPosTwips(kFirstButtonLeft, kFirstButtonTop);

    m_snapTimer.setObjectName(QStringLiteral("snapTimer"));
    m_snapTimer.setInterval(10);
    m_hoverTimer.setObjectName(QStringLiteral("hoverTimer"));
    m_hoverTimer.setInterval(10);
    m_restOpacityTimer.setObjectName(QStringLiteral("restOpacityTimer"));
    m_restOpacityTimer.setInterval(1000);
    m_restOpacityTimer.setSingleShot(true);
    connect(&m_snapTimer, &QTimer::timeout, this, &BarWindow::onSnapTimer);
    connect(&m_hoverTimer, &QTimer::timeout, this, &BarWindow::onHoverTimer);
    connect(&m_restOpacityTimer, &QTimer::timeout, this, &BarWindow::onRestOpacityTimer);
    m_settleTimer.setInterval(1000);
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, [this] {
        m_frame.settle();
        logPlaceSettled();
    });
    setUpSkinFit();

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BarWindow::onFocusWindowChanged);
    connect(&host.targetProbe(), &TargetProbe::lateAnswer, this, &BarWindow::facesAnswered);
    setUpGiveBack();
}

BarWindow::~BarWindow()
{
    if (m_loaded && !m_unloaded)
        m_platform.unregisterHotKey();
}

Platform& BarWindow::platform()
{
    return m_platform;
}

SettingsState& BarWindow::state()
{
    return m_host.state();
}

int BarWindow::selectedButton() const
{
    return m_host.selectedButton;
}

NativeWindow BarWindow::nativeWindow()
{
    return static_cast<NativeWindow>(winId());
}

int BarWindow::slotIndex(int button) const
{
    return m_host.state().currentGroup * kSlotsPerGroup + button;
}

double BarWindow::buttonWidthTw() const
{
    return m_buttons[0]->sizeTwips();
}

void BarWindow::previewButtonSize(double twips)
{
    for (LaunchButton* b : m_buttons)
        if (b)
            b->setFace(m_emptyPixmap);
    m_buttons[0]->setSizeTwips(twips);
    layoutButtons();
}

void BarWindow::setButtonCount(int count)
{
    state().buttonCount = static_cast<std::uint8_t>(count);
    layoutButtons();
    startSnap();
}

SlotTable& BarWindow::slotTable()
{
    return m_host.slotTable();
}

const SlotTable& BarWindow::slotTable() const
{
    return m_host.slotTable();
}

bool BarWindow::buttonAssigned(int i) const
{
    return slotTable().assigned(slotIndex(i));
}

QString BarWindow::buttonFileName(int i) const
{
    const QString shown = m_buttons[static_cast<std::size_t>(i)]->name();
    if (!shown.isEmpty() || !buttonAssigned(i))
        return shown;
    return slotTable().fileName(slotIndex(i));
}

bool BarWindow::currentGroupExists() const
{
    const SettingsState& st = m_host.state();
    return st.currentGroup >= 0 && st.currentGroup <= st.lastGroup;
}

void BarWindow::prepareWindow()
{
    // The bar's sizes follow its grid: there is nothing to maximise (the
    // window's flags offer no minimise or maximise box either).
    platform().offerNoMaximise(nativeWindow());
    // The first exposure of the window is its first activation (see eventFilter).
    if (QWindow* window = windowHandle()) {
        window->installEventFilter(this);
        // A refused drag gets no drop, only its leave, and that reaches the
        // window alone.
        window->installEventFilter(new DragLeaveWatch(window, [this] { dragLeftTheBar(); }));
        connect(window, &QWindow::screenChanged, this, &BarWindow::screenRatioChanged);
    }
    watchScreens();
}

void BarWindow::applySettings(const WindowSettings& ws)
{
    const SettingsState& st = state();
    move(twipsToPixels(ws.left), twipsToPixels(ws.top));
    const double buttonWidth = startButtonWidth(ws.buttonWidth);
    m_frame.setLoadedPlace(ws.left, ws.top, buttonWidth != ws.buttonWidth);
    m_buttons[0]->setSizeTwips(buttonWidth);

    loadSkin();
    if (st.onTop == 1)
        platform().setTopmost(nativeWindow(), true);
}

void BarWindow::build()
{
    const SettingsState& st = state();
    // The picture folders of the first run are written once the bar is on
    // the screen (see exportPictureFolders): drawing and saving the stock
    // icons takes longer than all the rest of the start. The frame is
    // measured once the window manager has framed the window (see
    // BarFrame::measure).
    m_exportPending = true;

    m_tabs->rebuildTabs(slotTable().groupNames(), st.lastGroup);
    m_tabs->selectTab(0);

    // Buttons 1 to 29 as copies of button 0, hidden.
    for (int i = 1; i < kButtonCount; ++i) {
        auto* b = new LaunchButton(i, this);
        b->setSizeTwips(m_buttons[0]->sizeTwips());
        b->hide();
        m_buttons[static_cast<std::size_t>(i)] = b;
    }
    for (LaunchButton* b : m_buttons) {
        connect(b, &LaunchButton::pressedWith, this, &BarWindow::onButtonPressed);
        connect(b, &LaunchButton::hovered, this, &BarWindow::onButtonHovered);
        LaunchButton::DropHandler drops;
        drops.wouldTake = [this](int i, const QStringList& files) {
            const bool takes = takesDrop(i, files);
            m_refusedButton = takes ? -1 : i;
            m_refusedFiles = takes ? QStringList() : files;
            return takes;
        };
        drops.take = [this](int i, const QStringList& files) {
            m_refusedButton = -1;
            return dropFiles(i, files);
        };
        drops.wouldRearrange = [this](int i, int fromSlot, bool copy) {
            m_refusedButton = -1;
            return wouldRearrange(i, fromSlot, copy);
        };
        drops.rearrange = [this](int i, int fromSlot, bool copy) { return rearrange(i, fromSlot, copy); };
        drops.dragData = [this](int i) { return dragData(i); };
        b->setDropHandler(std::move(drops));
        connect(b, &LaunchButton::clicked, this, [this, b] { launch(b->index()); });
        b->installEventFilter(this);  // its keys are the bar's (see handleKey)
        b->setFrameShown(m_frameShown);
    }

    layoutButtons();
    // Almost transparent while it is built; the first activation or the
    // rest timer gives it its opacity.
    setOpacity(1);
    if (m_host.facesAfterShow()) {
        // The first frame shows empty buttons; the faces (icon themes, the
        // MIME database, desktop entries) follow once the window is on the
        // screen, at its first activation.
        for (int b = 0; b < kButtonCount; ++b)
            setButtonFace(b, m_emptyPixmap, QString());
        m_facesPending = true;
    } else {
        refreshButtonFaces();
    }
    m_loaded = true;
}

void BarWindow::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_snapTimer.stop();
    m_hoverTimer.stop();
    m_restOpacityTimer.stop();
    m_settleTimer.stop();
    platform().unregisterHotKey();
}

bool BarWindow::keepsSettings() const
{
    // A minimised or maximised bar saves nothing. Its next move or resize
    // when it is back in the normal state saves again.
    return m_loaded && !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
}

WindowSettings BarWindow::windowSettingsToSave()
{
    const BarFrame::Place place = m_frame.placeToSave();
    WindowSettings ws;
    ws.left = place.leftTw;
    ws.top = place.topTw;
    ws.buttonWidth = m_buttons[0]->sizeTwips();
    return ws;
}

// --- Layout and faces ----------------------------------------------------------

void BarWindow::layoutButtons()
{
    const SettingsState& st = state();
    const double w = m_buttons[0]->sizeTwips();
    const ButtonGrid grid = tavik::layoutButtons(w, st.buttonsPerRow, st.buttonCount, m_buttons[0]->leftTwips(),
                                                 m_buttons[0]->topTwips());
    for (int i = 0; i < kButtonCount; ++i) {
        LaunchButton* b = m_buttons[static_cast<std::size_t>(i)];
        if (!b)
            continue;
        const ButtonPlace& place = grid[static_cast<std::size_t>(i)];
        if (i > 0)
            b->setPosTwips(place.left, place.top);
        if (place.visible) {
            b->raise();
            b->show();
        } else if (i > 0) {
            b->hide();
        }
    }
}

void BarWindow::setButtonFace(int i, const QPixmap& face, const QString& tooltip)
{
    LaunchButton* b = m_buttons[static_cast<std::size_t>(i)];
    b->setFace(face);
    b->setName(tooltip);
}

void BarWindow::refreshButtonFaces()
{
    if (m_skinPending) {
        // Every face shows the skin: they are made once it is there.
        m_facesWaitForSkin = true;
        return;
    }
    m_facesPending = false;
    const Patience patience = m_host.facesAfterShow() ? Patience::Quick : Patience::Whole;
    const double w = m_buttons[0]->sizeTwips();
    const SlotTable& table = slotTable();
    // The paths are asked about off this thread first (see targetprobe.h):
    // a button whose path does not answer in time shows the empty face
    // until it does.
    QStringList paths;
    for (int b = 0; b < kButtonCount; ++b) {
        const int k = slotIndex(b);
        paths << facePaths(entryAt(table.targets(), k), entryAt(table.icons(), k));
    }
    paths.removeDuplicates();
    TargetProbe& probe = m_host.targetProbe();
    probe.askAll(paths, kInterfacePatience);
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[static_cast<std::size_t>(b)])
            continue;
        const int k = slotIndex(b);
        const QString target = entryAt(table.targets(), k);
        const QString source = entryAt(table.icons(), k);
        if (!answered(probe, facePaths(target, source))) {
            setButtonFace(b, m_emptyPixmap, QString());
            continue;
        }
        const Face face = buildFace(platform(), target, source, m_screenSkin, w, w, devicePixelRatioF(), patience);
        setButtonFace(b, face.empty ? m_emptyPixmap : QPixmap::fromImage(face.image), face.tooltip);
        if (!face.deferredPicture.isEmpty())
            readFacePictureLater(face);
    }
}

void BarWindow::readFacePictureLater(const Face& face)
{
    // By concatenation: a path may hold "%1".
    const QString key = face.deferredPicture + QLatin1Char('\n') + QString::number(face.deferredSize.width()) +
                        QLatin1Char('x') + QString::number(face.deferredSize.height());
    if (m_facePicturesReading.contains(key))
        return;
    m_facePicturesReading.insert(key);
    runOffThread(
        this, [path = face.deferredPicture, size = face.deferredSize] { return readFacePictureAtLength(path, size); },
        [this, key](const FacePictureRead& read) {
            m_facePicturesReading.remove(key);
            keepFacePicture(read);
            facesAnswered();
        });
}

void BarWindow::facesAnswered()
{
    // Answers come one by one; the faces are made once for all that came.
    if (m_faceRefreshQueued)
        return;
    m_faceRefreshQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_faceRefreshQueued = false;
        if (m_loaded && !m_unloaded && !m_facesPending)
            refreshButtonFaces();
    });
}

void BarWindow::showGroups()
{
    const SettingsState& st = state();
    m_tabs->rebuildTabs(slotTable().groupNames(), st.lastGroup);
    m_tabs->layoutTabs(st.lastGroup);
    applyStripGeometry();
    m_tabs->selectTab(static_cast<std::int16_t>(st.currentGroup));
}

void BarWindow::setOpacity(std::uint8_t alpha)
{
    platform().setWindowAlpha(nativeWindow(), alpha);
}

void BarWindow::whenMapped(std::function<void()> work)
{
    if (m_mapped)
        work();
    else
        m_workAfterMap.push_back(std::move(work));
}

void BarWindow::startWorkAfterMap()
{
    m_mapped = true;
    std::vector<std::function<void()>> work;
    work.swap(m_workAfterMap);
    for (auto& w : work)
        w();
}

// --- Events ---------------------------------------------------------------------

void BarWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Should the window manager never activate the bar, it still leaves
    // its building alpha a second after it is shown.
    if (!m_activatedOnce && !m_restOpacityTimer.isActive())
        m_restOpacityTimer.start();
}

bool BarWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<LaunchButton*>(watched))
        return handleKey(static_cast<QKeyEvent*>(event));
    // Being shown after a load activates the bar, whether or not the window
    // manager hands it the focus: a manager that keeps the focus where it
    // was (focus-stealing prevention, or the window that had it going away
    // at the same moment) would otherwise leave the tabs unlaid and the bar
    // at its building alpha until the user clicked it. When the focus does
    // come, whichever arrives first is the activation.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);  // only the first exposure counts
        startWorkAfterMap();
        QMetaObject::invokeMethod(this, [this] {
            if (!m_activatedOnce && m_loaded && !m_unloaded)
                onActivate();
        }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void BarWindow::onFocusWindowChanged(QWindow* window)
{
    const bool fromOurWindow = m_focusWasInOurWindow;
    m_focusWasInOurWindow = window && window != windowHandle() && window->type() != Qt::Popup;
    if (!window || window != windowHandle() || m_unloaded || !m_loaded)
        return;
    // An activation is the first one after a load, or the focus coming back
    // from another window of this program; not the bar being brought
    // forward from another application.
    if (!m_activatedOnce || fromOurWindow)
        onActivate();
}

void BarWindow::exportPictureFolders()
{
    if (!m_exportPending)
        return;
    m_exportPending = false;
    if (pictureFoldersExist(platform(), m_host.paths().programFolder))
        return;
    BarHost* host = &m_host;
    // The helper writes the skin as a screen shows it, not the part kept;
    // a file gone since it was read leaves the built-in tile.
    QImage tile = readSkinTile();
    const QString skinPath = tile.isNull() ? QString() : m_skinPath;
    if (tile.isNull())
        tile = builtinPicture(1);
    m_host.exportPictures(skinPath, tile, [host](const QStringList& problems) {
        if (!problems.isEmpty())
            host->message(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
                         QStringLiteral("Не удалось создать или прочитать:\n") + problems.join(QLatin1Char('\n')));
    });
}

void BarWindow::onActivate()
{
    const bool first = !m_activatedOnce;
    m_activatedOnce = true;
    m_tabs->layoutTabs(state().lastGroup);
    // The strip's width follows the last tab at every resize. The resizes
    // of a new window may all come before its first activation, while tabs
    // 1..9 still stand where they were designed; the strip would then cut
    // off every tab but the first until the bar was next resized.
    if (first)
        applyStripGeometry();
    m_tabs->selectTab(static_cast<std::int16_t>(state().currentGroup));
    m_restOpacityTimer.start();
    paintBackdrop();
    emit activated();
    exportPictureFolders();
}

void BarWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_host.noteSettingsChanged();  // the columns follow the width
    startSnap();
    m_frame.measure();
    m_stripScroll->move(width() - m_stripScroll->width(), 0);
    applyStripGeometry();
    if (m_caption)
        m_caption->fit(width());
    noteSkinReach();
}

void BarWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    notePlace();
    m_host.noteSettingsChanged();
}

void BarWindow::notePlace()
{
    if (m_frame.notePlace()) {
        m_settleTimer.stop();
        logPlaceSettled();
    }
}

void BarWindow::logPlaceSettled() const
{
    // From here on a move of the frame is the user's and is stored; a test
    // that moves the bar waits for this line.
    const QRect frame = frameGeometry();
    qCInfo(lcBar).noquote() << "place settled at" << frame.x() << frame.y();
}

void BarWindow::applyStripGeometry()
{
    m_tabs->applyBarGeometry(state().lastGroup, width() * kTwipsPerPixel, frameGeometry().width() * kTwipsPerPixel,
                             m_frame.nonClientWidthTw());
}

void BarWindow::onSnapTimer()
{
    SettingsState& st = state();
    // A maximised bar (a window manager that maximises it all the same) is
    // the window manager's to size: neither the columns nor the place
    // follow it, and its restore is a resize that snaps the bar back.
    if (m_frame.maximised()) {
        m_snapTimer.stop();
        return;
    }
    if (platform().leftButtonDown()) {
        if (m_frame.gridSnapped()) {
            m_caption->hide();
            st.buttonsPerRow =
                static_cast<std::uint8_t>(columnsForWidth(width() * kTwipsPerPixel, m_buttons[0]->sizeTwips()));
            startHover();
        }
        if (st.buttonsPerRow <= 1)
            st.buttonsPerRow = 1;
        layoutButtons();
        return;
    }
    m_frame.measure();
    if (m_frame.waitsForFrame())
        return;
    const int last = std::clamp<int>(st.buttonCount, 1, kButtonCount) - 1;
    const bool first = !m_frame.gridSnapped();
    Rect target =
        m_frame.snapTarget(st.buttonsPerRow, m_buttons[0]->sizeTwips(), m_buttons[static_cast<std::size_t>(last)]->topTwips());
    if (first)
        target = startPlace(target);
    platform().moveWindow(nativeWindow(), target, true);
    m_frame.snapped(target);
    if (first)
        m_settleTimer.start();
    m_caption->show();
    m_snapTimer.stop();
    if (first)
        notePlace();  // a window manager that had it there already sends no move
}

Rect BarWindow::startPlace(const Rect& frame)
{
    const Rect place = keptOnScreen(frame);
    if (m_frame.correctStartPlace(frame, place)) {
        // A store that cannot be written is reported when the bar closes.
        WindowSettings ws;
        ws.left = m_frame.loadedLeftTw();
        ws.top = m_frame.loadedTopTw();
        ws.buttonWidth = m_buttons[0]->sizeTwips();
        m_host.storeWindowNow(ws);
    }
    return place;
}

void BarWindow::onHoverTimer()
{
    const Rect outer = m_frame.read();
    m_frame.note(outer);
    const Point p = platform().cursorPos();
    if (pointerNear(p, outer.x, outer.y, outer.width * kTwipsPerPixel, outer.height * kTwipsPerPixel)) {
        setOpacity(255);
    } else {
        setOpacity(state().opacity);
        m_hoverTimer.stop();
    }
}

void BarWindow::onRestOpacityTimer()
{
    startWorkAfterMap();  // a window that was never exposed
    setOpacity(state().opacity);
    m_restOpacityTimer.stop();
    // A bar that was never activated.
    if (m_facesPending)
        refreshButtonFaces();
    exportPictureFolders();
}

void BarWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        openMenu(event->globalPosition().toPoint());
}

void BarWindow::mouseMoveEvent(QMouseEvent*)
{
    showCaption(QString());
    startHover();
}

void BarWindow::showCaption(const QString& name)
{
    m_caption->showName(name, width());
}

void BarWindow::closeEvent(QCloseEvent* event)
{
    // The close box unloads the bar (whoever hears of it closing); it is
    // never cancelled.
    event->accept();
    emit closed();
}

bool BarWindow::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    // On Windows the hot key arrives as a message of this window.
    if (eventType == "windows_generic_MSG" && platform().dispatchNativeMessage(message)) {
        *result = 0;
        return true;
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void BarWindow::bringForward()
{
    if (isMinimized())
        showNormal();
    show();
    platform().bringToFront(nativeWindow());
}

// --- Buttons ---------------------------------------------------------------------

void BarWindow::onButtonPressed(int index, Qt::MouseButtons buttons)
{
    m_host.selectedButton = index;
    // The mouse is in use: the keyboard's frame goes.
    showFrame(false);
    if (buttons & Qt::RightButton)
        openMenu(QCursor::pos());
}

void BarWindow::onButtonHovered(int index)
{
    showCaption(m_buttons[static_cast<std::size_t>(index)]->name());
    startHover();
}

// --- Menu -------------------------------------------------------------------

BarMenu::Commands BarWindow::menuCommands()
{
    BarMenu::Commands c;
    c.changeIcon = [this] {
        // The stored text decides: a target that is away for a while (a
        // removable drive) has no tooltip, yet is the user's assignment.
        if (!buttonAssigned(selectedButton()))
            return;
        m_host.showChooser(QStringLiteral("Icon"));
    };
    c.clearButton = [this] {
        clearButton();
        paintBackdrop();
    };
    c.settings = [this] { m_host.showSettings(); };
    c.changeSkin = [this] { m_host.showChooser(QStringLiteral("Skin")); };
    c.help = [this] { showHelp(); };
    c.about = [this] { m_host.showAbout(); };
    // After the menu's handling is over: a failure shows a message.
    c.giveBack = [this](UndoLog::Kind kind) { QTimer::singleShot(0, this, [this, kind] { giveBack(kind); }); };
    return c;
}

QMenu* BarWindow::contextMenu()
{
    return m_menu.open(currentGroupExists() && buttonAssigned(selectedButton()), whatCanBeGivenBack());
}

void BarWindow::openMenu(QPoint globalPos)
{
    contextMenu()->popup(globalPos);
}

void BarWindow::showHelp()
{
    m_host.message(QMessageBox::NoIcon, QStringLiteral("Справка"), BarMenu::helpText());
}

}  // namespace tavik
