// The bar window: the tool window with the tab strip, the grid of thirty
// launch buttons over a tiled backdrop, its timers and its context menu.
#pragma once

#include "core/datafiles.h"
#include "core/keynavigation.h"
#include "core/platform.h"
#include "core/settings.h"
#include "core/slottable.h"
#include "core/undo.h"
#include "image/faces.h"
#include "image/skinread.h"
#include "ui/bar/barframe.h"
#include "ui/bar/barmenu.h"
#include "ui/barcontrol.h"
#include "ui/barhost.h"

#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <initializer_list>
#include <vector>

class QMenu;
class QMimeData;
class QScrollBar;

namespace tavik {

class Backdrop;
class HoverCaption;
class LaunchButton;
class TabStrip;

class BarWindow : public BarControl {
    Q_OBJECT
public:
    explicit BarWindow(BarHost& host, QWidget* parent = nullptr);
    ~BarWindow() override;

    // The window's part of a load, in the order the program runs them at
    // each load, between its own steps: the native window, offering no
    // maximise and watched for its first exposure, its screens and drags;
    void prepareWindow();
    // the stored place and button size, the skin and staying on top;
    void applySettings(const WindowSettings& window);
    // the tabs and buttons of the slot table, laid out with their faces.
    // The bar is loaded then.
    void build();
    // The shut-down: the timers and the hot key stop.
    void unload();
    bool loaded() const { return m_loaded; }
    bool unloaded() const override { return m_unloaded; }
    // Whether the settings are stored as the bar shows them: not for a bar
    // that never loaded, nor while it is minimised or maximised.
    bool keepsSettings() const;
    // The place and button size to store.
    WindowSettings windowSettingsToSave();

    // What the dialogs ask of the bar (see BarControl).
    double buttonWidthTw() const override;
    void previewButtonSize(double twips) override;
    void setButtonCount(int count) override;
    void setOpacity(std::uint8_t alpha) override;
    void showGroups() override;
    void bringForward() override;
    QString buttonFileName(int i) const override;
    void applySkin(const QString& picturePath, SkinDone done) override;
    bool showPicture(const QPixmap& thumbnail, const QString& picturePath) override;
    bool mayChange(std::initializer_list<DataFile> files) override;

    void layoutButtons();
    void refreshButtonFaces();
    void paintBackdrop();
    // "Очистить кнопку": the button pressed last, in the current group.
    void clearButton();
    // Gives back the more recent of the last clear and the last group
    // deletion (Ctrl+Z).
    void giveBackLatest();
    // Starting a timer that runs already leaves it running as it is (a
    // restart on every mouse move would keep it from ever firing).
    void startSnap() { if (!m_snapTimer.isActive()) m_snapTimer.start(); }
    void startHover() { if (!m_hoverTimer.isActive()) m_hoverTimer.start(); }
    void showHelp();

    // Whether button i of the current group would take these dropped files.
    bool takesDrop(int index, const QStringList& localFiles) const;
    // Assigns a dropped file to button i of the current group; false when
    // the drop is not taken or could not be saved.
    bool dropFiles(int index, const QStringList& localFiles);
    // Opens the target of button i.
    void launch(int index);
    // What a drag of button i carries: its target's URL and its slot; none
    // for a button that holds nothing.
    QMimeData* dragData(int index) const;
    // Whether the assignment of fromSlot (a button of this bar, dragged,
    // maybe from another group) would go to button i of the current group,
    // copied or moved; doing it (true when the files were changed).
    bool wouldRearrange(int index, int fromSlot, bool copy) const;
    bool rearrange(int index, int fromSlot, bool copy);

    // The keyboard (barkeys.cpp). Alt+X: the bar comes forward with the
    // keyboard and the focus frame on the button framed last in the
    // current group; pressed again while the bar has the keyboard, it
    // gives the keyboard back to the window that had it.
    void hotKeyPressed();
    // The same without giving back (tavik-ledge --show, which is Alt+X
    // where the desktop binds the key to that command).
    void takeKeyboard();
    // The keyboard back to the window that had it before Alt+X (Esc).
    void giveKeyboardBack();
    // The button that has, or last had, the focus frame in the current group.
    int framedButton() const;
    // Whether the focus frame shows (the keyboard is being used on the bar).
    bool frameShown() const;

