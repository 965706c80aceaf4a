// The picture chooser (IconFrm) and its apply confirmation (MsgBoxF).
#pragma once

#include <QString>

namespace tavik {

class AppController;

// "Сменить иконку" ("Icon") and "Сменить обложку" ("Skin").
void openPictureChooser(AppController& controller, const QString& mode);

}  // namespace tavik
