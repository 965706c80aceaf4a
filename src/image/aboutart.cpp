/*
 * Paints small pictures in code. Each picture function gets a filled canvas from one helper, opens
 * an antialiased painter on it, lays shapes from back to front and returns the image. The canvas
 * carries the device pixel ratio, so the drawing code uses the same logical coordinates on any
 * screen. Nothing is kept between calls. The two pointer hot spots are constants apart from the
 * drawings, so moving a shape means checking its hot spot too.
 */
#include "image/aboutart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tavik::aboutart {

namespace {

// A picture of w x h logical pixels with ratio times the pixels each way,
// painted in logical pixels.
QImage blank(int w, int h, QColor fill, double ratio)
{
    // Written as a negation so that NaN, which fails every comparison, also becomes 1.
    if (!(ratio > 0))
        ratio = 1;
    // Rounded to whole pixels and at least 1 each way, since an image with a zero side is null. At
    // ratio 1.5, 97 x 86 becomes 146 x 129.
    QImage img(std::max(1, qRound(w * ratio)), std::max(1, qRound(h * ratio)), QImage::Format_ARGB32);
    img.setDevicePixelRatio(ratio);
    img.fill(fill);
    return img;
}

// Fills the area under a sine curve about 88 pixels long (14 times two pi). The shape closes 40
// below baseY, past the bottom of the ship frame, so the water has no visible lower edge. A
// growing phase moves the crests left.
void drawWaves(QPainter& p, double phase, int width, int baseY, QColor colour, double amplitude)
{
    QPainterPath path;
    path.moveTo(0, baseY + 40);
    for (int x = 0; x <= width; x += 2) {
        const double y = baseY + amplitude * std::sin((x / 14.0) + phase);
        path.lineTo(x, y);
    }
    path.lineTo(width, baseY + 40);
    path.closeSubpath();
    p.fillPath(path, colour);
}

}  // namespace

