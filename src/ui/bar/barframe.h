// The bar's frame: where it is as far as the bar knows, how large the
// window manager's frame around the window is, and the decisions of the
// snap that fits the frame to the grid of buttons. State of the bar window,
// which reads and moves the frame through the platform; places and sizes
// in twips unless said otherwise.
#pragma once

#include "core/platform.h"

class QWidget;

namespace tavik {

class BarFrame {
public:
    BarFrame(Platform& platform, QWidget& window);

    // The stored place the bar was loaded with, and whether the stored
    // button size had to be corrected (it is then stored at the first snap).
    void setLoadedPlace(double leftTw, double topTw, bool sizeCorrected);
    double loadedLeftTw() const { return m_loadedLeftTw; }
    double loadedTopTw() const { return m_loadedTopTw; }

    // The frame as the window system has it now, in pixels; no size when
    // it cannot be read.
    Rect read() const;
    // Maximised or full-screen, however the window manager came to it.
    bool maximised() const;

    // The frame's size, measured once per load, once the window manager
    // has put one around the window (which must be shown).
    void measure();
    int nonClientWidthTw() const { return m_nonClientWidth; }
    int nonClientHeightTw() const { return m_nonClientHeight; }

    // Where the frame is, from a rectangle read or asked for (pixels). A
    // maximised frame is not the bar's place, and one that cannot be read
    // changes nothing.
    void note(const Rect& outer);

    bool gridSnapped() const { return m_gridSnapped; }
    // Whether the first snap is to wait (for half a second of the snap
    // timer's ticks at most) until the window manager has framed the
    // window: the frame's size decides where it goes and how large it is.
    bool waitsForFrame();
    // Where the snap puts the frame (pixels): buttonsPerRow buttons wide and
    // down to the last shown button, with the frame around them.
    Rect snapTarget(int buttonsPerRow, double buttonWidthTw, double lastButtonTopTw);
    // The first snap's frame moved to kept, the place on the screens there
    // are now: true when the place or the button size was corrected, which
    // is then stored at once.
    bool correctStartPlace(const Rect& frame, const Rect& kept);
    // The snap has asked for target. After the first, the window manager
    // is waited for to put the frame there.
    void snapped(const Rect& target);

    // Whether the user has moved the bar since it settled where the window
    // manager put it after the first snap: only then is the frame's place
    // the user's. A compositor that places windows itself (weston) ignores
    // the place asked for, and its placement is not stored.
    //
    // The window has moved: true when this settles the place (the window
    // manager has put the frame where the first snap asked).
    bool notePlace();
    // The window manager has had its time: where the frame is now is its
    // place.
    void settle();

    // The place to store: the loaded one for a bar the user has not moved,
    // else where the frame last was (read once more now).
    struct Place {
        double leftTw = 0;
        double topTw = 0;
    };
    Place placeToSave();

private:
    NativeWindow native() const;

    Platform& m_platform;
    QWidget& m_window;
    int m_nonClientWidth = 0;
    int m_nonClientHeight = 0;
    bool m_measured = false;
    int m_waitTicks = 0;
    double m_loadedLeftTw = 0;
    double m_loadedTopTw = 0;
    // Where the frame last was, as far as the bar knows: the loaded place,
    // the place of a snap, the last rectangle read. Saved when the frame
    // cannot be read at the close (the X server has gone, say).
    double m_knownLeftTw = 0;
    double m_knownTopTw = 0;
    bool m_startPlaceCorrected = false;
    bool m_gridSnapped = false;
    bool m_userMoved = false;
    bool m_placeSettled = false;
    Point m_askedPlace;
    Point m_settledPlace;
};

}  // namespace tavik
