// The small steps every window's construction takes: a design's twips as
// pixels, a widget's colours, a font as the design names it.
#pragma once

#include "core/twips.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace tavik {

// A design's twips as whole pixels.
inline int px(double twips)
{
    return twipsToPixels(twips);
}

// The widget fills its background with the colour.
inline void setBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

// The widget's text (a label's, say) in the colour.
inline void setTextColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

inline QFont makeFont(const char* family, double points, bool bold)
{
    QFont f(QString::fromLatin1(family));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace tavik
