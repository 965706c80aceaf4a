#include "ui/bar/barwindow.h"

#include "app/appcontroller.h"
#include "image/builtin_pictures.h"
#include "image/firstrun.h"
#include "core/geometry.h"
#include "image/faces.h"
#include "ui/bar/launchbutton.h"
#include "core/buttongrid.h"
#include "ui/bar/tabstrip.h"
#include "version.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <utility>

namespace tavik {

namespace {

const char* const kHelpText =
    "ALT-X  пользуйтесь этими кнопками что бы показать окно\n"
    "на переднем плане.\n"
    "Для назначения кнопки действия перетащите значок файла на нее.\n"
    "Все настройки по клику правой кнопкой мышки, в появляющимся меню\n";

}  // namespace

// --- Backdrop ----------------------------------------------------------------

Backdrop::Backdrop(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("backdrop"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Backdrop::paintTiles(const QPixmap& tile)
{
    m_tile = tile;
    update();
}

void Backdrop::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Whole tiles from the top left corner; a tile of no size tiles nothing.
    // A tile made for a scaled screen has more pixels than it covers.
    const QSize tile = m_tile.deviceIndependentSize().toSize();
    const int tw = tile.width();
    const int th = tile.height();
    if (tw <= 0 || th <= 0) {
        p.fillRect(event->rect(), QColor(192, 192, 192));
        return;
    }
    const QRect area = event->rect();
    const int x0 = (area.left() / tw) * tw;
    const int y0 = (area.top() / th) * th;
    for (int x = x0; x <= area.right() && x <= width(); x += tw)
        for (int y = y0; y <= area.bottom() && y <= height(); y += th)
            p.drawPixmap(QRect(x, y, tw, th), m_tile);
}

void Backdrop::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button(), event->globalPosition().toPoint());
}

void Backdrop::mouseMoveEvent(QMouseEvent*)
{
    emit moved();
}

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

// The hover caption: moving over it keeps the bar opaque. Its black
// ground is drawn only under a text: an empty caption leaves the backdrop
// to show through. A name is shown as the text it is, and one longer than
// the bar is wide loses its middle to "…", so that both its start and its
// extension stay in sight.
class HoverCaption : public QLabel {
public:
    explicit HoverCaption(QWidget* parent, std::function<void()> onMove)
        : QLabel(parent), m_onMove(std::move(onMove))
    {
        setMouseTracking(true);
        setTextFormat(Qt::PlainText);
    }
    void showName(const QString& name, int room)
    {
        m_name = name;
        fit(room);
    }
    void fit(int room)
    {
        setText(fontMetrics().elidedText(m_name, Qt::ElideMiddle, std::max(0, room)));
        adjustSize();
    }
protected:
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if (m_onMove)
            m_onMove();
        QLabel::mouseMoveEvent(e);
    }
    void paintEvent(QPaintEvent* e) override
    {
        if (text().isEmpty())
            return;
        QPainter(this).fillRect(rect(), palette().color(QPalette::Window));
        QLabel::paintEvent(e);
    }
private:
    std::function<void()> m_onMove;
    QString m_name;
};

}  // namespace

// --- BarWindow ---------------------------------------------------------------

BarWindow::BarWindow(AppController& app, Platform& platform, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_app(app),
      m_platform(platform)
{
    setObjectName(QStringLiteral("barWindow"));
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
        m_app.noteSettingsChanged();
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
    // A window manager that does not put the bar where the first snap
    // asks has placed it by itself within this time.
    m_settleTimer.setInterval(1000);
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, &BarWindow::settlePlace);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &BarWindow::onFocusWindowChanged);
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
    return m_app.state();
}

int BarWindow::selectedButton() const
{
    return m_app.selectedButton;
}

void BarWindow::setSelectedButton(int i)
{
    m_app.selectedButton = i;
}

NativeWindow BarWindow::nativeWindow()
{
    return static_cast<NativeWindow>(winId());
}

int BarWindow::slotIndex(int button) const
{
    return m_app.state().currentGroup * kSlotsPerGroup + button;
}

double BarWindow::buttonWidthTw() const
{
    return m_buttons[0]->sizeTwips();
}

bool BarWindow::isEmptyFace(int i) const
{
    return m_buttons[static_cast<std::size_t>(i)]->face().cacheKey() == m_emptyPixmap.cacheKey();
}

SlotTable& BarWindow::slotTable()
{
    return m_app.slotTable();
}

