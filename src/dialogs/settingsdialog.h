// The settings dialog (Form2): button size, button count, opacity, the
// three flags and the group commands.
#pragma once

namespace tavik {

class AppController;

// "Настройки": opens the dialog, or brings it forward when it is open.
void openSettingsDialog(AppController& controller);

}  // namespace tavik
