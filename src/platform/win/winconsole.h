// Text for the user from a Windows GUI program (--help, --version, a
// refused command line). Plain Win32, no Qt.
#pragma once

#include <string>

namespace tavik::winconsole {

// A GUI program has no console of its own. The text goes, in this order of
// choice: to the standard handle (output, or error when error is true) the
// program was given, a file or a pipe (`tavik-ledge --help > help.txt`),
// in the ANSI code page; to the console of the command prompt that started
// it, attached for the purpose (the prompt does not wait for a GUI program,
// so the text comes after its next prompt); with neither, as when started
// from Explorer or a shortcut, in a message box titled title.
void showText(const std::string& utf8, bool error, const std::string& title);

}  // namespace tavik::winconsole
