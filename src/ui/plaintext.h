// Names shown as the text they are. A file may be called
// "<h1>Huge</h1>.txt" and a desktop entry's Name may hold markup or an
// <img> of a local picture; Qt draws a tooltip as rich text whenever its
// text looks like HTML, so a name goes into a tooltip through here.
#pragma once

#include <QString>

namespace tavik {

// The tooltip text that Qt shows as exactly these characters: the text
// itself when Qt takes it for plain text, else the text escaped inside a
// paragraph that keeps its spaces and does not wrap.
QString plainToolTip(const QString& text);

}  // namespace tavik