    Platform& platform();
    SettingsState& state();
    LaunchButton* button(int i) const { return m_buttons[static_cast<std::size_t>(i)]; }
    TabStrip* tabStrip() const { return m_tabs; }
    const QPixmap& emptyPixmap() const { return m_emptyPixmap; }
    // The top left part of the skin the bar keeps, at the screen's ratio.
    const QImage& skinTile() const { return m_screenSkin; }
    // The size in which the backdrop repeats the skin.
    QSize skinPeriod() const { return m_skinPeriod; }
    const BarFrame& frame() const { return m_frame; }
    // Whether button i's slot in the current group holds an assignment.
    bool buttonAssigned(int i) const;
    QTimer& snapTimer() { return m_snapTimer; }
    QTimer& hoverTimer() { return m_hoverTimer; }
    QTimer& restOpacityTimer() { return m_restOpacityTimer; }
    QTimer& skinFitTimer() { return m_skinFitTimer; }
    // The context menu as it opens.
    QMenu* contextMenu();
    NativeWindow nativeWindow();

signals:
    void activated();  // the bar's activation steps ran

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    SlotTable& slotTable();
    const SlotTable& slotTable() const;
    int selectedButton() const;
    int slotIndex(int button) const;
    // Whether the current group is one of the groups there are; a slot of
    // any other group is never written.
    bool currentGroupExists() const;

    // Gives back the last clear or the last group deletion (the context
    // menu's "Вернуть …" items).
    void giveBack(UndoLog::Kind kind);
    void onActivate();
    void onSnapTimer();
    void logPlaceSettled() const;
    void onHoverTimer();
    void onRestOpacityTimer();
    void onButtonPressed(int index, Qt::MouseButtons buttons);
    void onButtonHovered(int index);
    // A key for the bar, from whichever of its widgets has the focus;
    // true when it was the bar's.
    bool handleKey(QKeyEvent* event);
    void frameButton(int index);
    void showFrame(bool on);
    void pickGroup(int group);
    void openByKey(int index);
    void openMenuAtFrame();
    KeyView keyView() const;
    // The hover caption shows this name (empty: nothing).
    void showCaption(const QString& name);
    void openMenu(QPoint globalPos);
    BarMenu::Commands menuCommands();
    // What the menu offers to give back as it opens.
    QList<BarMenu::GiveBack> whatCanBeGivenBack() const;
    void setUpGiveBack();  // the Ctrl+Z shortcut
    void applyStripGeometry();
    void exportPictureFolders();
    void onFocusWindowChanged(QWindow* window);
    void setButtonFace(int i, const QPixmap& face, const QString& tooltip);
    void reportDataError(const QString& what);
    // A path that did not answer in time has answered, or passed the limit.
    void facesAnswered();
    // Whether the files would assign button i, whatever their path.
    bool wouldAssign(int index, const QStringList& localFiles) const;
    // A drag left the bar's window: ended by letting go or by a key (a
    // refused drag gets no drop), or taken elsewhere.
    void dragLeftTheBar();

