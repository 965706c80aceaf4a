// The picture chooser's figures and its folder listing, without widgets:
// which files are offered, in which order, where each thumbnail cell
// stands, how high the sheet of cells is, the scroll bar that moves it,
// and where a picture is drawn inside its cell.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tavik::chooser {

// The two modes; each is also the name of the folder that is listed.
inline constexpr const char* kIconMode = "Icon";
inline constexpr const char* kSkinMode = "Skin";

// Exactly "Skin" (case-sensitive) is the skin mode; anything else lists
// and applies as icons.
bool isSkinMode(const QString& mode);

// --- The window, in twips, and its parts in pixels -------------------------

inline constexpr double kWindowWidthTw = 5430;   // outer
inline constexpr double kWindowHeightTw = 5010;
inline constexpr double kViewportWidthTw = 5535;
inline constexpr double kViewportHeightTw = 5055;
inline constexpr double kScrollLeftTw = 5190;
inline constexpr double kScrollWidthTw = 255;
inline constexpr double kSheetWidthTw = 6135;
inline constexpr double kSheetDesignHeightTw = 1020;

inline constexpr int kViewportInnerHeight = 337;  // pixels
inline constexpr int kScrollSmallChange = 55;
inline constexpr int kScrollLargeChange = 357;

inline constexpr int kCellSize = 37;       // pixels
inline constexpr int kCellPitch = 32;      // cells overlap by 5 pixels
inline constexpr int kCellMargin = 10;     // first cell at 10,10
inline constexpr int kCellsPerRow = 10;
inline constexpr int kRowHeight = 33;      // of the sheet's height
inline constexpr int kSheetPadding = 20;
inline constexpr int kListingSheetHeight = 120;  // while a listing starts
inline constexpr int kShrinkBelow = 80;    // a lower sheet shrinks the window
inline constexpr double kLongestSide = 30; // a thumbnail's longer side

// --- Listing ------------------------------------------------------------

// The name ends in "ico", "bmp" or "jpg" in any case; no dot is needed.
bool matchesPictureName(const QString& name);

// Names in the order the chooser shows them: runs of digits compare by
// their value ("2.ico" before "10.ico"), the rest without regard to case,
// and names that still tie fall back to a plain comparison, so the order
// never depends on the file system.
bool pictureNameLess(const QString& a, const QString& b);

// The matching ordinary files of a folder (no folders, no hidden files),
// names only, sorted with pictureNameLess. A missing folder lists nothing.
QStringList listPictureNames(const QString& folder);

// The full path of a listed file, with the platform's separators.
QString picturePath(const QString& folder, const QString& name);

// --- Geometry ------------------------------------------------------------

struct CellPos {
    int left = 0;
    int top = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// Cell k in pixels of the sheet.
CellPos cellPosition(int k);

// The sheet's height after a listing of n pictures. With none it keeps the
// height the listing began with.
int sheetHeight(int n, bool skinMode);

struct ScrollRange {
    bool enabled = false;
    int maximum = 0;  // 0 while disabled
    friend bool operator==(const ScrollRange&, const ScrollRange&) = default;
};

// The scroll bar for a sheet of the given height in the viewport.
ScrollRange scrollRange(int sheetHeightPx, int viewportInnerHeightPx = kViewportInnerHeight);

// True when a sheet this high makes the window shrink to it.
bool shrinksWindow(int sheetHeightPx);
// The window's outer height (twips) that leaves exactly the sheet's height
// inside: the frame (outer - inner) plus the sheet.
double shrunkOuterHeightTw(double outerHeightTw, double innerHeightTw, int sheetHeightPx);

struct RectF {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectF&, const RectF&) = default;
};

// Where a picture of natural size w x h pixels is drawn in its cell. Its
// size is taken in twips (15 to a pixel) and compared with 30, so every
// picture larger than 2 x 2 pixels is scaled, up or down, until its longer
// side is 30 pixels, and it is centred in the 37 x 37 cell.
RectF thumbnailRect(int widthPx, int heightPx);

// "Доступно  N  иконки".
QString iconCountCaption(int n);

}  // namespace tavik::chooser
