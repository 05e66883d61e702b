/*
 * Fills the middle layer's hooks for the main-window base. The log switch comes from the project's
 * common settings, start-up goes through Init with InitVersion1, and the title hook does nothing.
 */
#include "frame/subprogram/QSubrOutlineMainWindow.h"

#include "foundation/settings/QBaseCommonAppConfigure.h"
#include "foundation/settings/QRNProjectSetting.h"

QSubrOutlineMainWindow::QSubrOutlineMainWindow(QWidget* parent)
    : QRNInitMainWindow(parent)
{
}

QSubrOutlineMainWindow::~QSubrOutlineMainWindow() = default;

void QSubrOutlineMainWindow::InitMenu()
{
    QRNInitMainWindow::InitMenu();
}

void QSubrOutlineMainWindow::InitLogInfo()
{
    // The cast gives null when the project config is null or of another type, and the logging
    // state is then left as it was.
    auto* settings = dynamic_cast<QBaseCommonAppConfigure*>(QRNProjectSetting::projectInstance()->getProDataConfig());
    if (settings)
        setLogEnable(settings->bc_show_logs);
}

void QSubrOutlineMainWindow::mainInfoInit()
{
    Init();
}

void QSubrOutlineMainWindow::Init()
{
    QRNInitMainWindow::Init(InitVersion1);
}

// Left empty, so unless a subclass overrides it, the launcher's title reaches only
// QRNProjectPath::setFixProjectName.
void QSubrOutlineMainWindow::setSubProjectTitle(QString) {}