const SlotTable& BarWindow::slotTable() const
{
    return m_app.slotTable();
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
    const SettingsState& st = m_app.state();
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
    m_loadedLeftTw = m_knownLeftTw = ws.left;
    m_loadedTopTw = m_knownTopTw = ws.top;
    move(twipsToPixels(ws.left), twipsToPixels(ws.top));
    const double buttonWidth = startButtonWidth(ws.buttonWidth);
    m_startPlaceCorrected = buttonWidth != ws.buttonWidth;
    m_buttons[0]->setSizeTwips(buttonWidth);

    // "s" loads nothing; a picture that does not load keeps the built-in
    // tile. Only the part the backdrop can show is kept.
    m_skinTile = builtinPicture(1);
    if (st.skin != QLatin1String("s")) {
        const QImage skin = loadPictureFile(st.skin, m_backdrop->size());
        if (!skin.isNull()) {
            m_skinTile = skin;
            m_skinPath = st.skin;
        }
    }
    skinChanged();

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
    // measureFrame).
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
        b->setDropHandler({[this](int i, const QStringList& files) {
                               const bool takes = takesDrop(i, files);
                               m_refusedButton = takes ? -1 : i;
                               m_refusedFiles = takes ? QStringList() : files;
                               return takes;
                           },
                           [this](int i, const QStringList& files) {
                               m_refusedButton = -1;
                               return dropFiles(i, files);
                           }});
        connect(b, &LaunchButton::clicked, this, [this, b] { launch(b->index()); });
    }

    layoutButtons();
    // Almost transparent while it is built; the first activation or the
    // rest timer gives it its opacity.
    applyOpacity(1);
    refreshButtonFaces();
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
    WindowSettings ws;
    // A bar that never got onto the screen keeps the place it was given.
    ws.left = m_loadedLeftTw;
    ws.top = m_loadedTopTw;
    if (m_gridSnapped && m_userMoved) {
        // A frame that cannot be read (no size) saves where it last was,
        // never the origin of an empty rectangle.
        noteFrame(platform().windowRect(nativeWindow()));
        ws.left = m_knownLeftTw;
        ws.top = m_knownTopTw;
    }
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
    const double w = m_buttons[0]->sizeTwips();
    const SlotTable& table = slotTable();
    for (int b = 0; b < kButtonCount; ++b) {
        if (!m_buttons[static_cast<std::size_t>(b)])
            continue;
        const int k = slotIndex(b);
        const Face face = buildFace(platform(), entryAt(table.targets(), k), entryAt(table.icons(), k), m_screenSkin,
                                    w, w, devicePixelRatioF());
        setButtonFace(b, face.empty ? m_emptyPixmap : QPixmap::fromImage(face.image), face.tooltip);
    }
}

void BarWindow::groupsChanged()
{
    const SettingsState& st = state();
    m_tabs->rebuildTabs(slotTable().groupNames(), st.lastGroup);
    m_tabs->layoutTabs(st.lastGroup);
    applyStripGeometry();
    m_tabs->selectTab(static_cast<std::int16_t>(st.currentGroup));
}

