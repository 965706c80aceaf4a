// What a screen reader learns of the bar: each launch button by its
// target's name ("Пустая кнопка N" when it holds nothing), each group tab as
// a page tab named after its group, the strip as their list.
#pragma once

namespace tavik {

// Installs the descriptions with Qt's accessibility (once per process).
// Nothing is asked of the desktop until a screen reader looks.
void installBarAccessibility();

}  // namespace tavik