QImage shipFrame(int index, double ratio)
{
    constexpr int W = 97;
    constexpr int H = 86;
    QImage img = blank(W, H, formColour(), ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // One full turn is spread over seven frames, so index 7 gives the same t as index 0. Frame 2
    // has t of about 1.80 and a roll of about 6.8 degrees.
    const double t = 2 * std::numbers::pi * (index % 7) / 7.0;
    const double angle = 7.0 * std::sin(t);          // degrees of roll
    const double heave = 2.0 * std::sin(t + 1.2);    // up and down

    // Back waves.
    drawWaves(p, -t, W, 64, QColor(40, 110, 190), 2.5);

    // The ship, rolled about a point near its waterline.
    p.save();
    // Moving before rotating makes (48, 62 + heave) the pivot. Up to the restore, coordinates are
    // relative to it, with negative y towards the masthead.
    p.translate(48, 62 + heave);
    p.rotate(angle);

    // Hull.
    QPolygonF hull;
    hull << QPointF(-34, -8) << QPointF(34, -8) << QPointF(26, 6) << QPointF(-24, 6);
    p.setPen(QPen(QColor(70, 35, 10), 1.2));
    p.setBrush(QColor(140, 75, 30));
    p.drawPolygon(hull);
    p.setPen(QPen(QColor(230, 200, 120), 1.5));
    p.drawLine(QPointF(-31, -4), QPointF(31, -4));

    // Masts.
    p.setPen(QPen(QColor(90, 50, 20), 2));
    p.drawLine(QPointF(-8, -8), QPointF(-8, -52));
    p.drawLine(QPointF(14, -8), QPointF(14, -42));

    // Sails, slightly filled by the wind as the ship rolls.
    const double belly = 3 + 2 * std::cos(t);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(QColor(250, 248, 235));
    QPainterPath mainSail;
    mainSail.moveTo(-7, -50);
    // belly runs from 1 to 5, putting the control point at x 8 to 12. The curve reaches half as
    // far from the mast, so its middle lies at x 0.5 to 2.5.
    mainSail.quadTo(-7 + 14 + belly, -32, -7, -12);
    mainSail.lineTo(-7, -50);
    p.drawPath(mainSail);
    QPainterPath foreSail;
    foreSail.moveTo(-9, -48);
    foreSail.quadTo(-24 - belly, -30, -28, -12);
    foreSail.lineTo(-9, -12);
    foreSail.closeSubpath();
    p.drawPath(foreSail);
    QPainterPath mizzen;
    mizzen.moveTo(15, -40);
    mizzen.quadTo(15 + 10 + belly, -26, 15, -12);
    mizzen.closeSubpath();
    p.drawPath(mizzen);

    // Pennant.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 40, 40));
    QPolygonF flag;
    const double flutter = 2 * std::sin(t * 2);
    // Only the tip moves, by up to 2 pixels, and at twice the roll's rate; the two corners on the
    // mast stay fixed.
    flag << QPointF(-8, -52) << QPointF(4, -49 + flutter) << QPointF(-8, -46);
    p.drawPolygon(flag);
    p.restore();

    // Front waves over the hull's lower part.
    drawWaves(p, t, W, 70, QColor(20, 80, 160), 3.0);
    p.setPen(QPen(QColor(230, 245, 255), 1));
    for (int k = 0; k < 4; ++k) {
        // fmod brings a cap that has drifted off the right edge back in at the left: k = 3 in
        // frame 4 gives 99, drawn at 2.
        const double x = std::fmod(10 + k * 25 + index * 3.5, W);
        p.drawLine(QPointF(x, 75), QPointF(x + 5, 74));
    }
    p.end();
    return img;
}

QImage photograph(double ratio)
{
    constexpr int W = 248;
    constexpr int H = 205;
    // The layers below overlap on purpose: sky to 120, hills to 125 and 130, water from 128 to
    // 160, and a meadow edge never lower than 160. Moving one of them can let the white canvas
    // show through.
    QImage img = blank(W, H, Qt::white, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // Evening sky.
    QLinearGradient sky(0, 0, 0, 120);
    sky.setColorAt(0, QColor(70, 110, 190));
    sky.setColorAt(0.7, QColor(240, 170, 120));
    sky.setColorAt(1, QColor(250, 210, 150));
    p.fillRect(0, 0, W, 120, sky);

    // Sun with a soft glow.
    QRadialGradient glow(170, 95, 40);
    glow.setColorAt(0, QColor(255, 245, 200, 230));
    // Transparent at the gradient's radius of 40, which is also the ellipse's radius, so the glow
    // has no rim.
    glow.setColorAt(1, QColor(255, 220, 150, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(QPointF(170, 95), 40, 40);
    p.setBrush(QColor(255, 240, 190));
    p.drawEllipse(QPointF(170, 95), 14, 14);

    // Far and near hills.
    QPainterPath far;
    far.moveTo(0, 120);
    far.cubicTo(40, 70, 80, 80, 120, 105);
    far.cubicTo(150, 85, 200, 60, 248, 100);
    far.lineTo(248, 125);
    far.lineTo(0, 125);
    p.fillPath(far, QColor(100, 110, 150));
    QPainterPath near;
    near.moveTo(0, 125);
    near.cubicTo(50, 100, 90, 110, 140, 122);
    near.cubicTo(180, 112, 220, 108, 248, 118);
    near.lineTo(248, 130);
    near.lineTo(0, 130);
    p.fillPath(near, QColor(60, 100, 80));

    // Lake with the sun's reflection.
    QLinearGradient water(0, 128, 0, 160);
    water.setColorAt(0, QColor(90, 120, 170));
    water.setColorAt(1, QColor(40, 70, 120));
    p.fillRect(0, 128, W, 32, water);
    p.setPen(QPen(QColor(255, 230, 170, 200), 2));
    for (int k = 0; k < 6; ++k) {
        const int y = 132 + k * 4;
        // The strokes narrow towards the viewer, from 24 pixels wide at y 132 to 4 at y 152.
        const int half = 12 - k * 2;
        p.drawLine(170 - half, y, 170 + half, y);
    }

    // Meadow in front.
    QLinearGradient grass(0, 155, 0, H);
    grass.setColorAt(0, QColor(90, 150, 70));
    grass.setColorAt(1, QColor(50, 110, 40));
    QPainterPath meadow;
    meadow.moveTo(0, 160);
    meadow.cubicTo(80, 150, 160, 165, 248, 155);
    meadow.lineTo(248, H);
    meadow.lineTo(0, H);
    p.fillPath(meadow, grass);

    // A small wooden house.
    p.setPen(QPen(QColor(60, 30, 15), 1));
    p.setBrush(QColor(170, 100, 50));
    p.drawRect(QRectF(40, 150, 40, 28));
    p.setBrush(QColor(130, 40, 35));
    QPolygonF roof;
    roof << QPointF(34, 151) << QPointF(60, 132) << QPointF(86, 151);
    p.drawPolygon(roof);
    p.setBrush(QColor(255, 220, 120));
    p.drawRect(QRectF(48, 157, 9, 9));
    p.setBrush(QColor(90, 50, 25));
    p.drawRect(QRectF(64, 160, 9, 18));

    // A birch tree.
    p.setPen(QPen(QColor(235, 235, 225), 4));
    p.drawLine(QPointF(112, 185), QPointF(114, 128));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    for (int y = 135; y < 182; y += 9)
        p.drawLine(QPointF(111, y), QPointF(114, y + 1));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 140, 60, 220));
    p.drawEllipse(QPointF(113, 124), 16, 18);
    p.setBrush(QColor(100, 170, 70, 200));
    p.drawEllipse(QPointF(104, 132), 11, 10);
    p.drawEllipse(QPointF(123, 131), 10, 10);

    // Flowers in the grass.
    const QColor petals[] = {QColor(240, 230, 80), QColor(240, 120, 150), QColor(250, 250, 250)};
    for (int k = 0; k < 14; ++k) {
        const double x = 12 + k * 17 + (k % 3) * 4;
        // The remainder scatters the flowers over y 180 to 197, which keeps them clear of the
        // border's inner edge at 201.
        const double y = 180 + (k * 7) % 18;
        p.setBrush(petals[k % 3]);
        p.drawEllipse(QPointF(x, y), 2.2, 2.2);
    }

    // A thin white border, as on a print.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(250, 250, 245), 4));
    // Inset by half the pen's width, so the 4-pixel stroke covers exactly the outer 4 pixels. With
    // a brush still set, the rectangle would paint over the whole scene.
    p.drawRect(QRectF(2, 2, W - 4, H - 4));
    p.end();
    return img;
}

QImage pencil(double ratio)
{
    QImage img = blank(28, 28, Qt::transparent, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn along the diagonal, tip at the lower left.
    p.translate(3, 25);
    // The x axis now runs from the tip at (3, 25) to the upper right. The pencil's length of 34
    // ends near (27, 1), just inside the canvas.
    p.rotate(-45);
    // Body.
    p.setPen(QPen(QColor(120, 80, 0), 0.8));
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(7, -3, 20, 6));
    // Ferrule and eraser.
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(27, -3, 3, 6));
    p.setBrush(QColor(240, 130, 150));
    p.drawRoundedRect(QRectF(30, -3, 4, 6), 1.5, 1.5);
    // Sharpened wood and lead.
    p.setBrush(QColor(240, 210, 160));
    QPolygonF wood;
    wood << QPointF(0, 0) << QPointF(7, -3) << QPointF(7, 3);
    p.drawPolygon(wood);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(50, 50, 50));
    QPolygonF lead;
    // Keeps the wood's taper: 3 at distance 7 gives about 1.07 at 2.5.
    lead << QPointF(0, 0) << QPointF(2.5, -1.1) << QPointF(2.5, 1.1);
    p.drawPolygon(lead);
    p.end();
    return img;
}

