/*
 * Returns at once, leaving the controller it is given untouched.
 */
#include "dialogs/settingsdialog.h"

#include "bar/appcontroller.h"

namespace tavik {

void openSettingsDialog(AppController&)
{
}

}  // namespace tavik
