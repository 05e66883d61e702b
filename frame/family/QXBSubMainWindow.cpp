/*
 * Main-window base of a family application: Init runs the application's set-up before the base
 * Init, and mainInfoInitSubProject starts that Init. It sets no message box look of its own.
 */
#include "frame/family/QXBSubMainWindow.h"

QXBSubMainWindow::QXBSubMainWindow(QWidget* parent)
    : QSubrOutlineMainWindow(parent)
{
}

void QXBSubMainWindow::retranslateUi()
{
    // Retranslation and closing call QRNInitMainWindow's versions directly.
    QRNInitMainWindow::retranslateUi();
}

void QXBSubMainWindow::InitMessageBox() {}

void QXBSubMainWindow::Init()
{
    InitGlobalFunction();
    QSubrOutlineMainWindow::Init();
}

void QXBSubMainWindow::mainInfoInitSubProject()
{
    Init();
}

void QXBSubMainWindow::InitGlobalFunction() {}

void QXBSubMainWindow::OnClose()
{
    QRNInitMainWindow::OnClose();
}

// Bringing the window to the front is the single-instance facility's own work.
void QXBSubMainWindow::handleMessage(const QString&) {}