QImage heart(double ratio)
{
    QImage img = blank(32, 32, Qt::transparent, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.moveTo(16, 27);
    path.cubicTo(4, 19, 2, 12, 5, 8);
    // The two halves mirror each other about x = 16 (4 and 28, 2 and 30, 5 and 27), so a change to
    // one side needs its counterpart on the other.
    path.cubicTo(8, 4, 14, 5, 16, 10);
    path.cubicTo(18, 5, 24, 4, 27, 8);
    path.cubicTo(30, 12, 28, 19, 16, 27);
    p.setPen(QPen(QColor(110, 0, 20), 1.5));
    QLinearGradient fill(0, 5, 0, 27);
    fill.setColorAt(0, QColor(255, 90, 110));
    fill.setColorAt(1, QColor(200, 0, 30));
    p.setBrush(fill);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    p.drawEllipse(QPointF(10, 11), 2.5, 1.8);
    p.end();
    return img;
}

QPoint heartHotSpot()
{
    // In logical pixels, the middle of the 32 x 32 picture at every ratio.
    return QPoint(16, 16);
}

QImage pointingHand(double ratio)
{
    QImage img = blank(32, 32, Qt::transparent, ratio);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    QPainterPath hand;
    // Index finger pointing up, its tip at (9, 1).
    hand.addRoundedRect(QRectF(6.5, 1, 5, 16), 2.5, 2.5);
    // Folded fingers and palm.
    hand.addRoundedRect(QRectF(11, 10, 4.5, 9), 2, 2);
    hand.addRoundedRect(QRectF(15, 11, 4.5, 8), 2, 2);
    hand.addRoundedRect(QRectF(19, 12, 4.5, 7), 2, 2);
    hand.addRoundedRect(QRectF(5, 15, 19, 13), 4, 4);
    // Thumb.
    hand.addRoundedRect(QRectF(1.5, 14, 7, 4.5), 2, 2);
    hand.setFillRule(Qt::WindingFill);
    // Merges the overlapping pieces into one outline under the winding rule set above. Unmerged,
    // the pen would trace each finger's edge across the palm.
    p.drawPath(hand.simplified());
    p.end();
    return img;
}

QPoint pointingHandHotSpot()
{
    // The middle of the index finger's top edge: its rectangle starts at x 6.5, is 5 wide and has
    // its top at 1.
    return QPoint(9, 1);
}

}  // namespace tavik::aboutart
