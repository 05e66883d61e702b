#pragma once

#include "frame/family/QSubrOutlineDialog.h"

// A family sub-program shown as a frameless top-level window.
class QXBSubMainDialog : public QSubrOutlineDialog
{
    Q_OBJECT
public:
    explicit QXBSubMainDialog(QWidget* parent = nullptr);

    void InitMessageBox() override;
    void Init() override;
    void mainInfoInitSubProject() override;
    virtual void InitGlobalFunction();
};
