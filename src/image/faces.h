// Button faces, composed on QImage. An assigned slot shows its icon (or a
// chosen picture) over the empty-button picture, scaled to 90 % of the
// button and placed one pixel down; the key colour lets the empty-button
// picture show through.
#pragma once

#include "core/platform.h"
#include "image/picturefile.h"

#include <QDateTime>
#include <QImage>
#include <QRgb>
#include <QString>

namespace tavik {

inline constexpr QRgb kKeyColour = qRgb(252, 255, 255);
// What the compositing canvas holds where the empty-button picture does not reach.
inline constexpr QRgb kCanvasColour = qRgb(240, 240, 240);

// Copies the w x h rectangle at the source's top left to (x, y) of the
// destination, leaving every destination pixel whose source pixel has
// exactly the key colour unchanged.
void colorKeyBlit(QImage& destination, const QImage& source, int x, int y, int w, int h, QRgb key);

// The icon box: the picture drawn over the key colour, at its own size, so
// transparent parts take the key colour.
QImage iconBox(const QImage& picture);

// A button's face: iconBox over the empty-button picture's top left part,
// scaled to 90 % of a button of the given size in twips. ratio is the
// screen's device pixel ratio: the face has that many times the pixels and
// carries the ratio, and the pictures are placed by their own ratios.
// pictureFullSize is the picture's own size when it was read smaller than
// that.
QImage composeButtonFace(const QImage& iconBoxImage, const QImage& emptyPicture, double buttonWidthTw,
                         double buttonHeightTw, double ratio = 1, QSize pictureFullSize = {});

// A picture that the face of a button of that size would enlarge on a
// screen of that ratio, smoothly enlarged to the ratio; others unchanged.
QImage forRatio(const QImage& picture, double ratio, double buttonWidthTw, double buttonHeightTw);

// The bare name of an existing, not hidden file or folder at the path;
// empty otherwise (an unassigned slot, a deleted target, a dot-file).
QString targetName(const QString& target);

struct Face {
    bool empty = true;  // show the empty-button picture itself
    QImage image;       // the composed face when not empty
    QString tooltip;
    // Asked Quick: the chosen picture that would take long to read (the
    // face is empty until readFacePictureAtLength has read it and
    // keepFacePicture has kept it), and the size it is read at.
    QString deferredPicture;
    QSize deferredSize;
};

// The face and tooltip of one slot, as its button shows them, for
// a screen of the given device pixel ratio: the target's icon is asked for
// at that ratio.
Face buildFace(Platform& platform, const QString& target, const QString& source, const QImage& emptyPicture,
               double buttonWidthTw, double buttonHeightTw, double ratio = 1, Patience patience = Patience::Whole);

// A chosen picture read at a face's size however long it takes, with the
// file's size and time of change as they were before the read; safe on
// any thread (a worker's read of a deferred picture).
struct FacePictureRead {
    QString path;
    QSize face;
    qint64 bytes = -1;
    QDateTime changed;
    PictureRead read;
};
FacePictureRead readFacePictureAtLength(const QString& path, QSize face);
// Keeps what a worker read for the faces built after it, on the thread
// that builds the faces, as long as the file stays as it was.
void keepFacePicture(const FacePictureRead& read);

}  // namespace tavik
