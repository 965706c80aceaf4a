// The program's message boxes. Qt's standard buttons say "OK" and "Cancel"
// unless Qt's texts are translated; the Russian texts are set on every box,
// whatever translation is installed.
#pragma once

#include <QMessageBox>
#include <QString>

namespace tavik {

QString okButtonText();      // "ОК"
QString cancelButtonText();  // "Отмена"

// A message box with one "ОК" button, belonging to parent (it stands in
// front of it; none for a box of its own). Its text is plain text and keeps
// the lines it was given while they fit on the screen. The caller shows it.
QMessageBox* createMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                              QWidget* parent);

}  // namespace tavik
