/*
 * Fills three callbacks of the controller with lambdas that hold it by reference; a repeated About
 * request brings the open box forward.
 */
#include "bar/windows.h"

#include "bar/appcontroller.h"
#include "dialogs/aboutbox.h"
#include "dialogs/chooser.h"
#include "dialogs/settingsdialog.h"

#include <QPointer>

namespace tavik {

void installWindows(AppController& controller)
{
    controller.showSettings = [&controller] { openSettingsDialog(controller); };
    controller.showChooser = [&controller](const QString& mode) { openPictureChooser(controller, mode); };
    controller.showAbout = [&controller] {
        // WA_DeleteOnClose destroys the box when it closes, and QPointer then turns null, so the
        // next request builds a new one.
        static QPointer<AboutBox> about;
        if (about) {
            about->show();
            about->raise();
            about->activateWindow();
            return;
        }
        about = new AboutBox(controller.platform());
        about->setAttribute(Qt::WA_DeleteOnClose);
        controller.trackWindow(about);
        about->show();
    };
}

}  // namespace tavik
