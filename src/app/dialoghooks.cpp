/*
 * Fills the controller's menu hooks with lambdas that hold the controller by reference, so it must
 * outlive every call to them.
 */
#include "app/dialoghooks.h"

#include "app/appcontroller.h"
#include "ui/dialogs/aboutbox.h"
#include "ui/dialogs/chooser.h"
#include "ui/dialogs/settingsdialog.h"

#include <QPointer>

namespace tavik {

void installWindows(AppController& controller)
{
    controller.openSettings = [&controller] { openSettingsDialog(controller); };
    controller.openChooser = [&controller](const QString& mode) { openPictureChooser(controller, mode); };
    controller.openAbout = [&controller] {
        // Cleared by Qt when the closed box is deleted, so the next call builds a new one.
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
