/*
 * Family sub-program dialog: message boxes get the family look, and the application's own set-up
 * runs before the base Init.
 */
#include "frame/family/QXBSubMainDialog.h"

#include "frame/family/QXBStyleConfig.h"

QXBSubMainDialog::QXBSubMainDialog(QWidget* parent)
    : QSubrOutlineDialog(parent)
{
}

void QXBSubMainDialog::InitMessageBox()
{
    QXBStyleConfig::InitMessageBox();
}

void QXBSubMainDialog::Init()
{
    InitGlobalFunction();
    QSubrOutlineDialog::Init();
    // Replaces only the window-type bits with a top-level window, keeping the other flags, and
    // drops the frame.
    setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Window | Qt::FramelessWindowHint);
}

void QXBSubMainDialog::mainInfoInitSubProject() {}

void QXBSubMainDialog::InitGlobalFunction() {}
