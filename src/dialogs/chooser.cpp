/*
 * Accepts a controller and a mode text and returns without effect.
 */
#include "dialogs/chooser.h"

#include "bar/appcontroller.h"

namespace tavik {

void openPictureChooser(AppController&, const QString&)
{
}

}  // namespace tavik