void BarWindow::applyOpacity(std::uint8_t alpha)
{
    platform().setWindowAlpha(nativeWindow(), alpha);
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
    // Being shown after a load activates the bar, whether or not the window
    // manager hands it the focus: a manager that keeps the focus where it
    // was (focus-stealing prevention, or the window that had it going away
    // at the same moment) would otherwise leave the tabs unlaid and the bar
    // at its building alpha until the user clicked it. When the focus does
    // come, whichever arrives first is the activation.
    if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
        watched->removeEventFilter(this);  // only the first exposure counts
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
    if (pictureFoldersExist(platform(), m_app.paths().programFolder))
        return;
    AppController* app = &m_app;
    m_app.exportPictures(m_skinPath, m_skinTile, [app](const QStringList& problems) {
        if (!problems.isEmpty())
            app->message(QMessageBox::Warning, QString::fromUtf8(kAppTitle),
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
    m_app.noteSettingsChanged();  // the columns follow the width
    startSnap();
    measureFrame();
    m_stripScroll->move(width() - m_stripScroll->width(), 0);
    applyStripGeometry();
    if (m_caption)
        static_cast<HoverCaption*>(m_caption)->fit(width());
}

void BarWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    notePlace();
    m_app.noteSettingsChanged();
}

void BarWindow::notePlace()
{
    if (!m_gridSnapped || m_userMoved)
        return;
    const Rect frame = platform().windowRect(nativeWindow());
    if (frame.width <= 0 || frame.height <= 0)
        return;
    const Point at{frame.x, frame.y};
    if (!m_placeSettled) {
        // The window manager has done as the first snap asked.
        if (at == m_askedPlace) {
            m_settleTimer.stop();
            m_placeSettled = true;
            m_settledPlace = at;
        }
        return;
    }
    if (at != m_settledPlace)
        m_userMoved = true;
}

void BarWindow::settlePlace()
{
    if (m_placeSettled)
        return;
    const Rect frame = platform().windowRect(nativeWindow());
    m_placeSettled = true;
    m_settledPlace = frame.width > 0 ? Point{frame.x, frame.y} : m_askedPlace;
}

void BarWindow::applyStripGeometry()
{
    m_tabs->applyBarGeometry(state().lastGroup, width() * kTwipsPerPixel, frameGeometry().width() * kTwipsPerPixel,
                             m_nonClientWidth);
}

void BarWindow::measureFrame()
{
    if (m_frameMeasured || !isVisible())
        return;
    // The frame's size, in twips, once the window manager has put one around
    // the window; measured once per load.
    const Rect outer = platform().windowRect(nativeWindow());
    const int dw = outer.width - width();
    const int dh = outer.height - height();
    if (outer.width <= 0 || dw < 0 || dh < 0)
        return;
    m_nonClientWidth = static_cast<int>(roundHalfEven(dw * kTwipsPerPixel));
    m_nonClientHeight = static_cast<int>(roundHalfEven(dh * kTwipsPerPixel));
    m_frameMeasured = dw > 0 || dh > 0;
}

void BarWindow::onSnapTimer()
{
    SettingsState& st = state();
    // A maximised bar (a window manager that maximises it all the same) is
    // the window manager's to size: neither the columns nor the place
    // follow it, and its restore is a resize that snaps the bar back.
    if (maximised()) {
        m_snapTimer.stop();
        return;
    }
    if (platform().leftButtonDown()) {
        if (m_gridSnapped) {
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
    measureFrame();
    // The first snap waits (for half a second at most) until the window
    // manager has framed the window: the frame's size decides where the
    // window goes and how large it is.
    if (!m_gridSnapped && !m_frameMeasured && ++m_frameWaitTicks < 50)
        return;
    const double w = m_buttons[0]->sizeTwips();
    const int last = std::clamp<int>(st.buttonCount, 1, kButtonCount) - 1;
    const double lastTop = m_buttons[static_cast<std::size_t>(last)]->topTwips();
    // Until the first snap the window manager may not have placed the frame
    // where the settings say (the frame's size is unknown before it is
    // mapped), so the first snap puts it there.
    double left = m_loadedLeftTw;
    double top = m_loadedTopTw;
    if (m_gridSnapped) {
        noteFrame(platform().windowRect(nativeWindow()));
        left = m_knownLeftTw;
        top = m_knownTopTw;
    }
    Rect target = snapRect(left, top, st.buttonsPerRow, w, w, lastTop, m_nonClientWidth, m_nonClientHeight);
    if (!m_gridSnapped)
        target = startPlace(target);
    const bool first = !m_gridSnapped;
    platform().moveWindow(nativeWindow(), target, true);
    noteFrame(target);
    if (first) {
        m_askedPlace = {target.x, target.y};
        m_settleTimer.start();
    }
    m_caption->show();
    m_gridSnapped = true;
    m_snapTimer.stop();
    if (first)
        notePlace();  // a window manager that had it there already sends no move
}

Rect BarWindow::startPlace(const Rect& frame)
{
    const Rect place = keptOnScreen(frame);
    if (place.x != frame.x || place.y != frame.y) {
        m_loadedLeftTw = place.x * kTwipsPerPixel;
        m_loadedTopTw = place.y * kTwipsPerPixel;
        m_startPlaceCorrected = true;
    }
    if (m_startPlaceCorrected) {
        // Stored at once, so that the next start finds the bar where this one
        // shows it, however this one ends. A store that cannot be written is
        // reported when the bar closes.
        WindowSettings ws;
        ws.left = m_loadedLeftTw;
        ws.top = m_loadedTopTw;
        ws.buttonWidth = m_buttons[0]->sizeTwips();
        m_app.settingsStore().writeWindow(ws, nullptr);
        m_startPlaceCorrected = false;
    }
    return place;
}

bool BarWindow::maximised() const
{
    return windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

void BarWindow::noteFrame(const Rect& outer)
{
    // A maximised frame is not the bar's place: a restore brings back the
    // place it had before.
    if (outer.width <= 0 || outer.height <= 0 || maximised())
        return;
    if (m_placeSettled && Point{outer.x, outer.y} != m_settledPlace)
        m_userMoved = true;
    m_knownLeftTw = outer.x * kTwipsPerPixel;
    m_knownTopTw = outer.y * kTwipsPerPixel;
}

void BarWindow::onHoverTimer()
{
    const Rect outer = platform().windowRect(nativeWindow());
    noteFrame(outer);
    const Point p = platform().cursorPos();
    if (pointerNear(p, outer.x, outer.y, outer.width * kTwipsPerPixel, outer.height * kTwipsPerPixel)) {
        applyOpacity(255);
    } else {
        applyOpacity(state().opacity);
        m_hoverTimer.stop();
    }
}

void BarWindow::onRestOpacityTimer()
{
    applyOpacity(state().opacity);
    m_restOpacityTimer.stop();
    exportPictureFolders();  // a bar that was never activated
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
    static_cast<HoverCaption*>(m_caption)->showName(name, width());
}

void BarWindow::closeEvent(QCloseEvent* event)
{
    // The close box unloads the bar (see AppController::barClosed); it is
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

void BarWindow::showBar()
{
    if (isMinimized())
        showNormal();
    show();
    platform().bringToFront(nativeWindow());
}

// --- Buttons ---------------------------------------------------------------------

void BarWindow::onButtonPressed(int index, Qt::MouseButtons buttons)
{
    setSelectedButton(index);
    if (buttons & Qt::RightButton)
        openMenu(QCursor::pos());
}

void BarWindow::onButtonHovered(int index)
{
    showCaption(m_buttons[static_cast<std::size_t>(index)]->name());
    startHover();
}

void BarWindow::launch(int index)
{
    const QString target = entryAt(slotTable().targets(), slotIndex(index));
    // A slot that names nothing opens nothing; its text is never handed on.
    if (target.isEmpty() || !QDir::isAbsolutePath(target))
        return;
    if (!QFileInfo::exists(target)) {
        // An assigned button whose file is away says so; an empty one is
        // silent.
        if (slotAssigned(target))
            m_app.reportOpenFailure(target, QStringLiteral("его нет на месте (диск не подключён, файл перемещён или удалён)"));
        return;
    }
    if (!platform().openTarget(QDir::toNativeSeparators(target).toStdString(), std::string()))
        m_app.reportOpenFailure(target, QString::fromStdString(platform().lastOpenFailure()));
}

void BarWindow::reportDataError(const QString& what)
{
    m_app.message(QMessageBox::Warning, QString::fromUtf8(kAppTitle), what);
}

bool BarWindow::mayChange(std::initializer_list<DataFile> files)
{
    const SlotTable::ReadAgain readAgain = slotTable().mayChange(files);
    if (readAgain.reread.contains(DataFile::Groups))
        m_tabs->rebuildTabs(slotTable().groupNames(), state().lastGroup);
    if (!readAgain.reread.isEmpty())
        refreshButtonFaces();
    if (readAgain.refusal.isEmpty())
        return true;
    reportDataError(readAgain.refusal);
    return false;
}

bool BarWindow::wouldAssign(int index, const QStringList& localFiles) const
{
    // A slot of a group that does not exist is never written.
    return currentGroupExists() && slotTable().wouldAssign(slotIndex(index), localFiles, m_app.state().replaceOnDrop != 0);
}

bool BarWindow::takesDrop(int index, const QStringList& localFiles) const
{
    // A path that cannot be kept is refused while it is dragged, so that
    // the pointer shows it will not be taken.
    return wouldAssign(index, localFiles) && SlotTable::refusal(localFiles).isEmpty();
}

void BarWindow::dragLeftTheBar()
{
    const int index = std::exchange(m_refusedButton, -1);
    const QStringList localFiles = std::exchange(m_refusedFiles, {});
    if (index < 0 || index >= kButtonCount)
        return;
    // A drag the button refused ended over it. Let go there, it was meant
    // as a drop: the user learns why a path that cannot be kept was not
    // taken (other refusals show for themselves). Escape leaves the mouse
    // button held; a drag that went elsewhere leaves the pointer elsewhere.
    LaunchButton* b = m_buttons[static_cast<std::size_t>(index)];
    if (!b->isVisible() || !b->rect().contains(b->mapFromGlobal(QCursor::pos())) || platform().leftButtonDown())
        return;
    if (!wouldAssign(index, localFiles))
        return;
    if (const QString refused = SlotTable::refusal(localFiles); !refused.isEmpty())
        reportDataError(refused);
}

bool BarWindow::dropFiles(int index, const QStringList& localFiles)
{
    // A list that could not be read is read again first: what is assigned
    // is decided on what the files hold.
    if (!localFiles.isEmpty() && currentGroupExists() && !mayChange({DataFile::Targets, DataFile::Icons}))
        return false;
    if (!wouldAssign(index, localFiles))
        return false;
    const Result result =
        slotTable().assignDropped(slotIndex(index), localFiles, state().replaceOnDrop != 0);
    if (result.outcome == Outcome::Done || result.outcome == Outcome::Failed)
        refreshButtonFaces();
    if (!result.message.isEmpty())
        reportDataError(result.message);
    return result.outcome == Outcome::Done;
}

void BarWindow::clearButton()
{
    if (!currentGroupExists() || !mayChange({DataFile::Targets, DataFile::Icons}))
        return;
    const int sel = selectedButton();
    const Result result = slotTable().clear(slotIndex(sel), buttonFileName(sel), m_app.undoLog());
    if (result.outcome == Outcome::Done) {
        LaunchButton* b = m_buttons[static_cast<std::size_t>(sel)];
        b->setFace(m_emptyPixmap);
        b->setName(QString());
        return;
    }
    if (result.outcome == Outcome::Failed)
        refreshButtonFaces();
    reportDataError(result.message);
}

bool BarWindow::applyChosenIcon(const QPixmap& thumbnail, const QString& picturePath)
{
    if (!currentGroupExists() || !mayChange({DataFile::Icons}))
        return false;
    const int sel = selectedButton();
    const Result result = slotTable().setPicture(slotIndex(sel), picturePath);
    if (result.outcome != Outcome::Done) {
        reportDataError(result.message);
        return false;
    }
    m_buttons[static_cast<std::size_t>(sel)]->setFace(thumbnail);
    return true;
}

bool BarWindow::applySkin(const QString& picturePath)
{
    const QImage skin = loadPictureFile(picturePath, m_backdrop->size());
    if (skin.isNull())
        return false;
    state().skin = picturePath;
    m_app.noteSettingsChanged();
    m_skinTile = skin;
    m_skinPath = picturePath;
    skinChanged();
    return true;
}

// --- Menu -------------------------------------------------------------------

void BarWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("barMenu"));
    auto add = [this](const char* name, const QString& text, auto handler) {
        QAction* a = m_menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    add("changeIconAction", QStringLiteral("Сменить иконку"), [this] {
        // The stored text decides: a target that is away for a while (a
        // removable drive) has no tooltip, yet is the user's assignment.
        if (!buttonAssigned(selectedButton()))
            return;
        if (m_app.showChooser)
            m_app.showChooser(QStringLiteral("Icon"));
    });
    add("clearButtonAction", QStringLiteral("Очистить кнопку"), [this] {
        clearButton();
        paintBackdrop();
    });
    add("settingsAction", QStringLiteral("Настройки"), [this] {
        if (m_app.showSettings)
            m_app.showSettings();
    });
    add("changeSkinAction", QStringLiteral("Сменить обложку"), [this] {
        if (m_app.showChooser)
            m_app.showChooser(QStringLiteral("Skin"));
    });
    add("helpAction", QStringLiteral("Справка"), [this] { showHelp(); });
    add("aboutAction", QStringLiteral("О программе"), [this] {
        if (m_app.showAbout)
            m_app.showAbout();
    });
}

QMenu* BarWindow::contextMenu()
{
    if (!m_menu)
        buildMenu();
    updateMenu();
    return m_menu;
}

void BarWindow::openMenu(QPoint globalPos)
{
    contextMenu()->popup(globalPos);
}

void BarWindow::showHelp()
{
    m_app.message(QMessageBox::NoIcon, QStringLiteral("Справка"), QString::fromUtf8(kHelpText));
}

}  // namespace tavik
