// Qt's own texts in the program's windows, in Russian: the standard
// buttons and the menus that edit fields and scroll bars open on a right
// click. Qt's Russian translation (qtbase_ru.qm) is a separate package
// that is seldom installed, so the few texts these windows can show are
// kept here.
#pragma once

#include <QString>

namespace tavik {

// Installs the texts into the running application; once is enough.
void installRussianQtTexts();

// The Russian for one of Qt's texts; empty for one not kept here.
QString russianQtText(const char* context, const char* sourceText);

}  // namespace tavik
