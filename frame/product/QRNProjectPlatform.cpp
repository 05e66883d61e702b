/*
 * Forwards update calls to the shared software updater, first giving it a presenter if it has
 * none. The presenter is attached on the first call of either function.
 */
#include "frame/product/QRNProjectPlatform.h"

#include "foundation/log/MMLog.h"
#include "platform/software-update/SoftwareUpdater.h"
#include "widgets/windows/QRNMessageBox.h"

#include <QApplication>

namespace {
platform::SoftwareUpdater* updater()
{
    platform::SoftwareUpdater* shared = platform::SoftwareUpdater::sharedUpdater();
    // A presenter installed earlier is kept; the one set here shows one success message over the
    // active window without reading the finding.
    if (!shared->hasPresenter()) {
        shared->setPresenter([](platform::SoftwareUpdater::Finding) {
            QRNMessageBox::ShowMessage(QApplication::activeWindow(),
                                       QApplication::translate("QRNProjectPlatform", "You are using the latest version."),
                                       QString(), QRNMessageBox::IconSuccess, QRNMessageBox::BtnOk);
        });
    }
    return shared;
}
}

void QRNProjectPlatform::checkForUpdate()
{
    MMLog("[UI] Checking for updates");
    updater()->checkForUpdates();
}

void QRNProjectPlatform::setAutoCheckUpdate(bool on)
{
    updater()->setAutomaticallyChecksForUpdates(on);
}
