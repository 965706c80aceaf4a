// Renditions: a picture that costs far more to decode than what is shown
// of it (a PNG of 11000 x 11000 pixels for a button's face or a screen's
// worth of skin takes a second and hundreds of megabytes to read, at every
// start) is kept at the size shown, in a cache folder, and read from there
// while the file stays as it was: same path, size in bytes and time of
// change. A rendition that is stale, damaged or of another request is
// ignored and replaced; one whose picture is gone is removed. Display-free
// and safe to call from any thread (the chooser reads on workers).
//
// The file holds the image's own pixels after a short header that names
// what it was made from, and a hash of the pixels: reading a screen-sized
// rendition is a copy of a few megabytes, where a PNG of it would take
// tens of milliseconds to decode again.
#pragma once

#include <QFileInfo>
#include <QImage>
#include <QSize>
#include <QString>

namespace tavik::renditions {

// Kept at most in the folder: when a process first writes there and finds
// more, the oldest go down to kKeptAfterPruning. A rendition is made only
// for a picture far larger than shown: a face takes a few kilobytes, a
// screen-sized skin a few megabytes.
inline constexpr int kMostKept = 400;
inline constexpr int kKeptAfterPruning = 300;

// The folder renditions are kept in; empty (the default) keeps none.
void setFolder(const QString& folder);
QString folder();

// The user's cache folder for this program's renditions:
// $XDG_CACHE_HOME/ALT_X _Tavik-Ledge/pictures (~/.cache/… by default),
// on Windows %LOCALAPPDATA%\ALT_X _Tavik-Ledge\cache\pictures.
QString defaultFolder();

// What was asked of a file: the request (how it was read, in words of the
// reader's own) and the file as it stands now.
struct Key {
    QFileInfo source;
    QString request;
};

// The rendition of key, when one is there, fresh, whole and of exactly the
// expected size; a null image otherwise.
QImage read(const Key& key, QSize expected);

// The rendition of key of whatever size it holds, and the size of the
// picture it was made from as its writer told it (invalid when not told):
// a reader that knows the part it wants only once it knows the picture's
// size need not open the picture at all.
QImage readAnySize(const Key& key, QSize* sourceSize);

// Keeps image as the rendition of key, replacing the file at once (a
// rendition is never seen half written). False when it could not be kept
// (no folder set, one that cannot be written): the image is simply read
// again next time.
bool write(const Key& key, const QImage& image, QSize sourceSize = {});

// Removes the rendition of key (its picture is gone).
void remove(const Key& key);

// The file a key's rendition is kept in (for the tests).
QString fileFor(const Key& key);

}  // namespace tavik::renditions