    // The stored skin read (see applySettings).
    void loadSkin();
    // What the window and its grid will show (see readSkin).
    QSize startSkinReach();
    // A skin read (by loadSkin or its worker) made the bar's; false when
    // nothing was read.
    bool applySkinRead(const QString& path, const SkinRead& read);
    void applySkinParts(const QString& path, const SkinRead& read);
    // A chosen skin as read: made the bar's and kept by the settings.
    bool takeChosenSkin(const QString& path, const QImage& tile);
    // The stored skin read on this thread, or on a worker when that would
    // take long; late: the window is up already.
    void readStoredSkin(int number, const QString& path, Patience patience, bool late);
    void waitForSkin();
    void storedSkinMissing();
    // The worker's read of loadSkin's skin number `number`.
    void skinArrived(int number, const QString& path, const SkinRead& read);
    // Work for a worker that would compete for the CPU with the building
    // of the window (a picture decoded for a second): started once the
    // window is on the screen.
    void whenMapped(std::function<void()> work);
    void startWorkAfterMap();
    // A chosen picture of a face that takes long to read is read on a
    // worker; its button's face follows.
    void readFacePictureLater(const Face& face);
    // The skin's tile as read: the built-in one, or the file's top left part
    // as far as a screen reaches; null when the file no longer reads.
    QImage readSkinTile() const;
    // The skin as the bar's screen shows it: the built-in tile drawn at the
    // screen's device pixel ratio, a loaded picture enlarged smoothly to it.
    // Made anew whenever the skin or the screen's ratio changes.
    QImage atScreenRatio(const QImage& tile) const;
    void setUpSkinFit();
    void skinChanged(const QImage& tile);
    // Of the skin at the screen's ratio, only what the window can show is
    // kept (see skin.cpp).
    void keepShownSkin(const QImage& screenSkin);
    void fitSkinToWindow();
    void noteSkinReach();
    void screenRatioChanged();

    // The frame of the first snap moved, where need be, so that a whole
    // button lies on a screen there is now; a corrected place or button
    // size is stored at once.
    Rect startPlace(const Rect& frame);
    // The frame moved by the rule of the start place for the screens there
    // are now.
    Rect keptOnScreen(const Rect& frame) const;
    // The same rule while the bar runs: after a screen has gone, or changed
    // its size or its usable area.
    void watchScreens();
    void screensChanged();
    void keepOnScreenNow();
    void notePlace();

    BarHost& m_host;
    Platform& m_platform;

    Backdrop* m_backdrop = nullptr;
    HoverCaption* m_caption = nullptr;
    TabStrip* m_tabs = nullptr;
    QScrollBar* m_stripScroll = nullptr;
    std::array<LaunchButton*, 30> m_buttons{};
    BarMenu m_menu;
    QTimer m_snapTimer, m_hoverTimer, m_restOpacityTimer;
    // A window manager that does not put the bar where the first snap
    // asks has placed it by itself within this time.
    QTimer m_settleTimer;
    BarFrame m_frame;

    QString m_skinPath;      // the file the skin was read from; empty: built in
    QPixmap m_emptyPixmap;   // the empty-button picture as shown on buttons
    QImage m_screenSkin;     // its top left part, at the screen's ratio
    QSize m_skinPeriod;      // the whole tile's size, in which it repeats
    // The window grew past the part of the skin that is kept: read again
    // once the growing stops.
    QTimer m_skinFitTimer;
    // Only the parts read at start are held, until the first fit.
    bool m_skinPartsOnly = false;
    // The skin is being read on a worker (see loadSkin); the faces asked
    // for meanwhile wait for it.
    bool m_skinPending = false;
    bool m_facesWaitForSkin = false;
    int m_skinReadNumber = 0;
    bool m_mapped = false;
    std::vector<std::function<void()>> m_workAfterMap;
    // Chosen pictures being read on workers, by path and face size.
    QSet<QString> m_facePicturesReading;

    bool m_exportPending = false;
    bool m_screenCheckPending = false;
    // The button that refused the drag going on, and its files; -1: none.
    int m_refusedButton = -1;
    QStringList m_refusedFiles;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_activatedOnce = false;
    // The faces wait for the first activation (BarHost::facesAfterShow).
    bool m_facesPending = false;
    bool m_faceRefreshQueued = false;
    // Whether the focus was last in another window of this program (a
    // closed popup menu does not count); that window may be gone by now.
    bool m_focusWasInOurWindow = false;
    KeyNavigation m_keys;
    bool m_frameShown = false;
    // The framed button of each group.
    std::array<int, 10> m_framed{};
};

}  // namespace tavik
