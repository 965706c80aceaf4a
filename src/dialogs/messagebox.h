// The program's message boxes. Qt's standard buttons say "OK" and "Cancel"
// unless a Russian translation of Qt itself is installed, which the
// program cannot count on; the texts here are set on every box.
#pragma once

#include <QMessageBox>
#include <QString>

namespace tavik {

QString okButtonText();      // "ОК"
QString cancelButtonText();  // "Отмена"

// A message box with one "ОК" button, belonging to parent (it stands in
// front of it; none for a box of its own). Its text keeps the lines it
// was given while they fit on the screen. The caller shows it.
QMessageBox* createMessageBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
                              QWidget* parent);

}  // namespace tavik
