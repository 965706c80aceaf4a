// Wires the bar's menu to the other windows: the settings dialog, the
// picture chooser and the About box.
#pragma once

namespace tavik {

class AppController;

void installWindows(AppController& controller);

}  // namespace tavik
